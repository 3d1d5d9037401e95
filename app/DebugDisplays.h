#pragma once

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::app {

// Developer builds only: the on-screen log window (logging on) and the promotion-camera panel
// over the game, both drawn by the immediate-mode GUI; the panel hides and shows the UI root and
// tunes the park camera's zoom speed and the park input's key scroll speed. Call once the park
// scene and its input exist. Null in other builds.
platform::SceneObject* CreateDebugDisplays(platform::SceneGraph& graph, platform::SceneObject* uiRoot);

} // namespace mirelon::app
