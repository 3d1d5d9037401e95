#include "ui/pins/PinFollower.h"

#include "platform/scene/Camera.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Canvas.h"

#include <utility>

namespace mirelon::ui {

// The main camera's view for one frame, shared by the pins of a scene: each pin compares its last
// placing with it instead of walking the camera's chain and the screen on its own.
//
// The first pin to ask in a frame is that frame's watch and never sleeps, so every sleeping pin
// comes after it in the late pass: when the watch finds the view changed, it wakes the sleepers
// in time for their turn in the same pass.
struct PinFollower::FrameSight {
    explicit FrameSight(platform::SceneGraph&) {}
    std::optional<std::uint64_t> frame;
    Placing seen;
    const PinFollower* watch = nullptr;
    std::vector<PinFollower*> sleepers;

    void WakeAll() {
        for (PinFollower* sleeper : std::exchange(sleepers, {})) {
            sleeper->_asleep = false;
            sleeper->SetLateUpdating(true);
        }
    }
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
    // One look at the camera serves the projection and the record of what it saw.
    Placing seen = Seen(camera);
    if (canvas == nullptr || canvas->EffectiveRenderMode() != platform::RenderMode::ScreenSpaceOverlay ||
        camera == nullptr) {
        Owner().SetPosition(_worldPosition);
    } else {
        const platform::Vector3 viewport = seen.view.WorldToViewportPoint(_worldPosition);
        // Behind the camera the pin has no place on the screen.
        Owner().SetPosition(viewport.z > 0.0f ? platform::Vector3{viewport.x * seen.pixelWidth,
                                                                  viewport.y * seen.pixelHeight, 0.0f}
                                              : platform::Vector3{-100000.0f, -100000.0f, 0.0f});
    }
    seen.transformCount = Owner().Graph().TransformCount();
    _lastPlacing = seen;
}

PinFollower::Placing PinFollower::Seen(const platform::Camera* camera) {
    Placing seen;
    seen.camera = camera;
    if (camera != nullptr) {
        seen.view = camera->View();
        const auto& screen = camera->Owner().Graph().Extension<platform::Screen>();
        seen.pixelWidth = screen.Width(); // the camera's pixel size is the screen's
        seen.pixelHeight = screen.Height();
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
        const Placing seen = Seen(platform::Camera::Main(graph));
        if (!seen.SameSight(_sight->seen)) {
            _sight->WakeAll();
        }
        _sight->frame = frame;
        _sight->seen = seen;
        _sight->watch = this;
    }
    return _sight->seen;
}

void PinFollower::OnLateUpdate(float /*dt*/) {
    if (!_placed) {
        return;
    }
    const Placing& seen = SeenThisFrame();
    const auto stands = [&] { return _lastPlacing && seen.SameSight(*_lastPlacing); };
    if (!stands() || Owner().MovedSince(_lastPlacing->transformCount)) {
        // What moved once (a panning camera, a walking entity) mostly moves again next frame:
        // the pin stays awake and sleeps once a frame finds its place standing.
        Place();
        return;
    }
    if (_sight->watch != this) {
        Sleep();
    }
}

void PinFollower::Sleep() {
    ListenOnChain();
    _asleep = true;
    _sleeperIndex = _sight->sleepers.size();
    _sight->sleepers.push_back(this);
    SetLateUpdating(false);
}

void PinFollower::Wake() {
    if (!_asleep) {
        return;
    }
    _asleep = false;
    std::vector<PinFollower*>& sleepers = _sight->sleepers;
    sleepers[_sleeperIndex] = sleepers.back();
    sleepers[_sleeperIndex]->_sleeperIndex = _sleeperIndex;
    sleepers.pop_back();
    SetLateUpdating(true);
}

void PinFollower::OnObjectMoved(platform::SceneObject& /*moved*/) {
    Wake();
}

void PinFollower::ListenOnChain() {
    std::size_t depth = 0;
    bool same = true;
    for (platform::SceneObject* o = &Owner(); o != nullptr; o = o->Parent(), ++depth) {
        same = same && depth < _chain.size() && _chain[depth].Get() == o;
    }
    if (same && depth == _chain.size()) {
        return;
    }
    StopListening();
    for (platform::SceneObject* o = &Owner(); o != nullptr; o = o->Parent()) {
        o->AddMoveListener(*this);
        _chain.push_back(o->Ref());
    }
}

void PinFollower::StopListening() {
    for (const auto& ref : _chain) {
        if (platform::SceneObject* o = ref.Get()) {
            o->RemoveMoveListener(*this);
        }
    }
    _chain.clear();
}

// Off the scene, a pin neither sleeps nor listens; when it was the watch, the sleepers wake so
// that the next frame's first pin watches for them.
void PinFollower::Forget() {
    StopListening();
    if (_sight == nullptr) {
        return;
    }
    Wake();
    if (_sight->watch == this) {
        _sight->watch = nullptr;
        _sight->frame.reset();
        _sight->WakeAll();
    }
}

void PinFollower::OnDisable() {
    Forget();
}

void PinFollower::OnDestroy() {
    Forget();
}

platform::Vector3 PinFollower::WorldPosition() const {
    return _worldPosition;
}

} // namespace mirelon::ui
