#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::ui {

// A dropdown that keeps several options selected at once, with a preview of the selection: one
// caption per selected option, or one merged caption.
class MultiSelectDropdown : public platform::Component {
public:
    struct OptionData {
        OptionData() = default;
        explicit OptionData(std::string text) : Text(std::move(text)) {}
        OptionData(std::string text, std::string image) : Text(std::move(text)), Image(std::move(image)) {}
        std::string Text;
        // Sprite name; empty for none.
        std::string Image;
    };
    using DropdownEvent = platform::Event<const std::vector<std::int32_t>&>;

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

    bool MergePreviewTexts() const { return _mergePreviewTexts; }
    void MergePreviewTexts(bool merge);
    // The preview: the merged caption, or the texts of the selected options in order.
    const std::string& MergedCaption() const { return _mergedCaption; }
    const std::vector<std::string>& PreviewTexts() const { return _previewTexts; }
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
        v("_mergePreviewTexts", _mergePreviewTexts);
        v("HideAfterSelection", HideAfterSelection);
        v("SelectAllByDefault", SelectAllByDefault);
    }

private:
    void DropStaleValues();

    std::vector<std::int32_t> _values{0};
    std::vector<OptionData> _options;
    bool _mergePreviewTexts = false;
    std::string _mergedCaption;
    std::vector<std::string> _previewTexts;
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
