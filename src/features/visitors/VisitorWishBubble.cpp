/*
 * Drives one visitor's wish bubble from the simulation update and answers taps on it. Each update
 * either keeps the pin of the held wish shown, ends that wish, or asks the VisitorManager for a
 * new one. The held wish is shared with the pool, whose Removing flag is how this module learns
 * that the wish was withdrawn. A tap publishes a popup whose button leads through OpenShop to
 * ShowShopForWish, which sends the navigation message for the shop window.
 */
#include "features/visitors/VisitorWishBubble.h"

#include "features/products/ProductFilter.h"
#include "features/products/ShopWindowAction.h"
#include "features/visitors/VisitorManager.h"
#include "features/visitors/VisitorWaste.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/WaitInQueueJob.h"
#include "server/account/LocaText.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"

#include <algorithm>

namespace mirelon::features {

namespace {

// Tests the running job and the waiting ones alike, so a visitor counts as leaving as soon as the
// job is queued, not only once it runs. The cast also accepts classes derived from T, and null
// jobs are passed over.
template <class T> bool HasJob(const movement::AgentModule& agent) {
    auto isT = [](const std::shared_ptr<movement::IBehaviourJob>& job) {
        return job != nullptr && dynamic_cast<const T*>(job.get()) != nullptr;
    };
    const auto& queue = agent.BehaviorJobs();
    return isT(agent.CurrentJob()) || std::any_of(queue.begin(), queue.end(), isT);
}

} // namespace

VisitorWishModule::VisitorWishModule(VisitorManager& manager, world::PinModule& pin, Services services)
    : _visitorManager(manager), _pinModule(pin), _services(std::move(services)) {
    // The pin has to outlast a tap: the wish is still held while the popup is open, and
    // UpdateSimulation decides when the bubble goes.
    _bubblePinConfig.RemoveOnClick = false;
}

// Makes at most one transition per call: show the held wish, end it, or look for a new one. An
// owner without an AgentModule gets no wish, since its jobs tell whether it is arriving or
// leaving.
void VisitorWishModule::UpdateSimulation() {
    world::GameEntity* owner = Owner();
    const auto* agent = owner != nullptr ? owner->GetModule<movement::AgentModule>() : nullptr;
    if (agent == nullptr) {
        return;
    }
    const bool leaving = HasJob<movement::LeaveParkJob>(*agent);
    if (const std::shared_ptr<VisitorWish> wish = _currentVisitorWish) {
        if (!wish->Removing && !leaving) {
            _bubblePinConfig.IconName = VisitorWishIcon(wish->Template->WishType);
            _pinModule.ShowPin(_bubblePinConfig);
            return;
        }
        _pinModule.HideAllPins();
        _currentVisitorWish = nullptr;
        // Leaving is tested first, so a departing visitor hands its wish back and its mood stays
        // as it is. A wish that is Removing has already been erased from the pool, so the other
        // branch has nothing to return and only changes the mood.
        if (leaving) {
            _visitorManager.UnassignWish(*owner);
        } else if (auto* mood = owner->GetModule<IVisitorMood>()) {
            mood->ChangeMood(Mood::HAPPY);
        }
        // Ending a wish uses up this update; a new one can be taken at the next update at the
        // earliest.
        return;
    }
    // Visitors on their way in or out take no wish, which leaves the free ones to those already in
    // the park.
    if (leaving || HasJob<movement::EnterParkJob>(*agent)) {
        return;
    }
    // Null when nothing could be assigned; the bubble stays away and the next update asks again.
    _currentVisitorWish = _visitorManager.AssignWish(*owner);
}

void VisitorWishModule::Dispose() {
    if (world::GameEntity* owner = Owner(); owner != nullptr && _currentVisitorWish != nullptr) {
        _visitorManager.UnassignWish(*owner);
    }
    _currentVisitorWish = nullptr;
}

void VisitorWishModule::CommitPinAction(world::PinConfig& pin) {
    kernel::IMessageBus* bus = _services.bus.Get();
    // The pin is recognised by its address, so an action for another pin of the same entity is
    // ignored even if its settings are equal.
    if (&pin != &_bubblePinConfig || bus == nullptr) {
        return;
    }
    const kernel::ILoca* loca = _services.loca.Get();
    // The popup may outlive the wish: the button then only closes it.
    std::weak_ptr<VisitorWish> held = _currentVisitorWish;
    std::vector<kernel::NotificationButton> buttons;
    buttons.emplace_back(server::LocaText(loca, "show_shop"),
                         [this, held,
                          alive = Owner() != nullptr
                                      ? Owner()->weak_from_this()
                                      : std::weak_ptr<world::GameEntity>()](kernel::INotification& popup) {
                             popup.Close();
                             const std::shared_ptr<VisitorWish> wish = held.lock();
                             // The order of the tests matters: _currentVisitorWish is a member of
                             // this module and may be read only after the owner proved to be
                             // alive. Comparing it with the held wish rejects a popup left over
                             // from an earlier wish.
                             if (wish != nullptr && !alive.expired() && _currentVisitorWish == wish) {
                                 OpenShop(*wish->Template);
                             }
                         });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        server::LocaText(loca, "popup_need_general_title"), "", true, pin.IconName,
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    std::string key = pin.IconName;
    if (const auto at = key.find("visitor_need_"); at != std::string::npos) {
        key.erase(at, std::string("visitor_need_").size());
    }
    data->AdditionalTexts.push_back(server::LocaText(loca, "popup_need_" + key + "_text"));
    bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
}

void VisitorWishModule::OpenShop(const VisitorWishTemplate& wishTemplate) const {
    kernel::IMessageBus* bus = _services.bus.Get();
    if (bus == nullptr) {
        return;
    }
    // Joins the pairs bit by bit because the filter takes a single pair: {4, 32} and {8, 128}
    // would become {12, 160}. With one pair the result is that pair.
    WishShopPair all;
    for (const WishShopPair pair : wishTemplate.ShopCategories) {
        all.ShopCategory |= pair.ShopCategory;
        all.ShopSubCategory |= pair.ShopSubCategory;
    }
    ShowShopForWish(*bus, _sender, all, false);
}

void ShowShopForWish(kernel::IMessageBus& bus, const kernel::MessageSender& sender, WishShopPair filter,
                     bool useCategories) {
    auto action = std::make_shared<ShopWindowAction>();
    action->UseCategories = useCategories;
    action->Filter =
        ProductFilter(ProductCategory::construction, static_cast<ShopCategories>(filter.ShopCategory),
                      static_cast<ShopSubCategories>(filter.ShopSubCategory), std::nullopt);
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
    bus.Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show, options));
}

} // namespace mirelon::features
