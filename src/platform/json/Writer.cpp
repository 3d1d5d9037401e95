/*
 * Appends compact JSON to the caller's string as values arrive. Besides the text, the state is one
 * flag telling whether the next item needs a comma: keys and values pass through Separate, which
 * reads and sets it, while opening a container or writing a key clears it. The caller pairs each
 * Begin with its End and follows each key with one value.
 */
#include "platform/json/Writer.h"

#include <charconv>
#include <cmath>

namespace mirelon::platform::json {

namespace {

constexpr char Hex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    // Smallest code point that needs this length; anything lower is an overlong form, such as E0
    // 80 80, which decodes to 0.
    std::uint32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + length > s.size()) {
        return 0;
    }
    // Keeps the payload bits of the lead byte. E2 82 AC has length 3, so the mask is 0x0F and cp
    // goes 0x2, 0x82, 0x20AC.
    std::uint32_t cp = b0 & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // UTF-16 surrogates are not characters, so their encoded form is refused as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// Quotes and escapes a text; bytes that are not UTF-8 become U+FFFD so the output stays JSON.
void AppendQuoted(std::string& out, std::string_view s) {
    out += '"';
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = Utf8Length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                // Skips one byte only, so a valid character right after a broken sequence
                // survives; a sequence cut after two bytes gives two replacement marks.
                ++i;
            } else {
                out.append(s.data() + i, n);
                i += n;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += Hex[c >> 4];
                out += Hex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

// Floating numbers keep a fraction mark so they read back as floating numbers.
template <class F> void AppendFloating(std::string& out, F value) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out += text;
    // 3.0 is printed as "3" and becomes "3.0"; 1e+20 already carries a mark.
    if (text.find_first_of(".e") == std::string_view::npos) {
        out += ".0";
    }
}

} // namespace

void Writer::Separate() {
    if (_needComma) {
        _out += ',';
    }
    _needComma = true;
}

void Writer::BeginObject() {
    Separate();
    _out += '{';
    _needComma = false;
}

void Writer::EndObject() {
    _out += '}';
    // The closed object counts as a finished item, so whatever follows it in the parent needs a
    // comma.
    _needComma = true;
}

void Writer::BeginArray() {
    Separate();
    _out += '[';
    _needComma = false;
}

void Writer::EndArray() {
    _out += ']';
    _needComma = true;
}

void Writer::Key(std::string_view key) {
    Separate();
    AppendQuoted(_out, key);
    _out += ':';
    // The value belongs directly after the colon, without a comma.
    _needComma = false;
}

void Writer::Null() {
    Separate();
    _out += "null";
}

void Writer::Bool(bool value) {
    Separate();
    _out += value ? "true" : "false";
}

void Writer::Signed(std::int64_t value) {
    Separate();
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    _out.append(buffer, end);
}

void Writer::Unsigned(std::uint64_t value) {
    Separate();
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    _out.append(buffer, end);
}

void Writer::Double(double value) {
    Separate();
    AppendFloating(_out, value);
}

void Writer::Float(float value) {
    Separate();
    // Formatted as float, not widened: 0.1f gives 0.1, where a double would give
    // 0.10000000149011612.
    AppendFloating(_out, value);
}

void Writer::String(std::string_view value) {
    Separate();
    AppendQuoted(_out, value);
}

void Writer::Raw(const nlohmann::json& value) {
    Separate();
    // Indent -1 keeps the text on one line, and the replace handler substitutes invalid UTF-8
    // where the default would throw.
    _out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Writer::EnumName(std::string_view name) {
    Separate();
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    AppendQuoted(_out, lower);
}

} // namespace mirelon::platform::json
