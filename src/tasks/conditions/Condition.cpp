/*
 * Runs the life cycle shared by task conditions and the helpers their click handlers use. Register
 * sets up the subscriptions, settles the start count and stores a first count; the Progress setter
 * then raises the change event and lets Evaluate decide between open, almost fulfilled and
 * fulfilled. DeRegister undoes the subscriptions. The VOTaskCondition helpers look up services on
 * demand and publish camera or window messages, doing nothing when the bus is absent.
 * StatisticChangedCondition plugs into this cycle by recounting when its statistic changes.
 */
#include "tasks/conditions/Condition.h"

#include "content/localisation/ILocalization.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductSourcePopups.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/MathUtilities.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "platform/scene/SceneObject.h"
#include "presentation/camera/CameraComponent.h"
#include "server/account/IStatistics.h"
#include "server/account/StatisticsMessages.h"
#include "tasks/conditions/ConditionServices.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/grid/CellExtensions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace mirelon::tasks {

VOCondition::VOCondition() : _bus(Service<kernel::IMessageBus>()) {}

VOCondition::~VOCondition() = default;

std::string VOCondition::ToString() const {
    return Type() + ":Progress:" + std::to_string(Progress()) + "/" + std::to_string(_target) +
           (_fulfilled ? " fulfilled" : " open");
}

platform::Subscription VOCondition::OnFullfilled(FulfilledHandler handler) {
    // DeRegister replaces this event object, so a handler added here has to be added again after
    // it. The other two events are kept.
    return _onFulfilled->Subscribe(std::move(handler));
}

platform::Subscription VOCondition::OnProgressChanged(ProgressHandler handler) {
    return _onProgressChanged.Subscribe(std::move(handler));
}

platform::Subscription VOCondition::OnAlmostFulfilledChanged(AlmostFulfilledHandler handler) {
    return _onAlmostFulfilledChanged.Subscribe(std::move(handler));
}

std::int32_t VOCondition::Progress() const {
    // _progress is the raw count. With a raw count of 12 and a start count of 10 the progress is
    // 2; a start count of -1, meaning not taken yet, subtracts nothing.
    return _progress - std::max(_startCount, 0);
}

void VOCondition::Progress(std::int32_t value) {
    if (value != _progress) {
        // The stored values, before a target of 0 becomes 1: a change between two counts that
        // both reach the goal is no progress worth showing.
        const std::int32_t goal = _target + _startCount;
        const std::int32_t old = _progress;
        // Stored before the event goes out, so handlers that read Progress() see the new count.
        _progress = value;
        // With a target of 5 and a start count of 10 the goal is 15: going from 14 to 15 or from
        // 17 to 14 raises the event, going from 15 to 17 does not.
        if (old < goal || value < goal) {
            _onProgressChanged.Raise(*this);
        }
    }
    // Evaluated even when the value is unchanged, because the first count after Register may equal
    // the stored one and still has to settle the state.
    Evaluate();
}

// Returns whether the condition is fulfilled now, and raises the fulfilled event just on the
// change from open to fulfilled.
bool VOCondition::Evaluate() {
    // A target of 0 would be met with no progress at all, and GetProgressAsFloat divides by the
    // target.
    if (_target == 0) {
        _target = 1;
    }
    const bool met = _progress >= _target + _startCount;
    // Acts as an exclusive or: a normal condition is fulfilled once the goal is met, a negated one
    // as long as it is not.
    if (met != _notCondition) {
        // Later counts that still fulfil the condition end here, so handlers are not told twice.
        if (_fulfilled) {
            return true;
        }
        // Both flags change before the events are raised, so a handler that looks at the condition
        // finds it fulfilled.
        _fulfilled = true;
        _almostFulfilled = false;
        _onAlmostFulfilledChanged.Raise(-1);
        _onFulfilled->Raise(*this);
        return true;
    }
    // Fulfilment can be lost again when the count falls back, and reaching the goal once more
    // raises the fulfilled event anew.
    _fulfilled = false;
    // The cast cuts off the fraction: a target of 10 gives 9, a target of 5 gives 4 and a target
    // of 1 gives 0.
    const auto threshold = static_cast<std::int32_t>(static_cast<double>(_target) * 0.9);
    // Without the lower bound a target of 1, whose threshold is 0, would be almost fulfilled with
    // no progress.
    const bool almost = threshold >= 1 && Progress() >= threshold;
    if (!almost && _almostFulfilled) {
        _almostFulfilled = false;
        _onAlmostFulfilledChanged.Raise(-1);
    } else if (almost && !_almostFulfilled) {
        _almostFulfilled = true;
        _onAlmostFulfilledChanged.Raise(1);
    }
    return false;
}

// The order matters: Init comes first because it fetches what CalcProgress reads, as in
// StatisticChangedCondition, and the start count must stand before the first count is judged
// against it.
void VOCondition::Register() {
    _bus = Service<kernel::IMessageBus>();
    _tokens.clear();
    Init();
    if (!_calcStartCount) {
        _startCount = 0;
    } else if (_startCount == -1) {
        InitStartCount();
    }
    // A condition that is already met raises its events from inside this call.
    Progress(CalcProgress());
}

void VOCondition::DeRegister() {
    DeInit();
    // A fresh event drops the fulfilled handlers in one step and leaves an empty one for the next
    // Register.
    _onFulfilled = std::make_unique<platform::Event<ui::ICondition&>>();
    for (auto& token : _tokens) {
        token.Dispose();
    }
    _tokens.clear();
}

nlohmann::json VOCondition::GetParams() const {
    // Starts as an object because a default json value is null; a condition that adds nothing
    // still yields an empty object.
    nlohmann::json params = nlohmann::json::object();
    AddParams(params);
    return params;
}

std::string VOCondition::GetProgressText() const {
    return GetTaskText() + " " + GetProgressNumberText();
}

std::string VOCondition::GetProgressNumberText() const {
    // Limited for display: a progress of 7 with a target of 5 shows as 5, and a negative progress
    // shows as 0.
    const std::int32_t current = std::min(std::max(0, Progress()), _target);
    return Text("simple_progress_text",
                {{"current", std::to_string(current)}, {"target", std::to_string(_target)}});
}

float VOCondition::GetProgressAsFloat() const {
    // Not limited, unlike the text: 7 of 5 gives 1.4, and a negative progress gives a negative
    // share. The casts come before the division, which would otherwise drop the fraction.
    return static_cast<float>(Progress()) / static_cast<float>(_target);
}

void VOCondition::Subscribe(kernel::MessageSubscriptionToken token) {
    // The condition holds the token until DeRegister disposes of it.
    _tokens.push_back(std::move(token));
}

const content::ILocalization* VOCondition::Loca() {
    return Service<content::ILocalization>();
}

std::string VOCondition::Text(const std::string& key,
                              const std::vector<std::pair<std::string, std::string>>& tokens) {
    const auto* loca = Loca();
    if (loca == nullptr) {
        // Without a localisation service the bare key serves as the text.
        return key;
    }
    if (tokens.empty()) {
        return loca->GetString(key);
    }
    return loca->GetStringWithReplaceableKeys(key, content::TokenDictionary(tokens.begin(), tokens.end()));
}

void VOTaskCondition::FocusOn(const world::GameEntity& entity) const {
    auto* bus = Service<kernel::IMessageBus>();
    const world::ISpatialModule* spatial = entity.Spatial();
    // An entity that occupies no cells has no centre to look at, so the request is dropped.
    if (bus == nullptr || spatial == nullptr || spatial->OccupiedCells().Empty()) {
        return;
    }
    const world::Cell centre = spatial->OccupiedCells().CenterCell();
    // The grid is flat: the cell's Y becomes the scene's z, and the height stays 0.
    const platform::Vector3 position{static_cast<float>(centre.X()), 0.0f, static_cast<float>(centre.Y())};
    bus->Publish(world::FocusTransformMessage(_sender, position, 0.0f, false, true, false));
}

void VOTaskCondition::OpenWindow(const std::string& windowType, kernel::WindowMode mode,
                                 bool deleteHistory) const {
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = mode;
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = deleteHistory;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    bus->Publish(kernel::Navigate(_sender, windowType, kernel::NavigateAction::Show, std::move(options)));
}

const features::VOProduct* VOTaskCondition::ProductByObjectTemplateId(const std::string& templateId) {
    const auto* products = Products();
    return products != nullptr ? products->GetProductByObjectTemplateId(templateId) : nullptr;
}

const features::VOProduct* VOTaskCondition::ProductById(const std::string& id) {
    const auto* products = Products();
    // Null also when there is no product manager, so callers have to check the result.
    return products != nullptr ? products->FindProduct(id) : nullptr;
}

std::shared_ptr<world::GameEntity>
VOTaskCondition::FirstInCurrentPark(const std::function<bool(const world::GameEntity&)>& accept) {
    const auto* instances = Service<park::IInstanceManager>();
    world::IEntityManager* manager = instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (manager == nullptr) {
        return nullptr;
    }
    for (const auto& entity : manager->GetEntities()) {
        // Null entries are skipped here, so the predicate can take a reference. The first match in
        // the manager's order wins.
        if (entity != nullptr && accept(*entity)) {
            return entity;
        }
    }
    return nullptr;
}

std::string Amount(const VOCondition& condition) {
    return std::to_string(condition.Target());
}

std::string StartCountSuffix(const VOCondition& condition) {
    // The suffix is empty for conditions that count from zero.
    return condition.CalcStartCount() ? "_startcount" : "";
}

void VOTaskCondition::CloseWindows() const {
    if (auto* bus = Service<kernel::IMessageBus>()) {
        bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    }
}

namespace {

void PublishProductWindow(const kernel::MessageSender& sender, const char* windowType,
                          std::shared_ptr<features::ShopWindowAction> action, bool showAdvisor,
                          bool deleteHistory, bool tracking) {
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    options.TypedWindowAction = std::move(action);
    options.ShowFadeIn = true;
    options.ShowAdvisor = showAdvisor;
    options.StartNewTracking = false;
    options.Tracking = tracking;
    options.DeleteHistory = deleteHistory;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    bus->Publish(kernel::Navigate(sender, windowType, kernel::NavigateAction::Show, std::move(options)));
}

// The squared distance orders candidates just as the real one would, so no root is needed.
float DistanceSquared(const platform::Vector3& a, const platform::Vector3& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// Where an entity stands in the scene: its scene object, else its cell.
std::optional<platform::Vector3> ScenePosition(const world::GameEntity& entity) {
    // The cast gives null both for an entity without a component and for one of another type, and
    // the cell is used then.
    if (const auto* view = dynamic_cast<const world::GameEntityComponent*>(entity.EntityComponent())) {
        return view->Owner().Position();
    }
    if (const world::ISpatialModule* spatial = entity.Spatial()) {
        return world::CellExtensions::ToWorldPos(spatial->GetCell());
    }
    return std::nullopt;
}

void VOTaskCondition::WarehouseRequest(std::shared_ptr<features::ShopWindowAction> action, bool showAdvisor,
                                       bool deleteHistory, bool tracking) const {
    PublishProductWindow(_sender, "WarehouseWindow", std::move(action), showAdvisor, deleteHistory, tracking);
}

void VOTaskCondition::ShopRequest(std::shared_ptr<features::ShopWindowAction> action) const {
    PublishProductWindow(_sender, "ShopWindow", std::move(action), true, true, true);
}

const features::ProductManager* VOTaskCondition::Products() {
    // The service is registered under its server interface; the cast gives null when it is absent
    // or of another class, which the callers here check.
    return dynamic_cast<const features::ProductManager*>(Service<server::IProductManager>());
}

std::shared_ptr<features::ShopWindowAction> VOTaskCondition::ShopAction(bool useCategories,
                                                                        features::ProductFilter filter) {
    return std::make_shared<features::ShopWindowAction>(useCategories, std::move(filter));
}

std::vector<features::VOWarehouseProduct*> VOTaskCondition::StoredStacks(park::ConstructionType type) {
    const auto* products = Products();
    std::vector<features::VOWarehouseProduct*> stacks;
    if (products == nullptr) {
        return stacks;
    }
    for (features::VOWarehouseProduct* stack : products->GetWarehouseProductsByConstructionType(type)) {
        // Stacks whose count has dropped to 0 are left out, so each returned stack holds at least
        // one item.
        if (stack->StackCount >= 1) {
            stacks.push_back(stack);
        }
    }
    return stacks;
}

const park::VOParkObjectTemplate*
VOTaskCondition::TemplateOfStack(const features::VOWarehouseProduct& stack) {
    const auto* factories = Service<park::IFactoryManager>();
    return factories != nullptr && stack.Product != nullptr ? factories->GetTemplateByProduct(stack.Product)
                                                            : nullptr;
}

// Works in two passes: the first finds the camera's focus point, the second the candidate nearest
// to it. If no candidate leads to a camera, distances are measured from the default point. Returns
// null when no candidate has a position.
const world::GameEntity*
VOTaskCondition::ClosestToCameraFocus(const std::vector<const world::GameEntity*>& candidates) {
    // The park's one camera, found through the scene the candidates stand in.
    platform::Vector3 focus{};
    for (const world::GameEntity* candidate : candidates) {
        const auto* view = candidate != nullptr
                               ? dynamic_cast<const world::GameEntityComponent*>(candidate->EntityComponent())
                               : nullptr;
        if (presentation::CameraComponent* camera =
                view != nullptr ? presentation::CameraComponent::Find(view->Owner().Graph()) : nullptr) {
            focus = camera->GetVisualFocuspoint();
            break;
        }
    }
    const world::GameEntity* closest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const world::GameEntity* candidate : candidates) {
        const auto position = candidate != nullptr ? ScenePosition(*candidate) : std::nullopt;
        if (!position.has_value()) {
            continue;
        }
        const float distance = DistanceSquared(*position, focus);
        // The null test lets the first candidate with a position in whatever its distance. The
        // strict comparison keeps the earlier one on a tie.
        if (closest == nullptr || distance < best) {
            closest = candidate;
            best = distance;
        }
    }
    return closest;
}

// Sends the player to the shop shelf with the product highlighted, or shows where the product
// comes from when it is locked or not sold there. Without a product manager neither can be
// checked, and the shop request is made.
void VOTaskCondition::ShopOrSource(const features::VOProduct& product) const {
    const auto* products = Products();
    if (products != nullptr &&
        (products->CheckProductLocked(product) || !products->IsProductInShop(product))) {
        if (auto* sources = Service<features::ProductSourcePopups>()) {
            sources->ShowSourceNotification(product);
        }
        // Returns even if the popup service is absent, so the shop is not opened for a product it
        // does not offer.
        return;
    }
    auto action = ShopAction(true, ShelfOf(product));
    action->ProductTemplateIdsforHighlight.push_back(ObjectIdOf(&product));
    ShopRequest(std::move(action));
}

std::string ObjectIdOf(const features::VOProduct* product) {
    const auto construction = product != nullptr ? product->Construction() : std::nullopt;
    // Empty for a null product as well as for one without a construction.
    return construction.has_value() ? construction->ObjectId : std::string();
}

features::ProductFilter ShelfOf(const features::VOProduct& product) {
    return features::ProductFilter(features::ProductCategory::construction,
                                   static_cast<features::ShopCategories>(product.ShopCategory()),
                                   static_cast<features::ShopSubCategories>(product.ShopSubCategory()),
                                   std::nullopt);
}

void VOTaskCondition::FocusClosest(const std::vector<const world::GameEntity*>& candidates) const {
    // Leaves the camera where it is when no candidate has a position.
    if (const world::GameEntity* closest = ClosestToCameraFocus(candidates)) {
        FocusOn(*closest);
    }
}

StatisticChangedCondition::StatisticChangedCondition() : _statistics(Service<server::IStatistics>()) {}

void StatisticChangedCondition::Init() {
    // Fetched again because the service may not have been there when the constructor ran.
    _statistics = Service<server::IStatistics>();
    _field = StatisticField();
    if (auto* bus = Bus()) {
        Subscribe(
            bus->Subscribe<server::StatisticChangedMessage>([this](const server::StatisticChangedMessage& m) {
                // The key can still be empty at Init, so it is asked for again on each message
                // until there is one.
                if (_field.empty()) {
                    _field = StatisticField();
                }
                if (m.Stat() == _field) {
                    RefreshProgress();
                }
            }));
    }
}

std::int32_t StatisticChangedCondition::CalcProgress() const {
    // Without statistics the count is 0 rather than a failure.
    if (_statistics == nullptr) {
        return 0;
    }
    // A counter at or past 2^31 stays the largest count rather than wrapping below its target.
    return kernel::MathUtilities::ClampToInt32(std::trunc(_statistics->GetStatValue(StatisticField())));
}

} // namespace mirelon::tasks
