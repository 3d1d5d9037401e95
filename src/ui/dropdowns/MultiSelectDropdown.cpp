/*
 * Lets the user pick several options from a pop-up list and shows the picks as a preview on the
 * control. Opening copies a checked template, adds an entry per option, lays the entries out and
 * puts a click-catching blocker under the list. A toggled entry is mapped back to its option
 * index, which changes the selection, raises the change event and refreshes the preview. Closing
 * removes the blocker at once and the list after a short delay; until then the list reference
 * stays set and keeps a new list from opening. Selected indices must stay within the options,
 * since the preview reads by them unchecked.
 */
#include "ui/dropdowns/MultiSelectDropdown.h"

#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"

#include <algorithm>
#include <locale>
#include <stdexcept>

namespace mirelon::ui {
namespace {

// Built on first use and shared afterwards. A locale the system cannot provide throws
// runtime_error, and the classic one takes its place.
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

template <class T> T& GetOrAddComponent(platform::SceneObject& object) {
    if (T* found = object.GetComponent<T>()) {
        return *found;
    }
    return object.AddComponent<T>();
}

bool OnOrBelow(const platform::Component& component, const platform::SceneObject& item) {
    return component.Owner().IsChildOf(item);
}

// A copy of the object of a preview template in the container, and the copy's counterpart of
// the template's component. The copy takes no pointer hits, so a click on the preview reaches
// the control.
template <class T>
T* CopyIntoPreview(platform::SceneGraph& graph, const T& original, platform::SceneObject* container) {
    if (container == nullptr) {
        return nullptr;
    }
    const platform::SceneObject& copy = graph.Instantiate(original.Owner(), container);
    // An object can hold several components of the same type, so the counterpart is found by
    // position: if the original is the second on its object, the second on the copy is returned.
    const std::vector<T*> originals = original.Owner().template GetComponents<T>();
    const std::vector<T*> copies = copy.GetComponents<T>();
    for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i) {
        if (originals[i] == &original) {
            copies[i]->SetRaycastTarget(false);
            return copies[i];
        }
    }
    return nullptr;
}

void TemplateError(const std::string& problem) {
    platform::EngineLog::Error("MultiSelectDropdown: the list template is not valid: " + problem);
}

} // namespace

void DropdownItem::OnPointerEnter(platform::PointerEventData&) {
    // Hovering moves the event system's selection to the entry, so that pointer and keys share one
    // current entry.
    if (platform::EventSystem* system = platform::EventSystem::Current(Owner())) {
        system->SetSelectedGameObject(&Owner());
    }
}

void DropdownItem::OnCancel(platform::PointerEventData&) {
    if (auto* dropdown = Owner().GetComponentInParent<MultiSelectDropdown>(true)) {
        dropdown->Hide();
    }
}

void MultiSelectDropdown::Awake() {
    Selectable::Awake();
    if (_template) {
        _template->Owner().SetActive(false);
    }
}

void MultiSelectDropdown::OnStart() {
    RefreshPreviewValues();
}

// The routine that destroys a closed list stops with the control; the list goes at once then,
// else it would stay and keep the dropdown from ever opening again.
void MultiSelectDropdown::OnDisable() {
    Selectable::OnDisable();
    if (_closing) {
        FinishClose();
    }
}

// Like the setters for the item's text and image, this withdraws the earlier check, so the next
// Show validates the template again.
void MultiSelectDropdown::Template(platform::RectTransform* listTemplate) {
    _template = listTemplate;
    _validTemplate = false;
    RefreshPreviewValues();
}

void MultiSelectDropdown::ItemText(platform::TextLabel* text) {
    _itemText = text;
    _validTemplate = false;
    RefreshPreviewValues();
}

void MultiSelectDropdown::ItemImage(platform::Image* image) {
    _itemImage = image;
    _validTemplate = false;
    RefreshPreviewValues();
}

// Checks the template and equips it with the components Show relies on. The template is switched
// on for the search, and both ways out from there switch it off again.
bool MultiSelectDropdown::SetupTemplate() {
    _validTemplate = false;
    if (!_template) {
        platform::EngineLog::Error("MultiSelectDropdown: the dropdown template is not assigned; it needs a "
                                   "child with a toggle that serves as the item");
        return false;
    }
    platform::SceneObject& listTemplate = _template->Owner();
    listTemplate.SetActive(true);
    auto* toggle = listTemplate.GetComponentInChildren<platform::Toggle>();
    // A toggle on the template's root does not count: the root becomes the list, and the item has
    // to be a child that can be repeated inside it.
    if (!toggle || &toggle->Owner() == &listTemplate) {
        TemplateError("it needs a child with a toggle that serves as the item");
    } else if (!toggle->Owner().Parent() ||
               !toggle->Owner().Parent()->GetComponent<platform::RectTransform>()) {
        TemplateError("the item's parent needs a rectangle");
    } else if (_itemText && !OnOrBelow(*_itemText, toggle->Owner())) {
        TemplateError("the item text must be on the item or below it");
    } else if (_itemImage && !OnOrBelow(*_itemImage, toggle->Owner())) {
        TemplateError("the item image must be on the item or below it");
    } else {
        _validTemplate = true;
    }
    if (!_validTemplate) {
        listTemplate.SetActive(false);
        return false;
    }
    // Setup can run again on the same template after a setter call, so components from an earlier
    // run are reused rather than added twice.
    auto& item = GetOrAddComponent<DropdownItem>(toggle->Owner());
    item.Text(_itemText);
    item.Image(_itemImage);
    item.Toggle(toggle);
    item.RectTransform(toggle->Owner().GetComponent<platform::RectTransform>());
    auto& canvas = GetOrAddComponent<platform::Canvas>(listTemplate);
    // Its own sorting order lets the list be ordered apart from its parent canvas; the blocker
    // later takes the order just below.
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(ListSortingOrder);
    GetOrAddComponent<platform::GraphicRaycaster>(listTemplate);
    GetOrAddComponent<platform::CanvasGroup>(listTemplate);
    listTemplate.SetActive(false);
    return true;
}

void MultiSelectDropdown::Show() {
    // The list reference is still set while a closed list waits for its destruction, so a click in
    // that time opens nothing.
    if (!IsActiveAndEnabled() || !IsInteractable() || _dropdown.Get()) {
        return;
    }
    if (!_validTemplate && !SetupTemplate()) {
        return;
    }
    platform::Canvas* canvas = platform::Canvas::NearestCanvas(Owner());
    if (!canvas) {
        return;
    }
    platform::SceneObject& listTemplate = _template->Owner();
    listTemplate.SetActive(true);
    platform::SceneObject& list = Owner().Graph().Instantiate(listTemplate, listTemplate.Parent());
    list.SetName("Dropdown List");
    list.SetActive(true);
    // Set before the entries and the blocker are made: the blocker takes its sorting from this
    // list, and toggle events are ignored without it.
    _dropdown = list.Ref();
    _closing = false;
    auto* canvasGroup = list.GetComponent<platform::CanvasGroup>();
    _canvasGroup = canvasGroup ? platform::RefTo(*canvasGroup) : platform::SceneRef<platform::CanvasGroup>();
    auto* listRect = list.GetComponent<platform::RectTransform>();

    // The template was checked, so its copy has an item with a rectangle under a rectangle.
    auto* itemTemplate = list.GetComponentInChildren<DropdownItem>(true);
    platform::SceneObject& content = *itemTemplate->Owner().Parent();
    itemTemplate->Owner().SetActive(true);
    auto* contentRect = content.GetComponent<platform::RectTransform>();
    const platform::UiRect contentArea = contentRect->GetRect();
    const platform::UiRect itemArea = itemTemplate->RectTransform()->GetRect();
    const float itemY = itemTemplate->Owner().LocalPosition().y;
    // The offsets are the gaps the template leaves between item and content edges. With content
    // from -14 to 14, an item from -10 to 10 and a local y of 0, the lower one is -10 + 14 = 4 and
    // the upper one 10 - 14 = -4.
    const float lowerOffset = itemArea.YMin() - contentArea.YMin() + itemY;
    const float upperOffset = itemArea.YMax() - contentArea.YMax() + itemY;
    const float itemHeight = itemArea.height;

    _items.clear();
    for (std::size_t i = 0; i < _options.size(); ++i) {
        AddItem(i, *itemTemplate);
    }

    // Keys walk the entries in list order, whatever their places on screen.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        platform::Toggle* toggle = _items[i]->Toggle();
        if (!toggle) {
            continue;
        }
        // The first entry has no predecessor and the last no successor, so the keys stop at the
        // ends. The same two neighbours serve both pairs of directions.
        platform::Toggle* previous = i > 0 ? _items[i - 1]->Toggle() : nullptr;
        platform::Toggle* next = i + 1 < _items.size() ? _items[i + 1]->Toggle() : nullptr;
        toggle->SetNavigation(platform::NavigationMode::Explicit);
        toggle->SetExplicitNavigation(previous, next, previous, next);
    }

    const auto count = static_cast<float>(_items.size());
    // Entries plus both gaps: with offsets 4 and -4 and a height of 20, five entries need 4 + 100
    // + 4 = 108.
    const float contentHeight = lowerOffset + itemHeight * count - upperOffset;
    contentRect->SetSizeWithCurrentAnchors(1, contentHeight);
    if (listRect) {
        // A list taller than its content shrinks to fit: 150 against 108 leaves 42 to spare, so
        // the height becomes 108. Content taller than the list leaves the list's size alone.
        const float extraSpace = listRect->GetRect().height - contentRect->GetRect().height;
        if (extraSpace > 0.0f) {
            listRect->SetSizeWithCurrentAnchors(1, listRect->GetRect().height - extraSpace);
        }
        std::array<platform::Vector2, 4> corners{};
        const std::array<platform::Vector3, 4> world = listRect->GetWorldCorners();
        for (std::size_t c = 0; c < corners.size(); ++c) {
            // Corners are brought into the canvas's local space because its rectangle, which they
            // are compared with, is given there. This comes after the resizing, so that the final
            // size decides about flipping.
            const platform::Vector3 local = canvas->Owner().InverseTransformPoint(world[c]);
            corners[c] = {local.x, local.y};
        }
        platform::UiRect canvasArea;
        if (auto* canvasRect = canvas->Owner().GetComponent<platform::RectTransform>()) {
            canvasArea = canvasRect->GetRect();
        }
        const FlipAxes flip = ListFlipAxes(corners, canvasArea.Min(), canvasArea.Max());
        if (flip.Horizontal) {
            listRect->FlipLayoutOnAxis(0, false, false);
        }
        if (flip.Vertical) {
            listRect->FlipLayoutOnAxis(1, false, false);
        }
    }

    for (std::size_t i = 0; i < _items.size(); ++i) {
        platform::RectTransform* rect = _items[i].Get() ? _items[i]->RectTransform() : nullptr;
        if (!rect) {
            continue;
        }
        // Entries are anchored to the content's bottom edge and counted from there, so the first
        // option gets the highest slot. With three entries of height 20, lower offset 4 and pivot
        // 0.5, the first sits at 4 + 40 + 10 = 54 and the last at 4 + 0 + 10 = 14.
        rect->SetAnchorMin({rect->AnchorMin().x, 0.0f});
        rect->SetAnchorMax({rect->AnchorMax().x, 0.0f});
        const float slot = static_cast<float>(_items.size() - 1 - i);
        rect->SetAnchoredPosition(
            {rect->AnchoredPosition().x, lowerOffset + itemHeight * slot + itemHeight * rect->Pivot().y});
        rect->SetSizeWithCurrentAnchors(1, itemHeight);
    }

    AlphaFade(0.0f, 1.0f, 0.0f);
    listTemplate.SetActive(false);
    // The item template stays in the list as a hidden child. OnSelectItem subtracts one from an
    // entry's sibling position to allow for it.
    itemTemplate->Owner().SetActive(false);
    _blocker = CreateBlocker(*canvas).Ref();
}

// Adds the entry for one option; index must lie within the options. Entries have to be added in
// option order, because a click is mapped back by the entry's position.
void MultiSelectDropdown::AddItem(std::size_t index, DropdownItem& itemTemplate) {
    const OptionData& option = _options[index];
    platform::SceneObject& object =
        Owner().Graph().Instantiate(itemTemplate.Owner(), itemTemplate.Owner().Parent());
    object.SetActive(true);
    object.SetName("Item " + std::to_string(_items.size()) + (option.Text.empty() ? "" : ": " + option.Text));
    auto* item = object.GetComponent<DropdownItem>();
    if (item->Text()) {
        item->Text()->SetText(option.Text);
    }
    if (item->Image()) {
        item->Image()->SetSprite(option.Image);
        item->Image()->SetEnabled(!option.Image.empty());
    }
    if (platform::Toggle* toggle = item->Toggle()) {
        const bool selected =
            std::find(_values.begin(), _values.end(), static_cast<std::int32_t>(index)) != _values.end();
        // The state is set silently and before the listener is added, so opening the list does not
        // change the selection.
        toggle->SetIsOnWithoutNotify(selected);
        // The new state is ignored because OnSelectItem flips the index's membership itself. The
        // toggle is held as a reference that is checked when the event arrives.
        toggle->OnValueChanged().AddListener([this, ref = platform::RefTo(*toggle)](bool) {
            if (platform::Toggle* changed = ref.Get()) {
                OnSelectItem(*changed);
            }
        });
        // With several selected options, the last of them ends up with the focus, since entries
        // are added in order.
        if (selected) {
            toggle->Select();
        }
    }
    _items.push_back(platform::RefTo(*item));
}

// Covers the whole canvas one sorting step below the list, so a click beside the list lands here
// and closes it, while a click on an entry still reaches the entry.
platform::SceneObject& MultiSelectDropdown::CreateBlocker(platform::Canvas& canvas) {
    platform::SceneObject& blocker = Owner().Graph().CreateObject("Blocker", &canvas.Owner());
    auto& rect = blocker.AddComponent<platform::RectTransform>();
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& blockerCanvas = blocker.AddComponent<platform::Canvas>();
    blockerCanvas.SetOverrideSorting(true);
    const platform::Canvas* listCanvas =
        _dropdown.Get() ? _dropdown->GetComponent<platform::Canvas>() : nullptr;
    if (listCanvas) {
        blockerCanvas.SetSortingLayerName(listCanvas->SortingLayerName());
        blockerCanvas.SetSortingOrder(listCanvas->SortingOrder() - 1);
    }
    blocker.AddComponent<platform::GraphicRaycaster>();
    // Fully transparent, yet it gives the raycaster a graphic to hit.
    blocker.AddComponent<platform::Image>().SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    blocker.AddComponent<platform::Button>().OnClick().AddListener([this] { Hide(); });
    return blocker;
}

// Also works without an open list: it then clears the blocker, if there is one, and takes the
// focus back to the control.
void MultiSelectDropdown::Hide() {
    if (_dropdown.Get()) {
        AlphaFade(1.0f, 0.0f, 0.0f);
        // Marked before the routine starts, so that OnDisable can finish the job if the control is
        // switched off during the wait.
        _closing = true;
        if (IsActiveAndEnabled()) {
            StartRoutine(DelayedDestroyList());
        } else {
            FinishClose();
        }
    }
    // The blocker does not wait for the list, so the rest of the screen can be clicked again at
    // once.
    if (platform::SceneObject* blocker = _blocker.Get()) {
        Owner().Graph().Destroy(*blocker);
    }
    _blocker = {};
    Select();
}

platform::Routine MultiSelectDropdown::DelayedDestroyList() {
    // Counts real time, so a list also closes while game time stands still.
    co_await platform::WaitRealSeconds(CloseDelaySeconds);
    FinishClose();
}

// Ends the closing state and drops the references to the list; emptying _dropdown is what allows
// Show to open a new one. The entries are forgotten before their objects are destroyed.
void MultiSelectDropdown::FinishClose() {
    _closing = false;
    _items.clear();
    if (platform::SceneObject* list = _dropdown.Get()) {
        Owner().Graph().Destroy(*list);
    }
    _dropdown = {};
    _canvasGroup = {};
}

// Applies the end value at once; the start value and the duration have no influence.
void MultiSelectDropdown::AlphaFade(float, float end, float) {
    if (platform::CanvasGroup* group = _canvasGroup.Get()) {
        group->SetAlpha(end);
    }
}

void MultiSelectDropdown::OnPointerClick(platform::PointerEventData&) {
    Show();
}

void MultiSelectDropdown::OnSubmit(platform::PointerEventData&) {
    Show();
}

void MultiSelectDropdown::OnCancel(platform::PointerEventData&) {
    Hide();
}

// Handles a click on an entry. A toggle that is not inside the currently open list is ignored, as
// its position would say nothing about the options.
void MultiSelectDropdown::OnSelectItem(platform::Toggle& toggle) {
    platform::SceneObject* content = toggle.Owner().Parent();
    if (!content || !_dropdown.Get() || !content->IsChildOf(*_dropdown.Get())) {
        return;
    }
    // The hidden item template comes before the entries, so sibling position 3 means option 2.
    const auto index = static_cast<std::int32_t>(toggle.Owner().SiblingIndex()) - 1;
    if (index < 0) {
        return;
    }
    OnSelectItem(index);
    if (HideAfterSelection) {
        Hide();
    }
}

// Replaces the options without raising the change event. Selecting all by default applies when
// there were no options before: three new ones then select 0, 1 and 2. Otherwise the selection is
// kept as far as it still fits.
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

// New options go to the end, so selected indices keep their meaning and none has to be dropped.
// Selecting all by default does not apply here.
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
    // With no options left, every index is out of range, so this empties the selection; the change
    // event is not raised.
    DropStaleValues();
    RefreshPreviewValues();
}

// A selected index past the options would read outside them in the preview and in the filters
// that use the selection.
void MultiSelectDropdown::DropStaleValues() {
    const auto count = static_cast<std::int32_t>(_options.size());
    // With three options, a selection of 0, 2 and 4 becomes 0 and 2.
    std::erase_if(_values, [count](std::int32_t index) { return index < 0 || index >= count; });
}

// Replaces the selection as a whole. The same list again is ignored, so listeners are not called
// for nothing; the comparison includes the order. Without options there is nothing to select, and
// the call has no effect.
void MultiSelectDropdown::Values(std::vector<std::int32_t> values) {
    if (values == _values || _options.empty()) {
        return;
    }
    _values = std::move(values);
    DropStaleValues();
    RefreshPreviewValues();
    _onValuesChanged.Raise(_values);
}

// Flips one index: with 0 and 2 selected, 2 leaves just 0, while 1 gives 0, 1 and 2.
void MultiSelectDropdown::OnSelectItem(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(_options.size())) {
        return;
    }
    if (const auto found = std::find(_values.begin(), _values.end(), index); found != _values.end()) {
        _values.erase(found);
    } else {
        _values.push_back(index);
    }
    // Sorting makes the merged caption follow the order of the options rather than that of the
    // clicks.
    std::sort(_values.begin(), _values.end());
    _onValuesChanged.Raise(_values);
    RefreshPreviewValues();
}

void MultiSelectDropdown::MergePreviewTexts(bool merge) {
    _mergePreviewTexts = merge;
    RefreshPreviewValues();
}

void MultiSelectDropdown::PreviewContainer(platform::SceneObject* container) {
    // Must come before the container changes: recorded previews count as present, so copies left
    // in the old container would not be built again in the new one.
    ClearPreview();
    _previewContainer = container;
    RefreshPreviewValues();
}

void MultiSelectDropdown::PreviewItemText(platform::TextLabel* text) {
    _previewItemText = text;
    RefreshPreviewValues();
}

void MultiSelectDropdown::PreviewItemImage(platform::Image* image) {
    _previewItemImage = image;
    RefreshPreviewValues();
}

// Removes the copied objects, not just their components. A part that was not made, or is gone
// already, is skipped.
void MultiSelectDropdown::OptionPreviewData::Destroy(platform::SceneGraph& graph) const {
    if (platform::TextLabel* text = CaptionText.Get()) {
        graph.Destroy(text->Owner());
    }
    if (platform::Image* image = CaptionImage.Get()) {
        graph.Destroy(image->Owner());
    }
}

// Removes what either preview mode has built, the copies per option as well as the merged label.
void MultiSelectDropdown::ClearPreview() {
    for (const auto& [index, preview] : _previewDict) {
        preview.Destroy(Owner().Graph());
    }
    _previewDict.clear();
    if (platform::TextLabel* merged = _previewMergedText.Get()) {
        Owner().Graph().Destroy(merged->Owner());
    }
    _previewMergedText = {};
}

// Brings the preview in line with the selection, as one merged label or as separate copies per
// option. The indices are used unchecked, so code that shortens the options has to call
// DropStaleValues first.
void MultiSelectDropdown::RefreshPreviewValues() {
    if (_options.empty()) {
        // The selection went with the options, so nothing of it is left to show.
        ClearPreview();
        return;
    }
    const auto optionOf = [this](std::int32_t index) -> const OptionData& {
        return _options[static_cast<std::size_t>(index)];
    };
    if (_mergePreviewTexts) {
        // The per-option previews go with their entries, so that leaving the merged mode builds
        // them again.
        for (const auto& [index, preview] : _previewDict) {
            preview.Destroy(Owner().Graph());
        }
        _previewDict.clear();
        std::string caption;
        // Selecting the first and third of "Red", "Green" and "Blue" gives "Red, Blue".
        for (const std::int32_t index : _values) {
            caption += (caption.empty() ? "" : ", ") + optionOf(index).Text;
        }
        // The merged label is copied once and reused; later refreshes just change its text.
        if (_previewMergedText.Get() == nullptr && _previewItemText != nullptr) {
            if (auto* layout = _previewContainer != nullptr
                                   ? _previewContainer->GetComponent<platform::HorizontalLayoutGroup>()
                                   : nullptr) {
                layout->SetChildControlWidth(true);
            }
            if (auto* label = CopyIntoPreview(Owner().Graph(), *_previewItemText, _previewContainer)) {
                _previewMergedText = platform::RefTo(*label);
            }
        }
        if (platform::TextLabel* merged = _previewMergedText.Get()) {
            merged->SetText(caption);
        }
        return;
    }
    // Keeps what is still selected: going from 0 and 2 to 2 and 3 removes the preview of 0, leaves
    // that of 2 and builds one for 3 below.
    for (auto it = _previewDict.begin(); it != _previewDict.end();) {
        if (std::find(_values.begin(), _values.end(), it->first) == _values.end()) {
            it->second.Destroy(Owner().Graph());
            it = _previewDict.erase(it);
        } else {
            ++it;
        }
    }
    if (platform::TextLabel* merged = _previewMergedText.Get()) {
        Owner().Graph().Destroy(merged->Owner());
    }
    // Without this reset, the reference would go on naming the destroyed label.
    _previewMergedText = {};
    for (const std::int32_t index : _values) {
        if (_previewDict.contains(index)) {
            continue;
        }
        OptionPreviewData preview;
        // A picture is shown if both the list item and the preview have an image template; the
        // text follows the same rule.
        if (_itemImage != nullptr && _previewItemImage != nullptr) {
            if (auto* image = CopyIntoPreview(Owner().Graph(), *_previewItemImage, _previewContainer)) {
                image->SetSprite(optionOf(index).Image);
                preview.CaptionImage = platform::RefTo(*image);
            }
        }
        if (_itemText != nullptr && _previewItemText != nullptr) {
            if (auto* text = CopyIntoPreview(Owner().Graph(), *_previewItemText, _previewContainer)) {
                text->SetText(optionOf(index).Text);
                preview.CaptionText = platform::RefTo(*text);
            }
        }
        _previewDict.emplace(index, preview);
    }
}

// One corner outside is enough to flip that axis, and a corner exactly on the edge counts as
// inside. On a canvas reaching from -300 to 300 in height, a corner at y -340 flips the list
// vertically.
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

// Compares by the locale's collation rules instead of byte values; the result is negative, zero or
// positive, as in the two sorts below.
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

// Orders from top to bottom: y grows upwards, so an object at y 40 comes before one at 10 and
// gives -1.
int Sorting::SortVertical(const platform::SceneObject& a, const platform::SceneObject& b) {
    const float ay = a.LocalPosition().y;
    const float by = b.LocalPosition().y;
    return ay > by ? -1 : (ay < by ? 1 : 0);
}

} // namespace mirelon::ui
