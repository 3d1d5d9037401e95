#pragma once

#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "social/friends/FriendRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/hud/HudSeams.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class ILoadingScreen;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class ParkSwitchedMessage;
} // namespace mirelon::park
namespace mirelon::platform {
class Button;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::content {
class SwitchToOwnParkMessage;
} // namespace mirelon::content

namespace mirelon::social {

class BaseFriendVisitMiniGame;
class FriendHelpedNotificationData;

// The friend panel of the HUD during a visit: names the visited friend, starts one of its mini
// games when the friend's park is in and takes the player home through the loading screen. Its
// subscriptions last as long as the panel, shown or hidden.
class HUDWidgetFriend : public ui::ViewModelBehavior, public ui::IFriendHud {
public:
    static constexpr float ReturnDelaySeconds = 0.5f;
    // Names the games of successive visits, comma-separated, for scripted tours against the local
    // server; servers for players send no such constant, so their visits draw at random.
    static constexpr const char* ScriptedGamesConstant = kernel::constkeys::DevFriendVisitMiniGames;

    HUDWidgetFriend();
    ~HUDWidgetFriend() override;

    void SetFriend(std::shared_ptr<const server::IVisitedFriend> friendRecord) override;
    const std::optional<VOFriend>& Friend() const { return _friend; }
    void Refresh();
    void OnExitParkClick();
    bool Returning() const { return _returning; }

    platform::TextLabel* _parkTitleText = nullptr;
    platform::Button* _exitButton = nullptr;
    std::vector<BaseFriendVisitMiniGame*> _miniGames;

    template <class V> void Visit(V& v) {
        v("_parkTitleText", _parkTitleText);
        v("_exitButton", _exitButton);
        v("_miniGames", _miniGames);
    }

    // Parks the popup's data for the exit button and hides the finished game.
    void SetNotifcationData(std::shared_ptr<FriendHelpedNotificationData> data);
    const std::shared_ptr<FriendHelpedNotificationData>& ParkedNotification() const {
        return _notificationData;
    }
    BaseFriendVisitMiniGame* ActiveMiniGame() const { return _activeMiniGame; }
    // Picks the game of the visit; the default draws uniformly from a clock-seeded generator.
    void SetGamePicker(std::function<std::size_t(std::size_t)> pick) { _pick = std::move(pick); }

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    void InitGame(const park::ParkSwitchedMessage& message);
    std::size_t PickGame(const std::vector<BaseFriendVisitMiniGame*>& games);
    void ResetGames();
    platform::Routine DelayedReturn();

    std::optional<VOFriend> _friend;
    kernel::ILoadingScreen* _loadingScreen = nullptr;
    park::IInstanceManager* _instances = nullptr;
    const kernel::IGameConstants* _constants = nullptr;
    std::size_t _visits = 0;
    bool _returning = false;
    platform::RoutineHandle _delayCoroutine;
    kernel::MessageSubscriptionToken _parkSwitched;
    kernel::MessageSubscriptionToken _switchHome;
    kernel::MessageSubscriptionToken _deinit;
    std::shared_ptr<FriendHelpedNotificationData> _notificationData;
    BaseFriendVisitMiniGame* _activeMiniGame = nullptr;
    std::function<std::size_t(std::size_t)> _pick;
    std::shared_ptr<int> _sender = std::make_shared<int>(0);
};

} // namespace mirelon::social
