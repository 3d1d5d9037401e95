#pragma once

#include "content/localisation/ITranslationPropertyReference.h"
#include "store/manager/StorePaymentRecords.h"
#include "store/payment/PaymentEventPackage.h"
#include "store/payment/PaymentItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
class VOProduct;
}

namespace mirelon::server {
class IProductManager;
}

namespace mirelon::store {

// The catalogue product of that id in the game's product manager; null without one.
const features::VOProduct* StoreCatalogueProduct(const server::IProductManager* products,
                                                 const std::string& productId);

// One product a package's timed rule adds on top of the premium currency.
struct StoreBonusItem {
    std::string ProductId;
    std::int32_t Amount = 0;
    bool operator==(const StoreBonusItem&) const = default;
};

// One row of the payment window.
struct StorePaymentItemViewData {
    std::string ImageName;
    std::string Identifier;
    std::string LocalizedPrice; // the store's decimal; the view adds the currency symbol
    std::optional<std::vector<std::vector<StoreBonusItem>>> BonusItems;
    std::string LocalizedDescription;
    std::string LocalizedName;
    std::optional<float> RemainingTime; // a flatrate row's days
    std::int32_t Premium = 0;
    std::int32_t CoinsWithoutDiscount = 0;
    std::int32_t Bonus = 0;
    bool IsBestPrice = false;
    corvane::payment::PaymentEventType PayEventType = corvane::payment::PaymentEventType::inactive;
    std::optional<std::string> ReplacedPackageName;
    std::optional<std::string> OldPrice;
    bool operator==(const StorePaymentItemViewData&) const = default;
};

bool IsEventRow(corvane::payment::PaymentEventType type);

// Event rows first, then by premium ascending. A strict weak ordering, so a stable sort gives the
// same order whatever order the rows came in (rows equal under it keep theirs).
struct StorePaymentItemComparer {
    bool operator()(const StorePaymentItemViewData& a, const StorePaymentItemViewData& b) const;
};

// What the rows are built from; the manager fills it from its services.
struct StoreViewSources {
    const std::vector<VOPaymentConfig>* Packages = nullptr;
    const std::vector<VOPaymentItem>* Items = nullptr;
    // The rules running now (start < now < end), in server order.
    std::vector<VOPaymentItemsConfig> ActiveRules;
    std::function<std::optional<corvane::payment::PaymentStorePackageDefinition>(const std::string&)> Store;
    std::function<std::string(const std::string& key, const content::TokenDictionary& tokens)> Text;
    // Whether the product belongs to the shop's animal category.
    std::function<bool(const std::string& productId)> IsAnimal;
    bool FirstPaymentItemReceived = true;
    std::shared_ptr<const corvane::payment::AbstractPaymentEventPackage> CurrentEvent;
};

// The rows of the payment window, sorted.
std::vector<StorePaymentItemViewData> BuildStorePaymentViewData(const StoreViewSources& sources);

// The one row of a package (the piggy bank's price); none, with the reason in error, for a
// package that is not configured or that the store does not offer.
std::optional<StorePaymentItemViewData>
BuildPaymentViewDataById(const StoreViewSources& sources, const std::string& packageId, std::string* error);

// The rules whose time holds now strictly inside it.
std::vector<VOPaymentItemsConfig> ActivePaymentItemRules(const std::vector<VOPaymentItemsConfig>& rules,
                                                         std::int64_t nowUnix);

} // namespace mirelon::store
