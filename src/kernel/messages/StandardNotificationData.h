#pragma once

#include "kernel/messages/NotificationConfig.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {

// The data of the standard popups (StandardNotification, BigImageStandardNotification).
class StandardNotificationData : public INotificationData {
public:
    StandardNotificationData(NotificationConfig config, std::string title, std::string text,
                             bool animatePopup, std::string imageName, std::int32_t priority,
                             bool hideCloseButton)
        : Config(std::move(config)), Title(std::move(title)), Text(std::move(text)),
          AnimatePopup(animatePopup), ImageName(std::move(imageName)), Priority(priority),
          HideCloseButton(hideCloseButton) {}

    NotificationConfig Config;
    std::string Title;
    std::string Text;
    bool AnimatePopup;
    std::string ImageName; // empty: no image
    std::int32_t Priority;
    bool HideCloseButton;
    // Further paragraphs shown below the text.
    std::vector<std::string> AdditionalTexts;
    // False: the popup shows without the dimming overlay behind it.
    bool ShowPopupOverlay = true;
    // Called with the popup when it closes; may be empty.
    std::function<void(INotification&)> OnClose;
};

} // namespace mirelon::kernel
