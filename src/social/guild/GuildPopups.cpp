/*
 * Builds the standard guild popups and publishes them on the message bus. ShowGuildNotice looks
 * its keys up in Loca and hands the results to ShowGuildPopup, which makes no lookup of its own.
 */
#include "social/guild/GuildPopups.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"

#include <memory>
#include <utility>

namespace mirelon::social {

void ShowGuildPopup(kernel::IMessageBus& bus, const kernel::MessageSender& sender, const std::string& title,
                    const std::string& text, const std::string& image,
                    std::vector<kernel::NotificationButton> buttons) {
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)), title, "", true, image,
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    // Has to come before Publish, which moves the pointer away and leaves data null.
    data->AdditionalTexts.push_back(text);
    bus.Publish(kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data),
                                         kernel::ShowPopupOptions{0.0f, true, false}));
}

void ShowGuildNotice(kernel::IMessageBus& bus, const kernel::MessageSender& sender, const std::string& title,
                     const std::string& text, const std::string& image, const std::string& button) {
    // Title, text and button are looked up here, but the image name is passed on as it is. The
    // button's handler captures nothing, so it does not depend on these arguments still existing
    // when it is pressed.
    ShowGuildPopup(bus, sender, content::Loca::Get(title), content::Loca::Get(text), image,
                   {kernel::NotificationButton(content::Loca::Get(button),
                                               [](kernel::INotification& popup) { popup.Close(); })});
}

} // namespace mirelon::social
