/*
 * Places an element over a world point, either directly in world space or projected onto the root
 * canvas. UpdatePosition drives the work and keeps its results in worldPosition, _mPos, mVisible
 * and _lastScale, which later calls compare against to skip needless writes. The canvas rectangle
 * has to be set beforehand, because its cached size scales the projection. KeepInBounds corrects
 * the _mPos left by the last update, so it belongs after UpdatePosition.
 */
#include "ui/widgets/MoveToGameObject.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <cmath>

namespace mirelon::ui {

namespace {

float SquaredDistance(platform::Vector3 a, platform::Vector3 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

void MoveToGameObject::OnAwake() {
    _mTrans = Owner().GetComponent<platform::RectTransform>();
    // Fills the camera cache early, because SquaredCameraDistance is const and reads the cache
    // without searching.
    MainCamera();
}

platform::Camera* MoveToGameObject::MainCamera() {
    if (_mainCamera.Destroyed()) {
        if (platform::Camera* camera = platform::Camera::Main(Owner().Graph())) {
            _mainCamera = platform::RefTo(*camera);
        }
    }
    return _mainCamera.Get();
}

void MoveToGameObject::RootCanvasRectTransform(platform::RectTransform* rect) {
    _rootCanvasRectTransform = rect;
    // The size is a copy taken now; after the canvas changes size, this has to be called again.
    const platform::UiRect area = rect != nullptr ? rect->GetRect() : platform::UiRect{};
    _rootCanvasWidth = area.width;
    _rootCanvasHeight = area.height;
}

platform::Vector2 MoveToGameObject::GetScreenSpaceOffset() const {
    return {static_cast<float>(PixelOffsetX), static_cast<float>(PixelOffsetY)};
}

float MoveToGameObject::SquaredCameraDistance() const {
    const platform::Camera* camera = _mainCamera.Get();
    // Without a camera the distance is measured from the world origin, so sorting still has a
    // defined order.
    const platform::Vector3 eye = camera != nullptr ? camera->Owner().Position() : platform::Vector3{};
    return SquaredDistance(GetWorldPosition(), eye);
}

int MoveToGameObject::CompareTo(const MoveToGameObject* other) const {
    if (other == nullptr) {
        return 1;
    }
    const float mine = SquaredCameraDistance();
    const float theirs = other->SquaredCameraDistance();
    // With 4 for this element and 9 for the other the result is 1: the nearer one goes behind the
    // farther one.
    return theirs < mine ? -1 : (theirs > mine ? 1 : 0);
}

void MoveToGameObject::SortByDistance(std::vector<MoveToGameObject*>& elements) {
    // Stable, so elements at equal distance keep their order between sorts. The vector must not
    // contain null pointers, since the left operand is dereferenced.
    std::stable_sort(
        elements.begin(), elements.end(),
        [](const MoveToGameObject* a, const MoveToGameObject* b) { return a->CompareTo(b) < 0; });
}

void MoveToGameObject::ShowVisibility(bool visible) {
    if (_disableIfInvisble) {
        Owner().SetActive(visible);
        return;
    }
    if (auto* label = Owner().GetComponentInChildren<platform::TextLabel>(true)) {
        label->Owner().SetActive(visible);
    }
}

void MoveToGameObject::UpdatePosition(bool force) {
    const platform::Vector3 target = GetWorldPosition();
    // The threshold is squared: 1e-10 stands for a distance of 0.00001. Smaller steps leave
    // worldPosition as it was, so slow drift adds up until it counts as a move.
    const bool moved = SquaredDistance(target, worldPosition) >= 1e-10f;
    if (moved || force) {
        worldPosition = target;
    }

    if (_worldSpace) {
        Owner().SetLocalPosition(worldPosition);
        if (_doScale) {
            const float scale = Scale();
            if (scale != _lastScale || force) {
                Owner().SetLocalScale({scale, scale, scale});
                _lastScale = scale;
            }
        }
        return;
    }

    // Without a camera nothing can be placed: the element counts as off screen.
    platform::Camera* camera = MainCamera();
    const platform::Vector3 viewport =
        camera != nullptr ? camera->WorldToViewportPoint(worldPosition) : platform::Vector3{-1, -1, 0};
    // Viewport coordinates are fractions of the view: 0.25 on a canvas 800 wide gives x = 200.
    const float x = viewport.x * _rootCanvasWidth;
    const float y = viewport.y * _rootCanvasHeight;
    // Tested before the offset is added, so the point itself decides, not the shifted element. A
    // point exactly on an edge counts as off screen.
    const bool visible = x > 0.0f && x < _rootCanvasWidth && y > 0.0f && y < _rootCanvasHeight;
    if (visible != mVisible) {
        mVisible = visible;
        ShowVisibility(visible);
    }
    // A hidden element keeps its last position and scale, even with force.
    if (!visible) {
        return;
    }

    const platform::Vector2 placed = platform::Vector2{x, y} + GetScreenSpaceOffset();
    // A shift made by KeepInBounds is part of _mPos, so the next update sees a difference and
    // writes the unshifted place again. KeepInBounds therefore has to follow each update.
    const bool changed = placed.x != _mPos.x || placed.y != _mPos.y;
    if (changed) {
        _mPos = placed;
    }
    if ((moved || changed || force) && _mTrans != nullptr) {
        _mTrans->SetAnchoredPosition(_mPos);
    }
    if (_doScale) {
        const float scale = Scale();
        // _lastScale starts at 0, so an initial scale of 1 is still written.
        if (scale != _lastScale) {
            Owner().SetLocalScale({scale, scale, scale});
            _lastScale = scale;
        }
    }
}

platform::UiRect MoveToGameObject::Bounds() const {
    return _mTrans != nullptr ? _mTrans->GetRect() : platform::UiRect{};
}

void MoveToGameObject::KeepInBounds() {
    if (_worldSpace || _mTrans == nullptr) {
        return;
    }
    const platform::UiRect own = Bounds();
    const platform::Vector3 scale = Owner().LocalScale();
    // The corners around the anchored position, widened by the margins.
    const float left = _mPos.x + own.XMin() * scale.x - std::fabs(BoundsXBorder);
    const float right = _mPos.x + own.XMax() * scale.x + std::fabs(BoundsXBorder);
    const float bottom = _mPos.y + own.YMin() * scale.y - std::fabs(BoundsYBorder);
    const float top = _mPos.y + own.YMax() * scale.y + std::fabs(BoundsYBorder);
    platform::Vector2 shift;
    // With _mPos.x 10, XMin -50, scale 1 and a border of 5, left is -45 and the shift is +45. An
    // element wider than the canvas is aligned at its left edge, as that side is tested first.
    if (left < 0.0f) {
        shift.x = -left;
    } else if (right > _rootCanvasWidth) {
        shift.x = _rootCanvasWidth - right;
    }
    if (bottom < 0.0f) {
        shift.y = -bottom;
    } else if (top > _rootCanvasHeight) {
        shift.y = _rootCanvasHeight - top;
    }
    if (shift.x != 0.0f || shift.y != 0.0f) {
        _mPos = _mPos + shift;
        _mTrans->SetAnchoredPosition(_mPos);
    }
}

void MoveToGameObject::Focus() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    auto* bus = locator != nullptr ? locator->GetService<kernel::IMessageBus>() : nullptr;
    if (bus == nullptr) {
        platform::EngineLog::Warning("MoveToGameObject: no message bus to focus the camera with");
        return;
    }
    // Asks GetWorldPosition afresh instead of using the cached worldPosition, which may date from
    // the last update.
    bus->Publish(world::FocusTransformMessage(_sender, GetWorldPosition(), 0.0f, false, true, false));
}

} // namespace mirelon::ui
