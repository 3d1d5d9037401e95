#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "social/friends/FriendRecords.h"
#include "ui/binding/ViewModelBehavior.h"

#include <optional>
#include <string>

namespace mirelon::kernel {
class Bootstrap;
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Image;
class SceneGraph;
class SceneObject;
class TextLabel;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::ui {
class ToolTip;
}

namespace mirelon::social {

class FriendWindow;
class IFriendManager;

// A "StandardNotification" with localised title and text and the buttons, duplicates allowed.
void ShowStandardPopup(kernel::IMessageBus& bus, const std::string& title, const std::string& text,
                       std::vector<kernel::NotificationButton> buttons);
// A popup button with the localised label that closes its popup.
kernel::NotificationButton CloseButton(const char* label);

// The relation's date in the device's short format.
std::string FriendShortDate(kernel::IServiceLocator* locator, const kernel::EpochTime& date);
std::string FriendShortDate(const kernel::Bootstrap* root, const kernel::EpochTime& date);

// Helping a friend from the slot: the already-helped popup, the visit, or first the question
// whether to visit with the hearts at their cap. `askAtCap` false skips that question.
void HelpFriend(const VOFriend& friendRecord, IFriendManager& friends, kernel::IMessageBus& bus,
                const platform::SceneGraph& graph, bool askAtCap);

// One slot of the friend window: one of five faces by the friendship's state (empty, accepted,
// invitation received, invitation sent, ended) with the buttons of that face.
class FriendViewModel : public ui::ViewModelBehavior {
public:
    enum class Face { Empty, Accepted, InvitedBy, Invited, Deleted };

    FriendWindow* Window = nullptr;

    const std::optional<VOFriend>& Friend() const { return _friend; }
    // Setting refreshes; an empty record or none shows the empty face.
    void Friend(std::optional<VOFriend> friendRecord);
    void Refresh();
    void ShowEmptySlot();
    Face ShownFace() const { return _face; }
    bool HasUnreadMessages() const { return _hasUnreadMessages; }
    // How many message-count subscriptions the slot holds (one while the accepted face shows).
    int CountSubscriptions() const { return _countSubscription.Active() ? 1 : 0; }

    void OnEmptySlotClick();
    void OnAcceptInviteClick();
    void OnAbortInvitationClick();
    void OnDetailsClick();
    void OnMessagesClick();
    void OnHelpClick();

    platform::SceneObject* _acceptedContainer = nullptr;
    platform::SceneObject* _invitedContainer = nullptr;
    platform::SceneObject* _invitedByContainer = nullptr;
    platform::SceneObject* _deletedContainer = nullptr;
    platform::SceneObject* _emptyContainer = nullptr;
    platform::TextLabel* _acceptedName = nullptr;
    platform::TextLabel* _acceptedMessageNumberText = nullptr;
    platform::Image* _acceptedAvatar = nullptr;
    platform::Image* _acceptedHelpState = nullptr;
    platform::Image* _acceptedMessageState = nullptr;
    platform::Image* _acceptedMessageNumberImage = nullptr;
    platform::TextLabel* _deletedName = nullptr;
    platform::TextLabel* _deletedText = nullptr;
    platform::TextLabel* _invitedName = nullptr;
    platform::TextLabel* _invitedText = nullptr;
    platform::TextLabel* _invitedByName = nullptr;
    ui::ToolTip* _toolTip = nullptr;

    template <class V> void Visit(V& v) {
        v("_acceptedContainer", _acceptedContainer);
        v("_invitedContainer", _invitedContainer);
        v("_invitedByContainer", _invitedByContainer);
        v("_deletedContainer", _deletedContainer);
        v("_emptyContainer", _emptyContainer);
        v("_acceptedName", _acceptedName);
        v("_acceptedMessageNumberText", _acceptedMessageNumberText);
        v("_acceptedAvatar", _acceptedAvatar);
        v("_acceptedHelpState", _acceptedHelpState);
        v("_acceptedMessageState", _acceptedMessageState);
        v("_acceptedMessageNumberImage", _acceptedMessageNumberImage);
        v("_deletedName", _deletedName);
        v("_deletedText", _deletedText);
        v("_invitedName", _invitedName);
        v("_invitedText", _invitedText);
        v("_invitedByName", _invitedByName);
        v("_toolTip", _toolTip);
    }

protected:
    void OnAwake() override;
    void LateInit() override;
    void DeInit() override;

private:
    platform::TweenManager* Tweens() const;
    void WobbleSlot();
    void ShowFace(Face face);
    // The name shortened to `limit`; a cut name of a friend not accepted goes into the tool tip.
    std::string ShortName(std::size_t limit, bool accepted);
    void ShowAccepted();
    void ReadCounts();
    void BadgeOn(std::int32_t count);
    void BadgeOff();
    IFriendManager* Manager() const;

    std::optional<VOFriend> _friend;
    Face _face = Face::Empty;
    bool _hasUnreadMessages = false;
    kernel::MessageSubscriptionToken _countSubscription;
};

} // namespace mirelon::social
