/*
 * Turns app-wide focus, pause and quit signals into calls on the components of a scene graph.
 * ApplicationEvents subscribes to an AppLifecycle, and each signal runs the Send function that
 * picks the matching handler interface. The shared Send template then works in two passes, first
 * gathering the handlers, then calling them in the gathered order.
 */
#include "platform/scene/ApplicationEvents.h"

#include "platform/device/AppLifecycle.h"
#include "platform/loop/GuardedCall.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRef.h"

#include <vector>

namespace mirelon::platform {

namespace {

template <class Handler, class F> void Send(SceneGraph& graph, const char* what, F&& call) {
    // Collected first: a handler may create, activate or destroy objects.
    std::vector<std::pair<SceneRef<SceneObject>, Handler*>> handlers;
    for (const Scene* scene : graph.LoadedScenes()) {
        for (SceneObject* root : scene->RootObjects()) {
            for (Handler* handler : root->GetComponentsInChildren<Handler>()) {
                // The handler interfaces do not derive from Component, so the owner is reached by
                // a cross-cast; the reference form throws std::bad_cast for an implementer that is
                // no Component.
                handlers.emplace_back(dynamic_cast<Component&>(*handler).Owner().Ref(), handler);
            }
        }
    }
    for (auto& [owner, handler] : handlers) {
        // Named, as Clang's lambdas cannot capture a structured binding.
        Handler& target = *handler;
        auto* component = dynamic_cast<Component*>(handler);
        // Activity is asked just before the call, so a component that an earlier handler disabled
        // in this round is skipped.
        if (!owner.Destroyed() && component->IsActiveAndEnabled()) {
            GuardedCall(what, [&] { call(target); });
        }
    }
}

} // namespace

void SendApplicationFocus(SceneGraph& graph, bool hasFocus) {
    Send<IApplicationFocusHandler>(graph, "application focus",
                                   [&](IApplicationFocusHandler& h) { h.OnApplicationFocus(hasFocus); });
}

void SendApplicationPause(SceneGraph& graph, bool paused) {
    Send<IApplicationPauseHandler>(graph, "application pause",
                                   [&](IApplicationPauseHandler& h) { h.OnApplicationPause(paused); });
}

void SendApplicationQuit(SceneGraph& graph) {
    Send<IApplicationQuitHandler>(graph, "application quit",
                                  [](IApplicationQuitHandler& h) { h.OnApplicationQuit(); });
}

ApplicationEvents::ApplicationEvents(SceneGraph& graph, AppLifecycle& lifecycle) {
    // The lambdas hold the graph by reference, so it must outlive the subscriptions kept in the
    // members.
    _focus = lifecycle.FocusChanged().Subscribe([&graph](bool focus) { SendApplicationFocus(graph, focus); });
    _pause =
        lifecycle.PauseChanged().Subscribe([&graph](bool paused) { SendApplicationPause(graph, paused); });
    _quit = lifecycle.Quitting().Subscribe([&graph] { SendApplicationQuit(graph); });
}

} // namespace mirelon::platform
