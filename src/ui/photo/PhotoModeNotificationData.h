#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/StandardNotificationData.h"
#include "platform/scene/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class Texture;
}

namespace mirelon::ui {

// A sprite over a whole captured image, pivot in its centre.
struct CapturedSprite {
    std::shared_ptr<platform::Texture> Image;
    platform::Vector2 Pivot{0.5f, 0.5f};
};

// The photo popup's data: the standard data (standard priority, close button shown) with the
// picture to show and, from a window that captured its own, the image to share.
class PhotoModeNotificationData : public kernel::StandardNotificationData {
public:
    PhotoModeNotificationData(kernel::NotificationConfig config, std::string titleText,
                              std::string descriptionText, bool animatePopup,
                              std::optional<std::int32_t> price, std::string imageName)
        : StandardNotificationData(std::move(config), std::move(titleText), std::move(descriptionText),
                                   animatePopup, std::move(imageName),
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Price(price) {}

    std::optional<std::int32_t> Price;
    std::shared_ptr<const CapturedSprite> ScreenshotSprite;
    // Empty: sharing uses the photo widget's last picture.
    std::shared_ptr<platform::Texture> Texture;
    // The picture comes from the booster window.
    bool Booster = false;
    bool TookImmediatePic = false;
};

} // namespace mirelon::ui
