/*
 * Passes a label's text through the extensions on its object and, once the result is laid out,
 * lets them draw onto it. Setting the text or changing the extensions rebuilds the shown text from
 * the text as set; the layout change raises a flag, and a later OnUpdate hands the extensions the
 * unprocessed text. UnderlineSupport removes its marks in the first step and uses their positions
 * in the second to find the laid-out characters to underline.
 */
#include "services/tracking/TextExtensions.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace mirelon::services::tracking {

namespace {

constexpr std::string_view Open = "<u>";
constexpr std::string_view Close = "</u>";

std::string WithoutFirst(std::string text, std::string_view mark) {
    if (const std::size_t at = text.find(mark); at != std::string::npos) {
        text.erase(at, mark.size());
    }
    return text;
}

// The code-point position of the first `mark` in `text`, -1 when it holds none.
int CharacterIndexOf(const std::string& text, std::string_view mark) {
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) {
        return -1;
    }
    // Counts code points, not bytes, to match the laid-out characters: in "für <u>" the mark
    // starts at byte 5 but at character 4.
    return static_cast<int>(platform::DecodeUtf8(std::string_view(text).substr(0, at)).size());
}

} // namespace

// --- ExtendableText ---

void ExtendableText::SetText(std::string text) {
    _textAsSet = std::move(text);
    Refresh();
}

void ExtendableText::Register(TextExtension& extension) {
    _extensions.push_back(platform::RefTo(extension));
    Refresh();
}

void ExtendableText::Unregister(TextExtension& extension) {
    std::erase_if(_extensions,
                  [&](const platform::SceneRef<TextExtension>& held) { return held.Get() == &extension; });
    Refresh();
}

void ExtendableText::DropGone() {
    std::erase_if(_extensions,
                  [](const platform::SceneRef<TextExtension>& held) { return held.Get() == nullptr; });
}

void ExtendableText::Refresh() {
    // The loop below dereferences each reference unchecked, so those to destroyed extensions must
    // go first.
    DropGone();
    std::string shown = _textAsSet;
    // With A registered before B, the label shows A(B(text)).
    for (auto it = _extensions.rbegin(); it != _extensions.rend(); ++it) {
        shown = (*it)->Process(shown);
    }
    // Calls the base class on purpose: the own SetText would store the processed text as the
    // original and call Refresh again without end.
    TextLabel::SetText(std::move(shown));
}

void ExtendableText::OnUpdate(float /*dt*/) {
    // The layout of a change is made in the frame's UI pass: the extensions read it a frame later.
    if (!_rebuilt) {
        return;
    }
    // Cleared before the callbacks, so a change they make to the label raises it again for a later
    // frame.
    _rebuilt = false;
    DropGone();
    // Iterates over a copy because a callback may register or unregister extensions; the check
    // below skips those destroyed meanwhile.
    const std::vector<platform::SceneRef<TextExtension>> extensions = _extensions;
    for (const platform::SceneRef<TextExtension>& extension : extensions) {
        if (TextExtension* live = extension.Get()) {
            live->OnTextRebuilt(*this, _textAsSet);
        }
    }
}

// --- TextExtension ---

void TextExtension::Awake() {
    if (auto* label = Owner().GetComponent<ExtendableText>()) {
        label->Register(*this);
    }
}

void TextExtension::OnDestroy() {
    if (auto* label = Owner().GetComponent<ExtendableText>()) {
        label->Unregister(*this);
    }
}

// --- UnderlineSupport ---

std::string UnderlineSupport::Process(const std::string& text) {
    std::string shown = text;
    for (const std::string_view mark : {Open, Close}) {
        // Searching from the start after each erase also catches the same mark formed by the join:
        // "<<u>u>" becomes "<u>", then nothing.
        for (std::size_t at = shown.find(mark); at != std::string::npos; at = shown.find(mark)) {
            shown.erase(at, mark.size());
        }
    }
    return shown;
}

void UnderlineSupport::OnTextRebuilt(ExtendableText& label, const std::string& textAsSet) {
    const platform::TextInfo& info = label.GetTextInfo();
    const int a = CharacterIndexOf(textAsSet, Open);
    // The closing mark is located with the opening one removed, as in the shown text. For
    // "<u>Privacy policy</u> " a is 0 and b is 14, the index of the space after the part.
    const int b = CharacterIndexOf(WithoutFirst(textAsSet, Open), Close);
    platform::SceneObject* underline = Owner().FindChild(UnderlineName);
    // The mark's index must lie within the count the label reports and the characters it holds.
    const int laidOut = std::min(info.characterCount, static_cast<int>(info.characters.size()));
    // A missing mark gives -1 and an empty part gives a equal to b, so neither draws a line. Since
    // b must be a laid-out character, a text ending right at the closing mark gets none either.
    const bool shown = a >= 0 && a < b && b < laidOut && !info.lines.empty();
    if (!shown) {
        if (underline != nullptr) {
            underline->SetActive(false);
        }
        return;
    }
    if (underline == nullptr) {
        underline = &Owner().Graph().CreateObject(UnderlineName, &Owner());
        underline->AddComponent<platform::RectTransform>();
        underline->AddComponent<platform::Image>();
        underline->AddComponent<platform::LayoutElement>().SetIgnoreLayout(true);
    }
    const platform::Canvas* canvas = Owner().GetComponentInParent<platform::Canvas>();
    // Without a canvas or a positive factor the scale is 1, which also avoids dividing by zero
    // below.
    const float scale = canvas != nullptr && canvas->ScaleFactor() > 0.0f ? canvas->ScaleFactor() : 1.0f;
    const float s = 1.0f / scale;
    const float h = info.lines.front().lineHeight;
    const platform::TextCharacterInfo& first = info.characters[static_cast<std::size_t>(a)];
    const platform::TextCharacterInfo& last = info.characters[static_cast<std::size_t>(b)];
    auto* rect = underline->GetComponent<platform::RectTransform>();
    const auto* labelRect = Owner().GetComponent<platform::RectTransform>();
    const platform::Vector2 pivot = labelRect != nullptr ? labelRect->Pivot() : platform::Vector2{0.5f, 0.5f};
    // With both anchors on the label's pivot, the position is an offset from that point and the
    // size delta is the line's full size.
    rect->SetAnchorMin(pivot);
    rect->SetAnchorMax(pivot);
    // With x at 10 and 110 and a scale of 2, the line is placed at 30 and is 50 wide.
    rect->SetAnchoredPosition({s * (first.x + last.x) / 2.0f, s * (first.baseline - h)});
    rect->SetSizeDelta({s * std::fabs(first.x - last.x), h / 10.0f});
    underline->GetComponent<platform::Image>()->SetColor(label.GetColor());
    underline->SetActive(true);
}

} // namespace mirelon::services::tracking
