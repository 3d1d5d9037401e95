/*
 * Picks the face of one friend slot from the state of the relation and turns taps on the slot into
 * popups, manager calls or a switch of the window's panel. Setting a record runs Refresh, which
 * redraws the slot; the accepted face also listens for message counts and keeps its unread badge
 * by them. The free functions at the top build popups and short dates and decide whether a help
 * tap leads to a visit, and the detail panel and message rows use them too.
 */
#include "social/friends/window/FriendViewModel.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/StringUtils.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "social/friends/FriendMessages.h"
#include "social/friends/FriendWindow.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/window/FriendTweens.h"
#include "ui/news/ShortDate.h"
#include "ui/widgets/ToolTip.h"

#include <algorithm>
#include <chrono>

namespace mirelon::social {

// Title and text are localisation keys and are looked up here, while the buttons must arrive with
// finished labels. Texts that need tokens, such as a friend's name, cannot go through this helper.
void ShowStandardPopup(kernel::IMessageBus& bus, const std::string& title, const std::string& text,
                       std::vector<kernel::NotificationButton> buttons) {
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)), content::Loca::Get(title),
        content::Loca::Get(text), true, "", kernel::PopupPriority::PRIORITY_STANDARD, false);
    kernel::ShowPopupOptions options;
    // These popups share the one type "StandardNotification", so duplicates of the type have to be
    // allowed for one to follow from another.
    options.DoublicatsOfTypeAllowed = true;
    bus.Publish(
        kernel::ShowPopupMessage(std::make_shared<int>(0), "StandardNotification", std::move(data), options));
}

// The label is a localisation key, resolved when the button is made.
kernel::NotificationButton CloseButton(const char* label) {
    return kernel::NotificationButton(content::Loca::Get(label),
                                      [](kernel::INotification& popup) { popup.Close(); });
}

std::string FriendShortDate(kernel::IServiceLocator* locator, const kernel::EpochTime& date) {
    return FriendShortDate(locator != nullptr ? locator->GetService<kernel::Bootstrap>() : nullptr, date);
}

// The device's language decides how the date is written; without a root it falls back to
// "English".
std::string FriendShortDate(const kernel::Bootstrap* root, const kernel::EpochTime& date) {
    return ui::ShortDate(date.DateTime(),
                         root != nullptr ? root->Device().systemLanguage : std::string("English"));
}

// Three outcomes: a friend already helped gets a notice and no visit; with askAtCap and full
// friend points the player is asked first; otherwise the visit starts at once. The helped check
// comes first, so a friend already helped never leads to the question about points.
void HelpFriend(const VOFriend& friendRecord, IFriendManager& friends, kernel::IMessageBus& bus,
                const platform::SceneGraph& graph, bool askAtCap) {
    if (friendRecord.Relation && friendRecord.Relation->HelpedFriend(friendRecord.Id, friends.Clock())) {
        ShowStandardPopup(bus, "popup_friend_already_helped_title", "popup_friend_already_helped_description",
                          {CloseButton("alert_button_ok")});
        return;
    }
    if (!askAtCap || !friends.HasMaxFriendPoints()) {
        VisitFriendPark(friendRecord, bus, graph);
        return;
    }
    // The button's handler runs after this function has returned. It therefore owns a copy of the
    // friend record, while bus and graph are kept as pointers and must outlive the popup.
    kernel::IMessageBus* buses = &bus;
    const platform::SceneGraph* graphs = &graph;
    ShowStandardPopup(
        bus, "popup_friends_points_full_title", "popup_friends_points_full_text",
        {kernel::NotificationButton(content::Loca::Get("popup_friends_points_full_button"),
                                    [friendRecord, buses, graphs](kernel::INotification& popup) {
                                        // The popup is closed before the visit begins, so it does
                                        // not stand over the change of park.
                                        popup.Close();
                                        VisitFriendPark(friendRecord, *buses, *graphs);
                                    })});
}

IFriendManager* FriendViewModel::Manager() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IFriendManager>() : nullptr;
}

platform::TweenManager* FriendViewModel::Tweens() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
}

// The wobble lasts 0.5 s and the easing back waits the same 0.5 s, so the slot ends exactly
// straight once the shake and punch are over.
void FriendViewModel::WobbleSlot() {
    if (platform::TweenManager* tweens = Tweens()) {
        Wobble(*tweens, Owner());
        StartRoutine(EaseBackStraightAfter(*tweens, Owner(), 0.5f));
    }
}

// Only the easing is started here, which brings the slot to scale 1 and no rotation after half a
// second.
void FriendViewModel::LateInit() {
    if (platform::TweenManager* tweens = Tweens()) {
        StartRoutine(EaseBackStraightAfter(*tweens, Owner(), 0.5f));
    }
}

void FriendViewModel::OnAwake() {
    PublishOperation("OnEmptySlotClick", [this](const ui::BinderParameters&) { OnEmptySlotClick(); });
    PublishOperation("OnAcceptInviteClick", [this](const ui::BinderParameters&) { OnAcceptInviteClick(); });
    PublishOperation("OnAbortInvitationClick",
                     [this](const ui::BinderParameters&) { OnAbortInvitationClick(); });
    PublishOperation("OnDetailsClick", [this](const ui::BinderParameters&) { OnDetailsClick(); });
    PublishOperation("OnMessagesClick", [this](const ui::BinderParameters&) { OnMessagesClick(); });
    PublishOperation("OnHelpClick", [this](const ui::BinderParameters&) { OnHelpClick(); });
}

// The count handler captures this, so the subscription has to end with the slot.
void FriendViewModel::DeInit() {
    _countSubscription.Dispose();
}

void FriendViewModel::Friend(std::optional<VOFriend> friendRecord) {
    _friend = std::move(friendRecord);
    Refresh();
}

// Switches all containers in one pass, so at most one face is visible, whichever was shown before.
// Containers that are not bound are skipped.
void FriendViewModel::ShowFace(Face face) {
    _face = face;
    const std::pair<platform::SceneObject*, Face> faces[] = {{_emptyContainer, Face::Empty},
                                                             {_acceptedContainer, Face::Accepted},
                                                             {_invitedByContainer, Face::InvitedBy},
                                                             {_invitedContainer, Face::Invited},
                                                             {_deletedContainer, Face::Deleted}};
    for (const auto& [container, shown] : faces) {
        if (container != nullptr) {
            container->SetActive(shown == face);
        }
    }
    // Only an accepted friend has a message badge, so leaving that face also ends the count
    // subscription; ShowAccepted makes a new one when needed.
    if (face != Face::Accepted) {
        _countSubscription.Dispose();
    }
}

void FriendViewModel::ShowEmptySlot() {
    ShowFace(Face::Empty);
}

// Needs _friend to be set, which Refresh checks before calling. When the name was cut, the whole
// name goes into the tooltip, except on the accepted face, whose tooltip tells about the last help
// instead. Escaping follows the cut, so the limit applies to the name's own characters.
std::string FriendViewModel::ShortName(std::size_t limit, bool accepted) {
    const std::string whole = _friend->Login;
    const std::string shown = kernel::StringUtils::CheckNameLength(whole, static_cast<int>(limit));
    if (shown != whole && !accepted && _toolTip != nullptr) {
        _toolTip->SetTextAlreadyTranslatet("", whole);
    }
    return content::EscapeRichText(shown);
}

void FriendViewModel::Refresh() {
    // Emptied first, because ShortName writes the tooltip only for a cut name and a reused slot
    // would otherwise keep the previous friend's text.
    if (_toolTip != nullptr) {
        _toolTip->SetTextAlreadyTranslatet("", "");
    }
    if (!_friend || !_friend->Relation) {
        ShowEmptySlot();
        return;
    }
    // Reached only with a friend and relation, so empty slots do not wobble on a refresh.
    WobbleSlot();
    const VORelation& relation = *_friend->Relation;
    // The state is asked from the friend's side by passing the friend's id, since the same
    // relation reads as invited or invited-by depending on whose entry is looked at.
    switch (relation.GetCurrentState(_friend->Id)) {
    case FriendState::Invited:
        ShowFace(Face::Invited);
        if (_invitedName != nullptr) {
            _invitedName->SetText(ShortName(10, false));
        }
        if (_invitedText != nullptr) {
            _invitedText->SetText(content::Loca::Get("friend_invited_viewmodel") + " " +
                                  FriendShortDate(_serviceLocator, relation.Created));
        }
        break;
    case FriendState::InvitedBy:
        ShowFace(Face::InvitedBy);
        if (_invitedByName != nullptr) {
            _invitedByName->SetText(ShortName(10, false));
        }
        break;
    case FriendState::Accepted:
        ShowAccepted();
        break;
    // Takes every state not handled above, so a state added later is drawn as deleted until it
    // gets its own case.
    default: {
        ShowFace(Face::Deleted);
        if (_deletedName != nullptr) {
            _deletedName->SetText(ShortName(15, false));
        }
        if (_deletedText != nullptr) {
            std::string date;
            // The date shown lies 24 hours after the deletion: a relation deleted on 3 May at
            // 10:00 shows 4 May. Without a deletion time the second line stays empty.
            if (relation.Deleted) {
                date = FriendShortDate(_serviceLocator, kernel::EpochTime(relation.Deleted->DateTime() +
                                                                          std::chrono::hours(24)));
            }
            _deletedText->SetText(content::Loca::Get("friend_deleted_viewmodel") + "\n" + date);
        }
        break;
    }
    }
}

void FriendViewModel::ShowAccepted() {
    ShowFace(Face::Accepted);
    // The slot may be refreshed many times while accepted, so it subscribes only when no token is
    // active. The message serves as a signal alone; ReadCounts takes the figures from the manager.
    if (!_countSubscription.Active() && _bus != nullptr) {
        _countSubscription = _bus->Subscribe<GetFriendMessageCountMessage>(
            [this](const GetFriendMessageCountMessage&) { ReadCounts(); });
    }
    IFriendManager* manager = Manager();
    if (_acceptedName != nullptr) {
        _acceptedName->SetText(ShortName(9, true));
    }
    if (_acceptedAvatar != nullptr) {
        _acceptedAvatar->SetSprite(_friend->AvatarId);
    }
    if (_acceptedHelpState != nullptr && manager != nullptr) {
        _acceptedHelpState->SetSprite(manager->DetermineHelpImageString(*_friend));
    }
    if (_toolTip != nullptr) {
        const std::string name =
            content::EscapeRichText(kernel::StringUtils::CheckNameLength(_friend->Login, 10));
        // The entry looked up is the friend's, so the tooltip tells when the friend last helped,
        // not when the player did. A missing entry and a missing date both lead to the "never
        // helped" text.
        const VORelationInfo* friendSide = _friend->Relation->FriendEntry(_friend->Id);
        if (friendSide == nullptr || !friendSide->JobDoneDate) {
            _toolTip->SetTextAlreadyTranslatet(
                "", content::Loca::Get("context_menu_friend_never_helped_name", "friend", name));
        } else {
            content::TokenDictionary tokens{
                {"friend", name}, {"help_date", FriendShortDate(_serviceLocator, *friendSide->JobDoneDate)}};
            _toolTip->SetTextAlreadyTranslatet(
                "", content::Loca::Get("context_menu_friend_last_helped_name", tokens));
        }
    }
    // Counts that were loaded before this slot subscribed would bring no message, so they are read
    // once directly.
    ReadCounts();
}

// Without loaded counts or an entry for this friend the badge and _hasUnreadMessages stay as they
// are. Ids are compared in their string form.
void FriendViewModel::ReadCounts() {
    IFriendManager* manager = Manager();
    if (manager == nullptr || !_friend || !manager->FriendMessageCounts()) {
        return;
    }
    const auto& counts = *manager->FriendMessageCounts();
    const auto own = std::find_if(counts.begin(), counts.end(), [this](const VOFriendMessageCount& c) {
        return c.FriendId.ToString() == _friend->Id.ToString();
    });
    if (own == counts.end()) {
        return;
    }
    // A count of 0 or less switches the badge off; from 1 upwards the number is shown and the icon
    // starts calling.
    if (own->Count < 1) {
        BadgeOff();
        _hasUnreadMessages = false;
    } else {
        BadgeOn(own->Count);
        _hasUnreadMessages = true;
    }
}

// May be called again while the badge is already on: StartCallingLoops stops the running loops
// first, so a new count restarts the motion and does not stack it. The number's text is set
// independently of its image.
void FriendViewModel::BadgeOn(std::int32_t count) {
    if (_acceptedMessageState != nullptr) {
        _acceptedMessageState->SetSprite("message");
        if (platform::TweenManager* tweens = Tweens()) {
            StartCallingLoops(*tweens, _acceptedMessageState->Owner(), 20.0f, {0.5f, 0.4f, 0.5f});
        }
    }
    if (_acceptedMessageNumberImage != nullptr) {
        _acceptedMessageNumberImage->Owner().SetActive(true);
    }
    if (_acceptedMessageNumberText != nullptr) {
        _acceptedMessageNumberText->SetText(std::to_string(count));
    }
}

// The loops have no end of their own, so the icon must be eased back here or it would go on
// shaking in grey.
void FriendViewModel::BadgeOff() {
    if (_acceptedMessageState != nullptr) {
        _acceptedMessageState->SetSprite("message_grey");
        if (platform::TweenManager* tweens = Tweens()) {
            EaseBackStraight(*tweens, _acceptedMessageState->Owner());
        }
    }
    if (_acceptedMessageNumberImage != nullptr) {
        _acceptedMessageNumberImage->Owner().SetActive(false);
    }
}

// Opens the suggestion popup with no buttons and no text from this side, only the type and the
// title.
void FriendViewModel::OnEmptySlotClick() {
    if (_bus == nullptr) {
        return;
    }
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("FriendSuggestionNotification", {}),
        content::Loca::Get("friend_suggestion_notification_title"), "", true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(std::make_shared<int>(0), "FriendSuggestionNotification",
                                           std::move(data), kernel::ShowPopupOptions{0.0f, true, false}));
}

// Nothing is redrawn here; the slot changes its face when a record with the new state is set.
void FriendViewModel::OnAcceptInviteClick() {
    IFriendManager* manager = Manager();
    if (manager != nullptr && _friend && _friend->Relation) {
        manager->AcceptInvite(_friend->Relation->Id());
    }
}

void FriendViewModel::OnAbortInvitationClick() {
    IFriendManager* manager = Manager();
    if (manager == nullptr || _bus == nullptr || !_friend || !_friend->Relation) {
        return;
    }
    // The yes handler keeps its own copy of the id, so it removes the invitation the question was
    // about even if the slot has been given another friend meanwhile.
    const std::string relation = _friend->Relation->Id();
    ShowStandardPopup(*_bus, "popup_friend_invitation_delete_title",
                      "popup_friend_invitation_delete_description",
                      {kernel::NotificationButton(content::Loca::Get("alert_button_yes"),
                                                  [manager, relation](kernel::INotification& popup) {
                                                      manager->RemoveInvite(relation);
                                                      popup.Close();
                                                  }),
                       CloseButton("alert_button_no")});
}

void FriendViewModel::OnDetailsClick() {
    WobbleSlot();
    if (Window != nullptr && _friend) {
        Window->OpenFriendDetailView(*_friend);
    }
}

void FriendViewModel::OnMessagesClick() {
    if (!_friend) {
        return;
    }
    // The visible number image serves as the sign of unread messages, so the count message is
    // published only when there was a badge to clear, not on every tap.
    if (_acceptedMessageNumberImage != nullptr && _acceptedMessageNumberImage->Owner().ActiveSelf()) {
        BadgeOff();
        if (_bus != nullptr) {
            _bus->Publish(kernel::SetFriendMessageCountMessage(std::make_shared<int>(0)));
        }
    }
    WobbleSlot();
    if (Window != nullptr) {
        Window->OpenFriendMessagesView(*_friend);
    }
}

void FriendViewModel::OnHelpClick() {
    IFriendManager* manager = Manager();
    // The tip is ended before the checks below, so it disappears even when the tap leads no
    // further.
    if (_toolTip != nullptr) {
        _toolTip->EndTip();
    }
    WobbleSlot();
    // Accepted also implies that help makes sense at all: for invited or deleted friends the tap
    // ends with the wobble.
    if (manager == nullptr || _bus == nullptr || !_friend || _friend->State() != FriendState::Accepted) {
        return;
    }
    // True for askAtCap makes HelpFriend ask before a visit when the friend points are full.
    HelpFriend(*_friend, *manager, *_bus, Owner().Graph(), true);
}

} // namespace mirelon::social
