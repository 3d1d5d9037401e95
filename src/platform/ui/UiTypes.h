#pragma once

#include "platform/assets/HtmlColor.h"
#include "platform/scene/Vector3.h"

namespace mirelon::platform {

// UI colours: components 0..1, alpha last.
using Color = HtmlColor;

// An axis-aligned rectangle: position of its lower-left corner and its size.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Center() const { return {x + width / 2.0f, y + height / 2.0f}; }
    // Edges included, so that touching rectangles both contain the shared edge.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Where a child sits in its layout cell, and the text alignment of labels.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

} // namespace mirelon::platform
