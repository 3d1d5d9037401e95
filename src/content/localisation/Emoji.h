#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace mirelon::content {

// The emoji a text can name as a token "emoji:U+1F996": key "U+" and the code point in upper-case
// hex with at least four digits, value the character in UTF-8 (no variation selector).
class Emoji {
public:
    static const std::unordered_map<std::string, std::string>& Emojis();
    // UTF-8 of one code point (four bytes above U+FFFF).
    static std::string EncodeUtf8(char32_t codePoint);
};

} // namespace mirelon::content
