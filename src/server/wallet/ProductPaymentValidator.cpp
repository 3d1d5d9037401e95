/*
 * Checks, charges and explains prices that are paid in warehouse products. The check and the
 * charge both derive their total from PayableTotal, so the amount tested is the amount taken. The
 * check reports a problem as a PaymentFailure, whereas Pay throws, so callers run the check first.
 * The product manager is looked up on each call and may be absent.
 */
#include "server/wallet/ProductPaymentValidator.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "platform/core/Log.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/PriceTotal.h"
#include "server/wallet/VOProductPrice.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::server {

PaymentFailure ProductPaymentValidator::HasSufficientBalance(const IBasePrice& price, std::uint32_t amount) {
    const auto* productPrice = dynamic_cast<const VOProductPrice*>(&price);
    IProductManager* products = _products.Get();
    const auto total = PayableTotal(price.Price(), amount);
    // A price of 3 for 4 units totals 12, but 50000 for 50000 units makes 2500000000, above the
    // 32-bit limit of 2147483647, and is refused as Invalid.
    if (!total) {
        platform::EngineLog::Warning("[Payment:r]Refused a product payment whose total does not fit 32 bits");
        return PaymentFailure::Invalid;
    }
    if (productPrice == nullptr || products == nullptr) {
        return PaymentFailure::Invalid;
    }
    // Holding exactly the total is enough: with a total of 12, a count of 12 passes and 11 is
    // MissingProducts.
    return products->GetProductCount(productPrice->ProductId()) < *total ? PaymentFailure::MissingProducts
                                                                         : PaymentFailure::None;
}

std::int64_t ProductPaymentValidator::Pay(const IBasePrice& price, std::uint32_t amount) {
    const auto* productPrice = dynamic_cast<const VOProductPrice*>(&price);
    IProductManager* products = _products.Get();
    const auto total = PayableTotal(price.Price(), amount);
    // Throws before the warehouse is touched, so a failed precondition takes nothing. The product
    // count is not compared again here.
    if (productPrice == nullptr || products == nullptr || !total) {
        throw std::logic_error("Pay of a product price that failed its check");
    }
    if (*total == 0) {
        return 0; // nothing to take, and the player need not hold a stack of it
    }
    IWarehouseProduct* stack =
        products->GetWarehouseProductByTemplateId(productPrice->ProductId(), nullptr, false, true);
    if (stack == nullptr) {
        throw std::logic_error("No warehouse stack of product " + productPrice->ProductId().ToString());
    }
    // The narrowing cast keeps the value because PayableTotal has already capped it at the signed
    // 32-bit maximum.
    products->RemoveWarehouseProduct(stack->Id(), static_cast<std::int32_t>(*total), true);
    return *total;
}

std::unique_ptr<kernel::ShowPopupMessage>
ProductPaymentValidator::ShowInsufficientAlert(const IBasePrice& price, std::uint32_t /*amount*/,
                                               PaymentFailure /*failure*/) {
    kernel::ILoca* loca = _loca.Get();
    // Without a localisation service the key itself becomes the text.
    auto localized = [loca](const std::string& key) { return loca != nullptr ? loca->Get(key) : key; };
    const auto* productPrice = dynamic_cast<const VOProductPrice*>(&price);
    const IProduct* product = productPrice != nullptr ? productPrice->Product() : nullptr;
    std::string text = localized("popup_insufficient_products_text");
    const std::string token = "{product}";
    // Replaces the first token only; an unknown product leaves an empty string in its place.
    if (const auto at = text.find(token); at != std::string::npos) {
        text.replace(at, token.size(), product != nullptr ? product->LocalizedName() : std::string());
    }
    kernel::NotificationButton ok(localized("alert_button_ok"),
                                  [](kernel::INotification& popup) { popup.Close(); });
    kernel::NotificationConfig config("InsufficientCurrencyNotification", {std::move(ok)});
    auto data = std::make_shared<kernel::StandardNotificationData>(
        std::move(config), localized("purchase_error_balance_product_title"), std::move(text), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    // The popup is only built here; ownership passes to the caller.
    return std::make_unique<kernel::ShowPopupMessage>(_sender, "InsufficientCurrencyNotification",
                                                      std::move(data));
}

std::int32_t ProductPaymentValidator::GetMaxPossibleBuyAmount(const IBasePrice& price) {
    const auto* productPrice = dynamic_cast<const VOProductPrice*>(&price);
    IProductManager* products = _products.Get();
    // A zero price has to leave here, since it is the divisor below.
    if (productPrice == nullptr || products == nullptr || price.Price() == 0) {
        return 0;
    }
    // Integer division drops the remainder: 17 held at 5 each allows 3.
    return static_cast<std::int32_t>(products->GetProductCount(productPrice->ProductId()) /
                                     static_cast<std::int64_t>(price.Price()));
}

} // namespace mirelon::server
