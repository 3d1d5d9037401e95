#pragma once

#include "kernel/values/DateUtils.h"

#include <string>
#include <string_view>

namespace mirelon::ui {

// The short date pattern ("d") of a culture ("de-DE" gives "dd.MM.yyyy"); the United States'
// "M/d/yyyy" for a culture the table does not hold.
std::string ShortDatePattern(std::string_view cultureName);

// The date in the short pattern of the default culture of the system language (a language name,
// "German"), or of English when the language is unknown or has no culture.
std::string ShortDate(kernel::UtcTime date, std::string_view systemLanguage);

} // namespace mirelon::ui
