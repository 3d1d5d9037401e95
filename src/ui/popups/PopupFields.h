#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "server/wallet/IBasePrice.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::ui {

// What the popup queue and the popup views read of a popup's data. The data classes live in the
// layers below, each with its own member names; this is their common reading.
struct PopupFields {
    const kernel::NotificationConfig* Config = nullptr;
    std::int32_t Priority = kernel::PopupPriority::PRIORITY_STANDARD;
    bool AnimatePopup = true;
    std::string TitleText;
    std::string DescriptionText;
    std::string ImageName;
    std::vector<std::string> AdditionalTexts;
    std::vector<std::string> AdditionalImagesNames;
    std::function<void(kernel::INotification&)> OnClose;
    bool ShowPopupOverlay = true;
    bool AllowOverlayClose = true;
    float CloseAnimDelay = 0.0f;
    bool HideCloseButton = false;
    // Any price (none: no price); the second price is always one of a currency.
    std::shared_ptr<const server::IBasePrice> Price;
    std::optional<server::VOPrice> AdditionalPrice;
    bool ShowToggle = false;
    bool ToggleDefaultValue = false;
    std::string ToggleText;

    // The price as a currency price, when it is one.
    const server::VOPrice* VoPrice() const { return dynamic_cast<const server::VOPrice*>(Price.get()); }
};

// Data of the UI layer's own popups, which state every field themselves.
class NotificationData : public kernel::INotificationData {
public:
    explicit NotificationData(kernel::NotificationConfig config) : Config(std::move(config)) {}
    kernel::NotificationConfig Config;
    std::int32_t Priority = kernel::PopupPriority::PRIORITY_STANDARD;
    bool AnimatePopup = true;
    std::string TitleText;
    std::string DescriptionText;
    std::string ImageName;
    std::vector<std::string> AdditionalTexts;
    std::function<void(kernel::INotification&)> OnClose;
    bool ShowPopupOverlay = true;
    bool AllowOverlayClose = true;
    float CloseAnimDelay = 0.0f;
    bool HideCloseButton = false;
    std::vector<std::string> AdditionalImagesNames;
    std::shared_ptr<const server::IBasePrice> Price;
    std::optional<server::VOPrice> AdditionalPrice;
    bool ShowToggle = false;
    bool ToggleDefaultValue = false;
    std::string ToggleText;

    const server::VOPrice* VoPrice() const { return dynamic_cast<const server::VOPrice*>(Price.get()); }
};

// None for absent data or a data class that carries no popup config.
std::optional<PopupFields> ReadPopupFields(const kernel::INotificationData* data);

// Marks the data classes whose popups are never dropped as duplicates: the server news and the
// task popup derive from it.
class INeverDuplicateNotificationData {
public:
    virtual ~INeverDuplicateNotificationData() = default;
};

bool IsNeverDuplicate(const kernel::INotificationData* data);

} // namespace mirelon::ui
