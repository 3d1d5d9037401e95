#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::platform {

class SceneGraph;

// The display in pixels, one per scene graph (`graph.Extension<Screen>()`): what cameras project
// onto and what root canvases cover. A phone held upright unless set.
class Screen {
public:
    explicit Screen(SceneGraph&) {}

    Vector2 Size() const { return _size; }
    float Width() const { return _size.x; }
    float Height() const { return _size.y; }
    // A size that is not positive on both axes is refused with an error line.
    void SetSize(Vector2 size);

    // The part of the screen no notch or rounded corner covers, in pixels from the bottom left;
    // the whole screen unless set.
    Vector2 SafeAreaPosition() const { return _hasSafeArea ? _safePosition : Vector2{}; }
    Vector2 SafeAreaSize() const { return _hasSafeArea ? _safeSize : _size; }
    // An area that is empty or reaches past the screen is refused with an error line.
    void SetSafeArea(Vector2 position, Vector2 size);

private:
    Vector2 _size{1080.0f, 1920.0f};
    bool _hasSafeArea = false;
    Vector2 _safePosition;
    Vector2 _safeSize;
};

} // namespace mirelon::platform
