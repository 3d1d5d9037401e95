#pragma once

#include "features/visitors/VisitorManager.h"
#include "kernel/services/ServiceManager.h"

#include <memory>
#include <string>

namespace mirelon::platform {
class RoutineHost;
}

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::movement {
class QueueActionSpot;
}
namespace mirelon::park {
class IFactoryManager;
class IInstanceManager;
} // namespace mirelon::park

namespace mirelon::features {

// The visitors' bodies in the current park: made by the visitor factory, lined up at the ticket
// office's queue spot with an entrance job, and walked to the exit with a leave job.
class ParkVisitorBodies : public IVisitorBodies {
public:
    static constexpr const char* GiveAwayAnimation = "GiveAway";
    static constexpr float WaitAtCashier = 2.0f; // real seconds
    static constexpr std::int32_t ExitCellX = 37;
    static constexpr std::int32_t ExitCellY = 1;
    // The walk into the park ends on a cell (x, 38) with x in [34, 42).
    static constexpr std::int32_t IntoParkY = 38;
    static constexpr std::int32_t IntoParkMinX = 34;
    static constexpr std::int32_t IntoParkMaxX = 42;

    ParkVisitorBodies(kernel::Later<park::IInstanceManager> instances,
                      kernel::Later<park::IFactoryManager> factories,
                      kernel::Later<platform::RoutineHost> routines, kernel::RandomRange random = {});

    std::shared_ptr<world::GameEntity> CreateVisitor(const std::string& modelId) override;
    void MoveToRandomPathCell(world::GameEntity& visitor) override;
    bool HasEntranceSpot(TicketOfficeModule& office) override;
    void WalkToCashier(const std::shared_ptr<world::GameEntity>& visitor, TicketOfficeModule& office,
                       float ticketPrice, std::function<void()> atCashier,
                       std::function<void()> aborted) override;
    bool LeavePark(const std::shared_ptr<world::GameEntity>& visitor) override;
    void Remove(const std::shared_ptr<world::GameEntity>& visitor) override;

    // The first queue spot among the office's action spots; null without one.
    static movement::QueueActionSpot* EntranceSpot(TicketOfficeModule& office);

private:
    void LeaveCashier(const std::shared_ptr<world::GameEntity>& visitor, movement::QueueActionSpot& spot,
                      const std::weak_ptr<world::GameEntity>& office, float ticketPrice);

    kernel::Later<park::IInstanceManager> _instances;
    kernel::Later<park::IFactoryManager> _factories;
    // The wait at the cashier runs on the scene's host, so it outlives the walk that started it.
    kernel::Later<platform::RoutineHost> _routines;
    kernel::RandomGenerator _generator;
    kernel::RandomRange _random;
};

void AddVisitorBodyServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
