#pragma once

namespace mirelon::platform {
class SceneGraph;
}

namespace mirelon::ui {

class PinUIRenderManager;

// The in-game canvas of the pins: a root canvas kept across scenes, the container every pin view
// goes under and the manager with the views of every base type.
PinUIRenderManager& CreatePinLayer(platform::SceneGraph& graph);

} // namespace mirelon::ui
