/*
 * Connects the frame loop to the game: each update handles a released back key, runs the updater
 * and then delivers the deferred messages. Bus() finds the message bus on demand and, on its first
 * success, subscribes to the message that sets _allInitialized, which PauseGame needs before it
 * does anything. The back key goes through a chain in which the first match uses up the press,
 * ending in a question whether to quit. A confirmed quit runs as a routine on the driver's own
 * host.
 */
#include "kernel/startup/FrameDriver.h"

#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IApplicationHost.h"
#include "kernel/seams/IHudManager.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/seams/INavigator.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/IUpdater.h"
#include "platform/core/Log.h"

#include <vector>

namespace mirelon::kernel {
namespace {

// Names the popup both in its configuration and in the message that shows it, so the two cannot
// drift apart.
constexpr const char* StandardNotification = "StandardNotification";

} // namespace

FrameDriver::FrameDriver(platform::IFrameLoop& loop, IServiceLocator* services, IApplicationHost& host)
    : _loop(loop), _services(services), _host(host), _routines(loop) {
    // Tries to subscribe as early as possible, because an AllCoresInitializedMessage published
    // before the subscription would leave _allInitialized false. If the bus is not there yet,
    // later calls of Bus() try again.
    Bus();
    _frame = _loop.OnUpdate([this](float) { Frame(_loop.DeltaTime()); });
}

FrameDriver::~FrameDriver() {
    *_alive = false;
}

// Returns null while there is no container or no bus in it. Once found, the pointer is kept for
// good, so the subscription is made once.
IMessageBus* FrameDriver::Bus() {
    if (_bus == nullptr && _services != nullptr) {
        _bus = _services->GetService<IMessageBus>();
        if (_bus != nullptr) {
            _allCoresSubscription = _bus->Subscribe<AllCoresInitializedMessage>(
                [this](const AllCoresInitializedMessage&) { _allInitialized = true; });
        }
    }
    return _bus;
}

void FrameDriver::Frame(float dtime) {
    // Comes before the updater lookup, so the back key works even while no updater is registered.
    if (_host.BackKeyReleased()) {
        ReturnToLastAction();
    }
    if (_updater == nullptr && _services != nullptr) {
        _updater = _services->GetService<IUpdater>();
    }
    // Without an updater the deferred messages are not delivered either; they wait for a later
    // frame.
    if (_updater == nullptr) {
        return;
    }
    // Runs during a pause too, as _paused is not consulted here.
    _updater->Update(dtime, false);
    // Publications deferred with PublishAsync are delivered once a frame, after the updatables.
    if (IMessageBus* bus = Bus()) {
        bus->DeliverPending();
    }
}

// Pause and focus changes both end here. When the app reports a pause and then a lost focus, the
// second call finds _paused already true and does nothing; on return, whichever report comes first
// resumes the game.
void FrameDriver::PauseGame(bool pause) {
    platform::EngineLog::Info(std::string("<color=#0073ff>[Game:b]</color>APP PAUSE STATE = ") +
                              (pause ? "True" : "False"));
    // Fetched before the guard because _allInitialized can only become true through the
    // subscription made in Bus().
    IMessageBus* bus = Bus();
    // Before start-up has finished a pause is not even recorded: the later resume is ignored too.
    if (pause == _paused || !_allInitialized) {
        return;
    }
    _paused = pause;
    if (pause) {
        platform::EngineLog::Info("set timescale 0");
        // Time is stopped before the message goes out, so subscribers that react at once already
        // find it frozen.
        _loop.SetTimeScale(0.0f);
        if (bus != nullptr) {
            bus->Publish(GamePausedMessage(_sender));
        }
    } else {
        platform::EngineLog::Info("reset timescale");
        // Sets the scale to 1 whatever it was before the pause.
        _loop.SetTimeScale(1.0f);
        if (bus != nullptr) {
            bus->Publish(GameResumedMessage(_sender));
        }
    }
}

void FrameDriver::ReturnToLastAction() {
    IMessageBus* bus = Bus();
    if (bus == nullptr) {
        return;
    }
    // A popup without the overlay (one that leaves the park usable) does not take the back key.
    if (_scene.Popups != nullptr && _scene.Popups->IsAnyPopupActive(false)) {
        bus->Publish(CloseCurrentPopupMessage(_sender));
        return;
    }
    if (_scene.Navigator != nullptr && _scene.Navigator->IsAnyWindowOpen()) {
        const auto window = _scene.Navigator->CurrentBaseWindowType();
        // IntroWindow closes only after a confirmation. BoosterWindow uses up the press without
        // closing, and other windows close at once.
        if (window == "IntroWindow") {
            ShowConfirmation(
                "popup_close_dialogue_title", "popup_close_dialogue_text",
                [this] {
                    // The bus is asked for again because this runs later, when the button is
                    // pressed. The handler has to close the popup itself, since the Yes wrapper in
                    // ShowConfirmation does not.
                    if (IMessageBus* b = Bus()) {
                        b->Publish(CloseCurrentWindowMessage(_sender, false));
                        b->Publish(CloseCurrentPopupMessage(_sender));
                    }
                },
                false);
        } else if (window != "BoosterWindow") {
            bus->Publish(CloseCurrentWindowMessage(_sender, false));
        }
        return;
    }
    if (_scene.ParkInput != nullptr && _scene.ParkInput->ContextMenuOpen()) {
        bus->Publish(HideContextMenuMessage(_sender, std::nullopt));
        return;
    }
    IInputManager* input = _services != nullptr ? _services->GetService<IInputManager>() : nullptr;
    // A need panel stays on screen between its drags, with the park's own mode running: one press
    // ends a drag still going and closes the panel.
    if (const NeedPanel panel = _scene.Hud != nullptr ? _scene.Hud->ShownNeedPanel() : NeedPanel::None;
        panel != NeedPanel::None) {
        if (input != nullptr) {
            input->StopInputMode(InputModeStop::Cancel);
        }
        CloseNeedPanel(*bus, panel);
        return;
    }
    if (input != nullptr) {
        // With no current mode the press only cancels and stops there. A mode that returns false
        // from HandleBackKey lets the press fall through to the quit question, as does a missing
        // input manager.
        IInputMode* mode = input->GetCurrentInputMode();
        if (mode == nullptr) {
            input->StopInputMode(InputModeStop::Cancel);
            return;
        }
        if (mode->HandleBackKey(*input)) {
            return;
        }
    }
    ShowConfirmation(
        "popup_close_game_title", "popup_close_game_text", [this] { QuitConfirmed(); }, true);
}

// A new panel kind needs its own case: without one, the back key would cancel the input mode and
// be used up while the panel stayed open.
void FrameDriver::CloseNeedPanel(IMessageBus& bus, NeedPanel panel) {
    switch (panel) {
    case NeedPanel::Feed:
        bus.Publish(ToggleFeedInterfaceMessage(_sender, false, nullptr, false));
        break;
    case NeedPanel::Care:
        bus.Publish(ToggleCareInterfaceMessage(_sender, nullptr, false));
        break;
    case NeedPanel::Play:
        bus.Publish(TogglePlayInterfaceMessage(_sender, nullptr, false));
        break;
    case NeedPanel::None:
        break;
    }
}

// Without a localisation service the key itself is shown, for example alert_button_yes.
std::string FrameDriver::Localized(const std::string& key) const {
    const ILoca* loca = _services != nullptr ? _services->GetService<ILoca>() : nullptr;
    return loca != nullptr ? loca->Get(key) : key;
}

void FrameDriver::ShowConfirmation(const std::string& titleKey, const std::string& textKey,
                                   std::function<void()> onYes, bool noClosesPopup) {
    // The popup can outlive the driver. _alive is the only owner of the flag, so the weak pointer
    // expires with the driver and a late press on Yes does nothing.
    std::weak_ptr<bool> alive = _alive;
    NotificationButton::Handler yes = [alive, onYes = std::move(onYes)](INotification&) {
        if (!alive.expired()) {
            onYes();
        }
    };
    // Stays empty when noClosesPopup is false, so No then has no action of its own.
    NotificationButton::Handler no;
    if (noClosesPopup) {
        no = [](INotification& popup) { popup.Close(); };
    }
    std::vector<NotificationButton> buttons;
    buttons.emplace_back(Localized("alert_button_yes"), std::move(yes));
    buttons.emplace_back(Localized("alert_button_no"), std::move(no));
    auto data = std::make_shared<StandardNotificationData>(
        NotificationConfig(StandardNotification, std::move(buttons)), Localized(titleKey), Localized(textKey),
        true, "", PopupPriority::PRIORITY_STANDARD, false);
    // Used without a null check: both calls of this method come after ReturnToLastAction has found
    // the bus, and the stored pointer is not reset.
    Bus()->Publish(ShowPopupMessage(_sender, StandardNotification, std::move(data)));
}

void FrameDriver::QuitConfirmed() {
    // Quitting at once would lose the commands still queued in the batch; leave through the
    // delayed road, which announces the exit and gives the batch time to go out.
    GetNewCoroutine(DelayedQuit());
}

platform::Routine FrameDriver::DelayedQuit() {
    platform::EngineLog::Info("quitting application");
    if (IMessageBus* bus = Bus()) {
        bus->Publish(GameExitMessage(_sender));
    }
    // Counts game time, so a pause during the wait holds the quit back until the game resumes.
    co_await platform::WaitSeconds(0.5f);
    _host.Quit();
}

platform::RoutineHandle FrameDriver::GetNewCoroutine(platform::Routine routine) {
    return _routines.Start(std::move(routine));
}

platform::RoutineHandle FrameDriver::WaitTillNextFrame(std::function<void()> del) {
    return _routines.WaitTillNextFrame(std::move(del));
}

// Whatever the two functions capture by reference must stay alive until the condition holds, which
// may take many frames.
platform::RoutineHandle FrameDriver::WaitUntil(std::function<void()> del, std::function<bool()> func) {
    return _routines.WaitUntil(std::move(del), std::move(func));
}

platform::RoutineHandle FrameDriver::WaitForSeconds(std::function<void()> action, float seconds) {
    return _routines.WaitForSeconds(std::move(action), seconds);
}

} // namespace mirelon::kernel
