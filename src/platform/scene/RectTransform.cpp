#include "platform/scene/RectTransform.h"

#include "platform/scene/SceneObject.h"

namespace mirelon::platform {

namespace {
constexpr Vector2 kOne{1.0f, 1.0f};
}

Vector2 RectTransform::OffsetMin() const {
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    const Vector2 move = offset - OffsetMin();
    _sizeDelta = _sizeDelta - move;
    _anchoredPosition = _anchoredPosition + Vector2::Scale(move, kOne - _pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, kOne - _pivot);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 move = offset - OffsetMax();
    _sizeDelta = _sizeDelta + move;
    _anchoredPosition = _anchoredPosition + Vector2::Scale(move, _pivot);
}

Vector2 RectTransform::Size() const {
    Vector2 parentSize;
    if (const SceneObject* parent = Owner().Parent()) {
        if (const auto* parentRect = parent->GetComponent<RectTransform>()) {
            parentSize = parentRect->Size();
        }
    }
    return Vector2::Scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
}

} // namespace mirelon::platform
