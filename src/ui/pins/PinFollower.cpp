#include "ui/pins/PinFollower.h"

#include "platform/scene/Camera.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace mirelon::ui {

PinFollower::PinFollower() : _info([] { return 1.0f; }) {}

void PinFollower::Init() {
    Owner().SetActive(true);
    UpdatePosition(true);
}

void PinFollower::UpdatePosition(bool force) {
    _visible = ShowOnScreen && InfoProvider() != nullptr;
    if (_placed && !force) {
        return;
    }
    _info.PixelOffsetX = PixelOffsetX;
    _worldPosition = _info.GetWorldPosition();
    _placed = true;
    Place();
}

void PinFollower::Place() {
    const platform::Canvas* canvas = platform::Canvas::NearestCanvas(Owner());
    platform::Camera* camera = platform::Camera::Main(Owner().Graph());
    if (canvas == nullptr || canvas->EffectiveRenderMode() != platform::RenderMode::ScreenSpaceOverlay ||
        camera == nullptr) {
        Owner().SetPosition(_worldPosition);
        return;
    }
    const platform::Vector3 screen = camera->WorldToScreenPoint(_worldPosition);
    // Behind the camera the pin has no place on the screen.
    Owner().SetPosition(screen.z > 0.0f ? platform::Vector3{screen.x, screen.y, 0.0f}
                                        : platform::Vector3{-100000.0f, -100000.0f, 0.0f});
}

void PinFollower::OnLateUpdate(float /*dt*/) {
    if (_placed) {
        Place();
    }
}

platform::Vector3 PinFollower::WorldPosition() const {
    return _worldPosition;
}

} // namespace mirelon::ui
