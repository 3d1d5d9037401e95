/*
 * Builds the advisor's context menu and carries out what its buttons ask for. The button list is
 * put together from the current unlock and user state on each request, and each button holds a
 * callback into this object. A tap on a button then publishes a message on the bus: a window
 * navigation, a popup or the start of photo mode. Every service is fetched through its Later
 * handle at the moment of use and checked for null, so a missing one costs a button, a translated
 * text or an action, not the whole menu.
 */
#include "features/buildings/advisor/AdvisorModule.h"

#include "content/localisation/ILocalization.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/RewardCalenderNotificationData.h"
#include "server/account/RewardTemplates.h"
#include "server/seams/IUnlockManager.h"

#include <memory>

namespace mirelon::features {

namespace {

constexpr const char* kCalendarPopup = "RewardCalenderNotification";

} // namespace

AdvisorServices AdvisorServices::From(kernel::IServiceLocator& locator) {
    return AdvisorServices{
        kernel::Later<kernel::IMessageBus>(locator), kernel::Later<server::IUnlockManager>(locator),
        kernel::Later<server::IUserManager>(locator), kernel::Later<content::ILocalization>(locator)};
}

AdvisorModule::AdvisorModule(AdvisorServices services) : _services(std::move(services)) {}

// A missing unlock manager counts as locked, so without one the menu shrinks to the log, help and
// news buttons.
bool AdvisorModule::Unlocked(server::UnlockFeature feature) const {
    const server::IUnlockManager* unlocks = _services.Unlocks.Get();
    return unlocks != nullptr && unlocks->IsFeatureUnlocked(feature);
}

// The order of the tests matters: user can only be non-null when users is, so testing it first
// makes the later call through users valid. A player still in the tutorial gets no calendar even
// when one is current.
bool AdvisorModule::CalendarShown() const {
    const server::IUserManager* users = _services.Users.Get();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    return Unlocked(server::UnlockFeature::advisorui) && user != nullptr &&
           users->CurrentCalendar().has_value() && user->TutorialFinished();
}

// Insertion order is the order of the returned list. With every feature locked it holds three
// entries (log, help, news); with all unlocked and a calendar to show it holds seven.
std::vector<ui::ContextMenuButtonConfig> AdvisorModule::GetContextMenuButtonConfigs() {
    using Button = ui::ContextMenuButtonConfig;
    const bool advisorUi = Unlocked(server::UnlockFeature::advisorui);
    std::vector<Button> buttons;
    // The callbacks capture this, so the module must outlive the button configs returned here.
    buttons.emplace_back(
        "advisor_system_log_window", "icon_zoo_history",
        [this](ui::ContextMenuButton&) { ShowWindow("SystemLogWindow", false, false); }, true);
    // The help button carries the task button's label; the icons tell them apart.
    buttons.emplace_back(
        "advisor_task_window", "icon_questionmark",
        [this](ui::ContextMenuButton&) { ShowWindow("HelpWindow", false, false); }, true);
    if (advisorUi) {
        buttons.emplace_back(
            "advisor_task_window", "icon_questlog",
            [this](ui::ContextMenuButton&) { ShowWindow("TaskWindow", false, true); }, true);
    }
    if (CalendarShown()) {
        buttons.emplace_back(
            "reward_calender_notification", "icon_calendar",
            [this](ui::ContextMenuButton&) { OpenCalendar(); }, true);
    }
    if (Unlocked(server::UnlockFeature::photomode)) {
        buttons.emplace_back(
            "photo_mode", "icon_photo_mode", [this](ui::ContextMenuButton&) { StartPhotoMode(); }, true);
    }
    buttons.emplace_back(
        "news_window", "icon_news", [this](ui::ContextMenuButton&) { ShowWindow("NewsWindow", true, true); },
        true);
    if (advisorUi) {
        buttons.emplace_back(
            "bonus_code_window", "icon_bonus_codes",
            [this](ui::ContextMenuButton&) { ShowWindow("BonusCodeWindow", true, true); }, true);
    }
    return buttons;
}

// Returns exactly one name; without a localisation service that is the raw key, so the list is not
// empty.
std::vector<std::string> AdvisorModule::GetName() const {
    const content::ILocalization* loca = _services.Loca.Get();
    // An empty "user" token: the localisation puts the player's own name in its place.
    return {loca != nullptr ? loca->GetStringWithReplaceableKeys("adivsor_contextmenu",
                                                                 content::TokenDictionary{{"user", ""}})
                            : std::string("adivsor_contextmenu")};
}

void AdvisorModule::ShowWindow(const char* windowType, bool fadeIn, bool advisor) {
    kernel::IMessageBus* bus = _services.Bus.Get();
    // The window name is joined into the log text, so windowType must not be null.
    if (bus == nullptr) {
        platform::EngineLog::Error(std::string("[Advisor] no message bus: ") + windowType + " cannot open");
        return;
    }
    kernel::NavigateOptions options;
    options.ShowFadeIn = fadeIn;
    options.ShowAdvisor = advisor;
    bus->Publish(kernel::Navigate(_sender, windowType, kernel::NavigateAction::Show, std::move(options)));
}

void AdvisorModule::OpenCalendar() {
    kernel::IMessageBus* bus = _services.Bus.Get();
    // Tested again at the tap, because the calendar may have run out since the menu was built.
    if (bus == nullptr || !CalendarShown()) {
        return;
    }
    const content::ILocalization* loca = _services.Loca.Get();
    const std::string title = loca != nullptr ? loca->GetString("notification_reward_calender_title_text")
                                              : std::string("notification_reward_calender_title_text");
    // The calendar's own data: only its close button closes it, since closing collects the day.
    auto data = std::make_shared<server::RewardCalenderNotificationData>(
        kernel::NotificationConfig(kCalendarPopup, {}), title, "");
    // The popup name matches the one in the data's own config, and the message takes over the data
    // pointer, so the module keeps no hold on it.
    bus->Publish(kernel::ShowPopupMessage(_sender, kCalendarPopup, std::move(data),
                                          {.DoublicatsOfTypeAllowed = true, .ForceOpen = false}));
}

// Without a bus the tap has no effect and, unlike in ShowWindow, nothing is logged.
void AdvisorModule::StartPhotoMode() {
    if (kernel::IMessageBus* bus = _services.Bus.Get()) {
        bus->Publish(presentation::StartPhotoModeMessage(_sender, false, {}));
    }
}

} // namespace mirelon::features
