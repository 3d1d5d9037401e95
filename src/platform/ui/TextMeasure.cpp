/*
 * Measures text through cairo and converts between UTF-8 and UTF-32. Advance and LineMetrics first
 * call EnsureFont, which sets up a context at one reference size, or switches to plain fractions
 * of the font size when the font gives no usable measurements. Results are taken at the reference
 * size and scaled to the size asked for, with character widths cached by code point. Width adds up
 * single advances, so kerning plays no part.
 */
#include "platform/ui/TextMeasure.h"

#include "platform/core/Log.h"

#include <cairo.h>

namespace mirelon::platform {

namespace {

constexpr double kReferenceSize = 64.0;

} // namespace

// Cairo measures text only through a context, and a context needs a surface; one pixel is enough
// because nothing is drawn. The struct owns both raw pointers, so copying is deleted to prevent a
// double release.
struct TextMeasure::Cairo {
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;

    Cairo() {
        surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
        context = cairo_create(surface);
    }
    ~Cairo() {
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    Cairo(const Cairo&) = delete;
    Cairo& operator=(const Cairo&) = delete;
};

TextMeasure::TextMeasure(SceneGraph&) {}

// Defined here because destroying the owned Cairo needs its complete type.
TextMeasure::~TextMeasure() = default;

void TextMeasure::EnsureFont() {
    // Either result ends the setup, so a failing font is tried and logged only once.
    if (_cairo || _fallback) {
        return;
    }
    _cairo = std::make_unique<Cairo>();
    cairo_t* cr = _cairo->context;
    cairo_select_font_face(cr, _family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kReferenceSize);
    // Unhinted metrics scale linearly with the size, so one measurement serves every size.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    cairo_font_extents_t font{};
    cairo_font_extents(cr, &font);
    cairo_text_extents_t probe{};
    cairo_text_extents(cr, "M", &probe);
    // The negated comparisons also reject NaN, which a plain "less or equal" test would let
    // through.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS || !(probe.x_advance > 0.0) || !(font.height > 0.0)) {
        EngineLog::Error("TextMeasure: font \"" + _family +
                         "\" gives no glyph widths; text is measured at half the font size a character");
        _cairo.reset();
        _fallback = true;
        return;
    }
    _metrics = {static_cast<float>(font.ascent), static_cast<float>(font.descent),
                static_cast<float>(font.height)};
}

float TextMeasure::Advance(char32_t character, float fontSize) {
    EnsureFont();
    if (_fallback) {
        return fontSize / 2.0f;
    }
    // Cached at the reference size of 64, so one entry serves all sizes: an advance of 32 becomes
    // 8 at font size 16.
    auto it = _advances.find(character);
    if (it == _advances.end()) {
        cairo_text_extents_t extents{};
        cairo_text_extents(_cairo->context, EncodeUtf8(character).c_str(), &extents);
        it = _advances.emplace(character, static_cast<float>(extents.x_advance)).first;
    }
    return it->second * fontSize / static_cast<float>(kReferenceSize);
}

float TextMeasure::Width(std::u32string_view text, float fontSize) {
    float width = 0.0f;
    for (const char32_t c : text) {
        width += Advance(c, fontSize);
    }
    return width;
}

FontLineMetrics TextMeasure::LineMetrics(float fontSize) {
    EnsureFont();
    if (_fallback) {
        // The fallback's ascent and descent add up to its line height.
        return {fontSize * 0.8f, fontSize * 0.2f, fontSize};
    }
    const float scale = fontSize / static_cast<float>(kReferenceSize);
    return {_metrics.ascent * scale, _metrics.descent * scale, _metrics.lineHeight * scale};
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t value = 0;
        // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF. These,
        // like a stray continuation byte, leave length at 0 and are rejected below.
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            value = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            value = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            value = lead & 0x07u;
        }
        // Checked before the loop so that a sequence cut off by the end of the text is not read
        // past it.
        bool ok = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (next & 0xC0u) == 0x80u;
            // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            value = (value << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        ok = ok && !(length == 3 && value < 0x800) &&
             !(length == 4 && (value < 0x10000 || value > 0x10FFFF)) && !(value >= 0xD800 && value <= 0xDFFF);
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so a valid character right after a broken one is still
            // found. E2 82 at the end of the text gives two replacement characters.
            ++i;
            continue;
        }
        out.push_back(value);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

// Picks one to four bytes by the value's size: U+00E9 becomes C3 A9. The value is not checked, so
// callers should pass a valid code point, such as DecodeUtf8 yields.
std::string EncodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

} // namespace mirelon::platform
