#pragma once

#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IInputManager;
class ILoca;
class IMessageBus;
class INotification;
} // namespace mirelon::kernel

namespace mirelon::server {
class IBalanceProvider;
class IStorePaymentManager;
class IUnlockManager;
} // namespace mirelon::server

namespace mirelon::world {
class IParkInstanceView;
}

namespace mirelon::park {

class IExtensionManager;
class IParkExtension;
class VOParkHolder;

// The first running park-extension discount of the events area applied to a price; none without one.
class IParkExtensionDiscounts {
public:
    virtual ~IParkExtensionDiscounts() = default;
    virtual std::optional<server::VOPrice>
    DiscountedParkExtensionPrice(const server::VOPrice& price) const = 0;
};

// What buying from a sign asks of the rest of the client. Absent optional services: the shown park
// counts as the own one, every feature as unlocked, no object as moved, no discount as running and
// the store's payment module as not ready.
struct ExtensionPurchaseServices {
    kernel::IMessageBus* Bus = nullptr;
    IExtensionManager* Extensions = nullptr;
    // The current park record, whose available extensions may be bought.
    const VOParkHolder* Parks = nullptr;
    const world::IParkInstanceView* Instances = nullptr;
    const server::IUnlockManager* Unlocks = nullptr;
    kernel::IInputManager* Input = nullptr;
    server::IBalanceProvider* Balance = nullptr;
    const IParkExtensionDiscounts* Discounts = nullptr;
    server::IStorePaymentManager* Store = nullptr;
    const kernel::ILoca* Loca = nullptr;
    // The player's level; 0 without.
    std::function<std::int32_t()> PlayerLevel;

    static ExtensionPurchaseServices FromLocator();
};

// Buying an extension from its sign: the rules that may refuse it (each refusal explained in a
// popup), the price with the running discount, the offer popup that confirms or sends the player to
// the bank, and the purchase itself. A copy is cheap and popups' buttons keep their own, with the
// identity the popups are sent with, so a button pressed after the sign is gone still works.
class ExtensionSignPurchase {
public:
    // Runs after a confirmed purchase has gone out: the sign hides and plays its unlock effects.
    using OnBought = std::function<void()>;

    explicit ExtensionSignPurchase(ExtensionPurchaseServices services);

    // In this order: not the own park (no popup), the feature locked, unlocked only by an action,
    // not among the park's available extensions, the player's level too low, an object being
    // moved (no popup).
    bool MayUnlockExtension(const IParkExtension& extension) const;
    // The extension's price, lowered by a running extension discount; none for a negative price.
    std::optional<server::VOPrice> CalculateBuyExtensionPrice(const IParkExtension& extension) const;
    // The offer popup: "ok" buys when the balance reaches the price, else the bank button.
    void OnExtensionSignClicked(const IParkExtension& extension, OnBought onBought) const;
    // Closes the popup; the paid command checks the price before anything opens, so a refused
    // payment leaves the extension locked and the sign standing.
    void ConfirmBuyExtension(kernel::INotification& popup, const IParkExtension& extension,
                             const OnBought& onBought) const;
    void OpenBank(kernel::INotification& popup, const server::VOPrice& price) const;
    void ShowInsufficientPopup(const IParkExtension& extension) const;
    // True for a premium price, else while the premium balance is above 0.
    bool CheckEnoughMoneyToTrade(const server::VOPrice& price) const;
    void NotificationButtonFunction(const server::VOPrice& price, bool forcePremiumShop) const;

private:
    void ShowRefusal(const char* type, const std::string& title, const std::string& text,
                     const std::string& image) const;
    void NavigateToBank() const;
    std::int64_t BalanceOf(server::Currency currency) const;

    ExtensionPurchaseServices _services;
    // Shared by the copies: a message needs a live sender.
    std::shared_ptr<const int> _sender;
};

} // namespace mirelon::park
