#pragma once

#include "features/buildings/money/TicketOfficeModule.h"
#include "features/visitors/VisitorWishes.h"
#include "kernel/messages/MessageBase.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/RandomGenerator.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/simulation/ParkState.h"
#include "world/seams/ISimulationListener.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class IPopularityManager;
class ParkSimulator;
class ParkSwitchedMessage;
class PopularityChangedMessage;
} // namespace mirelon::park
namespace mirelon::world {
class GameEntity;
}
namespace mirelon::server {
class IProductManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::features {

// What the visitor manager does with visitors' bodies; the park's implementation works through
// the visitor factory and the agents' jobs, tests count the calls.
class IVisitorBodies {
public:
    virtual ~IVisitorBodies() = default;
    // A new visitor of the model in the current park, added with its entity message; null when
    // none can be made (no factory, no definition).
    virtual std::shared_ptr<world::GameEntity> CreateVisitor(const std::string& modelId) = 0;
    // Onto a random free path cell connected with the entrance; it stays put without one.
    virtual void MoveToRandomPathCell(world::GameEntity& visitor) = 0;
    // Whether the office offers an entrance queue spot.
    virtual bool HasEntranceSpot(TicketOfficeModule& office) = 0;
    // Lines the visitor up at the office's queue spot; atCashier runs when it reached the head.
    // After its give-away it pays the price at the office and walks into the park. aborted runs
    // when the walk ends before the head.
    virtual void WalkToCashier(const std::shared_ptr<world::GameEntity>& visitor, TicketOfficeModule& office,
                               float ticketPrice, std::function<void()> atCashier,
                               std::function<void()> aborted) = 0;
    // Walks the visitor to the exit and removes it there (at once without a route). False when
    // the visitor has no agent: it stays where it is.
    virtual bool LeavePark(const std::shared_ptr<world::GameEntity>& visitor) = 0;
    // Removes the visitor from the current park at once.
    virtual void Remove(const std::shared_ptr<world::GameEntity>& visitor) = 0;
};

// Nothing publishes or receives it; declared with the manager.
class VisitorEnteredMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// The own park's visitors: the popularity level's visitor cap, the first visitors placed on the
// paths when the park is ready, entrance visitors let in from the ticket offices' queue one every
// second game tick, and visitors sent out while there are more than the cap or than the game shows.
// It is the simulation's visitor count and the ticket offices' entrance.
class VisitorManager : public kernel::InitializableService,
                       public park::IParkVisitors,
                       public IEntranceVisitors,
                       public world::ISimulationListener {
public:
    static constexpr const char* MaxVisibleConstant = kernel::constkeys::MaxVisibleVisitor;
    static constexpr std::int32_t TicksBetweenEntrances = 2;
    static constexpr std::int32_t EntranceCellX = 38;
    static constexpr std::int32_t EntranceCellY = 1;
    static constexpr std::array<const char*, 4> gameObjectIds{"visitor_man", "visitor_woman", "visitor_girl",
                                                              "visitor_boy"};

    struct EntranceVisitorSpawnData {
        float TicketPrice = 0;
        // The office's entity, held weakly: an office that went meanwhile gets nobody.
        std::weak_ptr<world::GameEntity> TicketOffice;
    };

    using Inject =
        kernel::Inject<kernel::IMessageBus, kernel::Later<park::IPopularityManager>,
                       kernel::Later<park::IInstanceManager>, kernel::Later<kernel::IGameConstants>,
                       kernel::Optional<park::ParkSimulator>, kernel::Later<IVisitorBodies>,
                       kernel::Later<server::IProductManager>, kernel::Later<server::IUserManager>>;
    VisitorManager(kernel::IMessageBus& bus, kernel::Later<park::IPopularityManager> popularity,
                   kernel::Later<park::IInstanceManager> instances,
                   kernel::Later<kernel::IGameConstants> constants, park::ParkSimulator* simulator,
                   kernel::Later<IVisitorBodies> bodies, kernel::Later<server::IProductManager> products = {},
                   kernel::Later<server::IUserManager> users = {});
    ~VisitorManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit2; }

    // park::IParkVisitors
    std::int32_t CurrentMaxVisitorCount() const override { return _currentMaxVisitorCount; }
    void CurrentMaxVisitorCount(std::int32_t value) override { _currentMaxVisitorCount = value; }
    // The visitors of the level the current park's total reaches; changes nothing.
    std::int32_t CalcMaxVisitors(bool ignoreNeed) override;
    std::int32_t OnFriendVisitorCount() const override { return _onFriendVisitorCount; }

    // IEntranceVisitors
    void EnqueueEntranceVisitor(float ticketPrice, TicketOfficeModule& office) override;
    std::int32_t CalcMaxVisitors(bool withBonus) const override;

    // world::ISimulationListener
    void AdvanceSimulation(world::ParkState& state) override;
    // The game tick: one entrance visitor every second tick, then the trim to the cap and the
    // wish pool's resize.
    void UpdateSimulation() override;

    // The wish pool.
    std::shared_ptr<VisitorWish> AssignWish(world::GameEntity& visitor) {
        return _wishes.AssignWish(visitor);
    }
    void UnassignWish(const world::GameEntity& visitor) { _wishes.UnassignWish(visitor); }
    std::vector<std::shared_ptr<VisitorWish>> GetAssignedWishes() const {
        return _wishes.GetAssignedWishes();
    }
    void RefreshVisitorWishes() { _wishes.RefreshVisitorWishes(_currentMaxVisitorCount); }
    // Counts every kind's buyable and built items afresh from the catalogue at the player's level
    // and the current park's objects; the pool follows at the next tick.
    void RefreshAllWishPercentages();
    // An object was built (+1) or is being removed (-1): its product's kind is corrected.
    void CorrectWishCount(const world::GameEntity& entity, std::int32_t change);
    VisitorWishPool& WishPool() { return _wishes; }

    std::int32_t CurrentVisitorCount() const { return _currentVisitorCount; }
    const std::vector<std::shared_ptr<world::GameEntity>>& VisitorEntities() const {
        return _visitorEntities;
    }
    std::size_t EntranceQueueLength() const { return _entranceVisitorSpawnQueue.size(); }
    bool InitialVisitorsSpawned() const { return _initialVisitorsSpawned; }
    std::int32_t ChildCount() const { return _childCount; }
    std::int32_t MenCount() const { return _menCount; }
    std::int32_t WomenCount() const { return _womenCount; }
    std::int32_t ElderCount() const { return _elderCount; }
    const std::optional<world::ParkStateData>& CurrentState() const { return _currentState; }

    void OnPopularityChanged(const park::PopularityChangedMessage& message);
    void OnParkSwitched(const park::ParkSwitchedMessage& message);
    void OnParkReceived();

    // Scripted draws for tests: [min, max).
    void SetRandom(kernel::RandomRange random) { _random = std::move(random); }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    std::string ChooseModel();
    void SpawnVisitor();
    void SpawnInitialVisitors();
    void SpawnEntranceVisitor();
    void DeSpawnVisitor();
    void TrimVisitors();
    bool IsOwnPark() const;
    // V, when the constant exists.
    std::optional<float> MaxVisible() const;

    kernel::Later<park::IPopularityManager> _popularity;
    kernel::Later<park::IInstanceManager> _instances;
    kernel::Later<kernel::IGameConstants> _constants;
    park::ParkSimulator* _simulator;
    kernel::Later<IVisitorBodies> _bodies;
    kernel::Later<server::IProductManager> _products;
    kernel::Later<server::IUserManager> _users;
    VisitorWishPool _wishes;
    kernel::RandomGenerator _generator;
    kernel::RandomRange _random;

    std::int32_t _currentMaxVisitorCount = 0;
    std::int32_t _onFriendVisitorCount = 0;
    std::int32_t _childCount = 0;
    std::int32_t _menCount = 0;
    std::int32_t _womenCount = 0;
    std::int32_t _elderCount = 0;
    std::int32_t _currentVisitorCount = 0;
    bool _initialVisitorsSpawned = false;
    bool _parkReady = false;
    std::optional<world::ParkStateData> _currentState;
    std::vector<std::shared_ptr<world::GameEntity>> _visitorEntities;
    std::deque<EntranceVisitorSpawnData> _entranceVisitorSpawnQueue;
    std::int32_t _gameTickDelay = TicksBetweenEntrances;
    // Ends the entrance walks' callbacks that outlive the manager.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    kernel::MessageSender _sender{this};
};

// Registers the visitor manager (by its class, as the simulation's IParkVisitors and as the
// ticket offices' IEntranceVisitors) and the park's visitor bodies.
void AddVisitorManagerServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
