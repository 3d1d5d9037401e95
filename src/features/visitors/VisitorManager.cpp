/*
 * Holds the own park's visitors to a cap taken from its popularity level. Popularity changes and
 * park switches set the cap, and the first one of at least 1 after the park has arrived places the
 * initial visitors. Each simulation tick then lets in a queued ticket buyer when one is due, trims
 * the surplus and resizes the wish pool to the cap. _currentVisitorCount includes visitors still
 * walking to a cashier while _visitorEntities does not, so the two cannot stand in for each other.
 * Wish counts are taken in full at start-up and park arrival, and corrected as objects are built
 * or removed.
 */
#include "features/visitors/VisitorManager.h"

#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/visitors/PopularityNeeds.h"
#include "features/visitors/VisitorBodies.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/popularity/IPopularityManager.h"
#include "park/popularity/PopularityMessages.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/ParkSimulator.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

namespace {

constexpr const char* Tag = "[Visitors] ";

// Convertible products are left out of both the full recount and the single corrections; the two
// must agree on this or the built counts would drift apart.
bool IsConvertible(const VOProduct& product) {
    const auto& categories = product.Categories();
    return std::find(categories.begin(), categories.end(), ProductCategory::convertible) != categories.end();
}

// The wish templates are matched by plain integers, so both shop enums are cast to the same width
// here.
WishShopPair PairOf(const ShopInfo& shop) {
    return WishShopPair{static_cast<std::int32_t>(shop.ShopCategory()),
                        static_cast<std::int32_t>(shop.ShopSubCategory())};
}

// The entity kind whose objects a wish kind counts.
const world::GameEntityType& KindOf(VisitorWishType type) {
    switch (type) {
    case VisitorWishType::Animals:
        return world::GameEntityTypes::ANIMALS();
    case VisitorWishType::Stores:
        return world::GameEntityTypes::BUILDINGS();
    // Toilets share the decorations' entity type, so a toilet wish is counted by looking through
    // the DECORATIONS entities. With no default case, a value outside the enum ends up there too.
    case VisitorWishType::Toilets:
    case VisitorWishType::Decorations:
        break;
    }
    return world::GameEntityTypes::DECORATIONS();
}

} // namespace

// _random is built from _generator, which works because the header declares _generator first;
// members are initialised in declaration order, not in the order written here.
VisitorManager::VisitorManager(kernel::IMessageBus& bus, kernel::Later<park::IPopularityManager> popularity,
                               kernel::Later<park::IInstanceManager> instances,
                               kernel::Later<kernel::IGameConstants> constants,
                               park::ParkSimulator* simulator, kernel::Later<IVisitorBodies> bodies,
                               kernel::Later<server::IProductManager> products,
                               kernel::Later<server::IUserManager> users)
    : InitializableService(bus), _popularity(std::move(popularity)), _instances(std::move(instances)),
      _constants(std::move(constants)), _simulator(simulator), _bodies(std::move(bodies)),
      _products(std::move(products)), _users(std::move(users)), _random(_generator.AsRange()) {
    // The simulator is optional. Registration is tied to construction and destruction rather than
    // to InitializeSelf, and the destructor uses the same raw pointer, so the simulator has to
    // outlive the manager.
    if (_simulator != nullptr) {
        _simulator->RegisterSimulationListener(*this);
    }
}

VisitorManager::~VisitorManager() {
    if (_simulator != nullptr) {
        _simulator->DeregisterSimulationListener(*this);
    }
}

// Hooks the manager to the bus and resets the counting state. The handlers capture this, so none
// of them may run once the manager is gone.
void VisitorManager::InitializeSelf() {
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::DeInitializeApplicationMessage>(
        [this](const kernel::DeInitializeApplicationMessage&) {
            // With the flag down, OnPopularityChanged ignores messages until the next ParkMessage
            // raises it again.
            _parkReady = false;
            _visitorEntities.clear();
        }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<park::ParkMessage>([this](const park::ParkMessage&) { OnParkReceived(); }));
    AddSubscribtionForCleanup(_bus->Subscribe<server::SwitchToOtherUserParkMessage>(
        [this](const server::SwitchToOtherUserParkMessage&) {
            // The cap of the own park is kept as it stood when the player left for another user's
            // park; OnFriendVisitorCount hands it out.
            _onFriendVisitorCount = _currentMaxVisitorCount;
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<park::PopularityChangedMessage>(
        [this](const park::PopularityChangedMessage& m) { OnPopularityChanged(m); }));
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkSwitchedMessage>(
        [this](const park::ParkSwitchedMessage& m) { OnParkSwitched(m); }));
    // _currentState has two writers, this message and AdvanceSimulation; whichever ran last wins.
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkBackendSimulationMessage>(
        [this](const park::ParkBackendSimulationMessage& m) { _currentState = m.State().ParkStateData(); }));
    _currentVisitorCount = 0;
    // While this is false, the next popularity change of the ready own park places the initial
    // visitors instead of just announcing a new cap.
    _initialVisitorsSpawned = false;
    _entranceVisitorSpawnQueue.clear();
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::AllCoresInitializedMessage>(
        [this](const kernel::AllCoresInitializedMessage&) { RefreshAllWishPercentages(); }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<world::EntityBuiltMessage>([this](const world::EntityBuiltMessage& m) {
            if (m.Entity() != nullptr) {
                CorrectWishCount(*m.Entity(), 1);
            }
        }));
    // The correction reads the entity's data module, so it has to happen while the entity is being
    // removed and still carries that module.
    AddSubscribtionForCleanup(
        _bus->Subscribe<world::EntityRemovingMessage>([this](const world::EntityRemovingMessage& m) {
            if (m.Entity() != nullptr) {
                CorrectWishCount(*m.Entity(), -1);
            }
        }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<EnclosureNeedChangedMessage>([this](const EnclosureNeedChangedMessage& m) {
            if (park::IPopularityManager* popularity = _popularity.Get()) {
                CorrectPopularityForNeed(*popularity, m);
            }
        }));
    IsInitializedSelf(true);
}

// Resets the same three values that InitializeSelf starts from. The visitor list and the ready
// flag are not touched here; the DeInitializeApplicationMessage handler clears those.
void VisitorManager::DeInitializeSelf() {
    _currentVisitorCount = 0;
    _initialVisitorsSpawned = false;
    _entranceVisitorSpawnQueue.clear();
    IsInitializedSelf(false);
}

// The level number is itself the visitor count: a total popularity that reaches level 12 allows 12
// visitors. Without a popularity manager or a current entity manager the answer is 0, which
// callers cannot tell from a real level 0.
std::int32_t VisitorManager::CalcMaxVisitors(bool ignoreNeed) {
    park::IPopularityManager* popularity = _popularity.Get();
    park::IInstanceManager* instances = _instances.Get();
    const world::IEntityManager* entities =
        instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (popularity == nullptr || entities == nullptr) {
        return 0;
    }
    return popularity
        ->GetPopularityLevelForValue(popularity->GetTotalPopularityForInstance(*entities, ignoreNeed))
        .CurrentLevel;
}

std::int32_t VisitorManager::CalcMaxVisitors(bool withBonus) const {
    // The cast picks the non-const overload, which alters no member. A plain call from this const
    // method would choose itself again and recurse without end. withBonus is passed on as
    // ignoreNeed.
    return const_cast<VisitorManager*>(this)->CalcMaxVisitors(withBonus);
}

// Nobody is created yet: the entry waits for UpdateSimulation. An office without an owner gives an
// empty weak pointer, and SpawnEntranceVisitor later drops such an entry.
void VisitorManager::EnqueueEntranceVisitor(float ticketPrice, TicketOfficeModule& office) {
    world::GameEntity* owner = office.Owner();
    _entranceVisitorSpawnQueue.push_back(EntranceVisitorSpawnData{
        ticketPrice, owner != nullptr ? owner->weak_from_this() : std::weak_ptr<world::GameEntity>()});
}

void VisitorManager::AdvanceSimulation(world::ParkState& state) {
    _currentState = state.ParkStateData();
}

void VisitorManager::OnParkReceived() {
    _parkReady = true;
    // The start-up count ran before any park was loaded: the loaded park's objects count now.
    if (IsOwnPark()) {
        RefreshAllWishPercentages();
    }
}

bool VisitorManager::IsOwnPark() const {
    const park::IInstanceManager* instances = _instances.Get();
    return instances != nullptr && instances->IsOwn();
}

// An empty result means different things to the callers: SpawnInitialVisitors places nobody
// without the constant, while TrimVisitors then applies the popularity cap alone.
std::optional<float> VisitorManager::MaxVisible() const {
    const kernel::IGameConstants* constants = _constants.Get();
    if (constants == nullptr || !constants->HasConstant(MaxVisibleConstant)) {
        return std::nullopt;
    }
    return constants->GetNumber(MaxVisibleConstant);
}

std::string VisitorManager::ChooseModel() {
    // The upper bound is exclusive, so the draw gives 0 to 3, one for each of the four ids. A
    // change in the size of gameObjectIds needs the bound changed with it; at() throws on an index
    // past the end.
    const std::string id = gameObjectIds.at(static_cast<std::size_t>(_random(0, 4)));
    // "visitor_woman" holds "man" too: the order of the tests matters.
    if (id.find("woman") != std::string::npos) {
        // These tallies count draws, not visitors present: they rise before the body is made, and
        // neither a failed creation nor a departure lowers them.
        ++_womenCount;
    } else if (id.find("man") != std::string::npos) {
        ++_menCount;
    } else if (id.find("girl") != std::string::npos || id.find("boy") != std::string::npos) {
        ++_childCount;
    } else {
        ++_elderCount;
    }
    return id;
}

// Makes one visitor straight on the paths, without ticket or queue. List and counter grow together
// here, and only once the body exists.
void VisitorManager::SpawnVisitor() {
    IVisitorBodies* bodies = _bodies.Get();
    const std::string model = ChooseModel();
    std::shared_ptr<world::GameEntity> visitor = bodies != nullptr ? bodies->CreateVisitor(model) : nullptr;
    if (visitor == nullptr) {
        platform::EngineLog::Warning(std::string(Tag) + "no " + model + " could be made");
        return;
    }
    // bodies needs no test of its own: a visitor that is not null can only have come from it.
    bodies->MoveToRandomPathCell(*visitor);
    _visitorEntities.push_back(std::move(visitor));
    ++_currentVisitorCount;
}

void VisitorManager::SpawnInitialVisitors() {
    const std::int32_t max = _currentMaxVisitorCount;
    // Leaving before _initialVisitorsSpawned is set keeps the first placement open, so a later
    // popularity change with a cap of 1 or more tries again.
    if (max < 1) {
        return;
    }
    for (std::int32_t i = 0; i < max; ++i) {
        const std::optional<float> visible = MaxVisible();
        // The loop runs max times, but the visible limit is compared with the live count. With a
        // cap of 12 and a limit of 10, passes 0 to 9 spawn and the last two do nothing. A failed
        // spawn leaves the count as it was, so a later pass can make up for it.
        if (visible && *visible > static_cast<float>(_currentVisitorCount)) {
            SpawnVisitor();
        }
    }
    _initialVisitorsSpawned = true;
    std::string where;
    for (const auto& visitor : _visitorEntities) {
        if (const world::ISpatialModule* spatial = visitor->Spatial()) {
            where += " (" + std::to_string(spatial->GetCell().X()) + ", " +
                     std::to_string(spatial->GetCell().Y()) + ")";
        }
    }
    platform::EngineLog::Info(
        std::string(Tag) + "placed " + std::to_string(_currentVisitorCount) +
        " visitors on the paths (the level brings " + std::to_string(max) +
        (MaxVisible() ? ", the game shows " + std::to_string(static_cast<std::int32_t>(*MaxVisible()))
                      : std::string(", no visible maximum")) +
        ")" + (where.empty() ? "" : " at" + where));
    // Published after the flag and the counter are set, so a receiver that asks the manager back
    // sees the finished placement.
    _bus->Publish(park::VisitorCountChangedMessage(_sender));
    RefreshVisitorWishes();
}

void VisitorManager::OnPopularityChanged(const park::PopularityChangedMessage& message) {
    // Changes in other parks must not move the own park's cap, and before the park has arrived
    // there are no paths to place visitors on.
    if (!message.IsOwnPark || !_parkReady) {
        return;
    }
    _currentMaxVisitorCount = message.PopularityInfo.CurrentLevel;
    if (!_initialVisitorsSpawned) {
        SpawnInitialVisitors();
        // SpawnInitialVisitors has already published the count message when it placed visitors, so
        // going on would announce it twice.
        return;
    }
    _bus->Publish(park::VisitorCountChangedMessage(_sender));
}

// Starts the count afresh on entering the own park, except on the way back from a friend's park,
// where cap, counter, queue and list all stay as they were.
void VisitorManager::OnParkSwitched(const park::ParkSwitchedMessage& message) {
    if (!message.IsOwn()) {
        return;
    }
    if (message.Old() != nullptr && message.Old()->InstanceTyp() == park::InstanceType::Friend) {
        return;
    }
    // The cap is worked out here with needs ignored; a later PopularityChangedMessage replaces it
    // with the level it carries.
    _currentMaxVisitorCount = CalcMaxVisitors(true);
    _currentVisitorCount = 0;
    _entranceVisitorSpawnQueue.clear();
    // The list's visitors belonged to the park left behind: counting starts afresh, so they go
    // with the counter (entries of a disposed park would otherwise be sent away as if present).
    _visitorEntities.clear();
    SpawnInitialVisitors();
    // SpawnInitialVisitors returns early for a cap below 1 and then leaves the wish pool alone;
    // this call resizes the pool in that case too.
    RefreshVisitorWishes();
}

void VisitorManager::UpdateSimulation() {
    // The delay starts at 2, so a waiting visitor enters on the second tick, and the reset to 2
    // spaces the following ones the same way. With an empty queue it keeps falling below zero, so
    // the first buyer after a quiet spell enters on the very next tick.
    _gameTickDelay -= 1;
    if (_gameTickDelay <= 0 && !_entranceVisitorSpawnQueue.empty()) {
        SpawnEntranceVisitor();
        _gameTickDelay = TicksBetweenEntrances;
    }
    // Trimming comes after the entrance, so a visitor just let in already counts against the cap
    // in the same tick.
    TrimVisitors();
    RefreshVisitorWishes();
}

void VisitorManager::TrimVisitors() {
    const std::int32_t max = _currentMaxVisitorCount;
    const std::optional<float> visible = MaxVisible();
    // The two limits look at different numbers: the cap at everyone counted, including those on
    // their way to a cashier, the visible limit only at the listed visitors.
    if (_currentVisitorCount <= max &&
        (!visible || *visible >= static_cast<float>(_visitorEntities.size()))) {
        return;
    }
    std::int32_t target = max;
    // The stricter limit wins, with its fraction cut off: a cap of 12 and a visible limit of 8.5
    // give a target of 8, while a cap of 5 stays 5.
    if (visible && static_cast<std::int32_t>(*visible) < max) {
        target = static_cast<std::int32_t>(*visible);
    }
    for (std::int32_t i = 0; i < _currentVisitorCount - target; ++i) {
        DeSpawnVisitor();
    }
}

// Turns the oldest queue entry into a visitor walking to the cashier. The entry is taken off
// before any check, so one that cannot be served is dropped and never blocks those behind it.
// Where the office still exists, each failure before the walk takes the price back out of its
// MoneyInQueue.
void VisitorManager::SpawnEntranceVisitor() {
    const EntranceVisitorSpawnData entry = _entranceVisitorSpawnQueue.front();
    _entranceVisitorSpawnQueue.pop_front();
    const std::shared_ptr<world::GameEntity> officeEntity = entry.TicketOffice.lock();
    TicketOfficeModule* office = officeEntity != nullptr && !officeEntity->Disposed()
                                     ? officeEntity->GetModule<TicketOfficeModule>()
                                     : nullptr;
    IVisitorBodies* bodies = _bodies.Get();
    // With the office gone there is no queue money left to correct, so the entry simply ends here.
    if (office == nullptr) {
        return;
    }
    if (!IsOwnPark() || bodies == nullptr) {
        // The office booked this price as walking to it: nobody will, so it leaves the queue.
        office->MoneyInQueue(office->MoneyInQueue() - entry.TicketPrice);
        return;
    }
    // Rounded down for the log lines only; the bookkeeping and the walk use the full price.
    const auto price = std::to_string(static_cast<std::int64_t>(std::floor(entry.TicketPrice)));
    if (!bodies->HasEntranceSpot(*office)) {
        office->MoneyInQueue(office->MoneyInQueue() - entry.TicketPrice);
        platform::EngineLog::Info(std::string(Tag) + "no entrance visitor for " + office->Name() +
                                  ": it has no queue spot (" + price + " leave its queue)");
        return;
    }
    const std::string model = ChooseModel();
    std::shared_ptr<world::GameEntity> visitor = bodies->CreateVisitor(model);
    if (visitor == nullptr) {
        // Nobody walks with the price: it leaves the queue as for an office without a spot.
        office->MoneyInQueue(office->MoneyInQueue() - entry.TicketPrice);
        platform::EngineLog::Warning(std::string(Tag) + "no " + model + " could be made at the entrance");
        return;
    }
    // The visitor must stand at the entrance cell before WalkToCashier is called, since the walk
    // starts from where it stands.
    if (world::ISpatialModule* spatial = visitor->Spatial()) {
        spatial->MoveTo(world::Cell::GetCell(EntranceCellX, EntranceCellY));
    }
    // Counted at once, but listed only when the cashier is reached. In between, the visitor weighs
    // on the cap yet DeSpawnVisitor cannot pick it, as that draws from the list.
    ++_currentVisitorCount;
    platform::EngineLog::Info(std::string(Tag) + "a " + model + " enters at the ticket office " +
                              office->Name() + " with a ticket of " + price + "; " +
                              std::to_string(_entranceVisitorSpawnQueue.size()) + " still wait");
    // The callbacks hold a raw this, so they first check that _alive still exists; it dies with
    // the manager. The visitor is held weakly, so a pending walk does not keep a removed body
    // alive.
    const std::weak_ptr<int> alive = _alive;
    const std::weak_ptr<world::GameEntity> weak = visitor;
    bodies->WalkToCashier(
        visitor, *office, entry.TicketPrice,
        [this, alive, weak] {
            if (alive.expired()) {
                return;
            }
            if (std::shared_ptr<world::GameEntity> held = weak.lock()) {
                _visitorEntities.push_back(std::move(held));
            }
        },
        [this, alive, weak] {
            // A visitor who never reached the cashier would never be sent away: it leaves the
            // count, and the park.
            if (alive.expired()) {
                return;
            }
            // Undoes the increment made at the entrance. The visitor was never put in the list, so
            // there is nothing to erase.
            --_currentVisitorCount;
            if (std::shared_ptr<world::GameEntity> held = weak.lock(); held != nullptr && !held->Disposed()) {
                // The service is looked up again because this runs later, when the pointer fetched
                // at the start of the walk may no longer hold.
                if (IVisitorBodies* now = _bodies.Get()) {
                    now->Remove(held);
                }
            }
        });
}

// Sends one randomly drawn listed visitor away. An empty list leaves the counter untouched, which
// happens when those counted are all still walking to a cashier.
void VisitorManager::DeSpawnVisitor() {
    if (_visitorEntities.empty()) {
        return;
    }
    const auto index =
        static_cast<std::size_t>(_random(0, static_cast<std::int32_t>(_visitorEntities.size())));
    // A copy, not a reference: the erase below destroys the list's own pointer, and the visitor is
    // still needed afterwards.
    const std::shared_ptr<world::GameEntity> visitor = _visitorEntities[index];
    _visitorEntities.erase(_visitorEntities.begin() + static_cast<std::ptrdiff_t>(index));
    // The count drops even when the body turns out to be null or disposed, since its list entry
    // has gone as well.
    --_currentVisitorCount;
    IVisitorBodies* bodies = _bodies.Get();
    if (bodies == nullptr || visitor == nullptr || visitor->Disposed()) {
        return;
    }
    if (!bodies->LeavePark(visitor)) {
        // Without an agent it cannot walk out; uncounted, it must not stay in the park.
        bodies->Remove(visitor);
    }
    platform::EngineLog::Info(std::string(Tag) +
                              "a visitor leaves the park: " + std::to_string(_currentVisitorCount) +
                              " of at most " + std::to_string(_currentMaxVisitorCount) + " stay");
}

// The seams lead to the one VisitorManager singleton, so the simulation and the ticket offices
// work on the same counters and queue.
void AddVisitorManagerServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<VisitorManager>("VisitorManager");
    catalog.AddSeam<park::IParkVisitors, VisitorManager>();
    catalog.AddSeam<IEntranceVisitors, VisitorManager>();
    AddVisitorBodyServices(catalog);
}

void VisitorManager::RefreshAllWishPercentages() {
    // The full product list belongs to the concrete ProductManager, so another implementation of
    // the seam ends the recount just as a missing user does, with the earlier counts left
    // standing.
    auto* products = dynamic_cast<ProductManager*>(_products.Get());
    server::IUserManager* users = _users.Get();
    park::IInstanceManager* instances = _instances.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (products == nullptr || user == nullptr || instances == nullptr) {
        return;
    }
    const std::int32_t level = user->CurrentLevel();
    const world::IEntityManager& entities = instances->Current().EntityManager();
    // Walks through the entities of the kind on each call and compares template ids; entities
    // without a data module are not counted.
    auto builtOf = [&entities](const world::GameEntityType& kind, const std::string& objectId) {
        std::int32_t built = 0;
        for (const world::GameEntityPtr& entity : entities.GetEntitiesOfType(kind)) {
            const auto* data =
                entity != nullptr ? entity->GetModule<park::ParkObjectDataProvider>() : nullptr;
            built += data != nullptr && data->TemplateId() == objectId ? 1 : 0;
        }
        return built;
    };
    // The loops below only add, so without this reset a second recount would double the numbers.
    for (VisitorWishTemplate& wishTemplate : _wishes.Templates()) {
        wishTemplate.BuiltItems = 0;
        wishTemplate.AvailableItems = 0;
    }
    for (const auto& product : products->Products()) {
        if (product == nullptr || !product->Shop() || product->Shop()->MinLevel > level ||
            IsConvertible(*product)) {
            continue;
        }
        const ShopInfo& shop = *product->Shop();
        // The floor of 1 guards the division below against a product whose limit never increases.
        const std::int32_t step = std::max(shop.buy_limit_increase, 1);
        // For example, a start limit of 2 that grows by 1 every 3 levels from level 4 on gives, at
        // level 11, 2 + 1 * (7 / 3) = 4; the integer division counts full steps only. Products
        // above the player's level were skipped earlier, so the difference is never negative.
        const std::int32_t available =
            shop.buy_limit_start + shop.buy_limit_increase_amount * ((level - shop.MinLevel) / step);
        for (VisitorWishTemplate& wishTemplate : _wishes.Templates()) {
            if (!wishTemplate.MatchesForRecount(PairOf(shop))) {
                continue;
            }
            wishTemplate.AvailableItems += available;
            // A product without construction data still adds to the available items but can have
            // no built ones.
            if (product->ConstructionData()) {
                wishTemplate.BuiltItems +=
                    builtOf(KindOf(wishTemplate.WishType), product->ConstructionData()->ObjectId);
            }
        }
    }
    std::string shares;
    for (VisitorWishTemplate& wishTemplate : _wishes.Templates()) {
        wishTemplate.UpdatePercentage();
        shares += " " + VisitorWishIcon(wishTemplate.WishType) + " " +
                  std::to_string(wishTemplate.BuiltItems) + "/" + std::to_string(wishTemplate.AvailableItems);
    }
    platform::EngineLog::Info(std::string(Tag) + "wishes counted: built of buyable" + shares);
}

// Adjusts the counts for one object instead of scanning the park again. Objects without a data
// module, a known product or a shop entry are ignored.
void VisitorManager::CorrectWishCount(const world::GameEntity& entity, std::int32_t change) {
    const auto* data = entity.GetModule<park::ParkObjectDataProvider>();
    auto* products = dynamic_cast<ProductManager*>(_products.Get());
    if (data == nullptr || products == nullptr) {
        return;
    }
    const VOProduct* product = products->GetProductByObjectTemplateId(data->TemplateId());
    if (product == nullptr || !product->Shop() || IsConvertible(*product)) {
        return;
    }
    // The pool is resized only when the correction reports a change, so building something no wish
    // asks for costs nothing more.
    if (_wishes.CorrectCount(PairOf(*product->Shop()), change)) {
        RefreshVisitorWishes();
    }
}

} // namespace mirelon::features
