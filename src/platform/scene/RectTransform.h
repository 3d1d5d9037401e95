#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

namespace mirelon::platform {

// The layout rectangle of a UI object, as the UI toolkit keeps it: anchors (fractions of the
// parent rectangle), a pivot (fraction of this rectangle), and the position and size delta of
// the pivot relative to the anchors. offsetMin and offsetMax (lower-left and upper-right corner
// relative to their anchors) are derived from those and can be set directly.
class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 anchor) { _anchorMin = anchor; }
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 anchor) { _anchorMax = anchor; }
    Vector2 Pivot() const { return _pivot; }
    // Keeps the anchored position and size delta, so the rectangle moves around the new pivot.
    void SetPivot(Vector2 pivot) { _pivot = pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 position) { _anchoredPosition = position; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 sizeDelta) { _sizeDelta = sizeDelta; }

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

    template <class V> void Visit(V& v) {
        v("anchorMin", _anchorMin);
        v("anchorMax", _anchorMax);
        v("pivot", _pivot);
        v("anchoredPosition", _anchoredPosition);
        v("sizeDelta", _sizeDelta);
    }

private:
    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
};

} // namespace mirelon::platform
