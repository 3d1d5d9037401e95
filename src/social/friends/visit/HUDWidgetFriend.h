#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "social/friends/FriendRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/hud/HudSeams.h"

#include <memory>
#include <optional>

namespace mirelon::kernel {
class ILoadingScreen;
}
namespace mirelon::park {
class IInstanceManager;
class ParkSwitchedMessage;
} // namespace mirelon::park
namespace mirelon::platform {
class Button;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::social {

// The friend panel of the HUD during a visit: names the visited friend and takes the player home
// through the loading screen. Its subscriptions last as long as the panel, shown or hidden.
class HUDWidgetFriend : public ui::ViewModelBehavior, public ui::IFriendHud {
public:
    static constexpr float ReturnDelaySeconds = 0.5f;

    HUDWidgetFriend();
    ~HUDWidgetFriend() override;

    void SetFriend(std::shared_ptr<const server::IVisitedFriend> friendRecord) override;
    const std::optional<VOFriend>& Friend() const { return _friend; }
    void Refresh();
    void OnExitParkClick();
    bool Returning() const { return _returning; }

    platform::TextLabel* _parkTitleText = nullptr;
    platform::Button* _exitButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_parkTitleText", _parkTitleText);
        v("_exitButton", _exitButton);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;

private:
    void InitGame(const park::ParkSwitchedMessage& message);
    platform::Routine DelayedReturn();

    std::optional<VOFriend> _friend;
    kernel::ILoadingScreen* _loadingScreen = nullptr;
    park::IInstanceManager* _instances = nullptr;
    bool _returning = false;
    platform::RoutineHandle _delayCoroutine;
    kernel::MessageSubscriptionToken _parkSwitched;
    std::shared_ptr<int> _sender = std::make_shared<int>(0);
};

} // namespace mirelon::social
