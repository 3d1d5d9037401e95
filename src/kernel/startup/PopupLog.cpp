/*
 * Builds the log line for a popup request by testing which kind of notification data it carries;
 * the first matching kind supplies the title and text.
 */
#include "kernel/startup/PopupLog.h"

#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "platform/core/Log.h"

namespace mirelon::kernel {
namespace {

// Puts each label in brackets with a space between, as in "[Retry] [Help]"; without buttons the
// result is empty.
std::string Buttons(const NotificationConfig& config) {
    std::string labels;
    for (const NotificationButton& button : config.NotificationButtons) {
        labels += labels.empty() ? "[" + button.Label + "]" : " [" + button.Label + "]";
    }
    return labels;
}

} // namespace

std::string PopupLog::Describe(const ShowPopupMessage& message) {
    std::string line = "[Popup] " + message.Type();
    const INotificationData* data = message.Data().get();
    // A dynamic_cast of a null pointer gives null, so a request without data, or with another
    // kind, logs only its type.
    if (const auto* error = dynamic_cast<const ErrorNotificationData*>(data)) {
        line += ": " + error->TitleText + " - " + error->DescriptionText + " " + Buttons(error->Config);
    } else if (const auto* maintenance = dynamic_cast<const MaintenanceNotificationData*>(data)) {
        line += ": " + maintenance->TitleText + " - " + maintenance->DescriptionText;
    } else if (const auto* standard = dynamic_cast<const StandardNotificationData*>(data)) {
        line += ": " + standard->Title + " - " + standard->Text + " " + Buttons(standard->Config);
    }
    // Removes the blanks left at the end when there are no buttons or the text is empty.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

} // namespace mirelon::kernel
