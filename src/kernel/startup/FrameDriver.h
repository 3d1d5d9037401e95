#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Subscription.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/loop/Routine.h"
#include "platform/loop/RoutineHost.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace mirelon::kernel {

class IApplicationHost;
class IHudManager;
enum class NeedPanel;
class IMessageBus;
class INavigator;
class IParkInputComponent;
class IPopupManager;
class IServiceLocator;
class IUpdater;

// The scene components the back key consults; each may be absent.
struct FrameDriverScene {
    IPopupManager* Popups = nullptr;
    INavigator* Navigator = nullptr;
    IParkInputComponent* ParkInput = nullptr;
    IHudManager* Hud = nullptr;
};

// The per-frame part of the scene root: once a frame it handles the back key and then drives the
// updater. It turns pause and focus changes into frozen game time and GamePausedMessage /
// GameResumedMessage (only once AllCoresInitializedMessage has arrived), and hosts frame-stepped
// routines for objects that are not scene components. Services (bus, updater, input manager,
// localisation) are taken from the container when first needed.
class FrameDriver {
public:
    FrameDriver(platform::IFrameLoop& loop, IServiceLocator* services, IApplicationHost& host);
    ~FrameDriver();
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    void SetScene(const FrameDriverScene& scene) { _scene = scene; }

    // The system paused or resumed the app.
    void OnApplicationPause(bool pause) { PauseGame(pause); }
    void OnApplicationFocus(bool hasFocus) { PauseGame(!hasFocus); }
    void PauseGame(bool pause);

    // The back-key chain: close a popup, a window, the context menu, leave an enclosure mode, or
    // ask whether to quit.
    void ReturnToLastAction();

    // Starts the routine on the scene root's host; it stops only with the frame driver.
    platform::RoutineHandle GetNewCoroutine(platform::Routine routine);
    // Runs del at the end of the current frame.
    platform::RoutineHandle WaitTillNextFrame(std::function<void()> del);
    template <class T> platform::RoutineHandle WaitTillNextFrame(std::function<void(T)> del, T param) {
        return WaitTillNextFrame([del = std::move(del), param = std::move(param)] { del(param); });
    }
    // Evaluates func once a frame and runs del in the first frame it holds.
    platform::RoutineHandle WaitUntil(std::function<void()> del, std::function<bool()> func);
    template <class T>
    platform::RoutineHandle WaitUntil(std::function<void(T)> del, T param, std::function<bool()> func) {
        return WaitUntil([del = std::move(del), param = std::move(param)] { del(param); }, std::move(func));
    }
    // Runs action after seconds of game time; the wait stands still while the game is paused.
    platform::RoutineHandle WaitForSeconds(std::function<void()> action, float seconds);

    // Logs "quitting application", publishes GameExitMessage so the command batch is sent, waits
    // 0.5 s of game time and quits.
    platform::Routine DelayedQuit();

    bool Paused() const { return _paused; }
    bool AllInitialized() const { return _allInitialized; }

private:
    void Frame(float dtime);
    IMessageBus* Bus();
    std::string Localized(const std::string& key) const;
    void ShowConfirmation(const std::string& titleKey, const std::string& textKey,
                          std::function<void()> onYes, bool noClosesPopup);
    void QuitConfirmed();
    void CloseNeedPanel(IMessageBus& bus, NeedPanel panel);

    platform::IFrameLoop& _loop;
    IServiceLocator* _services;
    IApplicationHost& _host;
    FrameDriverScene _scene;
    IMessageBus* _bus = nullptr;
    IUpdater* _updater = nullptr;
    bool _paused = false;
    bool _allInitialized = false;
    MessageSender _sender{this};
    MessageSubscriptionToken _allCoresSubscription;
    // Popup buttons outlive nothing: they check this before touching the driver.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    platform::RoutineHost _routines;
    platform::Subscription _frame;
};

} // namespace mirelon::kernel
