/*
 * Turns rich-text markup into terminal escape sequences, or strips it, and writes control
 * characters in the text visibly. RenderConsoleText works in three passes: FindTags collects the
 * recognised tags in text order, PairTags marks those that open and close properly, and the last
 * pass copies the text between paired tags through AppendEscaped. An unpaired tag is never cut
 * out, so it is copied like ordinary text. ConsoleUsesColour stands apart: it answers whether a
 * stream should get colours, which a caller can pass on as the colour flag.
 */
#include "platform/core/ConsoleText.h"

#include "platform/codec/Codec.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>
#include <vector>

namespace mirelon::platform {
namespace {

enum class TagKind { Colour, Bold, Italic, Size };

// The offsets refer to the text given to FindTags, so a tag means something only together with
// that text. paired stays false until PairTags finds a partner.
struct Tag {
    TagKind kind;
    bool closing = false;
    std::size_t begin = 0; // offsets of '<' and one past '>'
    std::size_t end = 0;
    std::string style; // SGR parameters an opening tag turns on; empty for size
    bool paired = false;
};

struct NamedColour {
    std::string_view name;
    std::array<int, 3> rgb;
};

// The colour names the rich-text markup knows.
constexpr std::array<NamedColour, 22> NamedColours{{
    {"aqua", {0, 255, 255}},    {"black", {0, 0, 0}},           {"blue", {0, 0, 255}},
    {"brown", {165, 42, 42}},   {"cyan", {0, 255, 255}},        {"darkblue", {0, 0, 160}},
    {"fuchsia", {255, 0, 255}}, {"green", {0, 128, 0}},         {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},  {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
    {"magenta", {255, 0, 255}}, {"maroon", {128, 0, 0}},        {"navy", {0, 0, 128}},
    {"olive", {128, 128, 0}},   {"orange", {255, 165, 0}},      {"purple", {128, 0, 128}},
    {"red", {255, 0, 0}},       {"silver", {192, 192, 192}},    {"teal", {0, 128, 128}},
    {"white", {255, 255, 255}},
}};

// SGR parameters for a 24-bit foreground colour, without the escape prefix and the final m: red
// gives 38;2;255;0;0.
std::string Foreground(const std::array<int, 3>& rgb) {
    return "38;2;" + std::to_string(rgb[0]) + ";" + std::to_string(rgb[1]) + ";" + std::to_string(rgb[2]);
}

// "#rrggbb", "#rrggbbaa", a colour name, either optionally in double quotes.
std::optional<std::string> ColourStyle(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        // Room for an alpha byte, which must be valid hex but is then dropped: #ff000080 gives
        // 255, 0, 0, 128 and renders as plain red.
        std::array<int, 4> bytes{};
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = codec::HexDigitValue(hex[i]);
            const int low = codec::HexDigitValue(hex[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            bytes[i / 2] = high * 16 + low;
        }
        return Foreground({bytes[0], bytes[1], bytes[2]});
    }
    for (const NamedColour& named : NamedColours) {
        if (value.size() == named.name.size()) {
            bool same = true;
            for (std::size_t i = 0; i < value.size() && same; ++i) {
                // Setting bit 0x20 lowers an ASCII letter, so Red matches red (R is 0x52, r is
                // 0x72). The names in the table must stay lower case for this to work.
                same = (value[i] | 0x20) == named.name[i];
            }
            if (same) {
                return Foreground(named.rgb);
            }
        }
    }
    return std::nullopt;
}

// A size: an optional sign, digits with an optional fraction, an optional unit.
bool IsSize(std::string_view value) {
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        ++i;
    }
    // For +1.5em the digits start at 1, the fraction at 3, and em is left as the unit. At least
    // one digit is needed on each side of a point, so .5 and 12. are refused.
    const std::size_t digits = i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
        ++i;
    }
    if (i == digits) {
        return false;
    }
    if (i < value.size() && value[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
            ++i;
        }
        if (i == fraction) {
            return false;
        }
    }
    const std::string_view unit = value.substr(i);
    return unit.empty() || unit == "%" || unit == "px" || unit == "em";
}

// Takes what stands between the angle brackets. Names match exactly, in lower case and without
// spaces. The offsets stay 0 for FindTags to fill in.
std::optional<Tag> ParseTag(std::string_view body) {
    Tag tag{};
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
        if (body == "color") {
            tag.kind = TagKind::Colour;
        } else if (body == "b") {
            tag.kind = TagKind::Bold;
        } else if (body == "i") {
            tag.kind = TagKind::Italic;
        } else if (body == "size") {
            tag.kind = TagKind::Size;
        } else {
            return std::nullopt;
        }
        return tag;
    }
    if (body == "b") {
        tag.kind = TagKind::Bold;
        tag.style = "1";
        return tag;
    }
    if (body == "i") {
        tag.kind = TagKind::Italic;
        tag.style = "3";
        return tag;
    }
    if (body.starts_with("color=")) {
        auto style = ColourStyle(body.substr(6));
        if (!style) {
            return std::nullopt;
        }
        tag.kind = TagKind::Colour;
        tag.style = std::move(*style);
        return tag;
    }
    if (body.starts_with("size=") && IsSize(body.substr(5))) {
        // The style stays empty: a size tag pairs and is stripped like the others, but has no
        // terminal sequence.
        tag.kind = TagKind::Size;
        return tag;
    }
    return std::nullopt;
}

std::vector<Tag> FindTags(std::string_view text) {
    std::vector<Tag> tags;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        const std::size_t close = text.find('>', at + 1);
        // With no '>' left, no later '<' can be closed either, so the search ends.
        if (close == std::string_view::npos) {
            break;
        }
        // A '<' inside the candidate starts the next candidate instead.
        const std::size_t nested = text.find('<', at + 1);
        // In "a < b <b>x" the first '<' is at 2, the next at 6 and the '>' at 8, so the search
        // restarts at 6 and finds the bold tag. Without another '<', nested is npos, which is
        // larger than close.
        if (nested < close) {
            at = nested;
            continue;
        }
        if (auto tag = ParseTag(text.substr(at + 1, close - at - 1))) {
            tag->begin = at;
            tag->end = close + 1;
            tags.push_back(std::move(*tag));
        }
        at = close + 1;
    }
    return tags;
}

// Pairs openings with closings, properly nested; openings left open inside a closed pair and
// closings without an opening stay text.
void PairTags(std::vector<Tag>& tags) {
    // A stack of indices into tags: the openings still waiting for a closing, innermost last.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (!tags[i].closing) {
            open.push_back(i);
            continue;
        }
        for (std::size_t depth = open.size(); depth-- > 0;) {
            if (tags[open[depth]].kind == tags[i].kind) {
                tags[open[depth]].paired = true;
                tags[i].paired = true;
                // Drops the matched opening and everything opened after it. In <b><i></b></i> the
                // closing b discards the i, so the later closing i finds no partner and both i
                // tags stay text.
                open.resize(depth);
                break;
            }
        }
    }
}

void AppendEscaped(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes from 0x80 up are not negative and do not fall under the 0x20
        // test below.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue; // a CR LF line break is a line break
        }
        if (c == '\n' || c == '\t') {
            out += static_cast<char>(c);
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", c);
            out += code;
        } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
            // C1 controls (U+0080 to U+009F): some terminals act on them as on ESC sequences.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            out += code;
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
}

// Resets everything, then reapplies the styles still open from the outermost in, so that an inner
// colour wins over an outer one. After a red part inside a blue one closes, this brings the blue
// back.
void AppendStyle(std::string& out, const std::vector<const std::string*>& active) {
    out += "\x1b[0m";
    for (const std::string* style : active) {
        if (!style->empty()) {
            out += "\x1b[" + *style + "m";
        }
    }
}

} // namespace

bool ConsoleUsesColour(ConsoleColour mode, int fileDescriptor) {
    switch (mode) {
    case ConsoleColour::Always:
        return true;
    case ConsoleColour::Never:
        return false;
    case ConsoleColour::Auto:
        break;
    }
    // An empty NO_COLOR counts as not set.
    if (const char* noColour = std::getenv("NO_COLOR"); noColour != nullptr && *noColour != '\0') {
        return false;
    }
    return ::isatty(fileDescriptor) == 1;
}

std::string RenderConsoleText(std::string_view text, bool colour) {
    std::vector<Tag> tags = FindTags(text);
    PairTags(tags);

    std::string out;
    out.reserve(text.size() + 16);
    // Points at the style strings inside tags, so that vector must not change from here on.
    std::vector<const std::string*> active;
    std::size_t at = 0;
    for (const Tag& tag : tags) {
        if (!tag.paired) {
            continue;
        }
        AppendEscaped(out, text.substr(at, tag.begin - at));
        at = tag.end;
        if (!colour) {
            continue;
        }
        if (tag.closing) {
            // Never empty here: paired tags nest properly, so the last style pushed belongs to
            // this closing tag.
            active.pop_back();
            AppendStyle(out, active);
        } else {
            active.push_back(&tag.style);
            if (!tag.style.empty()) {
                out += "\x1b[" + tag.style + "m";
            }
        }
    }
    // The rest after the last paired tag, or the whole text if there was none. Each paired opening
    // has met its closing by now, so no style runs on past the result.
    AppendEscaped(out, text.substr(at));
    return out;
}

} // namespace mirelon::platform
