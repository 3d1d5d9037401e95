/*
 * Scrolls the children of Content by moving one float, _position, and placing the items that fall
 * in the window. OnUpdate drives a frame: it recounts changed children, turns an outside write to
 * Position into a target, runs one of DragStep, AnimationStep or CoastStep, then places the items
 * and writes Position back. The pointer handlers just set state for the next frame. Snap picks a
 * resting place and sets _autoscroll, which hands that frame to AnimationStep. Awake has to run
 * first to find the components and count the items.
 */
#include "ui/endless/EndlessSwipeList.h"

#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace corvane::core::ui {

namespace platform = mirelon::platform;

namespace {

bool Contains(const std::vector<platform::SceneRef<platform::RectTransform>>& items,
              const platform::RectTransform* item) {
    return std::any_of(items.begin(), items.end(), [item](const auto& ref) { return ref.Get() == item; });
}

float Sign(float value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

} // namespace

// Half a page is added before the division, so the nearest page wins: with 5 items per page,
// position 2.4 gives 4.9 / 5, page 0, and 2.5 gives page 1.
std::int32_t EndlessSwipeList::Page() const {
    const float perPage = static_cast<float>(ItemsPerPage);
    const float padded = static_cast<float>(_paddedItemCount);
    if (!Endless) {
        const float clamped = std::clamp(_position + perPage * 0.5f, 0.0f, std::max(padded - 1.0f, 0.0f));
        return static_cast<std::int32_t>(std::floor(clamped / perPage));
    }
    if (_paddedItemCount == 0) {
        return 0;
    }
    // fmod keeps the sign of _position, so a list length is added before the outer one: with 10
    // padded items and 5 per page, -1 becomes 11.5, then 1.5, page 0.
    const float wrapped = std::fmod(std::fmod(_position, padded) + padded + perPage * 0.5f, padded);
    return static_cast<std::int32_t>(std::floor(wrapped / perPage));
}

std::int32_t EndlessSwipeList::Item() const {
    return static_cast<std::int32_t>(std::nearbyint(_position));
}

bool EndlessSwipeList::IsScrolling() const {
    return _dragging || std::abs(_velocity) > 0.01f || std::abs(_desiredPosition - _position) > 0.01f;
}

float EndlessSwipeList::CellWidth() const {
    return _allignment == ScrollAllignment::Horizontal ? _cellsize.x : _cellsize.y;
}

float EndlessSwipeList::CellHeight() const {
    return _allignment == ScrollAllignment::Horizontal ? _cellsize.y : _cellsize.x;
}

float EndlessSwipeList::Width() const {
    const platform::RectTransform* rect =
        _mask != nullptr ? _mask->Owner().GetComponent<platform::RectTransform>() : Content;
    if (rect == nullptr) {
        return 0.0f;
    }
    const platform::Vector2 size = rect->Size();
    return _allignment == ScrollAllignment::Horizontal ? size.x : size.y;
}

// The share of a cell by which whole cells overshoot the window: width 1100 and cell 250 leave
// 100, so (250 - 100) / 250 = 0.6. The outer fmod turns an exact fit, which comes out as 1, into
// 0.
float EndlessSwipeList::MaskDeficit() const {
    const float cell = CellWidth();
    if (AutoSize || cell <= 0.0f) {
        return 0.0f;
    }
    return std::fmod((cell - std::fmod(Width(), cell)) / cell, 1.0f);
}

// The formula takes the content padding in units of the cell size's x on either axis.
float EndlessSwipeList::EndPosition() const {
    // With 10 padded items, 5 per page, a deficit of 0.6 and no padding this gives 5.6, where the
    // last cell ends at the window's end.
    return MaskDeficit() + _contentPadding / _cellsize.x +
           static_cast<float>(_paddedItemCount - ItemsPerPage);
}

// Horizontal forward and vertical backwards give 1, the other two pairs -1. DragStep and
// UpdateElementPosition both multiply by it, which keeps the items moving with the finger.
float EndlessSwipeList::DirectionSign() const {
    const bool forwardSign =
        (_allignment == ScrollAllignment::Horizontal) == (_direction == ScrollDirection::Forward);
    return forwardSign ? 1.0f : -1.0f;
}

// The order counts: Content is needed to look for the mask, the mask for Width(), and the item
// count for UpdateSize(). With _lastItems empty, ItemsChanged hides the items until they are
// placed. A Position set earlier is dropped.
void EndlessSwipeList::Awake() {
    if (Content == nullptr) {
        Content = Owner().GetComponent<platform::RectTransform>();
    }
    if (_mask == nullptr && Content != nullptr) {
        _mask = Content->Owner().GetComponent<platform::Mask>();
    }
    if (_mask == nullptr) {
        _mask = Owner().GetComponent<platform::Mask>();
    }
    _lastWidth = Width();
    _layoutElement = Content != nullptr ? Content->Owner().GetComponent<platform::LayoutElement>() : nullptr;
    if (_layoutElement == nullptr) {
        _layoutElement = Owner().GetComponent<platform::LayoutElement>();
    }
    if (AutoSize && _mask == nullptr && _layoutElement == nullptr) {
        _mask = &Owner().AddComponent<platform::Mask>();
    }
    _items.clear();
    _lastItems.clear();
    ItemsChanged();
    _position = 0.0f;
    _desiredPosition = 0.0f;
    Position = 0.0f;
    UpdateSize();
}

// The count is taken at once. _forceUpdate stays set until UpdateElementPosition runs and, without
// AutoSize, makes OnUpdate work out ItemsPerPage again at an unchanged width.
void EndlessSwipeList::UpdateList() {
    _forceUpdate = true;
    ItemsChanged();
}

void EndlessSwipeList::ItemsChanged() {
    _items.clear();
    if (Content != nullptr) {
        for (platform::SceneObject* child : Content->Owner().Children()) {
            auto* rect = child != nullptr ? child->GetComponent<platform::RectTransform>() : nullptr;
            if (rect == nullptr) {
                continue;
            }
            _items.push_back(platform::RefTo(*rect));
            if (!Contains(_lastItems, rect)) {
                child->SetActive(false);
            }
        }
    }
    _itemCount = static_cast<std::int32_t>(_items.size());
    // When everything fits on one page, Bounded() turns wrapping off even with Endless set, as an
    // item can't stand in two slots.
    _notEnoughItems = ItemsPerPage >= _itemCount;

    const std::int32_t oldPadded = _paddedItemCount;
    std::int32_t padded = _itemCount;
    if (SnapMode == SnapMode::Page && ItemsPerPage > 0) {
        // Rounds up to whole pages, so the last page can be scrolled to its start: 12 items at 5
        // per page give 15.
        padded = (padded + ItemsPerPage - 1) / ItemsPerPage * ItemsPerPage;
    }
    _paddedItemCount = std::max(padded, ItemsPerPage);
    // Position is a share of the padded count, so it is rescaled to keep its item: 0.5 of 10
    // becomes 0.25 of 20, both item 5.
    if (oldPadded != 0 && _paddedItemCount != 0) {
        Position = Position * static_cast<float>(oldPadded) / static_cast<float>(_paddedItemCount);
    }
    _pageCount = ItemsPerPage > 0 ? (_itemCount + ItemsPerPage - 1) / ItemsPerPage : 0;
    EventChildcountChanged.Raise(*this);
}

void EndlessSwipeList::UpdateSize() {
    if (!AutoSize || (_mask == nullptr && _layoutElement == nullptr)) {
        return;
    }
    const std::int32_t shown = AutoShrink ? std::min(_itemCount, ItemsPerPage) : ItemsPerPage;
    float desired = CellWidth() * static_cast<float>(shown);
    if (AutoShrink && ItemsPerPage >= _itemCount) {
        desired += _contentPadding;
    }
    const bool horizontal = _allignment == ScrollAllignment::Horizontal;
    if (_layoutElement != nullptr) {
        if (horizontal) {
            _layoutElement->SetMinWidth(desired);
            _layoutElement->SetMinHeight(CellHeight());
        } else {
            _layoutElement->SetMinHeight(desired);
            _layoutElement->SetMinWidth(CellHeight());
        }
        return;
    }
    if (auto* rect = _mask->Owner().GetComponent<platform::RectTransform>()) {
        rect->SetSizeDelta(horizontal ? platform::Vector2{desired, CellHeight()}
                                      : platform::Vector2{CellHeight(), desired});
    }
}

void EndlessSwipeList::OnUpdate(float dt) {
    const std::int32_t oldPage = Page();
    const std::int32_t oldItem = Item();

    const std::size_t children = Content != nullptr ? Content->Owner().ChildCount() : 0;
    const bool firstMoved = !_items.empty() && Content != nullptr &&
                            (Content->Owner().Child(0) == nullptr || _items.front().Get() == nullptr ||
                             &_items.front()->Owner() != Content->Owner().Child(0));
    if (static_cast<std::int32_t>(children) != _itemCount || firstMoved) {
        ItemsChanged();
        UpdateSize();
        UpdateElementPosition();
        Snap();
    }
    if (_itemCount == 0) {
        return;
    }
    if (!AutoSize && (_forceUpdate || Width() != _lastWidth)) {
        _lastWidth = Width();
        // One more than the whole cells that fit, since the last is partly visible: width 1100 and
        // cell 250 give 5. At least 1, because ItemsPerPage is a divisor below.
        ItemsPerPage = std::max(static_cast<std::int32_t>(std::floor(_lastWidth / _cellsize.x)) + 1, 1);
    }
    const float padded = static_cast<float>(_paddedItemCount);
    // Position was last written from _desiredPosition, so a gap of more than half an item means a
    // write from elsewhere. Smaller changes, and writes made while _autoscroll is set, are
    // overwritten below.
    if (!_autoscroll && std::abs(Position * padded - _desiredPosition) > 0.5f) {
        const float end = EndPosition();
        _desiredPosition = Position * (end + static_cast<float>(ItemsPerPage));
        if (Bounded()) {
            _desiredPosition = std::clamp(_desiredPosition, 0.0f, std::max(end, 0.0f));
        }
        _autoscroll = true;
    }
    if (_dragging) {
        DragStep(dt);
    } else if (_autoscroll) {
        AnimationStep(dt);
    } else {
        CoastStep(dt);
    }
    const std::int32_t first = static_cast<std::int32_t>(std::trunc(_position));
    // True while the first visible item is the last of its page, when the page gap passes the
    // window's start. Adding ItemsPerPage covers negative positions: at 5 per page, -1 gives 4.
    _pageBreak = ((first % ItemsPerPage) + ItemsPerPage) % ItemsPerPage == ItemsPerPage - 1;
    UpdateElementPosition();
    // Taken from the target, not the current position, so the check above doesn't mistake a
    // running move for an outside write.
    Position = _desiredPosition / static_cast<float>(_paddedItemCount);
    if (Page() != oldPage) {
        EventPageChanged.Raise();
    }
    if (Item() != oldItem) {
        EventItemChanged.Raise();
    }
}

platform::Vector2 EndlessSwipeList::CanvasPoint(platform::Vector2 screen) const {
    if (const platform::SceneObject* camera = _canvasCamera.Get()) {
        if (const auto* view = camera->GetComponent<platform::Camera>()) {
            const platform::Vector3 world = view->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
            return {world.x, world.y};
        }
    }
    return screen;
}

const platform::PointerEventData* EndlessSwipeList::PressedPointer() const {
    const platform::StandaloneInputModule* module = _inputModule.Get();
    if (module == nullptr) {
        return nullptr;
    }
    const auto& pointers = module->Pointers();
    const auto it = pointers.find(_pointerId);
    return it != pointers.end() ? &it->second : nullptr;
}

// Catches a moving list: coasting and animation stop at once. If no input module is found, the
// next DragStep ends the drag again.
void EndlessSwipeList::OnPointerDown(platform::PointerEventData& eventData) {
    eventData.useDragThreshold = false;
    _canvasCamera = eventData.pressEventCamera;
    _lastPointerPosition = CanvasPoint(eventData.position);
    _pointerId = eventData.pointerId;
    _inputModule = {};
    if (platform::EventSystem* events = platform::EventSystem::Current(Owner())) {
        if (auto* module = events->Owner().GetComponent<platform::StandaloneInputModule>()) {
            _inputModule = platform::RefTo(*module);
        }
    }
    _autoscroll = false;
    _dragging = true;
    _velocity = 0.0f;
    _desiredVelocity = 0.0f;
}

void EndlessSwipeList::OnPointerUp(platform::PointerEventData&) {
    EndDrag();
}

// A release with speed hands over to CoastStep, which compares the sign of _desiredVelocity and
// needs _snapped cleared to snap later. At zero speed the list snaps right away.
void EndlessSwipeList::EndDrag() {
    _dragging = false;
    _desiredVelocity = _velocity;
    if (_velocity == 0.0f) {
        Snap();
    } else {
        _snapped = false;
    }
}

void EndlessSwipeList::DragStep(float dt) {
    const platform::PointerEventData* pointer = PressedPointer();
    if (pointer == nullptr || !pointer->eligibleForClick) {
        EndDrag();
        return;
    }
    const bool horizontal = _allignment == ScrollAllignment::Horizontal;
    const platform::Vector2 now = CanvasPoint(pointer->position);
    const platform::Vector3 scale =
        Content != nullptr ? Content->Owner().LossyScale() : platform::Vector3::One();
    const float moved = horizontal ? _lastPointerPosition.x - now.x : _lastPointerPosition.y - now.y;
    const float unit = CellWidth() * (horizontal ? scale.x : scale.y);
    float a = unit != 0.0f ? moved / unit * DirectionSign() : 0.0f;
    // At a page break one item of position covers the cell plus the page gap, so the step shrinks:
    // cell 250 and gap 50 give a factor of 0.83.
    if (_pageBreak) {
        a *= CellWidth() / (CellWidth() + _pagePadding);
    }
    const float padded = static_cast<float>(_paddedItemCount);
    const float perPage = static_cast<float>(ItemsPerPage);
    if (Bounded()) {
        // Pulling further out is damped, pulling back isn't: with EdgeDamping 0.25 at position -2,
        // the step is halved.
        if (a < 0.0f && _position < 0.0f) {
            a *= 1.0f - std::min(-_position * EdgeDamping, 1.0f);
        } else if (a > 0.0f && _position > EndPosition()) {
            const float beyond =
                MaskDeficit() + (_position - (padded - perPage)) + _contentPadding / _cellsize.x;
            a *= 1.0f - std::min(EdgeDamping * beyond, 1.0f);
        }
    }
    _position += a;
    // During a drag _desiredVelocity holds the last frame's raw speed, so _velocity averages two
    // frames: 4 and then 8 give 6.
    if (dt > 0.0f) {
        _velocity = (_desiredVelocity + a / dt) * 0.5f;
        _desiredVelocity = a / dt;
    }
    if (Bounded()) {
        _position = EdgeDamping > 10.0f
                        ? std::clamp(_position, 0.0f, padded - 1.0f)
                        : std::clamp(_position, -perPage * 0.5f, perPage * 0.5f + padded - 1.0f);
    } else {
        _position = std::fmod(_position + padded, padded);
    }
    _lastPointerPosition = now;
    _desiredPosition = _position;
}

void EndlessSwipeList::CoastStep(float dt) {
    if (std::abs(_velocity) < 0.01f) {
        if (!_snapped) {
            Snap();
        }
        return;
    }
    _velocity -= _velocity * Damping * dt;
    // A long frame can push the speed through zero; the sign test stops the list before it runs
    // backwards. With the defaults the speed limit is 0.03125 * 8 = 0.25 items per second.
    if (Sign(_velocity) != Sign(_desiredVelocity) ||
        std::abs(_velocity) <= SnapThreshold * AutoScrollVelocity) {
        _velocity = 0.0f;
        _desiredVelocity = 0.0f;
        Snap();
        return;
    }
    _position += _velocity * dt;
    const float padded = static_cast<float>(_paddedItemCount);
    if (!Bounded()) {
        _position = std::fmod(std::fmod(_position, padded) + padded, padded);
    } else if (_position < 0.0f || _position > MaskDeficit() + _pagePadding / CellWidth() +
                                                   (padded - static_cast<float>(ItemsPerPage)) +
                                                   _contentPadding / _cellsize.x) {
        Snap();
    }
    // Also replaces a target that Snap has just set. _autoscroll stays on, so AnimationStep finds
    // no distance left in the next frame and calls Snap again to get it back.
    _desiredPosition = _position;
}

// Chooses where the list should rest and starts the move there. Returns false, leaving the target
// alone, when the list may stay where it is; AnimationStep uses this to tell arrival from a new
// target.
bool EndlessSwipeList::Snap() {
    _snapped = true;
    const float p = _autoscroll ? _desiredPosition : _position;
    const float perPage = static_cast<float>(ItemsPerPage);
    const float padded = static_cast<float>(_paddedItemCount);
    const bool bounded = Bounded();
    float target = p;
    if (SnapMode == SnapMode::Page) {
        const bool onBoundary = std::fmod(std::abs(p), perPage) <= 0.01f;
        if (onBoundary && (!bounded || (_position >= 0.0f && _position <= padded - perPage))) {
            return false;
        }
        target = std::nearbyint(p / perPage) * perPage;
        if (bounded) {
            target = std::clamp(target, 0.0f, std::max(padded - perPage, 0.0f));
        }
    } else {
        float m = std::max(MaskDeficit() + _pagePadding / CellWidth() +
                               static_cast<float>(_itemCount - ItemsPerPage) + _contentPadding / _cellsize.x,
                           0.0f);
        if (SnapMode == SnapMode::Item) {
            // Rounded up to a whole item, so the last one can be shown in full: 5.6 becomes 6.
            m = std::ceil(m);
            const float fraction = std::abs(p) - std::floor(std::abs(p));
            if (fraction <= 0.01f && (!bounded || (_position >= 0.0f && _position <= m))) {
                return false;
            }
            target = std::nearbyint(p);
            if (bounded) {
                target = std::clamp(target, 0.0f, m);
            }
        } else {
            if (!bounded || (_position >= 0.0f && _position <= m)) {
                return false;
            }
            target = std::clamp(p, 0.0f, m);
        }
    }
    _desiredPosition = target;
    _autoscroll = true;
    return true;
}

void EndlessSwipeList::AnimationStep(float dt) {
    const float padded = static_cast<float>(_paddedItemCount);
    const float crawl = AutoScrollVelocity * SnapThreshold;
    float wanted = (_desiredPosition - _position) * AutoScrollVelocity;
    if (std::abs(wanted) < crawl) {
        // Close to the target Snap has the last word: if it moves the target, the speed is worked
        // out anew.
        if (Snap()) {
            wanted = (_desiredPosition - _position) * AutoScrollVelocity;
        }
        const float d = _desiredPosition - _position;
        if (wanted * d <= 0.0f || std::abs(d) < 0.01f) {
            _velocity = 0.0f;
            _desiredVelocity = 0.0f;
            _position = _desiredPosition = std::fmod(_desiredPosition + 2.0f * padded, padded);
            _autoscroll = false;
            EventAutoScrollFinished.Raise();
            return;
        }
        wanted = crawl * Sign(wanted);
    }
    _desiredVelocity = wanted;
    // Braking takes the wanted speed at once to avoid overshooting. Speeding up or turning is
    // blended per call: from rest with 16 wanted and Acceleration 0.33, the speed is 5.28, then
    // about 8.8.
    if (std::abs(wanted) < std::abs(_velocity) && Sign(wanted) == Sign(_velocity)) {
        _velocity = wanted;
    } else {
        const bool beyond = Bounded() && ((_position < 0.0f && _position < _desiredPosition) ||
                                          _position > padded - static_cast<float>(ItemsPerPage));
        const float k = beyond ? std::clamp(EdgeDamping, Acceleration, 1.0f) : Acceleration;
        _velocity = wanted * k + _velocity * (1.0f - k);
    }
    const float before = _position;
    _position += _velocity * dt;
    // A step that crosses the target lands on it. The finish event waits for the next frame, when
    // Snap has confirmed the target.
    const bool passed = (before < _desiredPosition && _position >= _desiredPosition && _velocity > 0.0f) ||
                        (before > _desiredPosition && _position <= _desiredPosition && _velocity < 0.0f);
    if (passed) {
        _position = _desiredPosition = std::fmod(_desiredPosition + 2.0f * padded, padded);
        _velocity = 0.0f;
    }
    // In an endless move both values shift by one list length, which keeps their distance: with 10
    // padded items, 10.2 heading for 12 becomes 0.2 heading for 2.
    if (_position < 0.0f && _desiredPosition < _position) {
        _position += padded;
        _desiredPosition += padded;
    } else if (_position >= padded && _desiredPosition > _position) {
        _position -= padded;
        _desiredPosition -= padded;
    }
}

void EndlessSwipeList::GotoItem(std::int32_t item) {
    std::int32_t t = 0;
    if (Bounded()) {
        t = item < 0 ? 0 : std::min(_paddedItemCount - ItemsPerPage, item);
    } else {
        t = std::min(item, 2 * _paddedItemCount);
        // Endless targets may lie up to two lengths ahead or one behind: with 10 padded items, -25
        // becomes -5. Not being Bounded() means more items than a page, so the count is above zero
        // and the loop ends.
        while (t < -_paddedItemCount) {
            t += _paddedItemCount;
        }
    }
    if (SnapMode == SnapMode::Page) {
        GotoPage(t / ItemsPerPage);
        return;
    }
    if (_itemCount == 0) {
        return; // nothing to go to, and no count to divide by
    }
    // OnUpdate ignores a new Position while _autoscroll is set, so a running move is called off
    // first.
    _autoscroll = false;
    // Divided by the item count, not the padded count: the views rely on this mapping.
    Position = static_cast<float>(t) / static_cast<float>(_itemCount);
}

void EndlessSwipeList::GotoPage(std::int32_t page) {
    if (_pageCount == 0) {
        return;
    }
    std::int32_t t = 0;
    if (Bounded()) {
        t = std::clamp(page, 0, _pageCount - 1);
    } else {
        t = std::min(page, 2 * _pageCount);
        while (t < -_pageCount) {
            t += _pageCount;
        }
    }
    Position = static_cast<float>(t) / static_cast<float>(_pageCount);
    _autoscroll = false;
}

// Position is set to match, so an earlier request is forgotten. Snap may still start a move to the
// nearest resting place.
void EndlessSwipeList::Stop() {
    _velocity = 0.0f;
    _desiredVelocity = 0.0f;
    _desiredPosition = _position;
    if (_paddedItemCount != 0) {
        Position = _position / static_cast<float>(_paddedItemCount);
    }
    Snap();
}

void EndlessSwipeList::UpdateElementPosition() {
    if (_paddedItemCount == 0 || ItemsPerPage <= 0) {
        _lastItems.clear();
        _forceUpdate = false;
        return;
    }
    // fmod and trunc both cut towards zero, so d + a equals _position for negative values too:
    // -0.3 gives d 0 and a -0.3.
    const float a = std::fmod(_position, 1.0f);
    const float w = Width();
    const std::int32_t d = static_cast<std::int32_t>(std::trunc(_position));
    const float cell = CellWidth();
    const float g = _pageBreak && _position >= 0.0f ? a : 0.0f;
    const bool horizontal = _allignment == ScrollAllignment::Horizontal;
    std::vector<platform::SceneRef<platform::RectTransform>> placed;
    for (std::int32_t i = 0; i <= ItemsPerPage; ++i) {
        if (i == ItemsPerPage && (a == 0.0f || a == 1.0f) && !_forceUpdate) {
            continue;
        }
        const std::int32_t e = d + i;
        // Endless lists wrap the index: with 10 padded items, 12 becomes 2 and -1 becomes 9.
        // Bounded ones leave the slot empty.
        const std::int32_t index =
            Bounded() ? e : ((e % _paddedItemCount) + _paddedItemCount) % _paddedItemCount;
        if (index < 0 || index >= _itemCount || _items[static_cast<std::size_t>(index)].Get() == nullptr) {
            continue;
        }
        platform::RectTransform& item = *_items[static_cast<std::size_t>(index)].Get();
        item.Owner().SetActive(true);
        // Page gaps between the first slot and this one, less the share already passed: at
        // position 4.5 with 5 per page, item 4 gets -0.5 and item 5 gets 0.5.
        const float pages = static_cast<float>(e / ItemsPerPage - d / ItemsPerPage) - g;
        // Offset from the window's middle: with width 1000, cell 250 and position 1.5, slot 0 gets
        // 125 - 500 - 125 = -500, so its centre is on the start edge.
        const float along =
            (cell * 0.5f - w * 0.5f + (static_cast<float>(i) - a) * cell + pages * _pagePadding) *
            DirectionSign();
        item.SetAnchoredPosition(horizontal ? platform::Vector2{along, 0.0f}
                                            : platform::Vector2{0.0f, along});
        placed.push_back(_items[static_cast<std::size_t>(index)]);
    }
    // Hides what left the window. An item that has moved to another parent in the meantime is left
    // alone.
    for (const auto& previous : _lastItems) {
        platform::RectTransform* item = previous.Get();
        if (item != nullptr && Content != nullptr && item->Owner().Parent() == &Content->Owner() &&
            !Contains(placed, item)) {
            item->Owner().SetActive(false);
        }
    }
    _lastItems = std::move(placed);
    _forceUpdate = false;
}

} // namespace corvane::core::ui
