#pragma once

#include <string>
#include <string_view>

namespace mirelon::content {

// Makes a text that others wrote (a player's name) show as plain characters in rich text: every
// "<" is wrapped on its own in a no-parse block, so no tag of the text can open or close markup,
// a "</noparse>" of its own included.
std::string EscapeRichText(std::string_view text);

} // namespace mirelon::content
