/*
 * Lets a visitor take a purchase, carry it to a store and show how it ended. A happy mood sets a
 * flag, the next UpdateSimulation asks the manager for a token, and the behaviour's FillQueue
 * reads that token to look for a store. A sale or an expiry goes through the manager, which marks
 * the token with Dispose. Module and pool share the token, so the following UpdateSimulation sees
 * the mark, shows a pin and lets go. A tap on that pin opens the matching popup.
 */
#include "features/visitors/VisitorPurchaseBehaviour.h"

#include "features/buildings/money/StoreModule.h"
#include "features/products/ProductFilter.h"
#include "features/products/ShopWindowAction.h"
#include "features/visitors/VisitorQueueWalk.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/QueueActionSpot.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/jobs/WaitInQueueJob.h"
#include "park/buildings/BuildingDataProvider.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "server/account/LocaText.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"

#include <algorithm>

namespace mirelon::features {

namespace {

// Path borders count as ground here, both for the visitor and for the queue spots, while the
// stroll of the base class is given the park paths alone.
constexpr movement::PathGroups VisitorGround =
    movement::PathGroups::ParkPaths | movement::PathGroups::PathBorders;

world::PinConfig MakePurchasePin(const char* name, world::PinBaseType type, std::int32_t offsetY) {
    world::PinConfig pin(name, type, VisitorPurchaseModule::PinLifetime);
    pin.RemoveOnClick = false;
    pin.PixelOffsetY = offsetY;
    pin.AnimatePopOut = true;
    pin.Depth = -1;
    return pin;
}

// The comparison is strict, so a till of 99 out of 100 still takes a sale and one of 100 out of
// 100 does not. A store without a till counts as full.
bool BelowCap(StoreModule& store) {
    const park::StoreInfo* till = store.StoreData();
    return till != nullptr && till->Money < static_cast<double>(till->MoneyCap);
}

} // namespace

// --- VisitorPurchaseModule ---

VisitorPurchaseModule::VisitorPurchaseModule(IVisitorPurchaseManager& manager, world::PinModule& pin,
                                             Services services)
    : _manager(manager), _pinModule(pin), _services(std::move(services)),
      _purchasedPinConfig(MakePurchasePin("PurchasedPin", world::PinBaseType::PurchasedPin, 120)),
      _purchaseExpiredPinConfig(
          MakePurchasePin("PurchaseExpiredPinConfig", world::PinBaseType::PurchaseExpiredPin, 110)) {}

// A token that left the pool is hidden at once, although _currentPurchase keeps it until the next
// UpdateSimulation has shown its outcome.
std::shared_ptr<VisitorPurchase> VisitorPurchaseModule::GetCurrentPurchase() const {
    return _currentPurchase != nullptr && !_currentPurchase->Dispose ? _currentPurchase : nullptr;
}

// Only notes the wish; the token is taken in UpdateSimulation. While a token is still held, even
// an ended one whose pin is not shown yet, the happy mood has no effect.
void VisitorPurchaseModule::MoodChanged(Mood mood) {
    if (mood == Mood::HAPPY && _currentPurchase == nullptr) {
        _assignPurchase = true;
    }
}

void VisitorPurchaseModule::UpdateSimulation() {
    world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    // Dispose is set for a sale, for an expiry and when the pool drops the token by itself.
    // Purchased alone tells the sale apart, so the other endings show the expired pin and make the
    // visitor angry.
    if (_currentPurchase != nullptr && _currentPurchase->Dispose) {
        const StoreType type = _currentPurchase->PurchaseType;
        // Kept beyond the token, which is released below: the popup needs the type when the pin is
        // tapped later.
        _lastStoreType = type;
        const std::string icon = StoryTypeExtensions::GetIconName(type);
        if (_currentPurchase->Purchased) {
            _purchasedPinConfig.IconName = icon;
            _pinModule.ShowPin(_purchasedPinConfig);
        } else {
            _purchaseExpiredPinConfig.IconName = icon;
            _pinModule.ShowPin(_purchaseExpiredPinConfig);
            if (auto* mood = owner->GetModule<IVisitorMood>()) {
                mood->ChangeMood(Mood::ANGRY);
            }
        }
        _currentPurchase = nullptr;
    }
    if (_currentPurchase == nullptr && _assignPurchase) {
        // Cleared before the manager is asked, so a pool without a free token uses up the wish:
        // the visitor has to turn happy again to get another try.
        _assignPurchase = false;
        _currentPurchase = _manager.AssignPurchase(*owner);
    }
}

void VisitorPurchaseModule::Dispose() {
    // Handing the token back leaves the value of its type as it was, so another visitor can take
    // it. If the token has already left the pool, the manager finds no holder and does nothing.
    if (world::GameEntity* owner = Owner(); owner != nullptr && _currentPurchase != nullptr) {
        _manager.UnassignPurchase(*owner);
    }
    _currentPurchase = nullptr;
    _assignPurchase = false;
}

void VisitorPurchaseModule::ExpirePurchase(const std::string& why) {
    world::GameEntity* owner = Owner();
    const std::shared_ptr<VisitorPurchase> purchase = GetCurrentPurchase();
    // Giving up costs one whole unit. With a value of 0.4 the visitor keeps its token and nothing
    // is logged; from 1.0 on the command runs.
    if (owner == nullptr || purchase == nullptr || _manager.GetPurchaseValue(purchase->PurchaseType) < 1.0f) {
        return;
    }
    std::make_shared<PurchaseExpiredCommand>(purchase, *owner, _manager, why)->Execute();
}

void VisitorPurchaseModule::CommitPinAction(world::PinConfig& pin) {
    // The pin is recognised by its address, so it has to be one of the two member configs and not
    // a copy. Taps on other pins end here without a sound or popup.
    const bool expired = &pin == &_purchaseExpiredPinConfig;
    if (!expired && &pin != &_purchasedPinConfig) {
        return;
    }
    if (server::ISoundManager* sound = _services.sound.Get()) {
        sound->PlaySound(TapSound, server::SoundType::SFX);
    }
    ShowPopup(expired, pin.IconName);
}

void VisitorPurchaseModule::ShowPopup(bool expired, const std::string& image) {
    kernel::IMessageBus* bus = _services.bus.Get();
    if (bus == nullptr) {
        return;
    }
    const kernel::ILoca* loca = _services.loca.Get();
    // Becomes part of the text key below; without a finished purchase it stays empty.
    const std::string typeName = _lastStoreType ? StoreTypeWireName(*_lastStoreType) : std::string();
    std::vector<kernel::NotificationButton> buttons;
    if (expired) {
        // The button keeps a sender of its own: the visitor may be gone when it is pressed.
        buttons.emplace_back(
            server::LocaText(loca, "show_shop"),
            [bus, sender = std::make_shared<kernel::MessageSender>(bus)](kernel::INotification& popup) {
                popup.Close();
                auto action = std::make_shared<ShopWindowAction>();
                action->Filter = ProductFilter(ProductCategory::construction, ShopCategories::building,
                                               ShopSubCategories::shop, std::nullopt);
                kernel::NavigateOptions options;
                options.Mode = kernel::WindowMode::NonModal;
                options.TypedWindowAction = std::move(action);
                options.ShowFadeIn = true;
                options.ShowAdvisor = true;
                options.StartNewTracking = false;
                options.Tracking = true;
                options.DeleteHistory = false;
                options.ShowNextWindowInHistory = true;
                options.ForceWindowClose = true;
                bus->Publish(kernel::Navigate(*sender, "ShopWindow", kernel::NavigateAction::Show, options));
            });
    } else {
        buttons.emplace_back(server::LocaText(loca, "alert_button_ok"),
                             [](kernel::INotification& popup) { popup.Close(); });
    }
    // The prefix starts both text keys: an ice that was sold gives popup_purchased_title and
    // popup_purchased_ice_text.
    const std::string prefix = expired ? "popup_purchase_expired" : "popup_purchased";
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        server::LocaText(loca, prefix + "_title"), "", true, image, kernel::PopupPriority::PRIORITY_STANDARD,
        false);
    data->AdditionalTexts.push_back(server::LocaText(loca, prefix + "_" + typeName + "_text"));
    bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
}

// --- VisitorPurchaseBehaviour ---

VisitorPurchaseBehaviour::VisitorPurchaseBehaviour(movement::PathNetwork& pathNetwork,
                                                   VisitorPurchaseModule& purchaseModule,
                                                   world::IEntityManager& entityManager,
                                                   kernel::Later<platform::RoutineHost> routines)
    : HumanStrollBehaviour(pathNetwork, movement::PathGroups::ParkPaths),
      _visitorPurchaseModule(purchaseModule), _entityManager(entityManager), _routines(std::move(routines)) {}

// Adds work only to an empty queue and only for a visitor with a live token, so without one the
// queue stays as it was. A store walk comes first. Without one the visitor gets an ordinary stroll
// and its purchase expires, also when the reason was a full queue.
void VisitorPurchaseBehaviour::FillQueue(movement::JobQueue& behaviourJobs, world::GameEntity* owner,
                                         float dtime, movement::IActorController* ctrl) {
    if (!behaviourJobs.empty() || owner == nullptr || owner->Spatial() == nullptr) {
        return;
    }
    const world::Cell cell = owner->Spatial()->GetCell();
    // Off the paths and their borders no store search starts, and the purchase does not expire
    // either.
    if (!_pathNetwork.IsCellFree(cell, VisitorGround)) {
        return;
    }
    const std::shared_ptr<VisitorPurchase> purchase = _visitorPurchaseModule.GetCurrentPurchase();
    if (purchase == nullptr) {
        return;
    }
    if (auto job = FindStoreInArea(*owner, cell, purchase->PurchaseType)) {
        behaviourJobs.push_back(std::move(job));
        return;
    }
    // The stroll is queued before the purchase is given up, so the visitor has somewhere to go
    // whether or not ExpirePurchase finds a whole unit to spend.
    HumanStrollBehaviour::FillQueue(behaviourJobs, owner, dtime, ctrl);
    _visitorPurchaseModule.ExpirePurchase(_lastMiss);
}

std::shared_ptr<movement::IBehaviourJob>
VisitorPurchaseBehaviour::FindStoreInArea(world::GameEntity& visitor, world::Cell from, StoreType type) {
    // Set anew for each search, so the log does not repeat the reason of an earlier one. It stands
    // if no store gets as far as the check of its queue spots.
    _lastMiss = "no store of that type below its cap within reach";
    for (const world::GameEntityPtr& building :
         _entityManager.GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        // A building that is still being placed is no destination yet, and one without a spatial
        // module has no cell to measure from.
        if (building == nullptr || building->CurrentState() == world::GameEntityState::Placing ||
            building->Spatial() == nullptr) {
            continue;
        }
        auto* store = building->GetModule<StoreModule>();
        // The reach is exclusive: a distance of 31.9 passes, exactly 32 does not.
        if (store == nullptr || !(building->Spatial()->GetCell().Distance(from) < StoreReach)) {
            continue;
        }
        const auto& templ = store->StoreTemplate();
        // The template is tested before its StoreTypes are read; the order of these conditions
        // matters.
        if (store->Building().UnderConstruction() || !templ ||
            std::find(templ->StoreTypes.begin(), templ->StoreTypes.end(), type) == templ->StoreTypes.end() ||
            !BelowCap(*store)) {
            continue;
        }
        std::vector<movement::QueueActionSpot*> spots;
        for (movement::IActionSpot* candidate : store->ActionSpots()) {
            // Action spots of other kinds drop out here, since the queue length and the free space
            // are asked of queue spots only.
            if (auto* spot = dynamic_cast<movement::QueueActionSpot*>(candidate)) {
                spots.push_back(spot);
            }
        }
        // Shortest queue first, and equal lengths keep the store's own order: lengths 2, 0, 1, 0
        // put the second spot first, then the fourth, the third and the first.
        std::stable_sort(spots.begin(), spots.end(),
                         [](const auto* a, const auto* b) { return a->QueueLength() < b->QueueLength(); });
        // Takes the first spot in that order that stands on visitor ground, so a shorter queue off
        // the paths is passed over for a longer one on them.
        auto usable = std::find_if(spots.begin(), spots.end(), [this](const movement::QueueActionSpot* spot) {
            return _pathNetwork.IsCellFree(spot->Cell(), VisitorGround);
        });
        if (usable == spots.end()) {
            // A later store may overwrite this, so the log names the last store that failed here.
            // Zero spots in the text means that the store has no queue spot at all.
            _lastMiss = "no queue spot of " + store->Building().Id() + " (of " +
                        std::to_string(spots.size()) + ") stands on a path";
            continue;
        }
        // Only the first store with a usable spot is tried: a full queue there ends the search.
        movement::QueueActionSpot& spot = **usable;
        if (!spot.QueueHasSpace()) {
            _lastMiss = "the queue at " + store->Building().Id() + " is full";
            return nullptr;
        }
        VisitorQueueVisit visit;
        visit.atHead = [](world::GameEntity&, world::GameEntity& counter) {
            // Gone or full meanwhile: the visitor keeps its purchase and looks again on its next turn.
            auto* target = counter.GetModule<StoreModule>();
            return target != nullptr && BelowCap(*target);
        };
        visit.handOver = [this](world::GameEntity& who, world::GameEntity& counter) {
            // The cap is asked again at the moment of payment, because other visitors may have
            // filled the till in the meantime. The token then stays unspent.
            if (auto* target = counter.GetModule<StoreModule>(); target != nullptr && BelowCap(*target)) {
                _visitorPurchaseModule.Manager().PerformPurchase(who, *target);
            }
        };
        // The handOver callback uses this behaviour, so it must not run once the behaviour is
        // gone; _alive goes along with the walk for that reason.
        return MakeVisitorQueueWalk(spot, visitor, _pathNetwork, _routines, _alive, std::move(visit));
    }
    return nullptr;
}

} // namespace mirelon::features
