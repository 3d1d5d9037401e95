#pragma once

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::app {

// The running client's UI root, from its stored template "Prefabs/UI/UIRoot" and kept across
// scenes: the navigator (the windows become its children), the swipe-lock system, the HUD
// manager with its HUDs, the context-menu manager, the drag-and-drop manager, the ground and
// placement button panels, the advisor, the tool-tip bubble and, in the developer build, the
// debug displays. Null, with an error line, when the template cannot be read.
platform::SceneObject* CreateUiRoot(platform::SceneGraph& graph);

} // namespace mirelon::app
