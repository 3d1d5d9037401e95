#pragma once

#include "platform/scene/Vector3.h"

#include <string_view>

namespace mirelon::platform {
class SceneGraph;
}

namespace mirelon::world {
class Cell;
}

namespace mirelon::ui {

// Where a point of the park appears on a named canvas, in canvas units from its lower-left corner.
namespace WorldGUIUtils {

// Through the main camera, or the camera on the object named "UICamera" with useUiCamera. An
// unknown canvas name, an object without a canvas or no camera logs a warning and gives (0, 0).
// Points behind the camera or off screen are not treated specially.
platform::Vector2 WorldToScreenPosition(platform::SceneGraph& graph, platform::Vector3 world,
                                        std::string_view canvas, bool useUiCamera = false);
// The cell's x and y as world x and z, at the given height.
platform::Vector2 CellToScreenPosition(platform::SceneGraph& graph, const world::Cell& cell,
                                       float heightOffset, std::string_view canvas);

} // namespace WorldGUIUtils

} // namespace mirelon::ui
