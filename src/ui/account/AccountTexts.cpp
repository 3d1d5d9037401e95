/*
 * Looks up a key and escapes the result when it is only the key itself.
 */
#include "ui/account/AccountTexts.h"

#include "content/localisation/RichText.h"

namespace mirelon::ui {

std::string EscapingLoca::Get(std::string_view key) const {
    std::string text = _loca != nullptr ? _loca->Get(key) : std::string(key);
    // Without a service, text always equals key, so it is escaped.
    return text == key ? content::EscapeRichText(text) : text;
}

} // namespace mirelon::ui
