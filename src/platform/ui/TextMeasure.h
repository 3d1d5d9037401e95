#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mirelon::platform {

class SceneGraph;

// Vertical metrics of a font at one size, in pixels: ascent above the baseline, descent below it,
// and the distance from one line's baseline to the next.
struct FontLineMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineHeight = 0.0f;
};

// Measures text with Cairo's fonts (FreeType through fontconfig), one per scene graph
// (`graph.Extension<TextMeasure>()`); labels lay out with it and the snapshot draws with the same
// family. Metrics are taken unhinted at one reference size and scaled, so a width is exactly
// proportional to the font size and the same on every run. Kerning is not applied. When the
// family yields no glyph widths at all (no fonts installed) it falls back to half the font size a
// character, with one error line.
class TextMeasure {
public:
    explicit TextMeasure(SceneGraph& graph);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    static constexpr std::string_view DefaultFamily = "DejaVu Sans";
    const std::string& FontFamily() const { return _family; }

    // The pen's advance after the character.
    float Advance(char32_t character, float fontSize);
    float Width(std::u32string_view text, float fontSize);
    FontLineMetrics LineMetrics(float fontSize);

private:
    struct Cairo;
    void EnsureFont();

    std::string _family{DefaultFamily};
    std::unique_ptr<Cairo> _cairo;
    std::unordered_map<char32_t, float> _advances; // at the reference size
    FontLineMetrics _metrics;                      // at the reference size
    bool _fallback = false;
};

// UTF-8 to code points; a malformed sequence becomes one U+FFFD per bad byte.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(char32_t character);

} // namespace mirelon::platform
