/*
 * Gives the guild building its context menu and the pin that announces new chat activity. The menu
 * is built on request from the current guild state, and its clicks publish messages on the bus or
 * call the guild manager. The simulation step keeps the pin in line with the notification
 * manager's flag, and a tap on it comes back through CommitPinAction. The guild manager is held as
 * a late lookup and checked for null at each use, while building, bus and pin module are plain
 * references that must outlive the module.
 */
#include "social/guild/building/GuildBuildingModule.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/BuildingModuleMakers.h"
#include "platform/core/Log.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/IGuildManager.h"
#include "world/entities/PinModule.h"

#include <memory>
#include <utility>

namespace mirelon::social {

namespace {

// The pin type set here is what CommitPinAction compares to recognise a tap on this pin, so both
// go through MessagePinType.
world::PinConfig MakeMessagePin() {
    world::PinConfig pin(GuildBuildingModule::MessagePinType, world::PinBaseType::StandardPinGreen);
    pin.IconName = "notification_guild_chat_big";
    pin.Depth = -1;
    pin.PixelOffsetY = 250;
    pin.ForceAnimatePopIn = true;
    return pin;
}

} // namespace

GuildBuildingModule::GuildBuildingModule(park::BuildingDataProvider& building, kernel::IMessageBus& bus,
                                         world::PinModule& pin, kernel::Later<IGuildManager> guildManager)
    : _building(building), _bus(bus), _pinModule(pin), _guildManager(guildManager),
      MESSAGE_PIN(MakeMessagePin()) {}

std::vector<ui::ContextMenuInfoElementConfig> GuildBuildingModule::GetContextMenuInfoElementConfigs() {
    // The menu shows no information line.
    return {};
}

// Moving is offered during construction too: unlike GetContextMenuButtonConfigs, this does not ask
// for the building's state.
std::vector<ui::ContextMenuBaseButtonConfig> GuildBuildingModule::GetContextMenuBaseButtonConfigs() {
    using Base = ui::ContextMenuBaseButtonConfig;
    return {Base(Base::BaseButtonType::Move, "", "tt_context_menu_move_text", true, {}, false, "")};
}

// Gives no buttons during construction, three without a guild (invites, ranking, contest history)
// and four with one (overview, search, ranking, contest history). The choice is made when the menu
// is built, so joining or leaving a guild shows at the next call.
std::vector<ui::ContextMenuButtonConfig> GuildBuildingModule::GetContextMenuButtonConfigs() {
    if (_building.UnderConstruction()) {
        return {};
    }
    // Wraps a plain callback into the form the menu expects, which also passes the clicked button;
    // none of the actions here needs it.
    auto button = [](const char* label, const char* icon, std::function<void()> click) {
        return ui::ContextMenuButtonConfig(
            label, icon, [click = std::move(click)](ui::ContextMenuButton&) { click(); }, true, "", "");
    };
    std::vector<ui::ContextMenuButtonConfig> buttons;
    const IGuildManager* guilds = _guildManager.Get();
    // A guild manager that cannot be found counts as having no guild, so the menu still leads to
    // the invites.
    if (guilds == nullptr || guilds->Guild() == nullptr) {
        buttons.push_back(button("guild_invites", "icon_guild_to_guild", [this] {
            Navigate("GuildApplicantInvitesWindow", kernel::WindowMode::FullyModal, true);
        }));
    } else {
        buttons.push_back(button("guild_window", "icon_guild_to_guild", [this] {
            // Looked up again at the click instead of capturing the pointer from above, since the
            // menu may stay open while the service changes.
            if (IGuildManager* manager = _guildManager.Get()) {
                manager->ShowOverviewWindow();
            }
        }));
        buttons.push_back(button("guild_search", "icon_guild_search", [this] {
            Navigate("GuildSearchWindow", kernel::WindowMode::FullyModal, false);
        }));
    }
    buttons.push_back(button("guild_ranking", "icon_guild_highscore", [this] { ShowRanking(); }));
    buttons.push_back(button("guild_contest_history", "icon_contest_past", [this] {
        Navigate("GuildContestHistoryWindow", kernel::WindowMode::NonModal, false);
    }));
    return buttons;
}

// Shared way to open a window by name. The calls differ in mode and advisor: the invites window
// asks for the advisor, while search, contest history and chat do not.
void GuildBuildingModule::Navigate(const char* window, kernel::WindowMode mode, bool showAdvisor) {
    kernel::NavigateOptions options;
    options.Mode = mode;
    options.ShowAdvisor = showAdvisor;
    _bus.Publish(kernel::Navigate(_sender, window, kernel::NavigateAction::Show, std::move(options)));
}

// The popup brings its own content, so the data carries just a title, with an empty description
// and no buttons.
void GuildBuildingModule::ShowRanking() {
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotificationData", {}),
        content::Loca::Get("guild_global_ranking_notification_title"), "", true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus.Publish(kernel::ShowPopupMessage(_sender, "GuildGlobalRankingNotification", std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
}

// Show or hide is requested at each step without remembering the last state, so ShowPin and
// HidePin have to accept repeated calls. The flag is raised in
// GuildNotificationManager::OnGuildNewsReceived when the news carries a later chat stamp. Without
// a manager the pin is hidden.
void GuildBuildingModule::AdvanceSimulation(world::ParkState&) {
    IGuildManager* manager = _guildManager.Get();
    if (manager != nullptr && manager->GetNotificationManager().NotificationsOutdatedAfterLogin()) {
        _pinModule.ShowPin(MESSAGE_PIN);
    } else {
        _pinModule.HidePin(MESSAGE_PIN);
    }
}

void GuildBuildingModule::CommitPinAction(world::PinConfig& config) {
    IGuildManager* manager = _guildManager.Get();
    // Pins of other types can arrive here and are left alone. The guild is checked again at the
    // tap, because it may be gone while the pin is still showing.
    if (config.PinType != MESSAGE_PIN.PinType || manager == nullptr || manager->Guild() == nullptr) {
        return;
    }
    Navigate("GuildNotificationWindow", kernel::WindowMode::FullyModal, false);
}

void AddGuildBuildingServices(kernel::ServiceCatalog& catalog) {
    // Instances come before the services: the bus and the guild manager are looked up when a
    // building is made.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        if (auto* makers = services.GetService<park::BuildingModuleMakers>()) {
            makers->Register("GuildBuildingModule",
                             [bus = kernel::Later<kernel::IMessageBus>(services),
                              guilds = kernel::Later<IGuildManager>(services)](
                                 world::GameEntity&, park::BuildingDataProvider& building,
                                 world::PinModule& pin) -> std::shared_ptr<world::EntityModule> {
                                 kernel::IMessageBus* messages = bus.Get();
                                 // The module keeps the bus as a reference, so without a bus none
                                 // can be built and the maker returns null. The guild manager is
                                 // passed on unresolved, as the module copes with its absence.
                                 if (messages == nullptr) {
                                     return nullptr;
                                 }
                                 return std::make_shared<GuildBuildingModule>(building, *messages, pin,
                                                                              guilds);
                             });
        } else {
            platform::EngineLog::Warning("[Guild] no building module makers: guild buildings keep no menu");
        }
        // This step is run for its registration alone, so there is no instance to hand back.
        return nullptr;
    });
}

} // namespace mirelon::social
