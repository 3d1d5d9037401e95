#pragma once

#include "kernel/values/DateUtils.h"
#include "park/simulation/ParkState.h"
#include "server/commands/Command.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
}

namespace mirelon::server {
class IUserManager;
}

namespace mirelon::park {

class IInstanceManager;
class IOfflineEmployees;
class IOfflineWorkplace;
class IParkPopularity;
class IParkVisitors;

// The once-a-minute report of the own park. Locally it measures the absence since the last update
// (capped at a day) and leaves this tick's rates in the park state: below 50 s nothing accrues,
// 50 to 120 s count as one regular 60 s tick, and a longer absence is caught up, the staff's work
// included. It goes to the server at once; the answer fans out as ParkBackendSimulationMessage.
class UpdateParkSimulationCommand : public server::Command<UpdateParkSimulationCommand> {
public:
    static constexpr std::int32_t MaxAbsentSeconds = 86400;
    static constexpr std::int32_t MinTickSeconds = 50;
    static constexpr std::int32_t MaxTickSeconds = 120;
    static constexpr std::int32_t RegularTickSeconds = 60;

    explicit UpdateParkSimulationCommand(std::shared_ptr<ParkState> parkState);

    std::string CommandName() const override { return "updateParkSimulation"; }

    template <class V> void Visit(V& v) {
        v("absent_seconds", _absentSeconds);
        v("visitors", _currentVisitorCount);
        v("client_time", _currentTime);
        v("time_diff", _timeDiffSeconds);
        v("new_sim_update", _nextSimUpdate);
        v("total_waste_to_distribute", _totalWasteHundredths);
        v("spawned_waste", _wasteToSpawn);
        v("total_watered_plants", _wateredPlants);
    }

    void ActionDone(const server::ExecutionBatchResult& result) override;

protected:
    void ExecuteCommand() override;

private:
    std::int32_t RegularTickVisitors();
    void CatchUp(float wastePerMinutePerVisitor);
    bool IsOwnParkShown() const;
    float Constant(const char* key) const;

    std::shared_ptr<ParkState> _parkState;
    const kernel::DateUtils* _clock = nullptr;
    server::IUserManager* _userManager = nullptr;
    IInstanceManager* _instanceManager = nullptr;
    kernel::IGameConstants* _constants = nullptr;
    IParkVisitors* _visitors = nullptr;
    IParkPopularity* _popularity = nullptr;
    IOfflineWorkplace* _workplace = nullptr;
    IOfflineEmployees* _employees = nullptr;

    std::int32_t _absentSeconds = 0;
    kernel::UtcTime _currentTime{};
    kernel::UtcTime _lastSimUpdate{};
    kernel::UtcTime _nextSimUpdate{};
    // The client/server clock difference in seconds.
    double _timeDiffSeconds = 0;
    std::int32_t _currentVisitorCount = 0;
    std::int32_t _wasteToSpawn = 0;
    std::int32_t _totalWasteToDistribute = 0;
    std::int32_t _totalWasteHundredths = 0;
    std::int32_t _wateredPlants = 0;
};

} // namespace mirelon::park
