#pragma once

#include "platform/core/Subscription.h"

namespace mirelon::platform {

class AppLifecycle;
class SceneGraph;

// Components that want the app's focus and pause changes implement these (the engine's per-object
// focus and pause callbacks).
class IApplicationFocusHandler {
public:
    virtual ~IApplicationFocusHandler() = default;
    virtual void OnApplicationFocus(bool hasFocus) = 0;
};
class IApplicationPauseHandler {
public:
    virtual ~IApplicationPauseHandler() = default;
    virtual void OnApplicationPause(bool paused) = 0;
};
class IApplicationQuitHandler {
public:
    virtual ~IApplicationQuitHandler() = default;
    virtual void OnApplicationQuit() = 0;
};

// Calls every handler on an active, enabled component of the loaded scenes (and the kept
// objects), in hierarchy order; each call is guarded.
void SendApplicationFocus(SceneGraph& graph, bool hasFocus);
void SendApplicationPause(SceneGraph& graph, bool paused);
void SendApplicationQuit(SceneGraph& graph);

// Forwards an AppLifecycle's focus and pause changes and its quit to a graph's handlers while
// alive.
class ApplicationEvents {
public:
    ApplicationEvents(SceneGraph& graph, AppLifecycle& lifecycle);

private:
    Subscription _focus;
    Subscription _pause;
    Subscription _quit;
};

} // namespace mirelon::platform
