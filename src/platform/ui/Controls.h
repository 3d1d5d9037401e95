#pragma once

#include "platform/ui/Selectables.h"

#include <string>
#include <vector>

namespace mirelon::platform {

class RectTransform;
class TextLabel;

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value 0..1 set by dragging a handle of relative size Size along the bar.
class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler {
public:
    float Value() const { return _value; }
    // Clamped to 0..1 and rounded to the steps; listeners hear of a change.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float Size() const { return _size; }
    void SetSize(float size);
    void SetNumberOfSteps(int steps) { _numberOfSteps = steps; }
    ScrollbarDirection Direction() const { return _direction; }
    void SetDirection(ScrollbarDirection direction) { _direction = direction; }
    RectTransform* HandleRect() const { return _handleRect; }
    UiEvent<float>& OnValueChanged() { return _onValueChanged; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    template <class V> void Visit(V& v) {
        Selectable::Visit(v);
        v("value", _value);
        v("size", _size);
        v("numberOfSteps", _numberOfSteps);
        v("direction", _direction);
        v("handleRect", _handleRect);
    }

private:
    void Set(float value, bool notify);
    void UpdateHandle();

    float _value = 0.0f;
    float _size = 0.2f;
    int _numberOfSteps = 0;
    ScrollbarDirection _direction = ScrollbarDirection::LeftToRight;
    RectTransform* _handleRect = nullptr;
    UiEvent<float> _onValueChanged;
};

// A value between a minimum and a maximum, set by pressing or dragging along the slider.
class Slider : public Selectable, public IDragHandler {
public:
    float MinValue() const { return _minValue; }
    void SetMinValue(float value);
    float MaxValue() const { return _maxValue; }
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);
    float Value() const { return _value; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    UiEvent<float>& OnValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    template <class V> void Visit(V& v) {
        Selectable::Visit(v);
        v("minValue", _minValue);
        v("maxValue", _maxValue);
        v("wholeNumbers", _wholeNumbers);
        v("value", _value);
        v("fillRect", _fillRect);
    }

private:
    void Set(float value, bool notify);
    void FromPointer(const PointerEventData& eventData);

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    RectTransform* _fillRect = nullptr;
    UiEvent<float> _onValueChanged;
};

// What a text field holds: a password field shows a star for each character it holds, and what is
// typed into it is not logged.
enum class InputContentType { Standard, Password };

// A text field: focused by a click, it takes the typed text of the input each frame; Return
// submits and ends the edit, Backspace removes the last character.
class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
    // 0: no limit (in characters).
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit) { _characterLimit = limit; }
    bool IsFocused() const { return _focused; }
    InputContentType ContentType() const { return _contentType; }
    void SetContentType(InputContentType type);
    void ActivateInputField();
    void DeactivateInputField();
    TextLabel* TextComponent() const { return _textComponent; }
    void SetTextComponent(TextLabel* label) { _textComponent = label; }
    UiEvent<const std::string&>& OnValueChanged() { return _onValueChanged; }
    UiEvent<const std::string&>& OnEndEdit() { return _onEndEdit; }
    UiEvent<const std::string&>& OnSubmitText() { return _onSubmit; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(PointerEventData& eventData) override;
    void OnDeselect(PointerEventData& eventData) override;
    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) {
        Selectable::Visit(v);
        v("text", _text);
        v("characterLimit", _characterLimit);
        v("contentType", _contentType);
        v("textComponent", _textComponent);
    }

private:
    void Set(std::string text, bool notify);
    void ShowText();

    std::string _text;
    int _characterLimit = 0;
    InputContentType _contentType = InputContentType::Standard;
    bool _focused = false;
    TextLabel* _textComponent = nullptr;
    UiEvent<const std::string&> _onValueChanged;
    UiEvent<const std::string&> _onEndEdit;
    UiEvent<const std::string&> _onSubmit;
};

struct DropdownOption {
    std::string text;
    std::string image;

    template <class V> void Visit(V& v) {
        v("text", text);
        v("image", image);
    }
};

// A list of options of which one is chosen; the caption shows it. A click opens the list as a
// child "Dropdown List" with one toggle per option ("Item i: text"); picking one closes it.
class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
public:
    const std::vector<DropdownOption>& Options() const { return _options; }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    int Value() const { return _value; }
    // Clamped to the options; listeners hear of a change.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    // The text of the chosen option; empty without options.
    std::string SelectedText() const;
    TextLabel* CaptionText() const { return _captionText; }
    void SetCaptionText(TextLabel* label) { _captionText = label; }
    void RefreshShownValue();
    UiEvent<int>& OnValueChanged() { return _onValueChanged; }

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(_list); }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(PointerEventData& eventData) override;
    void OnCancel(PointerEventData& eventData) override;
    void OnEnable() override;

    template <class V> void Visit(V& v) {
        Selectable::Visit(v);
        v("options", _options);
        v("value", _value);
        v("captionText", _captionText);
    }

private:
    void Set(int value, bool notify);

    std::vector<DropdownOption> _options;
    int _value = 0;
    TextLabel* _captionText = nullptr;
    SceneRef<SceneObject> _list;
    UiEvent<int> _onValueChanged;
};

// Moves its content rectangle inside the viewport by dragging and by the scroll wheel, kept
// within the content's bounds, with inertia after a drag.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    RectTransform* Content() const { return _content; }
    void SetContent(RectTransform* content) { _content = content; }
    // The object's own rectangle when unset.
    RectTransform* Viewport() const;
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    bool Vertical() const { return _vertical; }
    float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float sensitivity) { _scrollSensitivity = sensitivity; }
    bool Inertia() const { return _inertia; }
    Vector2 Velocity() const { return _velocity; }
    void SetVelocity(Vector2 velocity) { _velocity = velocity; }
    void SetVerticalScrollbar(Scrollbar* bar);
    UiEvent<Vector2>& OnValueChanged() { return _onValueChanged; }

    // 0 at the left or bottom, 1 at the right or top; 0 when the content fits.
    Vector2 NormalizedPosition() const;
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnLateUpdate(float dt) override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V> void Visit(V& v) {
        v("content", _content);
        v("viewport", _viewport);
        v("horizontal", _horizontal);
        v("vertical", _vertical);
        v("scrollSensitivity", _scrollSensitivity);
        v("inertia", _inertia);
        v("decelerationRate", _decelerationRate);
        v("horizontalScrollbar", _horizontalScrollbar);
        v("verticalScrollbar", _verticalScrollbar);
    }

private:
    // Moves the content by delta on the enabled axes, clamped; true when it moved.
    bool MoveContent(Vector2 delta);
    void UpdateScrollbars();
    void Connect(Scrollbar* bar, int& listener, bool horizontal);

    RectTransform* _content = nullptr;
    RectTransform* _viewport = nullptr;
    bool _horizontal = true;
    bool _vertical = true;
    float _scrollSensitivity = 1.0f;
    bool _inertia = true;
    float _decelerationRate = 0.135f;
    Scrollbar* _horizontalScrollbar = nullptr;
    Scrollbar* _verticalScrollbar = nullptr;
    int _horizontalListener = 0;
    int _verticalListener = 0;
    bool _dragging = false;
    Vector2 _velocity;
    Vector2 _dragMoved;
    UiEvent<Vector2> _onValueChanged;
};

} // namespace mirelon::platform
