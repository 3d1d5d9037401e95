#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "server/wallet/VOPrice.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

// Standard popup data that also shows a price, further images and texts and an optional toggle.
class PaymentNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;

    std::optional<VOPrice> Price;
    std::vector<std::string> AdditionalImageNames;
    std::vector<std::string> AdditionalTexts;
    std::string ToggleText;
    bool ShowToggle = false;
    bool ToggleDefaultValue = false;
};

} // namespace mirelon::server
