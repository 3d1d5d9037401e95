#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/IImage.h"
#include "platform/ui/UiTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {

class Canvas;
class Texture;
class RectTransform;

// Something drawn on a canvas and hit by the graphic ray caster: its rectangle is the object's
// RectTransform.
class Graphic : public Component {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // Colour changes of the selectable transitions tint the colour rather than replace it, so a
    // button keeps the colour it was given; headless, they take effect at once.
    void CrossFadeColor(Color target, float /*duration*/) { _tint = target; }
    Color Tint() const { return _tint; }
    // What is drawn: the colour times the transition's tint.
    Color DrawnColor() const {
        return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a};
    }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    const std::string& Material() const { return _material; }
    void SetMaterial(std::string material) { _material = std::move(material); }

    RectTransform* Rect() const;
    // The nearest canvas above (or on) the object.
    Canvas* GetCanvas() const;

    template <class V> void Visit(V& v) {
        v("color", _color);
        v("raycastTarget", _raycastTarget);
        v("material", _material);
    }

private:
    Color _color{1, 1, 1, 1};
    Color _tint{1, 1, 1, 1};
    bool _raycastTarget = true;
    std::string _material;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };

// The edges of a sprite, in texture pixels, that keep their size when a sliced image is drawn
// larger or smaller than the texture (nine-slice); all 0 stretches the whole texture.
struct SpriteBorder {
    float Left = 0.0f;
    float Bottom = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    bool Empty() const { return Left <= 0.0f && Bottom <= 0.0f && Right <= 0.0f && Top <= 0.0f; }
};

class Image : public Graphic, public IImage {
public:
    const std::string& Sprite() const { return _sprite; }
    void SetSprite(const std::string& spriteName) override { _sprite = spriteName; }
    // Shown instead of the sprite while set (the selectables' sprite swap); empty for none.
    const std::string& OverrideSprite() const { return _overrideSprite; }
    void SetOverrideSprite(std::string sprite) { _overrideSprite = std::move(sprite); }
    // Sprite sizes are not known headless: the rectangle keeps its size.
    void SetNativeSize() override {}
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool PreserveAspect() const { return _preserveAspect; }
    // A sprite made at run time from a whole texture (a downloaded picture), pivot in the centre,
    // with its border and its texture pixels per canvas unit (the canvas has 100 a unit); the
    // sprite name becomes the texture's name. Null clears it.
    const std::shared_ptr<const Texture>& SpriteTexture() const { return _spriteTexture; }
    void SetSpriteTexture(std::shared_ptr<const Texture> texture, SpriteBorder border = {},
                          float pixelsPerUnit = 100.0f);
    const SpriteBorder& Border() const { return _border; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }

    template <class V> void Visit(V& v) {
        Graphic::Visit(v);
        v("sprite", _sprite);
        v("type", _type);
        v("fillAmount", _fillAmount);
        v("preserveAspect", _preserveAspect);
    }

private:
    std::string _sprite;
    std::string _overrideSprite;
    std::shared_ptr<const Texture> _spriteTexture;
    SpriteBorder _border;
    float _pixelsPerUnit = 100.0f;
    ImageType _type = ImageType::Simple;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
};

// One line of a label's laid-out text. Positions are in the label rectangle's own space (the
// pivot at (0, 0), y up).
struct TextLineInfo {
    int firstCharacterIndex = 0;
    int lastCharacterIndex = -1;
    int characterCount = 0;
    float width = 0.0f; // without trailing spaces
    float lineHeight = 0.0f;
    float ascender = 0.0f; // the line's top
    float baseline = 0.0f;
};

// One shown character: its pen position on the baseline and its advance.
struct TextCharacterInfo {
    char32_t character = 0;
    int lineNumber = 0;
    float x = 0.0f;
    float xAdvance = 0.0f; // x of the next character's pen
    float baseline = 0.0f;
};

// A label's laid-out text: characters (code points) without markup, and how they break into lines.
struct TextInfo {
    int characterCount = 0;
    std::vector<TextLineInfo> lines;
    std::vector<TextCharacterInfo> characters;
    // Width of the widest line unwrapped, and height of the lines as wrapped.
    float preferredWidth = 0.0f;
    float preferredHeight = 0.0f;
};

// The rich-text label. The markup (<b>, <color="red">, <align="center">, <size=-10>) is kept as
// written and passed through; layout strips it, except inside <noparse>...</noparse>, which shows
// as typed. Subclasses see OnPropertiesChanged once a frame
// after the text or its look changed.
class TextLabel : public Graphic {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text);
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment);
    const std::string& FontMaterial() const { return _fontMaterial; }
    void SetFontMaterial(std::string material);
    const std::string& FallbackFont() const { return _fallbackFont; }
    void SetFallbackFont(std::string font) { _fallbackFont = std::move(font); }
    bool WordWrapping() const { return _wordWrapping; }
    void SetWordWrapping(bool wrap);
    // Best fit: each layout takes the largest whole size from the maximum down to the minimum at
    // which the text fits its rectangle (no word broken, every line within its width, the lines
    // within its height), the minimum when none does; FontSize() then reports the size laid out.
    // A maximum of 0 is the font size the label had when best fit was turned on.
    void SetAutoSizing(bool enabled, float minSize, float maxSize);

    // The text without markup: what layout measures and a snapshot draws.
    std::string VisibleText() const;
    // Layout as of the last ForceMeshUpdate (or the frame's UI pass), which a stale-layout check
    // compares with the text. Characters are measured with the graph's TextMeasure; lines break
    // at newlines and, with word wrapping and a rectangle of some width, before the word that would
    // overflow it (inside a word only when the word alone is wider). Lines stack down from the
    // rectangle's top, middle or bottom and sit left, centred or right, as the alignment says.
    const TextInfo& GetTextInfo() const { return _textInfo; }
    void ForceMeshUpdate();
    float PreferredWidth() const { return _textInfo.preferredWidth; }
    float PreferredHeight() const { return _textInfo.preferredHeight; }

    // What the UI pass runs: OnPropertiesChanged and a new layout when something changed, a new
    // layout alone when the rectangle was resized.
    void ApplyChanges();

    template <class V> void Visit(V& v) {
        Graphic::Visit(v);
        v("text", _text);
        v("fontSize", _fontSize);
        v("alignment", _alignment);
        v("fontMaterial", _fontMaterial);
        v("fallbackFont", _fallbackFont);
        v("wordWrapping", _wordWrapping);
        v("enableAutoSizing", _autoSizing);
        v("fontSizeMin", _fontSizeMin);
        v("fontSizeMax", _fontSizeMax);
    }

protected:
    virtual void OnPropertiesChanged() {}

private:
    // The layout at one size; fits tells whether the text fits the box at it.
    TextInfo LayOut(const std::u32string& visible, float size, const UiRect& box, bool& fits);

    std::string _text;
    float _fontSize = 36.0f;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    std::string _fontMaterial;
    std::string _fallbackFont;
    bool _wordWrapping = true;
    bool _autoSizing = false;
    float _fontSizeMin = 10.0f;
    float _fontSizeMax = 0.0f;
    bool _changed = true;
    TextInfo _textInfo;
    UiRect _layoutBox; // the rectangle the layout was made for
};

// The plain label, without markup.
class PlainText : public Graphic {
public:
    const std::string& Text() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }

    template <class V> void Visit(V& v) {
        Graphic::Visit(v);
        v("text", _text);
        v("fontSize", _fontSize);
        v("alignment", _alignment);
    }

private:
    std::string _text;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
};

// Shadow and outline effects of a graphic on the same object.
class Shadow : public Component {
public:
    Color EffectColor() const { return _effectColor; }
    void SetEffectColor(Color color) { _effectColor = color; }

    template <class V> void Visit(V& v) {
        v("effectColor", _effectColor);
        v("effectDistance", _effectDistance);
    }

private:
    Color _effectColor{0, 0, 0, 0.5f};
    Vector2 _effectDistance{1, -1};
};

class Outline : public Shadow {};

} // namespace mirelon::platform
