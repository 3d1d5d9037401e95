#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectables.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mirelon::platform {
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class SceneGraph;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

// One entry of an open multi-select list: its caption, picture, rectangle and toggle.
class DropdownItem : public platform::Component,
                     public platform::IPointerEnterHandler,
                     public platform::ICancelHandler {
public:
    platform::TextLabel* Text() const { return _text; }
    void Text(platform::TextLabel* text) { _text = text; }
    platform::Image* Image() const { return _image; }
    void Image(platform::Image* image) { _image = image; }
    platform::RectTransform* RectTransform() const { return _rectTransform; }
    void RectTransform(platform::RectTransform* rect) { _rectTransform = rect; }
    platform::Toggle* Toggle() const { return _toggle; }
    void Toggle(platform::Toggle* toggle) { _toggle = toggle; }

    // The entry under the pointer becomes the selected object, so keys continue from there.
    void OnPointerEnter(platform::PointerEventData& eventData) override;
    // Closes the dropdown the entry belongs to.
    void OnCancel(platform::PointerEventData& eventData) override;

    template <class V> void Visit(V& v) {
        v("_text", _text);
        v("_image", _image);
        v("_rectTransform", _rectTransform);
        v("_toggle", _toggle);
    }

private:
    platform::TextLabel* _text = nullptr;
    platform::Image* _image = nullptr;
    platform::RectTransform* _rectTransform = nullptr;
    platform::Toggle* _toggle = nullptr;
};

// A dropdown that keeps several options selected at once, with a preview of the selection: one
// caption per selected option, or one merged caption. Its list is a copy of a hidden template
// (a child with a toggle is the item), opened by click or submit and closed by cancel, by the
// blocker behind it or, with HideAfterSelection, by a selection.
class MultiSelectDropdown : public platform::Selectable,
                            public platform::IPointerClickHandler,
                            public platform::ISubmitHandler,
                            public platform::ICancelHandler {
public:
    // Seconds the closed list lingers, invisible, before it is destroyed.
    static constexpr float CloseDelaySeconds = 0.15f;
    // The open list draws above the other UI.
    static constexpr int ListSortingOrder = 30000;

    struct OptionData {
        OptionData() = default;
        explicit OptionData(std::string text) : Text(std::move(text)) {}
        OptionData(std::string text, std::string image) : Text(std::move(text)), Image(std::move(image)) {}
        std::string Text;
        // Sprite name; empty for none.
        std::string Image;
    };
    using DropdownEvent = platform::Event<const std::vector<std::int32_t>&>;
    // The preview of one selected option: copies of the preview caption and picture.
    struct OptionPreviewData {
        platform::SceneRef<platform::TextLabel> CaptionText;
        platform::SceneRef<platform::Image> CaptionImage;
        void Destroy(platform::SceneGraph& graph) const;
    };

    const std::vector<OptionData>& Options() const { return _options; }
    // The first non-empty option list selects every option when SelectAllByDefault is set.
    void Options(std::vector<OptionData> options);
    void AddOptions(const std::vector<OptionData>& options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    const std::vector<std::int32_t>& Values() const { return _values; }
    // Raises OnValuesChanged only when the selection differs and there are options.
    void Values(std::vector<std::int32_t> values);
    DropdownEvent& OnValuesChanged() { return _onValuesChanged; }

    // What a click on the list entry of an option does: toggles it, keeps the selection sorted.
    void OnSelectItem(std::int32_t index);
    // The same for an entry's toggle: its place among the content's children after the item
    // template; a toggle outside the list is ignored.
    void OnSelectItem(platform::Toggle& toggle);

    platform::RectTransform* Template() const { return _template; }
    void Template(platform::RectTransform* listTemplate);
    platform::TextLabel* ItemText() const { return _itemText; }
    void ItemText(platform::TextLabel* text);
    platform::Image* ItemImage() const { return _itemImage; }
    void ItemImage(platform::Image* image);

    // Opens the list (active, interactable, closed, a valid template and a canvas above).
    void Show();
    // Closes the list: invisible at once, destroyed after CloseDelaySeconds of real time.
    void Hide();
    // The open list, or null (also while a closed one lingers).
    platform::SceneObject* List() const { return _dropdown.Get(); }
    platform::SceneObject* Blocker() const { return _blocker.Get(); }
    const std::vector<platform::SceneRef<DropdownItem>>& Items() const { return _items; }
    void AlphaFade(float start, float end, float duration);

    void OnPointerClick(platform::PointerEventData& eventData) override;
    void OnSubmit(platform::PointerEventData& eventData) override;
    void OnCancel(platform::PointerEventData& eventData) override;
    void Awake() override;
    void OnStart() override;
    void OnDisable() override;

    // The preview below the closed control: copies of PreviewItemText (and PreviewItemImage)
    // under PreviewContainer, one per selected option or one merged caption.
    platform::SceneObject* PreviewContainer() const { return _previewContainer; }
    void PreviewContainer(platform::SceneObject* container);
    platform::TextLabel* PreviewItemText() const { return _previewItemText; }
    void PreviewItemText(platform::TextLabel* text);
    platform::Image* PreviewItemImage() const { return _previewItemImage; }
    void PreviewItemImage(platform::Image* image);
    bool MergePreviewTexts() const { return _mergePreviewTexts; }
    void MergePreviewTexts(bool merge);
    // The per-option previews by option index, and the merged caption once made.
    const std::map<std::int32_t, OptionPreviewData>& Previews() const { return _previewDict; }
    platform::TextLabel* PreviewMergedText() const { return _previewMergedText.Get(); }
    void RefreshPreviewValues();

    // Whether the open list, given by its corners in the canvas's space, must open the other way
    // on an axis: a corner strictly outside the canvas rectangle there.
    struct FlipAxes {
        bool Horizontal = false;
        bool Vertical = false;
    };
    static FlipAxes ListFlipAxes(const std::array<platform::Vector2, 4>& listCorners,
                                 platform::Vector2 canvasMin, platform::Vector2 canvasMax);

    bool HideAfterSelection = false;
    bool SelectAllByDefault = false;

    template <class V> void Visit(V& v) {
        Selectable::Visit(v);
        v("m_Template", _template);
        v("_itemText", _itemText);
        v("_itemImage", _itemImage);
        v("_previewContainer", _previewContainer);
        v("_previewItemText", _previewItemText);
        v("_previewItemImage", _previewItemImage);
        v("_mergePreviewTexts", _mergePreviewTexts);
        v("HideAfterSelection", HideAfterSelection);
        v("SelectAllByDefault", SelectAllByDefault);
    }

private:
    void DropStaleValues();
    void ClearPreview();
    bool SetupTemplate();
    void AddItem(std::size_t index, DropdownItem& itemTemplate);
    platform::SceneObject& CreateBlocker(platform::Canvas& canvas);
    void FinishClose();
    platform::Routine DelayedDestroyList();

    platform::RectTransform* _template = nullptr;
    platform::TextLabel* _itemText = nullptr;
    platform::Image* _itemImage = nullptr;
    platform::SceneRef<platform::SceneObject> _dropdown;
    platform::SceneRef<platform::SceneObject> _blocker;
    std::vector<platform::SceneRef<DropdownItem>> _items;
    platform::SceneRef<platform::CanvasGroup> _canvasGroup;
    bool _validTemplate = false;
    bool _closing = false;

    std::vector<std::int32_t> _values{0};
    std::vector<OptionData> _options;
    platform::SceneObject* _previewContainer = nullptr;
    std::map<std::int32_t, OptionPreviewData> _previewDict;
    platform::TextLabel* _previewItemText = nullptr;
    platform::Image* _previewItemImage = nullptr;
    bool _mergePreviewTexts = false;
    platform::SceneRef<platform::TextLabel> _previewMergedText;
    DropdownEvent _onValuesChanged;
};

// Orders of a layout's child elements.
struct Sorting {
    // Culture-aware, by the names of the two objects (the user's locale's collation).
    static int SortByName(const platform::SceneObject& a, const platform::SceneObject& b);
    // Ascending local x.
    static int SortHorizontal(const platform::SceneObject& a, const platform::SceneObject& b);
    // Descending local y: the upper element first.
    static int SortVertical(const platform::SceneObject& a, const platform::SceneObject& b);
};

} // namespace mirelon::ui
