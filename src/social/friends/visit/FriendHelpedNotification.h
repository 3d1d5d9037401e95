#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/StandardNotificationData.h"
#include "platform/loop/Routine.h"
#include "social/friends/FriendRecords.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::ui {
class ProgressBar;
}

namespace mirelon::social {

class IFriendManager;

// The thanks after a finished mini game, for the friend just helped.
class FriendHelpedNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "FriendHelpedNotification";

    FriendHelpedNotificationData(VOFriend helped, kernel::NotificationConfig config, std::string title,
                                 std::string description)
        : StandardNotificationData(std::move(config), std::move(title), std::move(description), true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Friend(std::move(helped)) {}

    // The friend's login as it may be shown: plain characters.
    static std::string Shown(const VOFriend& shownFriend);

    VOFriend Friend;
};

// The friend-helped popup: how far the hearts fill the friend chest, and the ways on: the next
// friend who still needs help, home, the chest, or closing it and staying (the friend HUD keeps
// the data for its exit button).
class FriendHelpedNotification : public ui::BaseNotification {
public:
    static constexpr std::int32_t MAX_FRIENDS_HELPED = 10;
    static constexpr const char* FriendChestTemplate = "booster_friend";

    ui::ProgressBar* _progressBar = nullptr;
    platform::Button* _yesButton = nullptr;
    platform::Button* _homeButton = nullptr;
    platform::Button* _chestButton = nullptr;
    platform::SceneObject* _shine = nullptr;
    platform::SceneObject* _sparkles = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_progressBar", _progressBar);
        v("_yesButton", _yesButton);
        v("_homeButton", _homeButton);
        v("_chestButton", _chestButton);
        v("_shine", _shine);
        v("_sparkles", _sparkles);
    }

    void OnYesClick();
    void OnHomeClick();
    void OnCloseClicked();
    void OnOpenChestClicked();

    const VOFriend& HelpedFriend() const { return _friend; }
    bool ChestShaking() const { return _chestShaking; }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void GoHome();
    void ResetChest();
    platform::Routine ChestAnimation();
    std::int64_t FriendPoints() const;

    VOFriend _friend;
    IFriendManager* _friendManager = nullptr;
    std::shared_ptr<FriendHelpedNotificationData> _helpedData;
    bool _clicked = false;
    bool _chestShaking = false;
    platform::RoutineHandle _chestRoutine;
    kernel::MessageSender _sender{this};
};

void RegisterFriendVisitViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
