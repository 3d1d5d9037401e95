#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/NotificationConfig.h"

#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::social {

// A standard guild popup: title and text keys, an image, the given buttons, standard priority,
// animated, the text as its one extra line.
void ShowGuildPopup(kernel::IMessageBus& bus, const kernel::MessageSender& sender, const std::string& title,
                    const std::string& text, const std::string& image,
                    std::vector<kernel::NotificationButton> buttons);

// The same with one button that only closes it.
void ShowGuildNotice(kernel::IMessageBus& bus, const kernel::MessageSender& sender, const std::string& title,
                     const std::string& text, const std::string& image = "attention_yellow",
                     const std::string& button = "alert_button_ok");

} // namespace mirelon::social
