/*
 * Runs the guild's invites window: its rows, its search field, its searching switch and the marker
 * for new invites. Requests go to the invite manager, and the window shows a waiting indicator
 * until an AllGuildInvitesReceivedMessage makes it rebuild its rows or a failed "invites" request
 * ends the wait. Row buttons ask for confirmation first; the confirmed operation runs only after
 * the popup has closed, and then the row tells its window to wait again. Rows reach the window
 * through a pointer that the list provider sets when it fills them.
 */
#include "social/guild/invites/GuildInvitesWindow.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "social/friends/window/FriendViewModel.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildViewParts.h"
#include "social/guild/IGuildManager.h"
#include "ui/swipe/SwipeListConfig.h"

#include <utility>

namespace mirelon::social {

namespace {

using guildviews::OnClick;
using guildviews::SetActive;

// Takes localisation keys and looks the texts up itself, while ShowGuildConfirmation below expects
// finished texts.
void ShowNotice(kernel::IMessageBus& bus, const kernel::MessageSender& sender, const std::string& title,
                const std::string& text, const std::string& image) {
    kernel::NotificationButton ok(content::Loca::Get("alert_button_ok"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(ok)}), content::Loca::Get(title), "",
        true, image, kernel::PopupPriority::PRIORITY_STANDARD, false);
    // The body has to be added before publishing, since the data is moved into the message.
    data->AdditionalTexts.push_back(content::Loca::Get(text));
    bus.Publish(kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data),
                                         kernel::ShowPopupOptions{0.0f, true, false}));
}

} // namespace

// Title and text arrive already localised, so a caller can fill in placeholders such as the user
// name first.
void ShowGuildConfirmation(kernel::IMessageBus& bus, const kernel::MessageSender& sender,
                           const std::string& title, const std::string& text, const std::string& image,
                           std::function<void()> onYes) {
    kernel::NotificationButton yes(content::Loca::Get("alert_button_yes"),
                                   [onYes = std::move(onYes)](kernel::INotification& popup) {
                                       // The popup is told to close before onYes runs. Confirm
                                       // arms its wait inside onYes and so counts on the closed
                                       // message coming after this handler. The No button only
                                       // closes, so onYes is never called for it.
                                       popup.Close();
                                       onYes();
                                   });
    kernel::NotificationButton no(content::Loca::Get("alert_button_no"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(yes), std::move(no)}), title, "", true,
        image, kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->AdditionalTexts.push_back(text);
    bus.Publish(kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data),
                                         kernel::ShowPopupOptions{0.0f, true, false}));
}

// --- row -----------------------------------------------------------------------------------

void GuildInviteViewModel::OnAwake() {
    OnClick(_acceptButton, [this] { AcceptInvite(); });
    OnClick(_declineButton, [this] { DeclineInvite(); });
    OnClick(_removeButton, [this] { RemoveInvite(); });
    OnClick(_visitButton, [this] { VisitZoo(); });
}

// Looked up on each call instead of being stored. Null when there is no locator or no guild
// manager, so callers must check.
IGuildInviteManager* GuildInviteViewModel::Invites() const {
    auto* guilds = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
    return guilds != nullptr ? &guilds->GetInviteManager() : nullptr;
}

// Passing nullopt turns the row into an empty slot.
void GuildInviteViewModel::Invite(std::optional<VOGuildInvite> invite) {
    _invite = std::move(invite);
    Refresh();
}

void GuildInviteViewModel::Refresh() {
    // Exactly one of the two states is switched on. An empty row returns early and leaves the old
    // texts in its labels, which is why this switch has to come first.
    SetActive(_occupiedState, _invite.has_value());
    SetActive(_emptyState, !_invite.has_value());
    if (!_invite) {
        return;
    }
    if (_userName != nullptr) {
        // Names are free text, so they are escaped to keep rich text markup in them from being
        // interpreted. A missing name shows as blank.
        _userName->SetText(content::EscapeRichText(_invite->Username.value_or("")));
    }
    if (_date != nullptr) {
        _date->SetText(
            _invite->Data.CreatedTime ? FriendShortDate(_serviceLocator, *_invite->Data.CreatedTime) : "");
    }
    if (_level != nullptr) {
        _level->SetText(content::Loca::Get("new_level_text", "level", std::to_string(_invite->Level)));
    }
    // The same flag decides in VisitZoo whether the row leads to a park, so only rows in the
    // applicant state do.
    SetActive(_byApplicantState, !_invite->Data.CreatedByGuild);
    SetActive(_byGuildState, _invite->Data.CreatedByGuild);
}

// Shared path of accept, decline and remove. They differ only in texts, image and the manager
// method, which comes in as a member pointer.
void GuildInviteViewModel::Confirm(const char* title, const char* text, const char* image,
                                   void (IGuildInviteManager::*operation)(const std::string&)) {
    if (!_invite || _bus == nullptr) {
        return;
    }
    // Id and operation are copied into the callbacks because the row may be refilled with another
    // invite before the player answers. The answer then still applies to the invite that was asked
    // about.
    const std::string inviteId = _invite->Data.Id.ToString();
    const std::string user = content::EscapeRichText(_invite->Username.value_or(""));
    ShowGuildConfirmation(*_bus, _sender, content::Loca::Get(title), content::Loca::Get(text, "user", user),
                          image, [this, inviteId, operation] {
                              // The result popup would be refused while the confirmation is open.
                              _pending.Arm(*_bus, [this, inviteId, operation] {
                                  // The manager is looked up when the operation runs, not when the
                                  // question is asked, as it may have gone in between.
                                  if (IGuildInviteManager* invites = Invites()) {
                                      (invites->*operation)(inviteId);
                                  }
                                  if (Window != nullptr) {
                                      // Puts the window into its waiting state after the operation
                                      // has been requested.
                                      Window->OnUpdateInvites();
                                  }
                              });
                          });
}

void GuildInviteViewModel::AcceptInvite() {
    Confirm("guild_invite_accept_confirmation_title", "guild_invite_accept_confirmation_text",
            "icon_application_big", &IGuildInviteManager::AcceptInvite);
}

void GuildInviteViewModel::DeclineInvite() {
    Confirm("guild_invite_decline_confirmation_title", "guild_invite_decline_confirmation_text",
            "garbage_bin", &IGuildInviteManager::DeclineInvite);
}

void GuildInviteViewModel::RemoveInvite() {
    // For invitations the guild sent itself; applications go through AcceptInvite and
    // DeclineInvite.
    Confirm("guild_invite_delete_from_guild_confirmation_title",
            "guild_invite_delete_from_guild_confirmation_text", "garbage_bin",
            &IGuildInviteManager::RemoveInviteSentByGuild);
}

void GuildInviteViewModel::VisitZoo() {
    // Does nothing for an invitation the guild sent, even if the button is clicked.
    if (_invite && !_invite->Data.CreatedByGuild && Window != nullptr) {
        Window->VisitApplicant(*_invite);
    }
}

// --- window --------------------------------------------------------------------------------

GuildInvitesWindow::GuildInvitesWindow() = default;
GuildInvitesWindow::~GuildInvitesWindow() = default;

void GuildInvitesWindow::RegisterServices() {
    GuildBaseWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        // Stays null when there is no locator, so the methods below test it before use.
        _guildManager = _serviceLocator->GetService<IGuildManager>();
    }
}

void GuildInvitesWindow::OnAwake() {
    GuildBaseWindow::OnAwake();
    OnClick(_inviteButton, [this] { SendInviteToUser(); });
    // Each button passes the state it stands for.
    OnClick(_enabledSearchingButton, [this] { SetSearching(true); });
    OnClick(_disabledSearchingButton, [this] { SetSearching(false); });
}

void GuildInvitesWindow::Init() {
    GuildBaseWindow::Init();
    if (_bus != nullptr) {
        // Subscribed before the request further down, so an answer that arrives during that call
        // is not missed.
        AddSubscribtionForCleanup(_bus->Subscribe<AllGuildInvitesReceivedMessage>(
            [this](const AllGuildInvitesReceivedMessage&) { OnAllinvitesReceived(); }));
        // A failed request ends the waiting instead of leaving the list waiting for good.
        AddSubscribtionForCleanup(
            _bus->Subscribe<GuildRequestFailedMessage>([this](const GuildRequestFailedMessage& m) {
                // Failures of other requests leave the indicator as it is; only the invite list
                // request counts here.
                if (m.Method() == "invites") {
                    ShowWaiting(false);
                }
            }));
    }
    if (_guildManager == nullptr) {
        return;
    }
    // Has to come before the request. If the answer arrived inside the call, switching the
    // indicator on afterwards would leave it on with nothing left to end it.
    ShowWaiting(true);
    IGuildInviteManager& invites = _guildManager->GetInviteManager();
    // The argument is true only when the manager holds no invites yet.
    invites.GetAllInvitesForGuild(invites.GuildInvites().empty());
    const IGuild* guild = _guildManager->Guild();
    // Having no guild is shown the same way as a guild that is not searching.
    ShowSearchingButtons(guild != nullptr && guild->Searching());
}

// Shows one button and hides the other, so the visible button reflects the current state.
void GuildInvitesWindow::ShowSearchingButtons(bool searching) {
    if (_enabledSearchingButton != nullptr) {
        _enabledSearchingButton->Owner().SetActive(searching);
    }
    if (_disabledSearchingButton != nullptr) {
        _disabledSearchingButton->Owner().SetActive(!searching);
    }
}

void GuildInvitesWindow::OnAllinvitesReceived() {
    // Gives the reference below something to bind to when there is no manager. It must outlive
    // that reference, so it is declared first.
    const std::vector<VOGuildInvite> none;
    const std::vector<VOGuildInvite>& held =
        _guildManager != nullptr ? _guildManager->GetInviteManager().GuildInvites() : none;
    // A sorted copy; the manager's own list keeps its order.
    _rows = GuildInviteRows(held);
    SetActive(_noInvitesText, _rows.empty());
    if (_inviteListConfig != nullptr) {
        // The provider and its delegates are created once, on the first answer. Later answers only
        // give it new data.
        if (!_inviteListProvider) {
            _inviteListProvider = std::make_unique<ListProvider>(*_inviteListConfig);
            _inviteListProvider->UpdateDelegate = [this](GuildInviteViewModel& row,
                                                         const VOGuildInvite& invite, std::int32_t,
                                                         std::int32_t index) {
                row.Owner().SetName("Slot" + std::to_string(index));
                // Without this pointer the row could neither open a visit nor start the waiting
                // indicator, as both go through Window.
                row.Window = this;
                row.Invite(invite);
            };
            _inviteListProvider->ResetDelegate = [](GuildInviteViewModel& row, std::int32_t) {
                // A reset row drops its invite, so its buttons find nothing to act on until it is
                // filled again.
                row.Invite(std::nullopt);
            };
        }
        // The provider gets the new rows before the list is told to take it, so the list does not
        // see the old ones.
        _inviteListProvider->UpdateData(_rows);
        _inviteListConfig->UpdateDataProvider(*_inviteListProvider);
    }
    // Reached for empty results too, so having no invites also ends the wait.
    ShowWaiting(false);
    platform::EngineLog::Info("[Guild] invites window: " + std::to_string(_rows.size()) + " invites");
}

void GuildInvitesWindow::OnUpdateInvites() {
    // The indicator goes off again when the invite list arrives or its request fails.
    ShowWaiting(true);
}

void GuildInvitesWindow::VisitApplicant(const VOGuildInvite& invite) {
    if (_guildManager == nullptr) {
        return;
    }
    // Copied before closing, because invite refers to the row's own record and closing the window
    // may clear that row.
    const std::string userId = invite.Data.UserId.ToString();
    const std::string username = invite.Username.value_or("");
    PlayCloseSound();
    Close(CloseType::NeverAnimate, false);
    platform::EngineLog::Info("[Guild] visiting the park of the applicant " + userId);
    _guildManager->GetInviteManager().VisitApplicantZoo(userId, username);
}

void GuildInvitesWindow::SendInviteToUser() {
    // Spaces around a pasted id are dropped: "  AB12 " becomes "AB12". A missing field or one with
    // only blanks gives an empty string and ends in the notice below, with no request sent.
    const std::string supportId = TrimWhitespace(_userSearchField != nullptr ? _userSearchField->Text() : "");
    if (supportId.empty()) {
        if (_bus != nullptr) {
            ShowNotice(*_bus, _sender, "popup_guild_invites_invalid_id_title",
                       "popup_guild_invites_invalid_id_text", "attention_yellow");
        }
        return;
    }
    if (_guildManager != nullptr) {
        _guildManager->GetInviteManager().CreateInviteFromGuild(supportId);
        ShowWaiting(true);
    }
}

// The argument is the state before the click, not the wanted one. Clicking the enabled button
// passes true, so after Yes the new value is false, the enabled button is hidden and the disabled
// one appears.
void GuildInvitesWindow::SetSearching(bool searching) {
    if (_bus == nullptr) {
        return;
    }
    const char* title = searching ? "popup_guild_invites_set_searching_enabled_title"
                                  : "popup_guild_invites_set_searching_disabled_title";
    const char* text = searching ? "popup_guild_invites_set_searching_enabled_text"
                                 : "popup_guild_invites_set_searching_disabled_text";
    // Unlike Confirm, the callback does its work as soon as Yes is clicked, without waiting for
    // the popup to finish closing.
    ShowGuildConfirmation(*_bus, _sender, content::Loca::Get(title), content::Loca::Get(text),
                          "icon_application_block", [this, searching] {
                              // Checked again here because the guild may be gone by the time the
                              // player answers.
                              if (_guildManager == nullptr || _guildManager->Guild() == nullptr) {
                                  return;
                              }
                              const bool now = !searching;
                              // The new state goes to both managers: the guild manager takes just
                              // the flag, the invite manager also needs the guild id.
                              _guildManager->SetSearching(now);
                              IGuildInviteManager& invites = _guildManager->GetInviteManager();
                              invites.SetSearching(_guildManager->Guild()->Id().ToString(), now);
                              platform::Button* current =
                                  searching ? _enabledSearchingButton : _disabledSearchingButton;
                              platform::Button* other =
                                  searching ? _disabledSearchingButton : _enabledSearchingButton;
                              if (current != nullptr) {
                                  // The old button goes at once and the new one follows at the end
                                  // of the frame, so the two are not shown together.
                                  current->Owner().SetActive(false);
                              }
                              StartRoutine(SetButtonInteractable(other));
                              if (!now) {
                                  // GuildInvites() gives access to the manager's own list, so this
                                  // empties the held invites and not a copy. The direct call after
                                  // it then rebuilds the window with no rows and shows the text
                                  // for an empty list.
                                  invites.GuildInvites().clear();
                                  OnAllinvitesReceived();
                              }
                          });
}

// Switches on the button's object once the frame has ended. A null button is allowed and does
// nothing.
platform::Routine GuildInvitesWindow::SetButtonInteractable(platform::Button* button) {
    co_await platform::EndOfFrame();
    if (button != nullptr) {
        button->Owner().SetActive(true);
    }
}

bool GuildInvitesWindow::Waiting() const {
    // Read from the indicator itself, so there is no second flag to keep in step. Without an
    // indicator the window never counts as waiting.
    return _waitingIndicator != nullptr && _waitingIndicator->ActiveSelf();
}

void GuildInvitesWindow::ShowWaiting(bool shown) {
    SetActive(_waitingIndicator, shown);
}

// --- marker --------------------------------------------------------------------------------

void GuildInvitesNewIndicator::Init() {
    // Refreshed once right away, since invites may have arrived before this marker existed and
    // their message would not come again.
    Refresh();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<NewGuildInvitesAvailableMessage>(
            [this](const NewGuildInvitesAvailableMessage&) { Refresh(); }));
        // A newly received list can change the answer as well, so both messages lead to the same
        // refresh.
        AddSubscribtionForCleanup(_bus->Subscribe<AllGuildInvitesReceivedMessage>(
            [this](const AllGuildInvitesReceivedMessage&) { Refresh(); }));
    }
}

void GuildInvitesNewIndicator::Refresh() {
    auto* guilds = _serviceLocator != nullptr ? _serviceLocator->GetService<IGuildManager>() : nullptr;
    // The marker is hidden when no guild manager can be found.
    SetActive(IndicatorBase, guilds != nullptr && guilds->GetInviteManager().NewInvitesAvailable());
}

// Each view is registered under a string equal to its class name. The string is separate from the
// type, so renaming a class does not change the registered name.
void RegisterGuildInviteViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GuildInviteViewModel>(registry, "GuildInviteViewModel");
    platform::RegisterComponent<GuildInvitesWindow>(registry, "GuildInvitesWindow");
    platform::RegisterComponent<GuildInvitesNewIndicator>(registry, "GuildInvitesNewIndicator");
}

} // namespace mirelon::social
