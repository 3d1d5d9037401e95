/*
 * Turns pointer and keyboard input into the values of UI controls, and shows those values through
 * handles, fills, captions and content positions. The Set methods share one path: bring the value
 * into range, leave if nothing changed, store it, refresh what is shown and only then notify, so a
 * listener finds the control up to date. A scroll rect and its scrollbars drive each other: the
 * bar's listener moves the content, and moved content writes back to the bar without notifying,
 * which ends the circle. Dragging moves the content at once, while the late update measures the
 * speed and later lets the content coast.
 */
#include "platform/ui/Controls.h"

#include "platform/input/Input.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace mirelon::platform {
namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The pointer's fraction along a rectangle on screen, 0 at the lower or left edge.
Vector2 FractionIn(const RectTransform& rect, Vector2 screen) {
    const UiRect r = rect.WorldRect();
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f,
            r.height > 0 ? (screen.y - r.y) / r.height : 0.0f};
}

} // namespace

void Scrollbar::SetSize(float size) {
    _size = Clamp01(size);
    UpdateHandle();
}

void Scrollbar::Set(float value, bool notify) {
    value = Clamp01(value);
    // Snaps to evenly spaced stops with both ends included: 5 steps lie 0.25 apart, so 0.3 becomes
    // round(1.2) / 4 = 0.25. A single step would divide by zero, hence the test for more than one.
    if (_numberOfSteps > 1) {
        value = std::round(value * static_cast<float>(_numberOfSteps - 1)) /
                static_cast<float>(_numberOfSteps - 1);
    }
    if (value == _value) {
        return;
    }
    _value = value;
    UpdateHandle();
    if (notify) {
        _onValueChanged.Invoke(_value);
    }
}

// Places the handle through its anchors, as fractions of its parent, so it follows when the parent
// is resized. Only the axis of the direction is changed.
void Scrollbar::UpdateHandle() {
    if (!_handleRect) {
        return;
    }
    const bool reverse =
        _direction == ScrollbarDirection::RightToLeft || _direction == ScrollbarDirection::TopToBottom;
    const bool vertical =
        _direction == ScrollbarDirection::BottomToTop || _direction == ScrollbarDirection::TopToBottom;
    // The handle travels over what its own size leaves free. Value 0.25 with size 0.2 starts it at
    // 0.2; in a reversed direction it starts at 1 - 0.2 - 0.2 = 0.6 and covers 0.6 to 0.8.
    float start = _value * (1.0f - _size);
    if (reverse) {
        start = 1.0f - _size - start;
    }
    Vector2 min = _handleRect->AnchorMin();
    Vector2 max = _handleRect->AnchorMax();
    (vertical ? min.y : min.x) = start;
    (vertical ? max.y : max.x) = start + _size;
    _handleRect->SetAnchorMin(min);
    _handleRect->SetAnchorMax(max);
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    const auto* rect = Owner().GetComponent<RectTransform>();
    if (!rect || !IsInteractable() || eventData.button != InputButton::Left) {
        return;
    }
    const Vector2 f = FractionIn(*rect, eventData.position);
    const bool vertical =
        _direction == ScrollbarDirection::BottomToTop || _direction == ScrollbarDirection::TopToBottom;
    const bool reverse =
        _direction == ScrollbarDirection::RightToLeft || _direction == ScrollbarDirection::TopToBottom;
    const float along = vertical ? f.y : f.x;
    const float free = 1.0f - _size;
    // The inverse of UpdateHandle, with the handle's middle under the pointer: at 0.5 along and
    // size 0.2 the value is (0.5 - 0.1) / 0.8 = 0.5. A handle that fills the bar has no free way,
    // so the division is skipped.
    float value = free > 0.0f ? (along - _size / 2.0f) / free : 0.0f;
    SetValue(reverse ? 1.0f - value : value);
}

void Slider::SetMinValue(float value) {
    _minValue = value;
    Set(_value, true);
}

void Slider::SetMaxValue(float value) {
    _maxValue = value;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

void Slider::Set(float value, bool notify) {
    // The ends may be given in reverse, with the minimum above the maximum, but std::clamp needs
    // them in order.
    const float low = std::min(_minValue, _maxValue);
    const float high = std::max(_minValue, _maxValue);
    value = std::clamp(value, low, high);
    if (_wholeNumbers) {
        value = std::round(value);
    }
    if (value == _value) {
        return;
    }
    _value = value;
    if (_fillRect) {
        Vector2 max = _fillRect->AnchorMax();
        max.x = NormalizedValue();
        _fillRect->SetAnchorMax(max);
    }
    if (notify) {
        _onValueChanged.Invoke(_value);
    }
}

float Slider::NormalizedValue() const {
    // Equal ends would divide by zero. Reversed ends work, as both signs cancel: from 10 to 0, the
    // value 7 gives -3 / -10 = 0.3.
    return _maxValue == _minValue ? 0.0f : Clamp01((_value - _minValue) / (_maxValue - _minValue));
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(_minValue + (_maxValue - _minValue) * Clamp01(normalized));
}

void Slider::FromPointer(const PointerEventData& eventData) {
    if (const auto* rect = Owner().GetComponent<RectTransform>()) {
        // Only the horizontal fraction counts, and SetNormalizedValue clamps it, so dragging past
        // an end holds the slider at that end.
        SetNormalizedValue(FractionIn(*rect, eventData.position).x);
    }
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // The base class handles the press first, whatever the button; a left press then moves the
    // value to the pointer without waiting for a drag.
    Selectable::OnPointerDown(eventData);
    if (IsInteractable() && eventData.button == InputButton::Left) {
        FromPointer(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable() && eventData.button == InputButton::Left) {
        FromPointer(eventData);
    }
}

void InputField::Set(std::string text, bool notify) {
    // The limit counts bytes of the UTF-8 text, not characters; zero or less means no limit.
    if (_characterLimit > 0 && static_cast<int>(text.size()) > _characterLimit) {
        text.resize(static_cast<std::size_t>(_characterLimit));
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
            text.pop_back(); // no half character at the cut
        }
        if (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80) != 0) {
            text.pop_back();
        }
    }
    if (text == _text) {
        return;
    }
    _text = std::move(text);
    ShowText();
    if (notify) {
        _onValueChanged.Invoke(_text);
    }
}

void InputField::SetContentType(InputContentType type) {
    _contentType = type;
    // The stored text stays as it is, but its display switches between plain text and stars.
    ShowText();
}

void InputField::ShowText() {
    if (_textComponent == nullptr) {
        return;
    }
    if (_contentType != InputContentType::Password) {
        _textComponent->SetText(_text);
        return;
    }
    std::string stars;
    for (const char c : _text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and get no star, so a two-byte
        // letter after a plain one shows as two stars from three bytes.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            stars.push_back('*'); // one per character, not per byte
        }
    }
    _textComponent->SetText(std::move(stars));
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !IsActiveAndEnabled()) {
        return;
    }
    _focused = true;
    Select();
}

void InputField::DeactivateInputField() {
    if (!_focused) {
        return;
    }
    // Cleared before the event, so a listener that deactivates the field again returns at the
    // check above and the end of the edit is reported once.
    _focused = false;
    _onEndEdit.Invoke(_text);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) {
        ActivateInputField();
    }
}

void InputField::OnSubmit(PointerEventData&) {
    // A field already being edited ignores this event; OnUpdate handles the Return key itself.
    if (!_focused) {
        ActivateInputField();
    }
}

void InputField::OnDeselect(PointerEventData& eventData) {
    // Losing the selection ends the edit, so the end-edit event comes before the base class
    // handles the deselection.
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnUpdate(float) {
    if (!_focused) {
        return;
    }
    Input& input = Owner().Graph().Extension<Input>();
    if (!input.InputString().empty()) {
        // Typed text is added at the end, as the field keeps no caret position. It goes through
        // Set, so the character limit holds for typing too.
        Set(_text + input.InputString(), true);
    }
    if (input.GetKeyDown(KeyCode::Backspace) && !_text.empty()) {
        std::string shorter = _text;
        do {
            shorter.pop_back();
        } while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0x80);
        if (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0) == 0xC0) {
            shorter.pop_back(); // the lead byte of the removed character
        }
        Set(std::move(shorter), true);
    }
    if (input.GetKeyDown(KeyCode::Return)) {
        // Submit is reported while the field still has the focus; the end-edit event follows from
        // the deactivation.
        _onSubmit.Invoke(_text);
        DeactivateInputField();
    }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        _options.push_back({text, {}});
    }
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    _options.clear();
    // Goes back to the first option without a value-changed event; the caption becomes empty.
    _value = 0;
    RefreshShownValue();
}

std::string Dropdown::SelectedText() const {
    // The value can lie outside the options, at the least 0 while the list is empty, and then
    // there is no text.
    return _value >= 0 && _value < static_cast<int>(_options.size())
               ? _options[static_cast<std::size_t>(_value)].text
               : std::string();
}

void Dropdown::RefreshShownValue() {
    if (_captionText) {
        _captionText->SetText(SelectedText());
    }
}

void Dropdown::Set(int value, bool notify) {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    value = _options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
    if (value == _value) {
        return;
    }
    _value = value;
    RefreshShownValue();
    if (notify) {
        _onValueChanged.Invoke(_value);
    }
}

// Builds the list afresh from the current options each time it opens, so options added while it is
// open appear at the next opening.
void Dropdown::Show() {
    if (IsExpanded() || !IsInteractable() || !IsActiveAndEnabled()) {
        return;
    }
    SceneGraph& graph = Owner().Graph();
    SceneObject& list = graph.CreateObject("Dropdown List", &Owner());
    list.AddComponent<RectTransform>();
    list.AddComponent<VerticalLayoutGroup>();
    auto& group = list.AddComponent<ToggleGroup>();
    group.SetAllowSwitchOff(true);
    for (std::size_t i = 0; i < _options.size(); ++i) {
        SceneObject& item = graph.CreateObject("Item " + std::to_string(i) + ": " + _options[i].text, &list);
        item.AddComponent<RectTransform>();
        item.AddComponent<Image>();
        auto& toggle = item.AddComponent<Toggle>();
        SceneObject& label = graph.CreateObject("Item Label", &item);
        label.AddComponent<RectTransform>();
        label.AddComponent<TextLabel>().SetText(_options[i].text);
        // The current option is marked before the listener is attached, so building the list
        // neither sets a value nor closes it.
        toggle.SetIsOnWithoutNotify(static_cast<int>(i) == _value);
        toggle.SetGroup(&group);
        const int index = static_cast<int>(i);
        // The index is captured by value because the loop is over when the listener runs. Only
        // switching on counts, since a toggle that goes off is no choice.
        toggle.OnValueChanged().AddListener([this, index](bool on) {
            if (on) {
                SetValue(index);
                Hide();
            }
        });
    }
    _list = list.Ref();
}

void Dropdown::Hide() {
    // The list may be gone already, so the reference is looked up first; it is cleared in either
    // case.
    if (SceneObject* list = _list.Get()) {
        Owner().Graph().Destroy(*list);
    }
    _list = {};
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) {
        Show();
    }
}

void Dropdown::OnSubmit(PointerEventData&) {
    Show();
}

void Dropdown::OnCancel(PointerEventData&) {
    Hide();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

// Falls back to the scroll rect's own rectangle, which can be missing too, so callers check for
// null.
RectTransform* ScrollRect::Viewport() const {
    return _viewport ? _viewport : Owner().GetComponent<RectTransform>();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* bar) {
    // The old bar must be let go before the field changes, because Connect finds the bar to
    // disconnect through that field.
    Connect(nullptr, _verticalListener, false);
    _verticalScrollbar = bar;
    Connect(bar, _verticalListener, false);
}

// A null bar disconnects the stored one, and a listener id of 0 means not connected. Connecting
// does not remove an earlier listener, so it has to follow a disconnect, or the earlier id is lost
// and that listener stays on the bar.
void ScrollRect::Connect(Scrollbar* bar, int& listener, bool horizontal) {
    Scrollbar* old = horizontal ? _horizontalScrollbar : _verticalScrollbar;
    if (!bar) {
        if (old && listener) {
            old->OnValueChanged().RemoveListener(listener);
        }
        listener = 0;
        return;
    }
    if (!IsActiveAndEnabled()) {
        return; // OnEnable connects
    }
    listener = bar->OnValueChanged().AddListener([this, horizontal](float value) {
        horizontal ? SetHorizontalNormalizedPosition(value) : SetVerticalNormalizedPosition(value);
    });
}

Vector2 ScrollRect::NormalizedPosition() const {
    const RectTransform* viewport = Viewport();
    if (!_content || !viewport) {
        return {};
    }
    const UiRect content = _content->WorldRect();
    const UiRect view = viewport->WorldRect();
    const auto axis = [](float contentMin, float contentSize, float viewMin, float viewSize) {
        // The room is how far the content can travel. Content from -100 with size 300 behind a
        // view from 0 with size 100 has room 200 and stands at (0 + 100) / 200 = 0.5. Content that
        // fits has no room and reports 0.
        const float room = contentSize - viewSize;
        return room <= 0.0f ? 0.0f : Clamp01((viewMin - contentMin) / room);
    };
    return {axis(content.x, content.width, view.x, view.width),
            axis(content.y, content.height, view.y, view.height)};
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    const RectTransform* viewport = Viewport();
    if (!_content || !viewport) {
        return;
    }
    const UiRect content = _content->WorldRect();
    const UiRect view = viewport->WorldRect();
    const float room = content.width - view.width;
    // Solves NormalizedPosition for the content's lower edge: room 200 and value 0.5 put it 100
    // before the view's edge. Content smaller than the view ignores the value and rests by its
    // pivot, as in MoveContent: 60 in 100 with pivot 0.5 starts 20 inside.
    const float wantedMin =
        room < 0.0f ? view.x - room * _content->Pivot().x : view.x - Clamp01(value) * room;
    const Vector2 p = _content->AnchoredPosition();
    _content->SetAnchoredPosition({p.x + (wantedMin - content.x), p.y});
    UpdateScrollbars();
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    const RectTransform* viewport = Viewport();
    if (!_content || !viewport) {
        return;
    }
    const UiRect content = _content->WorldRect();
    const UiRect view = viewport->WorldRect();
    const float room = content.height - view.height;
    const float wantedMin =
        room < 0.0f ? view.y - room * _content->Pivot().y : view.y - Clamp01(value) * room;
    const Vector2 p = _content->AnchoredPosition();
    _content->SetAnchoredPosition({p.x, p.y + (wantedMin - content.y)});
    UpdateScrollbars();
}

// Moves the content as far as the bounds allow and tells whether it moved at all, which
// OnLateUpdate uses to end the coasting. A locked axis still passes through the clamp, so content
// out of bounds is brought back there even with a zero delta.
bool ScrollRect::MoveContent(Vector2 delta) {
    const RectTransform* viewport = Viewport();
    if (!_content || !viewport) {
        return false;
    }
    if (!_horizontal) {
        delta.x = 0.0f;
    }
    if (!_vertical) {
        delta.y = 0.0f;
    }
    const UiRect content = _content->WorldRect();
    const UiRect view = viewport->WorldRect();
    // Keep the viewport covered: the content's edges stay outside the viewport's. Content smaller
    // than the viewport rests where its pivot puts it (a list pivoted at its top stays at the top).
    const auto clampAxis = [](float d, float contentMin, float contentSize, float viewMin, float viewSize,
                              float pivot) {
        if (contentSize < viewSize) {
            return viewMin + (viewSize - contentSize) * pivot - contentMin;
        }
        // The smallest and largest step that keep the view covered. View 0 to 100 and content -50
        // to 250 allow -150 to 50. Sorting the two guards std::clamp when the sizes are equal and
        // rounding puts low above high.
        const float low = viewMin + viewSize - contentSize - contentMin;
        const float high = viewMin - contentMin;
        return std::clamp(d, std::min(low, high), std::max(low, high));
    };
    const Vector2 pivot = _content->Pivot();
    delta = {clampAxis(delta.x, content.x, content.width, view.x, view.width, pivot.x),
             clampAxis(delta.y, content.y, content.height, view.y, view.height, pivot.y)};
    if (delta.x == 0.0f && delta.y == 0.0f) {
        return false;
    }
    _content->SetAnchoredPosition(_content->AnchoredPosition() + delta);
    UpdateScrollbars();
    _onValueChanged.Invoke(NormalizedPosition());
    return true;
}

void ScrollRect::UpdateScrollbars() {
    const RectTransform* viewport = Viewport();
    if (!_content || !viewport) {
        return;
    }
    const UiRect content = _content->WorldRect();
    const UiRect view = viewport->WorldRect();
    const Vector2 position = NormalizedPosition();
    if (_horizontalScrollbar) {
        // The handle's size is the visible share of the content: a view of 100 over content of 400
        // gives 0.25, and content that fits fills the bar.
        _horizontalScrollbar->SetSize(content.width > 0 ? Clamp01(view.width / content.width) : 1.0f);
        _horizontalScrollbar->SetValueWithoutNotify(position.x);
    }
    if (_verticalScrollbar) {
        _verticalScrollbar->SetSize(content.height > 0 ? Clamp01(view.height / content.height) : 1.0f);
        _verticalScrollbar->SetValueWithoutNotify(position.y);
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Stops coasting content ahead of OnBeginDrag, even if no drag follows.
    _velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) {
        _dragging = true;
        _velocity = {};
    }
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || eventData.button != InputButton::Left) {
        return;
    }
    MoveContent(eventData.delta);
    // Several drag events can fall into one frame, so their movement is summed here until
    // OnLateUpdate turns it into a speed.
    _dragMoved = _dragMoved + eventData.delta;
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left) {
        _dragging = false;
    }
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    Vector2 delta = eventData.scrollDelta;
    delta.y = -delta.y; // the wheel turned up shows what is above: the content moves down
    // A list that scrolls only vertically also follows a sideways wheel when that movement is the
    // stronger one; MoveContent would otherwise drop it.
    if (_vertical && !_horizontal && std::abs(delta.x) > std::abs(delta.y)) {
        delta.y = delta.x;
    }
    MoveContent(delta * _scrollSensitivity);
}

void ScrollRect::OnLateUpdate(float) {
    const float dt = Owner().Graph().Loop().UnscaledDeltaTime();
    if (_dragging) {
        // The drag's speed, for the inertia once it ends.
        if (dt > 0.0f) {
            // 12 units within 0.02 seconds make 600 a second. A frame without movement gives zero,
            // so holding the pointer still before letting go leaves nothing to coast on.
            _velocity = _dragMoved * (1.0f / dt);
        }
        _dragMoved = {};
        return;
    }
    if (!_inertia || (_velocity.x == 0.0f && _velocity.y == 0.0f) || dt <= 0.0f) {
        // A frame without elapsed time keeps the speed for the next one, but with inertia off it
        // is dropped.
        _velocity = _inertia ? _velocity : Vector2{};
        return;
    }
    if (!MoveContent(_velocity * dt)) {
        _velocity = {};
        return;
    }
    // The rate is the share of speed left after one second, whatever the frame rate: at 0.25 a
    // step of half a second leaves half, and two such steps leave a quarter.
    _velocity = _velocity * std::pow(_decelerationRate, dt);
    // The decay alone would only creep towards zero, so slow movement is cut off once both axes
    // are below one unit a second.
    if (std::abs(_velocity.x) < 1.0f && std::abs(_velocity.y) < 1.0f) {
        _velocity = {};
    }
}

void ScrollRect::OnEnable() {
    Connect(_horizontalScrollbar, _horizontalListener, true);
    Connect(_verticalScrollbar, _verticalListener, false);
}

void ScrollRect::OnDisable() {
    // Pairs with OnEnable: without the disconnect, enabling again would add a second listener to
    // the same bar.
    Connect(nullptr, _horizontalListener, true);
    Connect(nullptr, _verticalListener, false);
    // A drag cut short by disabling must not carry on, nor its speed, when the component is
    // enabled again.
    _dragging = false;
    _velocity = {};
}

} // namespace mirelon::platform
