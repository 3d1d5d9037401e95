#pragma once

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
};

} // namespace mirelon::server
