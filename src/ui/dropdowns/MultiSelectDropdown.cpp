#include "ui/dropdowns/MultiSelectDropdown.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <locale>
#include <stdexcept>

namespace mirelon::ui {
namespace {

const std::locale& UserLocale() {
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

} // namespace

void MultiSelectDropdown::Options(std::vector<OptionData> options) {
    if (_options.empty() && SelectAllByDefault) {
        _values.clear();
        for (std::size_t i = 0; i < options.size(); ++i) {
            _values.push_back(static_cast<std::int32_t>(i));
        }
    }
    _options = std::move(options);
    DropStaleValues();
    RefreshPreviewValues();
}

void MultiSelectDropdown::AddOptions(const std::vector<OptionData>& options) {
    _options.insert(_options.end(), options.begin(), options.end());
    RefreshPreviewValues();
}

void MultiSelectDropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        _options.emplace_back(text);
    }
    RefreshPreviewValues();
}

void MultiSelectDropdown::ClearOptions() {
    _options.clear();
    DropStaleValues();
    RefreshPreviewValues();
}

// A selected index past the options would read outside them in the preview and in the filters
// that use the selection.
void MultiSelectDropdown::DropStaleValues() {
    const auto count = static_cast<std::int32_t>(_options.size());
    std::erase_if(_values, [count](std::int32_t index) { return index < 0 || index >= count; });
}

void MultiSelectDropdown::Values(std::vector<std::int32_t> values) {
    if (values == _values || _options.empty()) {
        return;
    }
    _values = std::move(values);
    DropStaleValues();
    RefreshPreviewValues();
    _onValuesChanged.Raise(_values);
}

void MultiSelectDropdown::OnSelectItem(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_options.size())) {
        return;
    }
    if (const auto found = std::find(_values.begin(), _values.end(), index); found != _values.end()) {
        _values.erase(found);
    } else {
        _values.push_back(index);
    }
    std::sort(_values.begin(), _values.end());
    _onValuesChanged.Raise(_values);
    RefreshPreviewValues();
}

void MultiSelectDropdown::MergePreviewTexts(bool merge) {
    _mergePreviewTexts = merge;
    RefreshPreviewValues();
}

void MultiSelectDropdown::RefreshPreviewValues() {
    if (_options.empty()) {
        return;
    }
    _mergedCaption.clear();
    _previewTexts.clear();
    for (const std::int32_t index : _values) {
        const std::string& text = _options[static_cast<std::size_t>(index)].Text;
        if (_mergePreviewTexts) {
            _mergedCaption += (_mergedCaption.empty() ? "" : ", ") + text;
        } else {
            _previewTexts.push_back(text);
        }
    }
}

MultiSelectDropdown::FlipAxes
MultiSelectDropdown::ListFlipAxes(const std::array<platform::Vector2, 4>& listCorners,
                                  platform::Vector2 canvasMin, platform::Vector2 canvasMax) {
    FlipAxes flip;
    for (const platform::Vector2& corner : listCorners) {
        flip.Horizontal = flip.Horizontal || corner.x < canvasMin.x || corner.x > canvasMax.x;
        flip.Vertical = flip.Vertical || corner.y < canvasMin.y || corner.y > canvasMax.y;
    }
    return flip;
}

int Sorting::SortByName(const platform::SceneObject& a, const platform::SceneObject& b) {
    const auto& collate = std::use_facet<std::collate<char>>(UserLocale());
    const std::string& left = a.Name();
    const std::string& right = b.Name();
    return collate.compare(left.data(), left.data() + left.size(), right.data(), right.data() + right.size());
}

int Sorting::SortHorizontal(const platform::SceneObject& a, const platform::SceneObject& b) {
    const float ax = a.LocalPosition().x;
    const float bx = b.LocalPosition().x;
    return ax < bx ? -1 : (ax > bx ? 1 : 0);
}

int Sorting::SortVertical(const platform::SceneObject& a, const platform::SceneObject& b) {
    const float ay = a.LocalPosition().y;
    const float by = b.LocalPosition().y;
    return ay > by ? -1 : (ay < by ? 1 : 0);
}

} // namespace mirelon::ui
