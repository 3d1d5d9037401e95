/*
 * Offers booster keys in packs of several sizes and sends a chosen pack either to the purchase or
 * to a way of getting the missing currency. The popup hands each button its pack size and the key
 * product; the button looks up its price and works out the discount to show. A click travels back
 * as a message carrying only the pack size, by which the popup finds the button again and reads
 * the price from its display. That price and the wallet's balances then decide the route. Buttons
 * must therefore have been given their data before a click can find them.
 */
#include "boosters/BuyBoosterKeyNotification.h"

#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "content/localisation/Loca.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "tasks/actions/ItemGrantActions.h"
#include "ui/popups/ActionViewModel.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace mirelon::boosters {

namespace {

// The cast to unsigned char matters: std::tolower is undefined for negative char values. The
// shortage texts use the result inside their localisation keys.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

// Gives the whole percent saved against buying the same number of keys singly, or nothing when
// there is no discount worth showing. With a single price of 20 and a count of 5 the denominator
// is 100, so a pack at 75 gives 25.
std::optional<std::int32_t> KeyPackDiscountPercent(std::uint32_t packPrice, std::uint32_t singlePrice,
                                                   std::uint32_t count) {
    // Single precision on purpose: the saving shown is the one the float arithmetic gives.
    const float denominator = static_cast<float>(singlePrice) * static_cast<float>(count);
    // Catches a zero single price or a zero count before the division.
    if (!(denominator > 0.0f)) {
        return std::nullopt;
    }
    // The floor makes rounding visible: 120 against 150 comes out just below 20 in single
    // precision and shows 19, where integer arithmetic would give 20.
    const float percent = std::floor((1.0f - static_cast<float>(packPrice) / denominator) * 100.0f);
    // A pack as dear as single keys, or dearer, yields zero or less and shows no discount; so does
    // a saving under one percent, which the floor turns into 0. A free pack gives 100 and is still
    // accepted.
    if (!std::isfinite(percent) || percent <= 0.0f || percent > 100.0f) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(percent);
}

// Enough balance wins in any currency, an exact match included: 50 held for a price of 50 is a
// Buy. With only 49, a premium price leads to the payment window; another currency leads to the
// bank if any premium is held to trade, else to the payment window.
KeyPackRoute RouteKeyPackPurchase(const server::VOPrice& price, std::int64_t balanceInItsCurrency,
                                  std::int64_t premiumBalance) {
    // The price is widened to the balance's signed type, so a negative balance compares as less
    // than the price instead of wrapping to a huge value.
    if (balanceInItsCurrency >= static_cast<std::int64_t>(price.Price())) {
        return KeyPackRoute::Buy;
    }
    if (price.Currency() == server::Currency::Premium) {
        return KeyPackRoute::PaymentWindow;
    }
    return premiumBalance > 0 ? KeyPackRoute::ShortageToBank : KeyPackRoute::ShortageToPaymentWindow;
}

// --- a pack button ---------------------------------------------------------------------------------

void BuyBoosterKeyButtonViewModel::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

void BuyBoosterKeyButtonViewModel::SetData(std::uint32_t buyCount, const features::VOProduct* keyProduct) {
    _buyCount = buyCount;
    _keyProduct = keyProduct;
    Refresh();
}

const server::VOPrice* BuyBoosterKeyButtonViewModel::Price() const {
    return _priceDisplay != nullptr ? _priceDisplay->VoPrice() : nullptr;
}

// Without a count or a key product the whole button is hidden and nothing else is touched.
// Otherwise the price has to be set before the discount, which is computed from what the display
// holds.
void BuyBoosterKeyButtonViewModel::Refresh() {
    if (_buyCount == 0 || _keyProduct == nullptr) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    _discountPercent.reset();
    if (_priceDisplay != nullptr) {
        const auto* payments =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPaymentManager>() : nullptr;
        const auto pack = std::find_if(KeyPacks.begin(), KeyPacks.end(),
                                       [this](const KeyPack& p) { return p.Count == _buyCount; });
        if (pack != KeyPacks.end() && payments != nullptr) {
            if (const std::optional<server::VOPrice> option = payments->GetBuyOption(pack->BuyOption)) {
                _priceDisplay->VoPrice(*option);
            } else {
                // Only logged: the display keeps whatever price it had, and the discount below is
                // worked out from that one.
                platform::EngineLog::Error(std::string("Unknown BuyOption ") + pack->BuyOption);
            }
        }
        if (const server::VOPrice* price = Price()) {
            _discountPercent =
                KeyPackDiscountPercent(price->Price(), _keyProduct->ShopPrice().Price(), _buyCount);
        }
    }
    if (_discountText != nullptr) {
        if (_discountPercent) {
            _discountText->SetText("-" + std::to_string(*_discountPercent) + "%");
        }
        if (_discountContainer != nullptr) {
            _discountContainer->SetActive(_discountPercent.has_value());
        }
    }
    if (_buttonText != nullptr) {
        _buttonText->SetText(std::to_string(_buyCount) + " " + _keyProduct->LocalizedName());
    }
}

void BuyBoosterKeyButtonViewModel::OnClick() {
    // The count survives the trip as a double unchanged, since a double holds every 32-bit integer
    // exactly.
    Owner().SendMessageUpwards("OnHandleBuyButtonClick",
                               platform::MethodArgument::Number(static_cast<double>(_buyCount)));
}

// --- the popup ---------------------------------------------------------------------------------------

void BuyBoosterKeyNotification::OnAwake() {
    BaseNotification::OnAwake();
    RegisterMethod("OnHandleBuyButtonClick", [this](const platform::MethodArgument& argument) {
        // Negative numbers are raised to 0 first, because converting a negative double to an
        // unsigned type is undefined. A count that no button carries is ignored.
        if (auto* button = ButtonFor(static_cast<std::uint32_t>(std::max(0.0, argument.number)))) {
            OnHandleBuyButtonClick(*button);
        }
    });
}

BuyBoosterKeyButtonViewModel* BuyBoosterKeyNotification::ButtonFor(std::uint32_t count) const {
    for (BuyBoosterKeyButtonViewModel* button :
         {_buyKeyButton1, _buyKeyButton5, _buyKeyButton10, _buyKeyButton50}) {
        if (button != nullptr && button->BuyCount() == count) {
            return button;
        }
    }
    return nullptr;
}

void BuyBoosterKeyNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    auto* products =
        _serviceLocator != nullptr ? _serviceLocator->GetService<features::ProductManager>() : nullptr;
    const features::VOProduct* key =
        products != nullptr ? products->FindProduct(BoosterManager::PRODUCT_ID_BOOSTER_KEY) : nullptr;
    // Paired with KeyPacks by position, so both must keep the same order, and the table may not
    // outgrow these four entries.
    BuyBoosterKeyButtonViewModel* buttons[] = {_buyKeyButton1, _buyKeyButton5, _buyKeyButton10,
                                               _buyKeyButton50};
    for (std::size_t i = 0; i < KeyPacks.size(); ++i) {
        if (buttons[i] != nullptr) {
            // The key may be null here; the button then hides itself.
            buttons[i]->SetData(KeyPacks[i].Count, key);
        }
    }
    if (_keyViewModel != nullptr) {
        auto reward = std::make_shared<tasks::AddProductAction>();
        reward->product_id =
            key != nullptr ? key->Id().ToString() : std::string(BoosterManager::PRODUCT_ID_BOOSTER_KEY);
        _keyViewModel->Action(reward);
    }
}

void BuyBoosterKeyNotification::OnHandleBuyButtonClick(BuyBoosterKeyButtonViewModel& button) {
    const server::VOPrice* price = button.Price();
    auto* wallet =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IBalanceProvider>() : nullptr;
    auto* manager = _serviceLocator != nullptr ? _serviceLocator->GetService<BoosterManager>() : nullptr;
    if (price == nullptr || wallet == nullptr || manager == nullptr) {
        platform::EngineLog::Warning("[Boosters] a key pack without price, wallet or booster manager");
        return;
    }
    // Copied because the shortage popup's button uses the price after this call has returned.
    const server::VOPrice shown = *price;
    switch (RouteKeyPackPurchase(shown, wallet->Balance().GetBalance(shown.Currency()),
                                 wallet->Balance().GetBalance(server::Currency::Premium))) {
    case KeyPackRoute::PaymentWindow:
        if (auto* store = _serviceLocator->GetService<server::IStorePaymentManager>()) {
            store->OpenPaymentWindow();
        }
        return;
    case KeyPackRoute::ShortageToBank:
    case KeyPackRoute::ShortageToPaymentWindow: {
        // The same test that separates the two shortage routes, which is why they can share this
        // branch. It picks the button's label and, negated, forces the premium shop.
        const bool canTrade = wallet->Balance().GetBalance(server::Currency::Premium) > 0;
        const std::string currency = Lower(server::CurrencyName(shown.Currency()));
        std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
            content::Loca::Get("purchase_go_to_bank_" + (canTrade ? currency : std::string("premium"))),
            [this, shown, canTrade](kernel::INotification&) {
                NotificationButtonFunction(shown, !canTrade);
            })};
        auto data = std::make_shared<server::PaymentNotificationData>(
            kernel::NotificationConfig("InsufficientCurrencyNotification", std::move(buttons)),
            content::Loca::Get("purchase_error_balance_" + currency + "_title"),
            content::Loca::Get("purchase_error_balance_" + currency + "_text"), true, "",
            kernel::PopupPriority::PRIORITY_STANDARD, false);
        data->Price = shown;
        if (_bus != nullptr) {
            _bus->Publish(kernel::ShowPopupMessage(_sender, "InsufficientCurrencyNotification",
                                                   std::move(data), {0.0f, true, false}));
        }
        return;
    }
    case KeyPackRoute::Buy:
        break;
    }
    if (button.BuyCount() == 0) {
        return;
    }
    auto command = std::make_shared<BuyBoosterKeys>(BoosterManager::PRODUCT_ID_BOOSTER_KEY, shown,
                                                    button.BuyCount(), *manager);
    // The payment manager runs the command when there is one; otherwise the command executes
    // directly. The popup closes afterwards without looking at the outcome, while the other routes
    // return earlier and do not close it here.
    if (auto* payments = _serviceLocator->GetService<server::IPaymentManager>()) {
        payments->ExecuteRequest(*command);
    } else {
        command->Execute();
    }
    Close();
}

// Handles the shortage popup's button: that popup is told to close before the next window is
// requested. The payment window opens only once its module is initialised; otherwise nothing
// follows the close.
void BuyBoosterKeyNotification::NotificationButtonFunction(const server::VOPrice& price,
                                                           bool forcePremiumShop) {
    if (_bus != nullptr) {
        _bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
    }
    if (forcePremiumShop || price.Currency() == server::Currency::Premium) {
        auto* store = _serviceLocator != nullptr ? _serviceLocator->GetService<server::IStorePaymentManager>()
                                                 : nullptr;
        if (store != nullptr && store->PaymentModuleInitialized()) {
            store->OpenPaymentWindow();
        }
        return;
    }
    if (_bus != nullptr) {
        _bus->Publish(kernel::Navigate(_sender, "BankWindow", kernel::NavigateAction::Show,
                                       kernel::ModalWithFadeInAndAdvisor()));
    }
}

void RegisterBoosterKeyViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<BuyBoosterKeyNotification>(registry,
                                                           BuyBoosterKeyNotificationData::PopupType);
    platform::RegisterComponent<BuyBoosterKeyButtonViewModel>(registry, "BuyBoosterKeyButtonViewModel");
}

} // namespace mirelon::boosters
