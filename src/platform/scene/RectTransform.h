#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/UiTypes.h"

#include <array>

namespace mirelon::platform {

// The layout rectangle of a UI object, as the UI toolkit keeps it: anchors (fractions of the
// parent rectangle), a pivot (fraction of this rectangle), and the position and size delta of
// the pivot relative to the anchors. offsetMin and offsetMax (lower-left and upper-right corner
// relative to their anchors) are derived from those and can be set directly.
//
// The rectangle places its object: the object's local x and y are the pivot's point in the parent
// rectangle (kept in step whenever a value here changes, and by the UI pass each frame). When
// something moves the object as a transform (a position tween), the anchored position follows.
class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 anchor);
    Vector2 Pivot() const { return _pivot; }
    // Keeps the anchored position and size delta, so the rectangle moves around the new pivot.
    void SetPivot(Vector2 pivot);
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta);

    Vector2 OffsetMin() const;
    // Moves the lower-left corner only; the upper-right corner stays.
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    // Moves the upper-right corner only; the lower-left corner stays.
    void SetOffsetMax(Vector2 offset);

    // The rectangle's size: the anchors' share of the parent's layout rectangle plus the size
    // delta. With equal anchors (not stretched) that is the size delta alone; a parent without a
    // layout rectangle counts as size 0.
    Vector2 Size() const;
    // Sets the size along one axis (0 = x, 1 = y) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // The rectangle in its own space: the pivot at (0, 0).
    UiRect GetRect() const;
    // World corners: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The bounding box of the world corners in x and y (the screen, for a root canvas's tree).
    UiRect WorldRect() const;
    // Mirrors pivot and anchors on an axis (0 = x, 1 = y); keepPositioning leaves the anchored
    // position, else it is mirrored too; recursive does the same for every child rectangle.
    void FlipLayoutOnAxis(int axis, bool keepPositioning, bool recursive);

    // Places the object at its pivot's point in the parent rectangle, and the children after it.
    void SyncTransform() const;
    // The same for the object alone: the UI pass places the children as it walks them.
    void SyncOwnTransform() const;

    void Awake() override { SyncTransform(); }

    template <class V> void Visit(V& v) {
        v("anchorMin", _anchorMin);
        v("anchorMax", _anchorMax);
        v("pivot", _pivot);
        v("anchoredPosition", _anchoredPosition);
        v("sizeDelta", _sizeDelta);
    }

private:
    // The point the anchored position is measured from, in the parent's rectangle space.
    Vector2 AnchorReference() const;
    void SyncChildren() const;

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    mutable Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    mutable Vector2 _placed; // the local x and y last given to the object
    mutable bool _isPlaced = false;
};

} // namespace mirelon::platform
