/*
 * Lays out a label's marked-up text as positioned lines and characters, and keeps an image's
 * sprite name, texture and border in step. The label setters shown here only store a value and
 * raise _changed. ApplyChanges later turns that flag, or a resized rectangle, into one
 * ForceMeshUpdate. That strips the markup with VisibleText, decodes it to code points and calls
 * LayOut, once at a fixed size or repeatedly under best fit. The result is kept in _textInfo, with
 * the box it was made for in _layoutBox.
 */
#include "platform/ui/Graphics.h"

#include "platform/assets/Asset.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace mirelon::platform {

RectTransform* Graphic::Rect() const {
    return Owner().GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return Owner().GetComponentInParent<Canvas>(true);
}

void Image::SetFillAmount(float amount) {
    _fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetSpriteTexture(std::shared_ptr<const Texture> texture, SpriteBorder border,
                             float pixelsPerUnit) {
    // The name has to be read before the move on the next line, which leaves the parameter null.
    _sprite = texture != nullptr ? texture->Name() : std::string();
    _spriteTexture = std::move(texture);
    // A border describes a particular texture, so clearing the texture drops it too, whatever the
    // caller passed.
    _border = _spriteTexture != nullptr ? border : SpriteBorder{};
    // A sprite of no pixels per unit has no size: the default keeps it drawable.
    _pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
}

// Setting equal text neither marks the label nor notifies, so callers may repeat the same text
// each frame without causing a new layout.
void TextLabel::SetText(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        _changed = true;
        NoteChange();
    }
}

void TextLabel::SetFontSize(float size) {
    // Under best fit _fontSize holds the result of the last layout and is overwritten by the next,
    // so a requested size must become the maximum to have a lasting effect.
    if (_autoSizing) {
        _fontSizeMax = size;
    }
    if (size != _fontSize) {
        _fontSize = size;
        _changed = true;
        NoteChange();
    }
}

void TextLabel::SetFontMaterial(std::string material) {
    if (material != _fontMaterial) {
        _fontMaterial = std::move(material);
        _changed = true;
        NoteChange();
    }
}

void TextLabel::SetWordWrapping(bool wrap) {
    if (wrap != _wordWrapping) {
        _wordWrapping = wrap;
        _changed = true;
        NoteChange();
    }
}

// Copies the text in one pass, leaving out everything from a '<' to the next '>', whether or not
// it is a known tag. "<b>Hi</b>" gives "Hi".
std::string TextLabel::VisibleText() const {
    static constexpr std::string_view kNoParse = "<noparse>";
    static constexpr std::string_view kNoParseEnd = "</noparse>";
    const std::string_view text = _text;
    std::string visible;
    visible.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') {
            visible.push_back(text[i]);
            continue;
        }
        // A no-parse span is literal up to its end tag (or the end of the text), whatever it holds:
        // this is how a text shows characters that would otherwise read as markup.
        if (text.substr(i, kNoParse.size()) == kNoParse) {
            const std::size_t begin = i + kNoParse.size();
            const std::size_t end = text.find(kNoParseEnd, begin);
            visible.append(
                text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
            // An unclosed span has already taken the rest of the text, so nothing is left to scan.
            if (end == std::string_view::npos) {
                break;
            }
            // Stops on the end tag's last character, because the loop's own ++i then steps past
            // it.
            i = end + kNoParseEnd.size() - 1;
            continue;
        }
        const std::size_t close = text.find('>', i);
        // Without a later '>' this is no tag, so the '<' is shown: "a<b" stays "a<b".
        if (close == std::string_view::npos) {
            visible.push_back(text[i]);
            continue;
        }
        i = close; // a tag: not shown
    }
    return visible;
}

// Alignment needs a new layout although no line breaks change, since the stored character and line
// positions already include it.
void TextLabel::SetAlignment(TextAnchor alignment) {
    if (alignment != _alignment) {
        _alignment = alignment;
        _changed = true;
        NoteChange();
    }
}

void TextLabel::SetAutoSizing(bool enabled, float minSize, float maxSize) {
    _autoSizing = enabled;
    _fontSizeMin = minSize;
    _fontSizeMax = maxSize;
    _changed = true;
    NoteChange();
}

void TextLabel::ForceMeshUpdate() {
    const std::u32string visible = DecodeUtf8(VisibleText());
    const auto* rect = Owner().GetComponent<RectTransform>();
    const UiRect box = rect ? rect->GetRect() : UiRect{};
    // Remembered so that ApplyChanges can tell when the rectangle has since changed.
    _layoutBox = box;
    bool fits = true;
    if (!_autoSizing) {
        _textInfo = LayOut(visible, _fontSize, box, fits);
        _changed = false;
        return;
    }
    // Fixes the maximum once, before _fontSize is overwritten below. Otherwise each layout would
    // start from the previous shrunken result and the text could never grow back.
    if (!(_fontSizeMax > 0.0f)) {
        _fontSizeMax = _fontSize;
    }
    const float smallest = std::max(1.0f, std::min(_fontSizeMin, _fontSizeMax));
    float size = std::floor(_fontSizeMax);
    TextInfo info = LayOut(visible, size, box, fits);
    // Tries whole sizes downwards, so the first that fits is the largest. With a maximum of 36 and
    // a minimum of 10 it tries 36, 35 and so on, down to 10 at the latest.
    while (!fits && size - 1.0f >= smallest) {
        size -= 1.0f;
        info = LayOut(visible, size, box, fits);
    }
    // Reaches a fractional minimum that whole steps miss: with 10.5 the loop ends at 11, and 10.5
    // is tried last.
    if (!fits && size > smallest) {
        size = smallest;
        info = LayOut(visible, size, box, fits);
    }
    _fontSize = size;
    _textInfo = std::move(info);
    _changed = false;
}

// Works in three passes: measure each character, break the characters into lines by index, then
// place lines and characters in the box. It changes no size or flag of the label, so
// ForceMeshUpdate can call it for several sizes and keep the last result.
TextInfo TextLabel::LayOut(const std::u32string& visible, float size, const UiRect& box, bool& fits) {
    TextMeasure& measure = Owner().Graph().Extension<TextMeasure>();
    const bool wrap = _wordWrapping && box.width > 0.0f;
    const FontLineMetrics metrics = measure.LineMetrics(size);
    bool brokeWord = false;
    TextInfo info;
    info.characterCount = static_cast<int>(visible.size());
    info.characters.resize(visible.size());
    for (std::size_t i = 0; i < visible.size(); ++i) {
        info.characters[i].character = visible[i];
        // A newline stays in the character list, so indices match the visible text, but it takes
        // no width.
        info.characters[i].xAdvance = visible[i] == U'\n' ? 0.0f : measure.Advance(visible[i], size);
    }
    const auto advance = [&](int i) { return info.characters[static_cast<std::size_t>(i)].xAdvance; };

    // Break into lines; x is the pen within the current line.
    int lineStart = 0;
    // Index of the last space on the current line, or -1; endLine resets it so that a break never
    // goes back to an earlier line.
    int lastSpace = -1;
    float x = 0.0f;
    float unwrapped = 0.0f;
    float widest = 0.0f;
    const auto endLine = [&](int last, int next) {
        info.lines.push_back({lineStart, last, last - lineStart + 1});
        lineStart = next;
        lastSpace = -1;
    };
    for (int i = 0; i < info.characterCount; ++i) {
        const char32_t c = visible[static_cast<std::size_t>(i)];
        if (c == U'\n') {
            endLine(i, i + 1);
            x = 0.0f;
            widest = std::max(widest, unwrapped);
            unwrapped = 0.0f;
            continue;
        }
        unwrapped += advance(i);
        // A space never starts a new line; it hangs past the edge and is left out of the line's
        // width. Requiring i > lineStart keeps at least one character on each line, even in a box
        // narrower than a glyph.
        if (wrap && c != U' ' && i > lineStart && x + advance(i) > box.width) {
            if (lastSpace > lineStart) {
                endLine(lastSpace, lastSpace + 1);
            } else {
                brokeWord = true;
                endLine(i - 1, i);
            }
            x = 0.0f;
            // The characters after the break move to the new line, so the pen is measured again
            // from its start. With advances of 2 and a width of 10, "abc defg" overflows at 'e';
            // the line ends at the space, and 'd' puts x at 2 before 'e' is added.
            for (int k = lineStart; k < i; ++k) {
                x += advance(k);
            }
        }
        if (c == U' ') {
            lastSpace = i;
        }
        x += advance(i);
    }
    widest = std::max(widest, unwrapped);
    // Closes the last open line. Empty text gets one line with last index -1 and count 0, so it
    // still has the height of a line.
    if (lineStart < info.characterCount || info.lines.empty()) {
        endLine(info.characterCount - 1, info.characterCount);
    }

    // Place the lines and their characters.
    const auto lineCount = static_cast<float>(info.lines.size());
    const float blockHeight = lineCount * metrics.lineHeight;
    float top = box.YMax();
    if (_alignment == TextAnchor::MiddleLeft || _alignment == TextAnchor::MiddleCenter ||
        _alignment == TextAnchor::MiddleRight) {
        // With y up, box.y is the bottom edge. A block 40 high in a box 100 high starts 70 above
        // it, leaving 30 free on both sides.
        top = box.y + (box.height + blockHeight) / 2.0f;
    } else if (_alignment == TextAnchor::LowerLeft || _alignment == TextAnchor::LowerCenter ||
               _alignment == TextAnchor::LowerRight) {
        top = box.y + blockHeight;
    }
    const bool centred = _alignment == TextAnchor::UpperCenter || _alignment == TextAnchor::MiddleCenter ||
                         _alignment == TextAnchor::LowerCenter;
    const bool right = _alignment == TextAnchor::UpperRight || _alignment == TextAnchor::MiddleRight ||
                       _alignment == TextAnchor::LowerRight;
    for (std::size_t n = 0; n < info.lines.size(); ++n) {
        TextLineInfo& line = info.lines[n];
        int last = line.lastCharacterIndex;
        // Trailing spaces and the newline don't count towards the width, so they can't shift
        // centred or right-aligned text. A blank line ends with last below first and a width of 0.
        while (last >= line.firstCharacterIndex && (visible[static_cast<std::size_t>(last)] == U' ' ||
                                                    visible[static_cast<std::size_t>(last)] == U'\n')) {
            --last;
        }
        for (int k = line.firstCharacterIndex; k <= last; ++k) {
            line.width += advance(k);
        }
        line.lineHeight = metrics.lineHeight;
        line.ascender = top - static_cast<float>(n) * metrics.lineHeight;
        line.baseline = line.ascender - metrics.ascent;
        float pen = box.x;
        if (centred) {
            pen += (box.width - line.width) / 2.0f;
        } else if (right) {
            pen += box.width - line.width;
        }
        // Runs to the line's full last index, not the trimmed one, so trailing spaces also get a
        // line number and a position.
        for (int k = line.firstCharacterIndex; k <= line.lastCharacterIndex; ++k) {
            TextCharacterInfo& character = info.characters[static_cast<std::size_t>(k)];
            character.lineNumber = static_cast<int>(n);
            character.x = pen;
            character.baseline = line.baseline;
            pen += character.xAdvance;
        }
    }
    info.preferredWidth = widest;
    info.preferredHeight = blockHeight;
    // The glyphs of the last line reach the font's size below its top; the line spacing above it.
    float widestLine = 0.0f;
    for (const TextLineInfo& line : info.lines) {
        widestLine = std::max(widestLine, line.width);
    }
    // Three lines with a line height of 12 at size 10 need 2 * 12 + 10 = 34, not 36.
    const float height = (lineCount - 1.0f) * metrics.lineHeight + size;
    // A label without a rectangle has nothing to fit.
    fits = !brokeWord && (!(box.width > 0.0f) || widestLine <= box.width + 0.01f) &&
           (!(box.height > 0.0f) || height <= box.height + 0.01f);
    return info;
}

void TextLabel::ApplyChanges() {
    if (_changed) {
        // Runs before the layout, so whatever a subclass changes through the setters here is
        // already part of it.
        OnPropertiesChanged();
        ForceMeshUpdate();
        return;
    }
    // A resized rectangle breaks and places the lines anew, without a properties notice.
    const auto* rect = Owner().GetComponent<RectTransform>();
    if (rect && !(rect->GetRect() == _layoutBox)) {
        ForceMeshUpdate();
    }
}

} // namespace mirelon::platform
