#pragma once

#include "platform/core/Event.h"
#include "platform/json/EnumNames.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/EventSystem.h"

#include <cstdint>
#include <vector>

namespace mirelon::platform {
class LayoutElement;
class Mask;
class RectTransform;
} // namespace mirelon::platform

namespace corvane::core::ui {

enum class ScrollAllignment { Horizontal = 0, Vertical = 1 };
enum class ScrollDirection { Forward = 0, Backwards = 1 };
enum class SnapMode { NoSnap = 0, Item = 1, Page = 2 };

// What a list item hands its presses and drags to when they are scrolls of the list.
class IScrollable : public mirelon::platform::IPointerDownHandler,
                    public mirelon::platform::IPointerUpHandler,
                    public mirelon::platform::IDragHandler {};

// Scrolls a row or column of equally sized items (the direct children of Content), a window of
// ItemsPerPage at a time: rubber-band edges, coasting, snapping to items or pages, animation to a
// requested item or page, and optionally an endless wrap. Positions count items: 0 puts the first
// item at the window's start edge. Only the items in the window (plus one) are active.
class EndlessSwipeList : public mirelon::platform::Component, public IScrollable {
public:
    // Normalised (0..1 across the padded list); writing it makes the list animate there.
    float Position = 0.0f;
    mirelon::platform::RectTransform* Content = nullptr;
    std::int32_t ItemsPerPage = 5;
    corvane::core::ui::SnapMode SnapMode = SnapMode::NoSnap;
    bool Endless = false;
    bool AutoSize = false;
    bool AutoShrink = false;
    float Damping = 3.0f;
    float AutoScrollVelocity = 8.0f;
    float Acceleration = 0.33f;
    float SnapThreshold = 0.03125f;
    // Resistance beyond the ends; above 10 the ends are hard.
    float EdgeDamping = 0.25f;
    mirelon::platform::Event<> EventAutoScrollFinished;
    mirelon::platform::Event<> EventPageChanged;
    mirelon::platform::Event<> EventItemChanged;
    mirelon::platform::Event<EndlessSwipeList&> EventChildcountChanged;

    std::int32_t Page() const;
    // The position rounded to the nearest item, ties to even.
    std::int32_t Item() const;
    std::int32_t PageCount() const { return _pageCount > 1 ? _pageCount : 1; }
    std::int32_t ItemCount() const { return _itemCount; }
    bool IsScrolling() const;
    std::int32_t PaddedItemCount() const { return _paddedItemCount; }
    // In items, unnormalised.
    float ItemPosition() const { return _position; }
    float TargetPosition() const { return _desiredPosition; }
    float Velocity() const { return _velocity; }
    bool IsAutoScrolling() const { return _autoscroll; }
    bool IsDragging() const { return _dragging; }

    mirelon::platform::Vector2 Cellsize() const { return _cellsize; }
    float CellWidth() const;
    float CellHeight() const;
    // The window's size along the axis.
    float Width() const;
    void SetDirection(ScrollDirection direction) { _direction = direction; }

    void GotoItem(std::int32_t item);
    void GotoPage(std::int32_t page);
    void Stop();
    // Counts the items again in the next frame, and recomputes the window from the width.
    void UpdateList();

    void OnPointerDown(mirelon::platform::PointerEventData& eventData) override;
    void OnPointerUp(mirelon::platform::PointerEventData& eventData) override;
    // Movement is read from the remembered press every frame instead.
    void OnDrag(mirelon::platform::PointerEventData&) override {}

    void Awake() override;
    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) {
        v("Position", Position);
        v("Content", Content);
        v("_allignment", _allignment);
        v("_direction", _direction);
        v("_cellsize", _cellsize);
        v("_pagePadding", _pagePadding);
        v("ItemsPerPage", ItemsPerPage);
        v("SnapMode", SnapMode);
        v("Endless", Endless);
        v("AutoSize", AutoSize);
        v("AutoShrink", AutoShrink);
        v("Damping", Damping);
        v("AutoScrollVelocity", AutoScrollVelocity);
        v("Acceleration", Acceleration);
        v("SnapThreshold", SnapThreshold);
        v("EdgeDamping", EdgeDamping);
        v("_contentPadding", _contentPadding);
        v("_mask", _mask);
    }

private:
    bool Bounded() const { return !(Endless && !_notEnoughItems); }
    float MaskDeficit() const;
    float EndPosition() const;
    float DirectionSign() const;
    void ItemsChanged();
    void UpdateSize();
    void DragStep(float dt);
    void CoastStep(float dt);
    void AnimationStep(float dt);
    bool Snap();
    void EndDrag();
    void UpdateElementPosition();
    mirelon::platform::Vector2 CanvasPoint(mirelon::platform::Vector2 screen) const;
    const mirelon::platform::PointerEventData* PressedPointer() const;

    ScrollAllignment _allignment = ScrollAllignment::Horizontal;
    ScrollDirection _direction = ScrollDirection::Forward;
    mirelon::platform::Vector2 _cellsize{250.0f, 250.0f};
    float _pagePadding = 0.0f;
    std::int32_t _itemCount = 0;
    float _position = 0.0f;
    float _desiredPosition = 0.0f;
    float _velocity = 0.0f;
    float _desiredVelocity = 0.0f;
    float _contentPadding = 0.0f;
    std::int32_t _paddedItemCount = 0;
    std::int32_t _pageCount = 0;
    bool _pageBreak = false;
    float _lastWidth = 0.0f;
    mirelon::platform::Mask* _mask = nullptr;
    mirelon::platform::LayoutElement* _layoutElement = nullptr;
    std::vector<mirelon::platform::SceneRef<mirelon::platform::RectTransform>> _items;
    std::vector<mirelon::platform::SceneRef<mirelon::platform::RectTransform>> _lastItems;
    bool _autoscroll = false;
    bool _notEnoughItems = false;
    bool _dragging = false;
    bool _snapped = false;
    bool _forceUpdate = false;
    mirelon::platform::Vector2 _lastPointerPosition;
    // The press followed, looked up by pointer id every frame: the event system may drop it.
    int _pointerId = 0;
    mirelon::platform::SceneRef<mirelon::platform::StandaloneInputModule> _inputModule;
    mirelon::platform::SceneRef<mirelon::platform::SceneObject> _canvasCamera;
};

} // namespace corvane::core::ui

template <> struct mirelon::platform::json::EnumNames<corvane::core::ui::ScrollAllignment> {
    using E = corvane::core::ui::ScrollAllignment;
    static constexpr EnumMember<E> Members[] = {{E::Horizontal, "Horizontal"}, {E::Vertical, "Vertical"}};
};
template <> struct mirelon::platform::json::EnumNames<corvane::core::ui::ScrollDirection> {
    using E = corvane::core::ui::ScrollDirection;
    static constexpr EnumMember<E> Members[] = {{E::Forward, "Forward"}, {E::Backwards, "Backwards"}};
};
template <> struct mirelon::platform::json::EnumNames<corvane::core::ui::SnapMode> {
    using E = corvane::core::ui::SnapMode;
    static constexpr EnumMember<E> Members[] = {{E::NoSnap, "NoSnap"}, {E::Item, "Item"}, {E::Page, "Page"}};
};
