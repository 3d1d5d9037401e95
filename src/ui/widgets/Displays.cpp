/*
 * Turns wallet, shop and clock data into what small widgets show: label text, colours, sprites and
 * whether the widget's object is active. A setter stores its value and redraws at once, so callers
 * need no separate draw call. The services a redraw needs are looked up anew each time, and a
 * missing one ends in a log line, a hidden widget or a default value. The price widget has the
 * longest path: it waits for the wallet's validators, writes the amount, picks a look by
 * affordability, then sets the sprite and rebuilds the layout.
 */
#include "ui/widgets/Displays.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiSystem.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/VOPrice.h"
#include "server/wallet/VOProductPrice.h"
#include "ui/widgets/Icons.h"

#include <string>

namespace mirelon::ui {

namespace {

// Gives null while no locator exists, so callers test the result before they use it.
template <class T> T* Service() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Label and icon sit side by side at once, not a frame later.
void RebuildLayout(const platform::Component& component) {
    if (auto* rect = component.Owner().GetComponent<platform::RectTransform>()) {
        component.Owner().Graph().Extension<platform::UiSystem>().ForceRebuildLayoutImmediate(*rect);
    }
}

std::string ThousandsSeparator(const kernel::ILoca* loca) {
    // The key doubles as the sign of a missing text: if the lookup hands the key itself back, a
    // dot is used, since the key would otherwise be printed inside the number.
    static constexpr std::string_view Key = "string_format_separator_thousand";
    if (loca == nullptr) {
        return ".";
    }
    std::string separator = loca->Get(Key);
    return separator == Key ? std::string(".") : separator;
}

std::string CurrencySprite(server::Currency currency) {
    switch (currency) {
    case server::Currency::Premium:
        return std::string(Icons::Amonit);
    case server::Currency::Default:
        return std::string(Icons::Coins);
    case server::Currency::Event:
        // The first active decoration event decides the icon and ends the search. Without an event
        // manager, such an event or an icon service, the sprite name is empty.
        if (const auto* events = Service<server::IEventManager>()) {
            for (const server::ActiveEvent& event : events->ActiveEvents()) {
                if (event.Kind == server::EventKind::DecoEvent) {
                    const auto* icons = Service<IEventCurrencyIcons>();
                    return icons != nullptr ? icons->GetIcon(event.Id) : std::string();
                }
            }
        }
        return {};
    case server::Currency::Fuel:
        return std::string(Icons::Fuel);
    case server::Currency::Amber:
    case server::Currency::Friend_point:
        break;
    }
    // Amber and Friend_point reach this line through their break, so both show the amber sprite.
    return std::string(Icons::Amber);
}

} // namespace

// --- PriceDisplay ---

bool PriceDisplay::ValidatorsReady() {
    // A missing wallet counts as ready. That lets the polling loop end when the wallet goes away;
    // the Refresh that follows then logs the missing wallet and stops.
    const auto* balance = Service<server::IBalanceProvider>();
    return balance == nullptr || balance->ValidatorsReady();
}

void PriceDisplay::BasePrice(const server::IBasePrice* price) {
    // The widget owns this copy, and replacing it destroys the former one, so pointers obtained
    // from the getters end with the next call.
    _basePrice = price != nullptr ? price->Copy() : nullptr;
    Refresh();
}

const server::VOPrice* PriceDisplay::VoPrice() const {
    // Null when no price is set or when the stored price is of another kind; Refresh uses this to
    // tell the kinds apart.
    return dynamic_cast<const server::VOPrice*>(_basePrice.get());
}
void PriceDisplay::VoPrice(const server::VOPrice& price) {
    BasePrice(&price);
}

const server::VOProductPrice* PriceDisplay::ProductPrice() const {
    return dynamic_cast<const server::VOProductPrice*>(_basePrice.get());
}
void PriceDisplay::ProductPrice(const server::VOProductPrice& price) {
    BasePrice(&price);
}

platform::Routine PriceDisplay::WaitForValidators() {
    // Waits before the first check because Refresh has only just found the validators not ready.
    // If they become ready after 7 seconds, the third check, at about 9 seconds, notices it.
    do {
        co_await platform::WaitSeconds(ValidatorRetrySeconds);
    } while (!ValidatorsReady());
    Refresh();
}

void PriceDisplay::Look(const platform::Color& colour, const std::string& material) {
    if (_priceText != nullptr) {
        _priceText->SetColor(colour);
        _priceText->SetFontMaterial(material);
    }
}

void PriceDisplay::AffordableLook() {
    // Reads the price without a null check, so it may be called only after Refresh has made sure
    // that one is set. The discount look applies to affordable prices alone.
    if (_basePrice->Discounted()) {
        Look(_colorDiscount, _materialDiscount);
    } else {
        Look(_colorDefault, _materialDefault);
    }
}

void PriceDisplay::Refresh() {
    if (_basePrice == nullptr) {
        return;
    }
    auto* balance = Service<server::IBalanceProvider>();
    if (balance == nullptr) {
        platform::EngineLog::Warning("PriceDisplay: no wallet to check the price against");
        return;
    }
    // Leaves before anything is drawn, because affordability can't be judged yet. An object that
    // is inactive in the hierarchy starts no routine here.
    if (!balance->ValidatorsReady()) {
        // One retry at a time: every refresh while waiting would otherwise add a routine.
        if (!_validatorWait.Running() && Owner().ActiveInHierarchy()) {
            _validatorWait = StartRoutine(WaitForValidators());
        }
        return;
    }
    const auto* loca = Service<kernel::ILoca>();
    const std::uint32_t amount = _basePrice->Price();
    // A free price needs neither a currency nor an affordability check, so it ends here with the
    // icon hidden. With UseFreeText off, an amount of 0 goes on and is drawn as a number.
    if (UseFreeText && amount == 0) {
        if (_priceText != nullptr) {
            _priceText->SetText(loca != nullptr ? loca->Get("price_free_text") : "price_free_text");
        }
        if (_currencyIcon != nullptr) {
            _currencyIcon->Owner().SetActive(false);
        }
        return;
    }
    if (_priceText != nullptr) {
        _priceText->SetText(kernel::StringUtils::FormatNumber(amount, ThousandsSeparator(loca)));
    }

    std::string sprite;
    // A price paid in a product shows that product's skin instead of a currency icon.
    if (const auto* productPrice = ProductPrice()) {
        if (balance->HasSufficientBalance(*productPrice, 1) == server::PaymentFailure::None &&
            !DontChangeColor) {
            AffordableLook();
        }
        const server::IProduct* product = productPrice->Product();
        sprite = product != nullptr ? product->Skin() : std::string();
    } else if (const auto* price = VoPrice()) {
        // A gain is something the player receives, so it counts as affordable and the balance
        // isn't asked.
        const bool affordable =
            price->IsPriceGain() || balance->HasSufficientBalance(*price, 1) == server::PaymentFailure::None;
        if (!DontChangeColor) {
            if (affordable) {
                AffordableLook();
            } else if (price->Currency() == server::Currency::Premium) {
                // Missing premium currency has its own colour but keeps the default material;
                // other currencies switch both.
                Look(_colorInsufficientPremium, _materialDefault);
            } else {
                Look(_colorInsufficient, _materialInsufficient);
            }
        }
        sprite = CurrencySprite(price->Currency());
    } else {
        sprite = _basePrice->GetIcon();
    }
    if (_currencyIcon != nullptr) {
        _currencyIcon->SetSprite(sprite);
        // Switches the icon back on in case an earlier free price on this same widget hid it.
        _currencyIcon->Owner().SetActive(true);
    }
    if (_priceText != nullptr) {
        // Runs last, so that the layout is measured with the new text and sprite in place.
        RebuildLayout(*_priceText);
    }
}

// --- BuyCountDisplay ---

void BuyCountDisplay::Product(const IBuyLimitProduct* product) {
    // Only the pointer is kept, and each later Refresh reads through it, so the product must
    // outlive the display or be replaced first.
    _product = product;
    Refresh();
}

void BuyCountDisplay::Refresh() {
    auto* products = Service<server::IProductManager>();
    if (products == nullptr) {
        Owner().SetActive(false);
        return;
    }
    if (_product == nullptr) {
        return;
    }
    std::int32_t bought = 0;
    std::int32_t extended = 0;
    server::IWarehouseProduct* stack =
        products->GetWarehouseProductByTemplateId(_product->Id(), nullptr, false, true);
    // Without a matching stack the cast gives null and both counts stay 0, which stands for a
    // product not bought yet.
    if (const auto* counts = dynamic_cast<const IBuyCountStack*>(stack)) {
        bought = counts->BuyCount();
        extended = counts->ExtendedBuyCount();
    }
    Owner().SetActive(true);

    const auto* users = Service<server::IUserManager>();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    // With no user available the limit is worked out for level 0.
    const std::int32_t level = user != nullptr ? user->CurrentLevel() : 0;
    // The sum is formed in 64 bits so that the extension can't overflow it. A limit of 5 with 1
    // extended makes 6; after 4 purchases the label reads "4/6" and 2 remain, after 6 it reads
    // "6/6" in the insufficient colour.
    const std::int64_t total =
        static_cast<std::int64_t>(world::BuyLimit(_product->BuyLimits(), level)) + extended;
    AvailableBuyCount = static_cast<std::int32_t>(total - bought);
    if (_countText != nullptr) {
        _countText->SetText(std::to_string(bought) + "/" + std::to_string(total));
        _countText->SetColor(AvailableBuyCount > 0 ? _defaultColor : _insufficientColor);
        RebuildLayout(*_countText);
    }
}

// --- InventoryCountDisplay ---

void InventoryCountDisplay::Count(std::int32_t count) {
    // The value is kept as given, even when it is 0 or negative and the widget hides, so the
    // getter returns what was set.
    _count = count;
    if (_count < 1) {
        if (_countText != nullptr) {
            _countText->SetText("");
        }
        Owner().SetActive(false);
        return;
    }
    // Undoes an earlier hide: a count going from 0 to 3 brings the object back with "3x".
    Owner().SetActive(true);
    if (_countText != nullptr) {
        _countText->SetText(std::to_string(_count) + "x");
        RebuildLayout(*_countText);
    }
}

// --- TimeDisplay ---

void TimeDisplay::Time(const kernel::EpochTime& time) {
    // Stored before the clock is looked up, so the getter returns the new time even when nothing
    // can be drawn. The text is written once per call and doesn't tick by itself.
    _epochTime = time;
    const auto* clock = Service<kernel::DateUtils>();
    if (clock == nullptr) {
        platform::EngineLog::Warning("TimeDisplay: no game clock to count down with");
        return;
    }
    if (_timeText != nullptr) {
        using Visibility = kernel::DateUtils::TimeUnitVisibility;
        _timeText->SetText(kernel::DateUtils::TimeSpanString(
            static_cast<double>(_epochTime->GetRemainingSeconds(*clock)), Visibility::Auto, Visibility::Auto,
            Visibility::Auto, Visibility::Auto, -10));
    }
}

// --- EnclosureTypeDisplay ---

std::string EnclosureTypeDisplay::SpriteFor(std::uint32_t shopSubCategory) {
    // The values are single bits but are compared whole, so a combination such as 3 (1 and 2) gets
    // the general icon.
    switch (shopSubCategory) {
    case 1:
        return "icon_enclosure_grass";
    case 2:
        return "icon_enclosure_forest_steppe";
    case 4:
        return "icon_enclosure_sand";
    case 8:
        return "icon_enclosure_fire";
    case 16:
        return "icon_enclosure_tropical";
    case 32768:
        return "icon_enclosure_forest";
    case 131072:
        return "icon_enclosure_ice";
    default:
        return "icon_enclosure_all";
    }
}

void EnclosureTypeDisplay::ShopInfo(const server::IProduct* product) {
    _shopInfo = product;
    // The category is a bit mask, and either bit is enough: 1, 2 and 3 show the icon, 4 hides it.
    // Being shown also implies a non-null product, which the sprite lookup below relies on.
    const bool shown =
        _shopInfo != nullptr && (_shopInfo->ShopCategory() & (AnimalCategory | EnclosureCategory)) != 0;
    Owner().SetActive(shown);
    if (shown && _typeImage != nullptr) {
        _typeImage->SetSprite(SpriteFor(_shopInfo->ShopSubCategory()));
    }
}

} // namespace mirelon::ui
