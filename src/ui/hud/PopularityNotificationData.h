#pragma once

#include "kernel/messages/StandardNotificationData.h"

#include <string>
#include <utility>
#include <vector>

namespace mirelon::ui {

// The popularity popup's data: a standard popup's, animated, without price or image, with the
// paragraphs (and pictures) shown below its text.
class PopularityNotificationData : public kernel::StandardNotificationData {
public:
    PopularityNotificationData(kernel::NotificationConfig config, std::string title, std::string description,
                               std::vector<std::string> additionalTexts)
        : StandardNotificationData(std::move(config), std::move(title), std::move(description), true, "",
                                   kernel::PopupPriority::PRIORITY_STANDARD, false) {
        AdditionalTexts = std::move(additionalTexts);
    }

    std::vector<std::string> AdditionalImagesNames;
};

} // namespace mirelon::ui
