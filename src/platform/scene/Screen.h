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

private:
    Vector2 _size{1080.0f, 1920.0f};
};

} // namespace mirelon::platform
