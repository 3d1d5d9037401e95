/*
 * Collects the services that the breeding views share and wraps the reads that must cope with a
 * missing one. From asks the locator for each service, FetchOnce guards it so that a view can call
 * it on each refresh, and the remaining methods turn a missing service into a neutral value such
 * as 0 or an empty string. Views can therefore call these methods without checking the services
 * first.
 */
#include "features/breeding/ui/BreedingViewServices.h"

#include "features/breeding/IBreedingManager.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoIdGenerator.h"
#include "kernel/values/StringUtils.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IPaymentManager.h"

namespace mirelon::features {

// Without a locator the result stays unfetched, so a later FetchOnce can still fill it.
BreedingViewServices BreedingViewServices::From(kernel::IServiceLocator* locator) {
    BreedingViewServices services;
    if (locator == nullptr) {
        return services;
    }
    services.Breeding = locator->GetService<IBreedingManager>();
    services.Users = locator->GetService<server::IUserManager>();
    services.Clock = locator->GetService<kernel::DateUtils>();
    services.Constants = locator->GetService<kernel::IGameConstants>();
    services.Loca = locator->GetService<kernel::ILoca>();
    services.Payments = locator->GetService<server::IPaymentManager>();
    // The views need the concrete class for its lookup by species and variant. Another
    // implementation of the interface gives null here, just like a missing service.
    services.Products = dynamic_cast<ProductManager*>(locator->GetService<server::IProductManager>());
    services.Statistics = locator->GetService<server::IStatistics>();
    services.Events = locator->GetService<server::IEventManager>();
    services.PremiumBonuses = locator->GetService<park::IPremiumAccountBonusManager>();
    services.Ids = locator->GetService<kernel::MongoIdGenerator>();
    // Set even if some lookups gave null, which is why a missing service is not asked for again.
    services.Fetched = true;
    return services;
}

void BreedingViewServices::FetchOnce(kernel::IServiceLocator* locator) {
    if (!Fetched && locator != nullptr) {
        *this = From(locator);
    }
}

// Level 0 stands for a missing user as well as a missing user manager.
std::int32_t BreedingViewServices::PlayerLevel() const {
    const server::IUser* user = Users != nullptr ? Users->User() : nullptr;
    return user != nullptr ? user->CurrentLevel() : 0;
}

float BreedingViewServices::Constant(const char* key) const {
    // HasConstant is asked first so that GetNumber is only called for a key that exists.
    return Constants != nullptr && Constants->HasConstant(key) ? Constants->GetNumber(key) : 0.0f;
}

std::string BreedingViewServices::Text(const std::string& key) const {
    return server::LocaText(Loca, key);
}

std::int64_t BreedingViewServices::Now() const {
    return Clock != nullptr ? kernel::EpochTime::NOW(*Clock).ToLong() : 0;
}

std::int64_t BreedingViewServices::Remaining(std::int64_t epochSeconds) const {
    // Without a clock this gives 0, which callers that test for <= 0 read as time already up.
    return Clock != nullptr ? kernel::EpochTime(epochSeconds).GetRemainingSecondsWithNegatives(*Clock) : 0;
}

std::int32_t BreedingViewServices::PremiumBreedingBonus(const AnimalDataProvider& male,
                                                        std::int32_t baseChance) const {
    if (PremiumBonuses == nullptr) {
        return 0;
    }
    // The bonus is looked up by the enclosure type the father may live in, and its amount is
    // worked out from the base chance, not from a chance already raised by fodder.
    const auto bonus = PremiumBonuses->GetActiveBreedingBonus(park::PremiumBreedingBonusType::Enclosure,
                                                              male.AllowedEnclosureType());
    return bonus ? bonus->GetBonusAmount(baseChance) : 0;
}

// Static because the animal itself knows its park and bonus; no service is needed.
std::int32_t BreedingViewServices::ParkBreedingBonus(const AnimalDataProvider& male,
                                                     std::int32_t baseChance) {
    return male.IsInNativePark() ? male.GetParkBreedingBonus(baseChance) : 0;
}

std::string BreedingViewServices::SkinOf(const std::string& templateId,
                                         const std::optional<std::string>& variantId) const {
    const VOProduct* product =
        Products != nullptr ? Products->GetProductByObjectTemplateId(templateId, variantId) : nullptr;
    return product != nullptr ? product->Skin() : std::string();
}

// An amount of 50 gives "50", a blank and the translated currency name.
std::string PremiumPriceText(const BreedingViewServices& services, std::int64_t amount) {
    return kernel::StringUtils::WithBlankBetween(std::to_string(amount), services.Text("currency_premium"));
}

} // namespace mirelon::features
