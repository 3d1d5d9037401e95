#pragma once

namespace mirelon::platform {
class SceneGraph;
}

namespace mirelon::ui {

class PopupManager;

// The popup canvas of a scene without a stored UI root: the container canvas over the whole
// screen with its ray caster, the modal overlay (a screen-sized image with its own canvas and a
// button that closes the topmost popup) and the manager. It is kept across scene loads.
PopupManager& CreatePopupCanvas(platform::SceneGraph& graph);

} // namespace mirelon::ui
