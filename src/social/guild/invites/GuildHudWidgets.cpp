/*
 * Drives the panels shown while the player visits another park: one for an applicant's park, with
 * facts about it and the accept and decline buttons, and one for a guild member's park. Both
 * follow the park-switched message, which sets the applicant's invite or the member's name in the
 * title. Both leave through GuildVisitReturn, which raises the loading screen, waits and then asks
 * for the switch to the own park. Answering an applicant sends the answer first and then takes
 * that same way home.
 */
#include "social/guild/invites/GuildHudWidgets.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/records/VOPark.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/applications/GuildApplicationNotification.h"
#include "social/guild/invites/GuildInvitesWindow.h"

#include <algorithm>

namespace mirelon::social {

namespace {

using guildviews::OnClick;
using guildviews::SetText;

} // namespace

// Begins the way home and returns true, or returns false and changes nothing when the loading
// screen is visible, an instance switch is under way or an earlier return still runs. A missing
// service counts as no obstacle.
bool GuildVisitReturn::Start(ui::ViewModelBehavior& owner, kernel::IServiceLocator* locator,
                             kernel::IMessageBus* bus) {
    auto* loading = locator != nullptr ? locator->GetService<kernel::ILoadingScreen>() : nullptr;
    auto* instances = locator != nullptr ? locator->GetService<park::IInstanceManager>() : nullptr;
    if ((loading != nullptr && loading->IsVisible()) || (instances != nullptr && instances->Switching()) ||
        _running) {
        return false;
    }
    // Set before the routine starts and cleared at its end, so a second click during the delay is
    // turned away.
    _running = true;
    // On the scene's host, so the return outlives the panel that the switch hides.
    platform::RoutineHost* host = locator != nullptr ? locator->GetService<platform::RoutineHost>() : nullptr;
    // Without a routine host the owner runs the routine itself, and the return is then tied to
    // that view.
    _delayCoroutine =
        host != nullptr ? host->Start(Run(locator, bus)) : owner.StartRoutine(Run(locator, bus));
    return true;
}

platform::Routine GuildVisitReturn::Run(kernel::IServiceLocator* locator, kernel::IMessageBus* bus) {
    if (auto* loading = locator != nullptr ? locator->GetService<kernel::ILoadingScreen>() : nullptr) {
        // The loading screen goes up before the delay, so it covers the wait as well as the
        // switch.
        loading->ParkSwitchLoadingScreen();
    }
    co_await platform::WaitSeconds(DelaySeconds);
    if (bus != nullptr) {
        // The callback holds its own share of the sender and the bus pointer instead of this
        // object, so hiding the loading screen does not read any member here.
        std::shared_ptr<int> sender = _sender;
        platform::EngineLog::Info("[Guild] back to the own park");
        bus->Publish(content::SwitchToOwnParkMessage(
            _sender, [bus, sender] { bus->Publish(kernel::HideLoadingScreenMessage(sender, true)); }));
    }
    // Cleared even when there was no bus to publish on, so a later click can try again.
    _running = false;
}

// --- applicant -----------------------------------------------------------------------------

void HUDWidgetApplicant::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _instanceManager = _serviceLocator->GetService<park::IInstanceManager>();
        _guildManager = _serviceLocator->GetService<IGuildManager>();
    }
}

void HUDWidgetApplicant::OnAwake() {
    OnClick(_infoButton, [this] { OnInfoClicked(); });
    OnClick(_closeInfoButton, [this] { OnCloseInfo(); });
    OnClick(_acceptButton, [this] { AcceptInvite(); });
    OnClick(_declineButton, [this] { DeclineInvite(); });
    OnClick(_exitButton, [this] { OnExitParkClick(); });
}

// Starts without an invite, which hides the info panel until a visit to an applicant's park sets
// one.
void HUDWidgetApplicant::Init() {
    Invite(std::nullopt);
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage& message) { OnParkSwitched(message); }));
        AddSubscribtionForCleanup(_bus->Subscribe<kernel::DeInitializeApplicationMessage>(
            [this](const kernel::DeInitializeApplicationMessage&) {
                // The invite is dropped when the application shuts its state down; with none held
                // the panel is already hidden and needs no refresh.
                if (_invite) {
                    Invite(std::nullopt);
                }
            }));
    }
}

// Decides on each switch whether the park belongs to an applicant. The own park, a missing manager
// or a visit without an invite all give null, which clears the panel, so an invite from an earlier
// visit does not linger.
void HUDWidgetApplicant::OnParkSwitched(const park::ParkSwitchedMessage& message) {
    const VOGuildInvite* visited = !message.IsOwn() && _guildManager != nullptr
                                       ? _guildManager->GetInviteManager().GetInviteForCurrentVisit()
                                       : nullptr;
    // The invite is copied, so the widget does not depend on the manager's pointer staying valid
    // after this call.
    Invite(visited != nullptr ? std::optional<VOGuildInvite>(*visited) : std::nullopt);
}

void HUDWidgetApplicant::Invite(std::optional<VOGuildInvite> invite) {
    _invite = std::move(invite);
    Refresh();
}

// Fills the labels from three sources: the invite, the park data and the visitor service. Without
// an invite it only hides the info panel; with one it leaves the panel as it is, since
// OnInfoClicked opens it.
void HUDWidgetApplicant::Refresh() {
    if (!_invite) {
        if (_infoBase != nullptr) {
            _infoBase->SetActive(false);
        }
        return;
    }
    const std::string name = content::EscapeRichText(_invite->Username.value_or(""));
    SetText(_parkTitleText, content::Loca::Get("friend_visit_title", "friend", name));
    const park::VOPark* park = nullptr;
    if (_instanceManager != nullptr) {
        park = _instanceManager->Current().ParkManager().ParkData().get();
    }
    // Without park data these four labels keep their earlier text; the name, levels and message
    // come from the invite and are still set.
    if (park != nullptr) {
        const ParkAnimalFacts facts = CountParkAnimals(park->Animals);
        SetText(_extensionCount,
                std::to_string(const_cast<park::VOPark*>(park)->UnlockedExtensions().size()));
        SetText(_animals, std::to_string(facts.Animals));
        // A park without animals shows level 0.
        SetText(_highestAnimalLevel, std::to_string(facts.HighestLevel));
        SetText(_babiesCount, std::to_string(facts.Babies));
    }
    if (auto* visitors =
            _serviceLocator != nullptr ? _serviceLocator->GetService<park::IParkVisitors>() : nullptr) {
        SetText(_visitors, std::to_string(visitors->CalcMaxVisitors(true)));
    }
    SetText(_zooLevel, std::to_string(_invite->ZooLevel));
    SetText(_userLevel, content::Loca::Get("new_level_text", "level", std::to_string(_invite->Level)));
    // The applicant's own words, shown as written.
    SetText(_messageField, content::EscapeRichText(_invite->Data.Message));
}

// Works as a switch: a click on an open panel closes it, a click on a closed one opens it. Without
// an invite there is nothing to show, so the click is ignored.
void HUDWidgetApplicant::OnInfoClicked() {
    if (_infoBase == nullptr || !_invite) {
        return;
    }
    if (_infoBase->ActiveSelf()) {
        _infoBase->SetActive(false);
        return;
    }
    _infoBase->SetActive(true);
    if (_messageField != nullptr) {
        // Off and on again, so the text lays itself out anew.
        _messageField->Owner().SetActive(false);
        _messageField->Owner().SetActive(true);
    }
}

void HUDWidgetApplicant::OnCloseInfo() {
    if (_infoBase != nullptr) {
        _infoBase->SetActive(false);
    }
}

void HUDWidgetApplicant::AcceptInvite() {
    Answer(true);
}

void HUDWidgetApplicant::DeclineInvite() {
    Answer(false);
}

// Asks for confirmation and then sends the answer. The flag selects the title, text, icon and
// request together: false gives the decline texts, the "garbage_bin" icon and DeclineInvite.
void HUDWidgetApplicant::Answer(bool accept) {
    if (!_invite || _bus == nullptr) {
        return;
    }
    // Copied before the popup opens, because a park switch may replace or clear the held invite
    // before the player confirms.
    const std::string inviteId = _invite->Data.Id.ToString();
    const std::string user = content::EscapeRichText(_invite->Username.value_or(""));
    ShowGuildConfirmation(*_bus, _sender,
                          content::Loca::Get(accept ? "guild_invite_accept_confirmation_title"
                                                    : "guild_invite_decline_confirmation_title"),
                          content::Loca::Get(accept ? "guild_invite_accept_confirmation_text"
                                                    : "guild_invite_decline_confirmation_text",
                                             "user", user),
                          accept ? "icon_application_big" : "garbage_bin", [this, accept, inviteId] {
                              if (_guildManager != nullptr) {
                                  IGuildInviteManager& invites = _guildManager->GetInviteManager();
                                  if (accept) {
                                      invites.AcceptInvite(inviteId);
                                  } else {
                                      invites.DeclineInvite(inviteId);
                                  }
                              }
                              // Both answers end the visit, and so does a confirmation without a
                              // guild manager, where no answer is sent.
                              Leave();
                          });
}

void HUDWidgetApplicant::OnExitParkClick() {
    _return.Start(*this, _serviceLocator, _bus);
}

// Starts the return, tells the invite manager that the visit is over and clears the invite, which
// hides the info panel at once instead of after the delay. The last two steps happen even when
// Start declines because a return already runs.
void HUDWidgetApplicant::Leave() {
    OnExitParkClick();
    if (_guildManager != nullptr) {
        _guildManager->GetInviteManager().ReturnToOwnZoo();
    }
    Invite(std::nullopt);
}

// --- member --------------------------------------------------------------------------------

void HUDWidgetGuildMember::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _guildManager = _serviceLocator->GetService<IGuildManager>();
    }
}

void HUDWidgetGuildMember::OnAwake() {
    OnClick(_exitButton, [this] { OnExitParkClick(); });
}

void HUDWidgetGuildMember::Init() {
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage& message) { OnParkSwitched(message); }));
    }
}

// Only a foreign park changes the title; on the way home the old text stays until the next visit.
// A visit without a known name puts an empty name into the title.
void HUDWidgetGuildMember::OnParkSwitched(const park::ParkSwitchedMessage& message) {
    if (message.IsOwn() || _guildManager == nullptr) {
        return;
    }
    const std::optional<std::string>& name = _guildManager->GetMemberManager().CurrentlyVisitedUsername();
    SetText(_parkTitleText,
            content::Loca::Get("friend_visit_title", "friend", content::EscapeRichText(name.value_or(""))));
}

// Shares the applicant panel's way home, but has no invite to answer or clear.
void HUDWidgetGuildMember::OnExitParkClick() {
    _return.Start(*this, _serviceLocator, _bus);
}

// Starts over with no invite and the info panel marked as down, so nothing carries over from an
// earlier use.
void ApplicantParkUi::Init() {
    _invite.reset();
    _infoPanelUp = false;
}

void RegisterGuildHudViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<HUDWidgetApplicant>(registry, "HUDWidgetApplicant");
    platform::RegisterComponent<HUDWidgetGuildMember>(registry, "HUDWidgetGuildMember");
    platform::RegisterComponent<ApplicantParkUi>(registry, "ApplicantParkUi");
}

} // namespace mirelon::social
