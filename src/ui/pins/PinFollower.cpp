#include "ui/pins/PinFollower.h"

#include "platform/scene/Camera.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace mirelon::ui {

// The main camera's view for one frame, shared by the pins of a scene: each pin compares its last
// placing with it instead of walking the camera's chain and the screen on its own.
struct PinFollower::FrameSight {
    explicit FrameSight(platform::SceneGraph&) {}
    std::optional<std::uint64_t> frame;
    Placing seen;
};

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
    } else {
        const platform::Vector3 screen = camera->WorldToScreenPoint(_worldPosition);
        // Behind the camera the pin has no place on the screen.
        Owner().SetPosition(screen.z > 0.0f ? platform::Vector3{screen.x, screen.y, 0.0f}
                                            : platform::Vector3{-100000.0f, -100000.0f, 0.0f});
    }
    _lastPlacing = Seen(camera);
    _lastPlacing->transformCount = Owner().Graph().TransformCount();
}

PinFollower::Placing PinFollower::Seen(const platform::Camera* camera) {
    Placing seen;
    seen.camera = camera;
    if (camera != nullptr) {
        seen.view = camera->View();
        seen.pixelWidth = camera->PixelWidth();
        seen.pixelHeight = camera->PixelHeight();
    }
    return seen;
}

const PinFollower::Placing& PinFollower::SeenThisFrame() {
    platform::SceneGraph& graph = Owner().Graph();
    if (_sight == nullptr) {
        _sight = &graph.Extension<FrameSight>();
    }
    const std::uint64_t frame = graph.Loop().FrameCount();
    if (_sight->frame != frame) {
        _sight->frame = frame;
        _sight->seen = Seen(platform::Camera::Main(graph));
    }
    return _sight->seen;
}

void PinFollower::OnLateUpdate(float /*dt*/) {
    if (!_placed) {
        return;
    }
    if (_lastPlacing && !Owner().MovedSince(_lastPlacing->transformCount)) {
        const Placing& seen = SeenThisFrame();
        if (seen.camera == _lastPlacing->camera && seen.view == _lastPlacing->view &&
            seen.pixelWidth == _lastPlacing->pixelWidth && seen.pixelHeight == _lastPlacing->pixelHeight) {
            return;
        }
    }
    Place();
}

platform::Vector3 PinFollower::WorldPosition() const {
    return _worldPosition;
}

} // namespace mirelon::ui
