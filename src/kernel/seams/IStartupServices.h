#pragma once

#include <functional>
#include <string>

namespace mirelon::kernel {

// The "configversion" server service: announces the current asset hash.
class IConfigVersionService {
public:
    virtual ~IConfigVersionService() = default;
    // Every answer of getAssetHash goes to every handler added here.
    virtual void AddAssetHashHandler(std::function<void(const std::string& hash)> handler) = 0;
    // Queues one getAssetHash request.
    virtual void GetAssetHash() = 0;
};

// Which park is shown; app links wait until the player is in the own park.
class IParkLocation {
public:
    virtual ~IParkLocation() = default;
    virtual bool IsOwnParkShown() const = 0;
};

// The store's payment window, opened by in-game "action:Payment" links.
class IStorePaymentWindow {
public:
    virtual ~IStorePaymentWindow() = default;
    virtual bool PaymentModuleInitialized() const = 0;
    virtual void OpenPaymentWindow() = 0;
};

} // namespace mirelon::kernel
