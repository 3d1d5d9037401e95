/*
 * Stores each new state before raising its event, so a handler that reads it back or requests
 * quitting again sees it.
 */
#include "platform/device/AppLifecycle.h"

namespace mirelon::platform {

void AppLifecycle::SetPaused(bool paused) {
    _paused = paused;
    _pauseChanged.Raise(paused);
}

void AppLifecycle::SetFocused(bool focused) {
    _focused = focused;
    _focusChanged.Raise(focused);
}

void AppLifecycle::RequestQuit() {
    if (_quitRequested) {
        return;
    }
    _quitRequested = true;
    _quitting.Raise();
}

} // namespace mirelon::platform
