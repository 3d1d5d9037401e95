#pragma once

#include "platform/core/Event.h"

namespace mirelon::platform {

// The app's lifecycle as the system reports it: pause and focus changes and quitting. The
// headless driver (or a test) raises them; the game subscribes. Handlers run in subscription
// order, and an exception in one reaches the caller that raised the event.
class AppLifecycle {
public:
    Event<bool>& PauseChanged() { return _pauseChanged; }
    Event<bool>& FocusChanged() { return _focusChanged; }
    Event<>& Quitting() { return _quitting; }

    // Every call raises the event, also when the state does not change: the system may repeat
    // itself, and deciding what a repeat means is the listener's business.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    bool IsPaused() const { return _paused; }
    bool HasFocus() const { return _focused; }

    // Asks the app to quit: the first request raises Quitting; the driver ends its loop when it
    // sees QuitRequested.
    void RequestQuit();
    bool QuitRequested() const { return _quitRequested; }

    void SetKeepScreenAwake(bool awake) { _keepScreenAwake = awake; }
    bool KeepScreenAwake() const { return _keepScreenAwake; }

private:
    Event<bool> _pauseChanged;
    Event<bool> _focusChanged;
    Event<> _quitting;
    bool _paused = false;
    bool _focused = true;
    bool _quitRequested = false;
    bool _keepScreenAwake = false;
};

} // namespace mirelon::platform
