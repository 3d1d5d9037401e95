/*
 * Shows the player his own guild applications and the invitations guilds sent him, and turns a
 * row's buttons into requests to the invite manager. Init subscribes to the answer, raises the
 * waiting indicator and asks for the invites; the received message rebuilds the rows and hands
 * them to the swipe list, whose delegates fill the row views. A confirmed action goes to the
 * manager first and then back to the window, which either waits for the next list or closes. The
 * indicator falls when a list arrives or a request named "invites" fails.
 */
#include "social///guild/invites/GuildApplicantInvitesWindow.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "guidance/popups/EditProfileNotification.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "social/friends/window/FriendViewModel.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/applications/GuildApplicationNotification.h"
#include "social/guild/invites/GuildInviteLists.h"
#include "social/guild/invites/GuildInvitesWindow.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::social {

namespace {

using guildviews::OnClick;
using guildviews::SetActive;

// The search opens fully modal. GotoGuildSearch closes its own window before calling this.
void OpenSearch(kernel::IMessageBus& bus, const kernel::MessageSender& sender) {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    bus.Publish(
        kernel::Navigate(sender, "GuildSearchWindow", kernel::NavigateAction::Show, std::move(options)));
}

} // namespace

void GuildApplicantInviteViewModel::OnAwake() {
    OnClick(_deleteButton, [this] { DeleteInvite(); });
    OnClick(_acceptButton, [this] { AcceptInvite(); });
    OnClick(_declineButton, [this] { DeclineInvite(); });
    OnClick(_searchButton, [this] { GotoGuildSearch(); });
}

// Looked up on each call instead of being held, so a confirmation callback gets the manager
// registered when the player answers. Null without a locator or a registered manager, so callers
// test the result.
IGuildManager* GuildApplicantInviteViewModel::Guilds() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
}

// Replaces the whole state of the row and redraws it. The window's list delegates call this with
// true for a bound row and with no invite and false for a reset one.
void GuildApplicantInviteViewModel::SetData(std::optional<VOApplicantGuildInvite> invite,
                                            bool showSearchButton) {
    _invite = std::move(invite);
    _showSearchButton = showSearchButton;
    Refresh();
}

void GuildApplicantInviteViewModel::Refresh() {
    // There are three outcomes: an invite shows the occupied state, no invite with the search flag
    // shows the empty state, and no invite without the flag hides both, which is how a reset row
    // goes blank.
    SetActive(EmptyState, !_invite && _showSearchButton);
    SetActive(OccupiedState, _invite.has_value());
    if (!_invite) {
        return;
    }
    // The guild's name is escaped so that markup characters in it appear as text; an invite
    // without a name gives an empty label.
    if (GuildName != nullptr) {
        GuildName->SetText(content::EscapeRichText(_invite->GuildName.value_or("")));
    }
    // An invite without a creation time clears the label, so a reused row does not keep the date
    // of the invite it showed before.
    if (Date != nullptr) {
        Date->SetText(_invite->Data.CreatedTime ? FriendShortDate(_serviceLocator, *_invite->Data.CreatedTime)
                                                : "");
    }
    // Exactly one of the two is active for an invite: CreatedByGuild false marks the player's own
    // application, true an invitation from a guild.
    SetActive(ByApplicantState, !_invite->Data.CreatedByGuild);
    SetActive(ByGuildState, _invite->Data.CreatedByGuild);
}

// Withdraws an invite after a confirmation. Nothing is sent until the player confirms, and without
// an invite or a bus no popup appears.
void GuildApplicantInviteViewModel::DeleteInvite() {
    if (!_invite || _bus == nullptr) {
        return;
    }
    // The id is copied out because the popup is answered later. SetData may have given this view
    // another invite by then, and the request must still name the one the player clicked.
    const std::string id = _invite->Data.Id.ToString();
    const std::string guild = content::EscapeRichText(_invite->GuildName.value_or(""));
    ShowGuildConfirmation(*_bus, _sender, content::Loca::Get("guild_invite_delete_confirmation_title"),
                          content::Loca::Get("guild_invite_delete_confirmation_text", "guild", guild),
                          "garbage_bin", [this, id] {
                              if (IGuildManager* guilds = Guilds()) {
                                  guilds->GetInviteManager().RemoveInvite(id);
                              }
                              // The request goes out before the window raises its indicator, which
                              // then stays up until the next list or a failure lowers it.
                              if (Window != nullptr) {
                                  Window->OnDeletedInvite();
                              }
                          });
}

// Takes up an invitation that a guild sent, with the same copied id and confirmation as
// DeleteInvite. Here the window closes instead of waiting for a new list.
void GuildApplicantInviteViewModel::AcceptInvite() {
    if (!_invite || _bus == nullptr) {
        return;
    }
    const std::string id = _invite->Data.Id.ToString();
    const std::string guild = content::EscapeRichText(_invite->GuildName.value_or(""));
    ShowGuildConfirmation(
        *_bus, _sender, content::Loca::Get("guild_invite_accept_from_guild_confirmation_title"),
        content::Loca::Get("guild_invite_accept_from_guild_confirmation_text", "guild", guild),
        "icon_application_block", [this, id] {
            if (IGuildManager* guilds = Guilds()) {
                guilds->GetInviteManager().AcceptInviteSentByGuild(id);
            }
            // The window closes at once; the result popup follows the answer.
            if (Window != nullptr) {
                Window->OnCloseClicked();
            }
        });
}

// Turns down an invitation that a guild sent. Unlike accepting, this leaves the window open: it
// shows the indicator and waits for the refreshed list, as after a deletion.
void GuildApplicantInviteViewModel::DeclineInvite() {
    if (!_invite || _bus == nullptr) {
        return;
    }
    const std::string id = _invite->Data.Id.ToString();
    const std::string guild = content::EscapeRichText(_invite->GuildName.value_or(""));
    ShowGuildConfirmation(
        *_bus, _sender, content::Loca::Get("guild_invite_decline_from_guild_confirmation_title"),
        content::Loca::Get("guild_invite_decline_from_guild_confirmation_text", "guild", guild),
        "icon_application_block", [this, id] {
            if (IGuildManager* guilds = Guilds()) {
                guilds->GetInviteManager().DeclineInviteSentByGuild(id);
            }
            if (Window != nullptr) {
                Window->OnDeletedInvite();
            }
        });
}

void GuildApplicantInviteViewModel::GotoGuildSearch() {
    if (Window != nullptr) {
        Window->GotoGuildSearch();
    }
}

GuildApplicantInvitesWindow::GuildApplicantInvitesWindow() = default;
GuildApplicantInvitesWindow::~GuildApplicantInvitesWindow() = default;

void GuildApplicantInvitesWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    // The template's founding button: a player without a guild starts one from here.
    PublishOperation("GotoGuildCreation", [this](const ui::BinderParameters&) { GotoGuildCreation(); });
}

// Both pointers stay null without a locator, which is why Init and the navigation methods test the
// guild manager before using it.
void GuildApplicantInvitesWindow::RegisterServices() {
    GuildBaseWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _guildManager = _serviceLocator->GetService<IGuildManager>();
        _userManager = _serviceLocator->GetService<server::IUserManager>();
    }
}

void GuildApplicantInvitesWindow::Init() {
    GuildBaseWindow::Init();
    // The subscriptions come before the request below, so an answer published during that very
    // call still finds its handler.
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<AllApplicantGuildInvitesReceivedMessage>(
            [this](const AllApplicantGuildInvitesReceivedMessage&) { OnAllGuildInvitesFetched(); }));
        AddSubscribtionForCleanup(
            _bus->Subscribe<GuildRequestFailedMessage>([this](const GuildRequestFailedMessage& m) {
                // Failures of other guild requests are passed over, since they say nothing about
                // the list this window waits for.
                if (m.Method() == "invites") {
                    ShowWaiting(false);
                }
            }));
    }
    if (_guildManager != nullptr) {
        // The indicator goes up before the request. In the other order, an answer arriving during
        // the call would lower it first and this line would leave it up.
        ShowWaiting(true);
        _guildManager->GetInviteManager().GetAllInvitesForApplicant();
    }
    // The player sets his name before guilds see it.
    guidance::OpenProfilePopupWhileUnvalidated(_userManager, _bus, _sender, nullptr);
}

// Publishes the advisor hint for this window; OnCloseClicked takes it down again.
void GuildApplicantInvitesWindow::LateInit() {
    GuildBaseWindow::LateInit();
    if (_bus == nullptr) {
        return;
    }
    input::AdvisorHintConfig hint("guild_applicant_invites_hint",
                                  content::Loca::Get("guild_applicant_invites_hint"),
                                  input::AdvisorHintPriority::Normal, 0.0f, false, true, 10, false);
    hint.ProviderIcon = "HUD_butler";
    _bus->Publish(input::ShowAdvisorHintMessage(_sender, std::move(hint)));
}

// Rebuilds the whole list from what the invite manager holds; the message itself is only the
// signal. It runs for each received list, so it must cope with a provider that already exists.
void GuildApplicantInvitesWindow::OnAllGuildInvitesFetched() {
    const kernel::IGameConstants* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    // The constant is passed on as the minimum for the row builder. When the service or the
    // constant is missing the minimum is 0, so no row is asked for beyond the invites.
    const auto minimum =
        constants != nullptr && constants->HasConstant(kernel::constkeys::MaxGuildInvites)
            ? static_cast<std::int32_t>(constants->GetNumber(kernel::constkeys::MaxGuildInvites))
            : 0;
    // Without a guild manager the reference binds to this empty list, so the rows are still built
    // and the indicator still falls. It is static so that the reference has a lasting object to
    // name.
    static const std::vector<VOApplicantGuildInvite> none;
    const auto& held = _guildManager != nullptr ? _guildManager->GetInviteManager().ApplicantInvites() : none;
    _rows.clear();
    for (auto& row : ApplicantInviteRows(held, minimum)) {
        _rows.push_back(ApplicantInviteRow{std::move(row)});
    }
    if (_inviteListConfig != nullptr) {
        // The provider and its delegates are made once, on the first list that finds a list
        // config; later lists only exchange the data.
        if (!_inviteListProvider) {
            _inviteListProvider = std::make_unique<ListProvider>(*_inviteListConfig);
            _inviteListProvider->UpdateDelegate = [this](GuildApplicantInviteViewModel& view,
                                                         const ApplicantInviteRow& row, std::int32_t,
                                                         std::int32_t index) {
                view.Owner().SetName("Slot" + std::to_string(index));
                // The window is set before the data, so a bound row can report its actions back
                // here.
                view.Window = this;
                // The flag is true for each bound row, but Refresh heeds it only when the row has
                // no invite.
                view.SetData(row.Invite, true);
            };
            // No invite and no search flag switch both states off, so a view out of use shows
            // neither an old invite nor the search button.
            _inviteListProvider->ResetDelegate = [](GuildApplicantInviteViewModel& view, std::int32_t) {
                view.SetData(std::nullopt, false);
            };
        }
        // The data goes in before the provider is handed to the list, so the list meets the new
        // rows and not the previous ones.
        _inviteListProvider->UpdateData(_rows);
        _inviteListConfig->UpdateDataProvider(*_inviteListProvider);
    }
    // Reached even without a list config, so a received list ends the waiting in each case.
    ShowWaiting(false);
    platform::EngineLog::Info("[Guild] own invites window: " + std::to_string(held.size()) + " invites in " +
                              std::to_string(_rows.size()) + " rows");
}

// Called by a row once its deletion or refusal has gone to the manager. The row is not removed
// here; the next received list replaces all rows.
void GuildApplicantInvitesWindow::OnDeletedInvite() {
    ShowWaiting(true);
}

// Accepting an invitation, founding a guild and going to the search all leave through here, so
// each of them also withdraws the advisor hint.
void GuildApplicantInvitesWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::NeverAnimate, false);
    if (_bus != nullptr) {
        _bus->Publish(input::HideAdvisorHintMessage(_sender, std::nullopt, false));
    }
}

// Closes this window first, so that the creation window opens after it has gone. Without a guild
// manager only the closing happens.
void GuildApplicantInvitesWindow::GotoGuildCreation() {
    OnCloseClicked();
    if (_guildManager != nullptr) {
        _guildManager->ShowGuildCreationWindow();
    }
}

void GuildApplicantInvitesWindow::GotoGuildSearch() {
    OnCloseClicked();
    if (_bus != nullptr) {
        OpenSearch(*_bus, _sender);
    }
}

// Reads the indicator's own active flag instead of keeping a second one, so a template without an
// indicator reports false even during a request.
bool GuildApplicantInvitesWindow::Waiting() const {
    return _waitingIndicator != nullptr && _waitingIndicator->ActiveSelf();
}

void GuildApplicantInvitesWindow::ShowWaiting(bool shown) {
    SetActive(_waitingIndicator, shown);
}

void RegisterGuildApplicantViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildApplicantInviteViewModel>(registry, "GuildApplicantInviteViewModel");
    platform::RegisterComponent<GuildApplicantInvitesWindow>(registry, "GuildApplicantInvitesWindow");
    // The application popup leads to this window.
    RegisterGuildApplicationViews(registry);
}

} // namespace mirelon::social
