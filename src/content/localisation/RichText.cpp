/*
 * Copies the text one character at a time and swaps each opening angle bracket for its wrapped
 * form, so the result can outgrow the space reserved.
 */
#include "content/localisation/RichText.h"

namespace mirelon::content {

std::string EscapeRichText(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '<') {
            escaped += "<noparse><</noparse>";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace mirelon::content
