#pragma once

#include "kernel/values/EpochTime.h"
#include "park/offline/BuyAgain.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiTypes.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IBasePrice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class Image;
class LayoutGroup;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::server {
class VOPrice;
class VOProductPrice;
} // namespace mirelon::server

namespace mirelon::ui {

// The amount of a price, its currency or product icon, and a colour and font material that say
// whether the player can afford it. Redraws when a price is set; keeps its look and retries every
// 3 seconds while the wallet's validators are not ready, with at most one retry pending.
class PriceDisplay : public platform::Component {
public:
    static constexpr float ValidatorRetrySeconds = 3.0f;

    bool UseFreeText = false;
    // Prices the player receives: the label's colour and material are left alone.
    bool DontChangeColor = false;

    const server::IBasePrice* BasePrice() const { return _basePrice.get(); }
    // Keeps a copy; null clears the price (and draws nothing).
    void BasePrice(const server::IBasePrice* price);
    const server::VOPrice* VoPrice() const;
    void VoPrice(const server::VOPrice& price);
    const server::VOProductPrice* ProductPrice() const;
    void ProductPrice(const server::VOProductPrice& price);

    void Refresh();
    bool WaitingForValidators() const { return _validatorWait.Running(); }

    template <class V> void Visit(V& v) {
        v("_currencyIcon", _currencyIcon);
        v("_priceText", _priceText);
        v("_colorDefault", _colorDefault);
        v("_colorInsufficient", _colorInsufficient);
        v("_colorInsufficientPremium", _colorInsufficientPremium);
        v("_colorDiscount", _colorDiscount);
        v("_materialDefault", _materialDefault);
        v("_materialInsufficient", _materialInsufficient);
        v("_materialDiscount", _materialDiscount);
        v("UseFreeText", UseFreeText);
        v("DontChangeColor", DontChangeColor);
    }

    platform::Image* _currencyIcon = nullptr;
    platform::TextLabel* _priceText = nullptr;
    platform::Color _colorDefault{1, 1, 1, 1};
    platform::Color _colorInsufficient{1, 0, 0, 1};
    platform::Color _colorInsufficientPremium{1, 0, 0, 1};
    platform::Color _colorDiscount{0, 1, 0, 1};
    std::string _materialDefault;
    std::string _materialInsufficient;
    std::string _materialDiscount;

private:
    void Look(const platform::Color& colour, const std::string& material);
    void AffordableLook();
    // Polls every 3 seconds until the wallet is ready (or gone), then redraws once.
    platform::Routine WaitForValidators();
    static bool ValidatorsReady();

    std::unique_ptr<server::IBasePrice> _basePrice;
    platform::RoutineHandle _validatorWait;
};

// The currency icon of a running decoration event; the events area implements it.
class IEventCurrencyIcons {
public:
    virtual ~IEventCurrencyIcons() = default;
    virtual std::string GetIcon(const std::string& eventId) const = 0;
};

// A shop product as the buy-count display reads it; the products area implements it.
class IBuyLimitProduct : public virtual server::IProduct {
public:
    // The shop info's buy limits and the product's minimum level.
    virtual park::BuyLimitInfo BuyLimits() const = 0;
};

// A warehouse stack's purchase counts; the products area's stacks implement it.
class IBuyCountStack : public virtual server::IWarehouseProduct {
public:
    virtual std::int32_t BuyCount() const = 0;
    virtual std::int32_t ExtendedBuyCount() const = 0;
};

// Bought and limit of a shop product ("1/6"). The limit is the shop's own purchase rule, so
// that what the display shows is what buying enforces.
class BuyCountDisplay : public platform::Component {
public:
    // Purchases still allowed; the product bar bounds its quantity buttons with it.
    std::int32_t AvailableBuyCount = 0;

    const IBuyLimitProduct* Product() const { return _product; }
    void Product(const IBuyLimitProduct* product);
    void Refresh();

    template <class V> void Visit(V& v) {
        v("_countText", _countText);
        v("_defaultColor", _defaultColor);
        v("_insufficientColor", _insufficientColor);
        v("_layoutGroup", _layoutGroup);
    }

    platform::TextLabel* _countText = nullptr;
    platform::Color _defaultColor{1, 1, 1, 1};
    platform::Color _insufficientColor{1, 0, 0, 1};
    platform::LayoutGroup* _layoutGroup = nullptr;

private:
    const IBuyLimitProduct* _product = nullptr;
};

// How many of a product the player holds, as "3x"; hidden below 1.
class InventoryCountDisplay : public platform::Component {
public:
    std::int32_t Count() const { return _count; }
    void Count(std::int32_t count);

    template <class V> void Visit(V& v) { v("_countText", _countText); }

    platform::TextLabel* _countText = nullptr;

private:
    std::int32_t _count = 0;
};

// The time left until an instant; owners set Time again for a new value.
class TimeDisplay : public platform::Component {
public:
    const std::optional<kernel::EpochTime>& Time() const { return _epochTime; }
    void Time(const kernel::EpochTime& time);

    template <class V> void Visit(V& v) { v("_timeText", _timeText); }

    platform::TextLabel* _timeText = nullptr;

private:
    std::optional<kernel::EpochTime> _epochTime;
};

// The enclosure-type icon of an animal or enclosure product.
class EnclosureTypeDisplay : public platform::Component {
public:
    static constexpr std::uint32_t AnimalCategory = 1;
    static constexpr std::uint32_t EnclosureCategory = 2;

    // Null hides the display.
    void ShopInfo(const server::IProduct* product);
    static std::string SpriteFor(std::uint32_t shopSubCategory);

    template <class V> void Visit(V& v) { v("_typeImage", _typeImage); }

    platform::Image* _typeImage = nullptr;

private:
    const server::IProduct* _shopInfo = nullptr;
};

} // namespace mirelon::ui
