/*
 * Keeps an object's local x and y in step with its anchors, pivot and anchored position, in both
 * directions. A sync first reads AnchoredPosition(), which takes in a move made on the object
 * itself by comparing it with _placed, then writes the new place and records it there. It then
 * goes down to the child rectangles, whose anchor points depend on this one's size and pivot.
 * Sizes are not stored but worked out up the parent chain on each call.
 */
#include "platform/scene/RectTransform.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::platform {

namespace {
constexpr Vector2 kOne{1.0f, 1.0f};
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    // An equal value is skipped only once the object has been placed; before that even an
    // unchanged value must reach the sync, which does the first placing. The other setters with
    // this test work alike.
    if (_anchorMin == anchor && _isPlaced) {
        return;
    }
    _anchorMin = anchor;
    NoteChange();
    SyncTransform();
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
    if (_anchorMax == anchor && _isPlaced) {
        return;
    }
    _anchorMax = anchor;
    NoteChange();
    SyncTransform();
}

void RectTransform::SetPivot(Vector2 pivot) {
    if (_pivot == pivot && _isPlaced) {
        return;
    }
    _pivot = pivot;
    NoteChange();
    SyncTransform();
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    if (_sizeDelta == sizeDelta && _isPlaced) {
        return;
    }
    _sizeDelta = sizeDelta;
    NoteChange();
    // The object's own place does not depend on its size delta, but its children's anchor points
    // do.
    SyncTransform();
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3 local = Owner().LocalPosition();
    // Before the first placing, _placed means nothing and the stored value stands. Later, if the
    // object was placed at x = 10 for an anchored x of 60 and a tween took it to 30, the anchored
    // x becomes 80.
    if (_isPlaced && (local.x != _placed.x || local.y != _placed.y)) {
        // Moved as a transform since it was last placed: the anchored position follows.
        _anchoredPosition = Vector2{local.x, local.y} - AnchorReference();
        _placed = {local.x, local.y};
    }
    return _anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // The new place wins over a move made as a transform since the last placing, which the sync
    // would otherwise take for the newer value. A new place moves the object, which notes the
    // change.
    const Vector3 local = Owner().LocalPosition();
    _placed = {local.x, local.y};
    _anchoredPosition = position;
    SyncTransform();
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - Vector2::Scale(_sizeDelta, _pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 move = offset - OffsetMin();
    if (!(move == Vector2{})) {
        // Noted here because the size delta is written directly below, and with a pivot of 1 the
        // object does not move and so would not note it.
        NoteChange();
    }
    _sizeDelta = _sizeDelta - move;
    // The pivot takes the share of the move that keeps the opposite corner still. With anchored x
    // 10, width 100 and pivot 0.5, raising the minimum from -40 to -20 gives width 80 and anchored
    // x 20, so the maximum stays at 60.
    SetAnchoredPosition(AnchoredPosition() + Vector2::Scale(move, kOne - _pivot));
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(_sizeDelta, kOne - _pivot);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 move = offset - OffsetMax();
    if (!(move == Vector2{})) {
        NoteChange();
    }
    _sizeDelta = _sizeDelta + move;
    // Here the share is the pivot itself: with pivot 0 the position stays and only the size grows.
    SetAnchoredPosition(AnchoredPosition() + Vector2::Scale(move, _pivot));
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const Vector2 current = Size();
    Vector2 delta = _sizeDelta;
    if (axis == 0) {
        // Size is the parent's share plus the delta, so the difference goes into the delta: a
        // width of 300 with delta -100, set to 200, gives delta -200.
        delta.x += size - current.x;
    } else {
        delta.y += size - current.y;
    }
    SetSizeDelta(delta);
}

UiRect RectTransform::GetRect() const {
    const Vector2 size = Size();
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const UiRect r = GetRect();
    const SceneObject& object = Owner();
    return {object.TransformPoint({r.XMin(), r.YMin(), 0}), object.TransformPoint({r.XMin(), r.YMax(), 0}),
            object.TransformPoint({r.XMax(), r.YMax(), 0}), object.TransformPoint({r.XMax(), r.YMin(), 0})};
}

UiRect RectTransform::WorldRect() const {
    const auto corners = GetWorldCorners();
    float x0 = corners[0].x;
    float x1 = corners[0].x;
    float y0 = corners[0].y;
    float y1 = corners[0].y;
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    for (const Vector3& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::FlipLayoutOnAxis(int axis, bool keepPositioning, bool recursive) {
    if (recursive) {
        // Children flipped here are still placed against this rectangle's old pivot; the closing
        // sync places them again.
        for (SceneObject* child : Owner().Children()) {
            if (auto* rect = child->GetComponent<RectTransform>()) {
                rect->FlipLayoutOnAxis(axis, keepPositioning, true);
            }
        }
    }
    NoteChange();
    float& pivot = axis == 0 ? _pivot.x : _pivot.y;
    pivot = 1.0f - pivot; // the rectangle flips around its pivot
    if (!keepPositioning) {
        // ... and, mirrored within the parent, its anchors and position too.
        Vector2 position = AnchoredPosition();
        (axis == 0 ? position.x : position.y) *= -1.0f;
        // Written directly, so the object is placed once, after the anchors are mirrored too.
        _anchoredPosition = position;
        float& min = axis == 0 ? _anchorMin.x : _anchorMin.y;
        float& max = axis == 0 ? _anchorMax.x : _anchorMax.y;
        // Both new anchors need the old values: 0.1 and 0.3 become 0.7 and 0.9, which keeps min
        // below max.
        const float oldMin = min;
        min = 1.0f - max;
        max = 1.0f - oldMin;
    }
    SyncTransform();
}

Vector2 RectTransform::AnchorReference() const {
    const SceneObject* parent = Owner().Parent();
    const auto* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!parentRect) {
        return {}; // anchors on a rectangle of size 0 at the parent's origin
    }
    const UiRect r = parentRect->GetRect();
    const Vector2 size{r.width, r.height};
    // Between stretched anchors this rectangle's own pivot picks the point. Anchors 0.25 to 0.75
    // with pivot 0 give 0.25, which in a parent 400 wide with a centred pivot is -200 + 100 =
    // -100.
    const Vector2 anchor = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return r.Min() + Vector2::Scale(size, anchor);
}

void RectTransform::SyncTransform() const {
    SyncOwnTransform();
    SyncChildren();
}

void RectTransform::SyncOwnTransform() const {
    const Vector2 anchored = AnchoredPosition(); // picks up a move made as a transform first
    const Vector2 place = AnchorReference() + anchored;
    SceneObject& object = Owner();
    Vector3 local = object.LocalPosition();
    local.x = place.x;
    local.y = place.y;
    object.SetLocalPosition(local);
    // Recording the written place keeps the next AnchoredPosition() from taking it for an outside
    // move.
    _placed = place;
    _isPlaced = true;
}

void RectTransform::SyncChildren() const {
    for (const SceneObject* child : Owner().Children()) {
        // A child without a rectangle ends the walk, since rectangles below it measure from its
        // origin and do not depend on this one.
        if (const auto* rect = child->GetComponent<RectTransform>()) {
            rect->SyncTransform();
        }
    }
}

Vector2 RectTransform::Size() const {
    Vector2 parentSize;
    if (const SceneObject* parent = Owner().Parent()) {
        if (const auto* parentRect = parent->GetComponent<RectTransform>()) {
            parentSize = parentRect->Size();
        }
    }
    // In a parent 400 wide, anchors 0.25 to 0.75 and a delta of 20 give 200 + 20 = 220.
    return Vector2::Scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
}

} // namespace mirelon::platform
