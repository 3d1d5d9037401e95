/*
 * Ties six features to their buttons, windows and locked-state popups through one static table.
 * The operations published in OnAwake all end in OnButton, which publishes either a navigation or
 * a popup on the message bus. In the other direction, bus messages show or hide the bar, and an
 * opening menu starts a delayed highlight. _currentTutorialPointerTarget links the two: the
 * highlight routines set or read it, closing the menu leaves it in place, and a press on that
 * button clears it.
 */
#include "ui/hud/MenuWidget.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/IKeyValueStore.h"
#include "ui/hud/MenuViews.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/Navigator.h"
#include "ui/windows/StartHighlightMessage.h"

#include <memory>
#include <utility>

namespace mirelon::ui {

// The fixed data of one menu feature. The views point at string literals, so a row needs no text
// of its own.
struct MenuWidget::Row {
    server::UnlockFeature Feature;
    std::string_view Name;
    // A pointer to member rather than to a button, so one static table serves whichever instance
    // asks; ButtonOf resolves it and gives null where that field is unset.
    MenuButtonViewModel* MenuWidget::*Button;
    std::string_view Window;
    std::string_view LockedImage;
    std::string_view LockedContent;
    // Shop and warehouse open beside the park, with an empty window history.
    bool NonModal;
};

namespace {

using F = server::UnlockFeature;

// The order in which a pending pointer is looked for when the menu opens.
constexpr F PendingOrder[] = {F::warehouse, F::achievements, F::shop, F::friends, F::trade, F::booster};

// Couples the address with the object's alive token, so that a highlight message carries both.
platform::SceneRef<platform::SceneObject> RefOf(platform::SceneObject& object) {
    return {&object, object.AliveToken()};
}

} // namespace

// Searches the table from the top. The result points into static storage and stays valid after the
// call; null means the feature has no button here, as with menubuttons.
const MenuWidget::Row* MenuWidget::FindRow(server::UnlockFeature feature) {
    static const Row rows[] = {
        {F::shop, "shop", &MenuWidget::_shopButton, "ShopWindow", "icon_shop", "popup_shop_content", true},
        {F::warehouse, "warehouse", &MenuWidget::_warehouseButton, "WarehouseWindow", "icon_inventory",
         "popup_warehouse_content", true},
        {F::trade, "trade", &MenuWidget::_tradeButton, "DNAWindow", "icon_dna", "popup_trade_content", false},
        {F::achievements, "achievements", &MenuWidget::_achievementsButton, "AchievementWindow",
         "icon_achievements", "popup_achievements_content", false},
        {F::friends, "friends", &MenuWidget::_friendsButton, "FriendWindow", "icon_friends",
         "popup_friends_content", false},
        {F::booster, "booster", &MenuWidget::_boosterButton, "BoosterWindow", "icon_booster",
         "popup_booster_content", false},
    };
    for (const Row& row : rows) {
        if (row.Feature == feature) {
            return &row;
        }
    }
    return nullptr;
}

MenuWidget* MenuWidget::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<MenuWidget>(graph);
}

std::string MenuWidget::PendingKey(server::UnlockFeature feature) {
    const Row* row = FindRow(feature);
    // A feature without a row yields the bare prefix, so keys tell features apart only among the
    // six in the table.
    return std::string(PendingPointerPrefix) + (row != nullptr ? std::string(row->Name) : std::string());
}

MenuButtonViewModel* MenuWidget::ButtonOf(server::UnlockFeature feature) const {
    const Row* row = FindRow(feature);
    return row != nullptr ? this->*(row->Button) : nullptr;
}

void MenuWidget::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _unlockManager = _serviceLocator->GetService<server::IUnlockManager>();
        _store = _serviceLocator->GetService<platform::IKeyValueStore>();
    }
    // The services above are looked up on every call, the handlers added once. Without a bus the
    // list stays empty, so a later call can still subscribe.
    if (_bus == nullptr || !_subscriptions.empty()) {
        return;
    }
    _subscriptions.push_back(_bus->Subscribe<kernel::ToggleMenuMessage>(
        [this](const kernel::ToggleMenuMessage& message) { OnToggleMenu(message); }));
    _subscriptions.push_back(_bus->Subscribe<ui::SetupFeaturesMessage>([this](const auto&) {
        // A missing unlock manager counts as everything locked, which hides the bar.
        const bool shown = _unlockManager != nullptr && _unlockManager->IsFeatureUnlocked(F::menubuttons);
        Owner().SetActive(shown);
        std::string buttons;
        // The row is dereferenced without a test, so a feature added to this list needs a row in
        // the table as well.
        for (const F feature : {F::shop, F::warehouse, F::trade, F::achievements, F::friends, F::booster}) {
            const bool open = _unlockManager != nullptr && _unlockManager->IsFeatureUnlocked(feature);
            buttons += " " + std::string(FindRow(feature)->Name) + (open ? " open," : " locked,");
        }
        // Every entry ends in a comma, so the last one is cut: "... friends open, booster locked,"
        // loses its final character.
        buttons.pop_back();
        platform::EngineLog::Info(std::string("[Menu] bar ") + (shown ? "shown:" : "hidden:") + buttons);
    }));
    _subscriptions.push_back(
        _bus->Subscribe<ui::UnlockedNewFeatureMessage>([this](const ui::UnlockedNewFeatureMessage& message) {
            if (message.Feature == F::menubuttons) {
                Owner().SetActive(true);
            } else if (message.Feature == F::achievements) {
                AchievementsUnlocked = true;
            }
        }));
}

void MenuWidget::OnAwake() {
    const std::pair<const char*, void (MenuWidget::*)()> handlers[] = {
        {"VisitShop", &MenuWidget::VisitShop},
        {"VisitWarehouse", &MenuWidget::VisitWarehouse},
        {"OpenDNA", &MenuWidget::OpenDNA},
        {"OpenAchievementWindow", &MenuWidget::OpenAchievementWindow},
        {"OpenFriends", &MenuWidget::OpenFriends},
        {"OpenBooster", &MenuWidget::OpenBooster},
    };
    for (const auto& [name, handler] : handlers) {
        // The handler is captured by value because the table is a local that no longer exists when
        // the operation runs.
        PublishOperation(name, [this, handler](const BinderParameters&) { (this->*handler)(); });
    }
}

void MenuWidget::LateInit() {
    ViewModelBehavior::LateInit();
    // Picks up services or a bus that were not there at an earlier registration.
    RegisterServices();
}

bool MenuWidget::PointerIsPending(std::string_view key) const {
    // No store, a missing key, zero and a negative number all mean that nothing is pending.
    return _store != nullptr && _store->Has(key) && _store->GetInt(key, 0) > 0;
}

void MenuWidget::OnToggleMenu(const kernel::ToggleMenuMessage& message) {
    if (message.Action == kernel::MenuAction::Open) {
        if (!Owner().ActiveInHierarchy()) {
            return;
        }
        // A remembered target wins over the stored pointers, so reopening the menu points at the
        // same button as before.
        StartRoutine(_currentTutorialPointerTarget != nullptr ? HighlightTarget() : HighlightFirstPending());
        return;
    }
    if (_bus != nullptr) {
        // Reached for actions other than Open. Only the highlight ends; the target member is kept
        // for the next opening. Without a target the message goes out with an empty reference.
        platform::SceneRef<platform::SceneObject> target;
        if (_currentTutorialPointerTarget != nullptr) {
            target = RefOf(_currentTutorialPointerTarget->Owner());
        }
        _bus->Publish(EndHighlightMessage(std::move(target), _sender, false, std::nullopt));
    }
}

// The key is the row's name when the pointer comes from ShowTutorialPointer, and absent when an
// opening menu starts the highlight.
void MenuWidget::PublishStartHighlight(MenuButtonViewModel& button, std::optional<std::string> key) {
    if (_bus != nullptr) {
        _bus->Publish(StartHighlightMessage(_sender, RefOf(button.Owner()), true, {},
                                            PositionTweenType::ForwardLoop, -1.0f, std::move(key)));
    }
}

platform::Routine MenuWidget::HighlightTarget() {
    co_await platform::WaitSeconds(PointerDelaySeconds);
    // A press during the wait clears the target, so it is tested again here.
    if (_currentTutorialPointerTarget != nullptr) {
        PublishStartHighlight(*_currentTutorialPointerTarget, std::nullopt);
    }
}

platform::Routine MenuWidget::HighlightFirstPending() {
    co_await platform::WaitSeconds(PointerDelaySeconds);
    // The first match wins: with shop and warehouse both pending, warehouse gets the pointer and
    // shop is not looked at. Features whose button is unset are passed over.
    for (const F feature : PendingOrder) {
        MenuButtonViewModel* button = ButtonOf(feature);
        if (button != nullptr && PointerIsPending(PendingKey(feature))) {
            _currentTutorialPointerTarget = button;
            PublishStartHighlight(*button, std::nullopt);
            co_return;
        }
    }
}

void MenuWidget::ShowTutorialPointer(server::UnlockFeature feature) {
    if (FindRow(feature) == nullptr) {
        return;
    }
    // Without a dropdown there is no known action, and the menu is then not asked to open.
    const std::optional<kernel::MenuAction> last =
        MenuDropdown_ != nullptr ? MenuDropdown_->Action() : std::nullopt;
    if (last == kernel::MenuAction::Close && _bus != nullptr) {
        _bus->Publish(kernel::ToggleMenuMessage(_sender, kernel::MenuAction::Open));
    }
    // Tested after the open message, so that a change made while it was being published counts.
    if (!Owner().ActiveInHierarchy()) {
        platform::EngineLog::Warning("MenuWidget: the menu is hidden, no pointer on " + PendingKey(feature));
        return;
    }
    StartRoutine(PointAt(feature));
}

// The feature is taken by value, because the routine still needs it after the wait. The target
// changes only then, not at the request.
platform::Routine MenuWidget::PointAt(server::UnlockFeature feature) {
    co_await platform::WaitSeconds(PointerDelaySeconds);
    if (MenuButtonViewModel* button = ButtonOf(feature)) {
        _currentTutorialPointerTarget = button;
        PublishStartHighlight(*button, std::string(FindRow(feature)->Name));
    }
}

void MenuWidget::VisitShop() {
    OnButton(F::shop);
}
void MenuWidget::VisitWarehouse() {
    OnButton(F::warehouse);
}
void MenuWidget::OpenDNA() {
    OnButton(F::trade);
}
void MenuWidget::OpenAchievementWindow() {
    OnButton(F::achievements);
}
void MenuWidget::OpenFriends() {
    OnButton(F::friends);
}
void MenuWidget::OpenBooster() {
    OnButton(F::booster);
}

// Common end of the six button operations. The row is used without a null test, so the feature
// must be one from the table.
void MenuWidget::OnButton(server::UnlockFeature feature) {
    const Row* row = FindRow(feature);
    MenuButtonViewModel* button = this->*(row->Button);
    if (_bus == nullptr) {
        return;
    }
    // Done before the unlock test, so pressing a locked button ends its pointer too. The name
    // equals the key PointAt sent when it started the highlight.
    if (button != nullptr && _currentTutorialPointerTarget == button && button->UnlockFeature == feature) {
        _bus->Publish(EndHighlightMessage(RefOf(button->Owner()), _sender, false, std::string(row->Name)));
        _currentTutorialPointerTarget = nullptr;
    }
    if (_unlockManager != nullptr && _unlockManager->IsFeatureUnlocked(feature)) {
        kernel::NavigateOptions options;
        options.Mode = row->NonModal ? kernel::WindowMode::NonModal : kernel::WindowMode::FullyModal;
        options.ShowFadeIn = true;
        options.ShowAdvisor = true;
        options.StartNewTracking = true;
        options.Tracking = true;
        options.DeleteHistory = row->NonModal;
        options.ShowNextWindowInHistory = true;
        options.ForceWindowClose = true;
        _bus->Publish(
            kernel::Navigate(_sender, std::string(row->Window), kernel::NavigateAction::Show, options));
        if (row->NonModal) {
            // The history is cleared only after the navigation has been published, in addition to
            // the DeleteHistory option it carries.
            if (Navigator* navigator = Navigator::Instance(Owner().Graph())) {
                navigator->ClearWindowHistory();
            }
        }
        return;
    }
    // Also reached without an unlock manager: an unknown state is treated as locked.
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {}), content::Loca::Get("popup_feature_title"), "",
        true, std::string(row->LockedImage), kernel::PopupPriority::PRIORITY_MOVE_ENTITY, false);
    data->AdditionalTexts.push_back(content::Loca::Get(std::string(row->LockedContent)));
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                           kernel::ShowPopupOptions{0.0f, true, false}));
}

} // namespace mirelon::ui
