#pragma once

#include "platform/core/Subscription.h"

#include <functional>
#include <optional>
#include <string>

namespace mirelon::server {

// The phone store's purchase of one package and how it ended (the store area implements it).
class IStorePurchases {
public:
    using PackageHandler = std::function<void(const std::string& packageId)>;

    virtual ~IStorePurchases() = default;
    // Starts the store purchase of the package.
    virtual void BuyPaymentItem(const std::string& packageId) = 0;
    // Calls `completed` with the package of every purchase that completed and `ended` with the
    // package of every one cancelled or failed, while the subscription is kept.
    virtual platform::Subscription SubscribePurchases(PackageHandler completed, PackageHandler ended) = 0;
    // The store's price text of the package; none while the store is not ready or the package is
    // not offered.
    virtual std::optional<std::string> PackagePrice(const std::string& /*packageId*/) { return std::nullopt; }
};

} // namespace mirelon::server
