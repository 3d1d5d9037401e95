#pragma once

#include "boosters/BuyBoosterKeyNotificationData.h"
#include "kernel/messages/MessageSender.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/VOPrice.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::platform {
class ComponentRegistry;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::features {
class VOProduct;
}
namespace mirelon::ui {
class ActionViewModel;
class PriceDisplay;
} // namespace mirelon::ui

namespace mirelon::boosters {

// The key packs the popup offers, each with its buy option.
struct KeyPack {
    std::uint32_t Count;
    const char* BuyOption;
};
inline constexpr std::array<KeyPack, 4> KeyPacks{{{1, server::buyoptions::BoosterKeyPrice1Keys},
                                                  {5, server::buyoptions::BoosterKeyPrice5Keys},
                                                  {10, server::buyoptions::BoosterKeyPrice10Keys},
                                                  {50, server::buyoptions::BoosterKeyPrice50Keys}}};

// The pack's saving against single keys at the shop price, floor((1 − pack ÷ (single × count)) ×
// 100) in single precision (10 keys at 80 against 10 each: 19). None when it is not above 0, when
// the single price or count is 0, or when the result is not finite.
std::optional<std::int32_t> KeyPackDiscountPercent(std::uint32_t packPrice, std::uint32_t singlePrice,
                                                   std::uint32_t count);

// Where a pack's button leads with the balance the player has.
enum class KeyPackRoute {
    Buy,
    // Short of premium currency: the store's payment window at once.
    PaymentWindow,
    // Short of another currency while holding some premium: the shortage popup, then the bank.
    ShortageToBank,
    // Short of another currency without any premium: the shortage popup, then the payment window.
    ShortageToPaymentWindow,
};
KeyPackRoute RouteKeyPackPurchase(const server::VOPrice& price, std::int64_t balanceInItsCurrency,
                                  std::int64_t premiumBalance);

// One pack button: its price from the buy option, its saving and its label ("10 Booster key").
class BuyBoosterKeyButtonViewModel : public ui::ViewModelBehavior {
public:
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _buttonText = nullptr;
    platform::TextLabel* _discountText = nullptr;
    platform::SceneObject* _discountContainer = nullptr;

    void SetData(std::uint32_t buyCount, const features::VOProduct* keyProduct);
    void Refresh();
    // Sends "OnHandleBuyButtonClick" up to the popup with the pack's count.
    void OnClick();

    std::uint32_t BuyCount() const { return _buyCount; }
    const server::VOPrice* Price() const;
    std::optional<std::int32_t> DiscountPercent() const { return _discountPercent; }

    template <class V> void Visit(V& v) {
        v("_priceDisplay", _priceDisplay);
        v("_buttonText", _buttonText);
        v("_discountText", _discountText);
        v("_discountContainer", _discountContainer);
    }

protected:
    void OnAwake() override;

private:
    std::uint32_t _buyCount = 0;
    const features::VOProduct* _keyProduct = nullptr;
    std::optional<std::int32_t> _discountPercent;
};

// The key purchase popup: four packs; an affordable one is bought at once ("buyBoosterKeys"), an
// unaffordable one leads to the store or the bank.
class BuyBoosterKeyNotification : public ui::BaseNotification {
public:
    BuyBoosterKeyButtonViewModel* _buyKeyButton1 = nullptr;
    BuyBoosterKeyButtonViewModel* _buyKeyButton5 = nullptr;
    BuyBoosterKeyButtonViewModel* _buyKeyButton10 = nullptr;
    BuyBoosterKeyButtonViewModel* _buyKeyButton50 = nullptr;
    // Shows the key itself as a product reward.
    ui::ActionViewModel* _keyViewModel = nullptr;

    void OnHandleBuyButtonClick(BuyBoosterKeyButtonViewModel& button);
    // The shortage popup's button: every popup closes, then the store or the bank opens.
    void NotificationButtonFunction(const server::VOPrice& price, bool forcePremiumShop);
    BuyBoosterKeyButtonViewModel* ButtonFor(std::uint32_t count) const;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_buyKeyButton1", _buyKeyButton1);
        v("_buyKeyButton5", _buyKeyButton5);
        v("_buyKeyButton10", _buyKeyButton10);
        v("_buyKeyButton50", _buyKeyButton50);
        v("_keyViewModel", _keyViewModel);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    kernel::MessageSender _sender{this};
};

void RegisterBoosterKeyViews(platform::ComponentRegistry& registry);

} // namespace mirelon::boosters
