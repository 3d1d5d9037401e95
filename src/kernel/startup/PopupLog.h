#pragma once

#include <string>

namespace mirelon::kernel {

class ShowPopupMessage;

// A popup request as one log line: its type, title, text and button labels. The popup manager
// writes it for every request, so a headless run shows what the player would see.
class PopupLog {
public:
    static std::string Describe(const ShowPopupMessage& message);
};

} // namespace mirelon::kernel
