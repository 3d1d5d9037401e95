#include "ui/pins/PinFollower.h"

#include "platform/scene/SceneObject.h"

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
    Owner().SetPosition(_info.GetWorldPosition());
    _placed = true;
}

platform::Vector3 PinFollower::WorldPosition() const {
    return Owner().Position();
}

} // namespace mirelon::ui
