/*
 * Makes one detail card available as the active IProductDetailCard and switches its object on and
 * off. Starting registers and hides it, a show request finds the product and hands it to the
 * detail view, and a hide request switches the object off again. OnDestroy and the destructor both
 * clear the registration, so it is dropped on either way out.
 */
#include "features/products/ProductTooltipViewModel.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/IProductManager.h"

#include <exception>

namespace mirelon::features {

ProductTooltipViewModel::~ProductTooltipViewModel() {
    ui::IProductDetailCard::ClearInstance(this);
}

void ProductTooltipViewModel::OnStart() {
    SetInstance();
}

void ProductTooltipViewModel::OnDestroy() {
    ui::IProductDetailCard::ClearInstance(this);
}

void ProductTooltipViewModel::SetInstance() {
    ui::IProductDetailCard::SetInstance(this);
    Owner().SetActive(false);
}

void ProductTooltipViewModel::ShowCustomTooltip(const std::string& productId, platform::Vector2 offset,
                                                platform::SceneObject* /*sender*/) {
    const auto* products =
        _serviceLocator != nullptr
            ? dynamic_cast<ProductManager*>(_serviceLocator->GetService<server::IProductManager>())
            : nullptr;
    // A missing locator, a service of another type and an unknown id all end in the same null,
    // before the card's state is touched.
    const VOProduct* product = products != nullptr ? products->FindProduct(productId) : nullptr;
    if (product == nullptr) {
        platform::EngineLog::Warning("[Rewards] the product card has no product " + productId);
        return;
    }
    Owner().SetActive(true);
    _offset = offset;
    _shownProduct = productId;
    if (_detailView != nullptr) {
        _detailView->Product(product);
    }
    platform::EngineLog::Info("[Rewards] the product card shows " + productId);
}

void ProductTooltipViewModel::HideTooltip() {
    // If another card has become the active one, this one leaves its own object alone.
    if (ui::IProductDetailCard::Instance() != this) {
        return;
    }
    // A card on its way out with its window hides nothing more.
    try {
        Owner().SetActive(false);
    } catch (const std::exception& e) {
        platform::EngineLog::Warning(std::string("[Rewards] the product card could not hide: ") + e.what());
    }
}

} // namespace mirelon::features
