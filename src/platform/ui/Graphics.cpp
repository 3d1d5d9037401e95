#include "platform/ui/Graphics.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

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

void TextLabel::SetText(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        _changed = true;
    }
}

void TextLabel::SetFontSize(float size) {
    if (size != _fontSize) {
        _fontSize = size;
        _changed = true;
    }
}

void TextLabel::SetFontMaterial(std::string material) {
    if (material != _fontMaterial) {
        _fontMaterial = std::move(material);
        _changed = true;
    }
}

void TextLabel::SetWordWrapping(bool wrap) {
    if (wrap != _wordWrapping) {
        _wordWrapping = wrap;
        _changed = true;
    }
}

std::string TextLabel::VisibleText() const {
    std::string visible;
    visible.reserve(_text.size());
    for (std::size_t i = 0; i < _text.size(); ++i) {
        if (_text[i] == '<') {
            const std::size_t close = _text.find('>', i);
            if (close != std::string::npos) {
                i = close; // a tag: not shown
                continue;
            }
        }
        visible.push_back(_text[i]);
    }
    return visible;
}

void TextLabel::ForceMeshUpdate() {
    const std::string visible = VisibleText();
    const auto* rect = Owner().GetComponent<RectTransform>();
    const float width = rect ? rect->Size().x : 0.0f;
    const float charWidth = std::max(1.0f, _fontSize / 2.0f);
    const int perLine = _wordWrapping && width > 0.0f ? std::max(1, static_cast<int>(width / charWidth)) : 0;

    TextInfo info;
    info.characterCount = static_cast<int>(visible.size());
    int lineStart = 0;
    int lastSpace = -1;
    const auto endLine = [&](int last, int next) {
        info.lines.push_back({lineStart, last, last - lineStart + 1});
        lineStart = next;
        lastSpace = -1;
    };
    for (int i = 0; i < info.characterCount; ++i) {
        const char c = visible[static_cast<std::size_t>(i)];
        if (c == '\n') {
            endLine(i, i + 1);
            continue;
        }
        if (c == ' ') {
            lastSpace = i;
        }
        if (perLine > 0 && i - lineStart + 1 > perLine) {
            if (lastSpace > lineStart) {
                endLine(lastSpace, lastSpace + 1);
            } else {
                endLine(i - 1, i);
            }
        }
    }
    if (lineStart < info.characterCount || info.lines.empty()) {
        endLine(info.characterCount - 1, info.characterCount);
    }
    _textInfo = std::move(info);
    _changed = false;
}

void TextLabel::ApplyChanges() {
    if (!_changed) {
        return;
    }
    OnPropertiesChanged();
    ForceMeshUpdate();
}

} // namespace mirelon::platform
