#pragma once

#include "platform/scene/Vector3.h"

#include <optional>

namespace mirelon::platform {

class Camera;
class RectTransform;

// Screen points against UI rectangles. A null camera means a screen overlay, whose world x and y
// are screen pixels; with a camera the screen point's ray meets the rectangle's plane.
namespace RectTransformUtility {

// The world point where the screen point's ray meets the rectangle's plane; none when the ray
// runs parallel to it or (with a camera) meets it behind the camera.
std::optional<Vector3> ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                          const Camera* camera);
// That point in the rectangle's own space (the pivot at (0, 0)).
std::optional<Vector2> ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                          const Camera* camera);
// Edges included.
bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const Camera* camera);
// The screen point of a world point: through the camera, or its x and y without one.
Vector2 WorldToScreenPoint(const Camera* camera, Vector3 world);

} // namespace RectTransformUtility

} // namespace mirelon::platform
