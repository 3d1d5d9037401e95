#pragma once

#include "kernel/values/DateUtils.h"

#include <vector>

namespace mirelon::kernel {
class Navigate;
}

namespace mirelon::server {

// The store's payment side (the store subsystem implements it).
class IStorePaymentManager {
public:
    virtual ~IStorePaymentManager() = default;
    virtual bool PaymentModuleInitialized() const = 0;
    // Opens the store's payment window (the shortage path of the premium currency).
    virtual void OpenPaymentWindow() = 0;
    // Publishes the given navigation to the payment window.
    virtual void OpenPaymentWindow(const kernel::Navigate& navigate) = 0;
    // The starts of the store's timed payment-item offers, in their order; empty before the store
    // is loaded.
    virtual std::vector<kernel::UtcTime> PaymentItemStarts() const { return {}; }
};

} // namespace mirelon::server
