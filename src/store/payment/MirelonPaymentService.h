#pragma once

#include "store/payment/PaymentService.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IConfig;
class ServiceCatalog;
} // namespace mirelon::kernel

namespace mirelon::platform {
class AppLifecycle;
class IFrameLoop;
class IHttpClient;
class IInAppStore;
class IKeyValueStore;
} // namespace mirelon::platform

namespace mirelon::store {

// The game's payment service: the player's payment id comes from the player record, the items
// from the store manager once the game server's payment configuration has arrived.
class MirelonPaymentService final : public corvane::payment::PaymentService {
public:
    using PaymentIdSource = std::function<std::optional<std::int64_t>()>;

    MirelonPaymentService(corvane::payment::PaymentModuleEnvironment environment,
                          corvane::payment::PaymentServiceSettings settings, PaymentIdSource paymentId);

    void SetPaymentItems(const std::vector<corvane::payment::PaymentItem>& paymentItems);
    void SetPlayerID();

protected:
    std::optional<std::int64_t> PlayerPaymentId() const override;
    std::vector<corvane::payment::PaymentItem> GetPaymentPackages() const override;

private:
    PaymentIdSource _paymentId;
    std::optional<std::vector<corvane::payment::PaymentItem>> _paymentModuleItems;
};

// The payment server's endpoints and ids from the configuration ("payment/..."); throws
// std::runtime_error naming a missing or malformed setting.
corvane::payment::PaymentServiceSettings PaymentSettingsFromConfig(const kernel::IConfig& config);
// The signing prefix ("payment/signing_prefix"), checked for its 12 characters.
std::string PaymentSigningPrefix(const kernel::IConfig& config);

struct StorePaymentPlatform {
    platform::IInAppStore& Store;
    platform::IHttpClient& Http;
    platform::IKeyValueStore& Settings;
    platform::IFrameLoop& Loop;
    platform::AppLifecycle* Lifecycle = nullptr;
};

// Registers the game's payment service with the package registry of the running client.
void AddStorePaymentPackage(kernel::ServiceCatalog& catalog, StorePaymentPlatform platform);

} // namespace mirelon::store
