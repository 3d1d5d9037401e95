#pragma once

#include <memory>
#include <string>

namespace mirelon::platform {

class SceneGraph;
class Texture;
class UiSystem;

// Reads the whole screen into a new texture of the screen's size (RGB, alpha 1): what a
// headless screen shows, the park through the main camera and the interface (when ui is given)
// drawn over it, as the snapshot draws them. Applied once; a view only, it changes nothing.
std::shared_ptr<Texture> CaptureScreen(SceneGraph& graph, UiSystem* ui, std::string name = "Screenshot");

} // namespace mirelon::platform
