#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class ILoca;
class IMessageBus;
class IServiceLocator;
class MongoIdGenerator;
} // namespace mirelon::kernel
namespace mirelon::server {
class IEventManager;
class IPaymentManager;
class IStatistics;
class IUserManager;
class VOPrice;
} // namespace mirelon::server

namespace mirelon::park {
class IPremiumAccountBonusManager;
} // namespace mirelon::park

namespace mirelon::features {

class AnimalDataProvider;
class IBreedingManager;
class ProductManager;

// What the breeding views read; views are made from templates, so they take these from the one
// locator when they wake. Any may be missing in a reduced set-up.
struct BreedingViewServices {
    IBreedingManager* Breeding = nullptr;
    server::IUserManager* Users = nullptr;
    const kernel::DateUtils* Clock = nullptr;
    kernel::IGameConstants* Constants = nullptr;
    const kernel::ILoca* Loca = nullptr;
    server::IPaymentManager* Payments = nullptr;
    ProductManager* Products = nullptr;
    server::IStatistics* Statistics = nullptr;
    server::IEventManager* Events = nullptr;
    park::IPremiumAccountBonusManager* PremiumBonuses = nullptr;
    kernel::MongoIdGenerator* Ids = nullptr;

    bool Fetched = false;

    static BreedingViewServices From(kernel::IServiceLocator* locator);
    // Looks the services up the first time a locator is known; a view refreshed again and again
    // keeps what it fetched (missing services stay missing).
    void FetchOnce(kernel::IServiceLocator* locator);

    std::int32_t PlayerLevel() const;
    // 0 without the constant (or the constants service).
    float Constant(const char* key) const;
    std::string Text(const std::string& key) const;
    // The remaining seconds to time, negative once it is past.
    std::int64_t Remaining(std::int64_t epochSeconds) const;
    std::int64_t Now() const;
    // The bonus of an active premium-account breeding bonus for the animal's enclosure type; 0
    // without one.
    std::int32_t PremiumBreedingBonus(const AnimalDataProvider& male, std::int32_t baseChance) const;
    // The native-park share of the base chance; 0 outside the animal's native parks.
    static std::int32_t ParkBreedingBonus(const AnimalDataProvider& male, std::int32_t baseChance);
    // The product skin of a species (and variant), empty without the product.
    std::string SkinOf(const std::string& templateId, const std::optional<std::string>& variantId) const;
};

// "<amount> <currency_premium>" as the premium confirmations name a price.
std::string PremiumPriceText(const BreedingViewServices& services, std::int64_t amount);

} // namespace mirelon::features
