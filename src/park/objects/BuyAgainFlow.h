#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/messages/StandardNotificationData.h"
#include "park/offline/BuyAgain.h"
#include "server/wallet/VOPrice.h"
#include "world/grid/Cell.h"

#include <optional>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::server {
class IBalanceProvider;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::park {

class IBuyAgainShop;
class IProductPlacementStarter;

// The offer to raise a buy limit: the big-image standard popup with the price of the raise.
class ExtendBuyLimitPopupData : public kernel::StandardNotificationData {
public:
    ExtendBuyLimitPopupData(kernel::NotificationConfig config, std::string title, std::string text,
                            std::string imageName, server::VOPrice price);
    server::VOPrice Price;
};

// What the Buy button of a placed object works with. Without the shop, the player or the
// placement starter it does nothing but log; without the bus no popup shows.
struct BuyAgainServices {
    IBuyAgainShop* Shop = nullptr;
    IProductPlacementStarter* Placement = nullptr;
    server::IUserManager* Users = nullptr;
    server::IBalanceProvider* Balance = nullptr;
    const kernel::IGameConstants* Constants = nullptr;
    const kernel::ILoca* Loca = nullptr;
    kernel::IMessageBus* Bus = nullptr;

    static BuyAgainServices FromLocator();
};

// One more of the product that builds the template, placed from the warehouse or bought, next to
// cell; with the limit used up the raise is offered or refused in a popup. Returns what it did.
BuyAgainStep BuyAgain(const std::string& templateId, std::optional<world::Cell> cell,
                      const BuyAgainServices& services, const kernel::SenderRef& sender);
// Another path tile of the same ground, laid in steps of 4 cells; path tiles have no raise.
BuyAgainStep BuyAnotherPathTile(const std::string& templateId, std::optional<world::Cell> cell,
                                const BuyAgainServices& services, const kernel::SenderRef& sender);
// The raise of the offer, confirmed: paid through "extendBuyLimit", then the product's stack may
// hold BuyLimitIncreaseAmount more bought items. False (nothing raised) when the payment is
// refused or the product or its stack is gone.
bool ConfirmBuyLimitExtension(const std::string& templateId, const BuyAgainServices& services);

} // namespace mirelon::park
