/*
 * Turns the species or variants named by a breeding event into a swipe list of product cards. The
 * popup data carries the ids, a free function maps them to product ids, and ProcessData resolves
 * those against the product catalogue and feeds the products it finds to a swipe list provider.
 * That provider is built once and then refilled, and its delegates show, clear and name the cards.
 */
#include "features/breeding/ui/BreedingEventVariantsPopup.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::features {

BreedingEventVariantsNotificationData::BreedingEventVariantsNotificationData(
    std::string title, std::vector<park::AnimalVariant> variants, std::vector<std::string> animalIds)
    : NotificationData(kernel::NotificationConfig(PopupType, {})), Variants(std::move(variants)),
      AnimalIds(std::move(animalIds)) {
    TitleText = std::move(title);
}

std::vector<std::string> BreedingEventProductIds(const BreedingEventVariantsNotificationData& data) {
    std::vector<std::string> ids;
    // Variants take precedence and the two lists are not mixed: variants {a, b} with species {c}
    // give product_a and product_b only. With both lists empty the result is empty too.
    if (!data.Variants.empty()) {
        for (const park::AnimalVariant& variant : data.Variants) {
            ids.push_back("product_" + variant.VariantId);
        }
        return ids;
    }
    for (const std::string& id : data.AnimalIds) {
        ids.push_back("product_" + id);
    }
    return ids;
}

BreedingEventVariantsNotification::BreedingEventVariantsNotification() = default;
// Defined here because the header only forward-declares AnimalVariantViewModel, and destroying
// _provider may need that type complete.
BreedingEventVariantsNotification::~BreedingEventVariantsNotification() = default;

std::optional<std::string>
BreedingEventVariantsNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const BreedingEventVariantsNotificationData*>(&data) == nullptr) {
        return "BreedingEventVariantsNotification needs BreedingEventVariantsNotificationData";
    }
    return BaseNotification::MissingRequirement(data);
}

void BreedingEventVariantsNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    // Cleared before the early return, so Products() does not keep the cards of earlier data when
    // this data or the list is missing.
    _products.clear();
    const auto* data = dynamic_cast<const BreedingEventVariantsNotificationData*>(_data.get());
    if (data == nullptr || _listConfig == nullptr) {
        return;
    }
    // Without a locator, or with a service that is not a ProductManager, the catalogue is null:
    // each id is then logged and skipped, and the list ends up empty.
    const auto* catalogue =
        _serviceLocator != nullptr
            ? dynamic_cast<const ProductManager*>(_serviceLocator->GetService<server::IProductManager>())
            : nullptr;
    for (const std::string& id : BreedingEventProductIds(*data)) {
        const VOProduct* product = catalogue != nullptr ? catalogue->FindProduct(id) : nullptr;
        if (product == nullptr) {
            // A card without a product would show an empty frame.
            platform::EngineLog::Warning("[Breeding] event popup: no product " + id + " in the catalogue");
            continue;
        }
        _products.push_back(product);
    }
    // Created on the first call that gets this far and kept; later calls only replace its data.
    if (!_provider) {
        _provider = std::make_unique<Provider>(*_listConfig);
        _provider->UpdateDelegate = [](AnimalVariantViewModel& card, const VOProduct* const& product,
                                       std::int32_t, std::int32_t) {
            card.Owner().SetActive(true);
            card.Product(product);
        };
        _provider->ResetDelegate = [](AnimalVariantViewModel& card, std::int32_t) {
            card.Product(nullptr);
            card.Owner().SetActive(false);
        };
        _provider->AddDelegate = [](AnimalVariantViewModel& card, std::int32_t index) {
            card.Owner().SetName("Card" + std::to_string(index + 1));
        };
    }
    _provider->UpdateData(_products);
    _listConfig->UpdateDataProvider(*_provider);
    platform::EngineLog::Info("[Breeding] event popup lists " + std::to_string(_products.size()) + " cards");
}

} // namespace mirelon::features
