#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "server/wallet/VOPrice.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

// Standard popup data that also shows a price, further images and an optional toggle (the further
// texts are the standard data's own).
class PaymentNotificationData : public kernel::StandardNotificationData {
public:
    using StandardNotificationData::StandardNotificationData;

    std::optional<VOPrice> Price;
    std::vector<std::string> AdditionalImageNames;
    std::string ToggleText;
    bool ShowToggle = false;
    bool ToggleDefaultValue = false;
};

} // namespace mirelon::server
