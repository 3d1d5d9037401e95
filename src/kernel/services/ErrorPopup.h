#pragma once

#include "kernel/messages/MessageSender.h"

#include <string>
#include <string_view>

namespace mirelon::kernel {

// Publishes the error popup ("ErrorNotification") on the locator's bus: localised title and
// description with the detail in its "$error$" token (built-in English texts where the
// localisation has none) and one "Reload" button that restarts the game. Does nothing before the
// bus exists.
void PublishErrorPopup(const MessageSender& sender, std::string_view detail,
                       std::string_view builtInDescription);

// The error popup for an action the game refused (its data is missing or wrong): the reason in
// its text and one "OK" button that only closes it, for the game goes on.
void PublishRefusalPopup(const MessageSender& sender, std::string_view reason);

inline constexpr std::string_view LogErrorDescription = "An error occurred. Please reload the game.";
inline constexpr std::string_view ReportedErrorDescription =
    "An error occurred. Please close the game and restart it.\nFeel free to let us know what you were doing "
    "when the "
    "error occurred. Context always helps!";

} // namespace mirelon::kernel
