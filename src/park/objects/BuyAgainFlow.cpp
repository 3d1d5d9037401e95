/*
 * Works out how one more copy of an already placed object can be had, and starts it. BuyAgain and
 * BuyAnotherPathTile resolve the product through ProductOf, gather limits, warehouse counts and
 * player level as plain values, let a Decide function pick the step, and then start a placement or
 * publish a popup. The step is returned even when a missing bus kept its popup from showing.
 * Confirming the extension popup leads later to ConfirmBuyLimitExtension, which looks up product,
 * stack and price afresh, since the button carries nothing but the template id and the service
 * pointers.
 */
#include "park/objects/BuyAgainFlow.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/objects/BuyAgainSeams.h"
#include "park/records/ConstructionInfo.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/wallet/Balance.h"
#include "server/wallet/ExtendBuyLimitCommand.h"
#include "server/wallet/IBalanceProvider.h"

#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace mirelon::park {

namespace {

// The shop category of decorations; only they and enclosure decorations may have their limit raised.
constexpr std::uint32_t DecorationShopCategory = 8;

// Null both without a locator and without the service, so a BuyAgainServices from FromLocator can
// have null fields that the functions here have to test.
template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

BuyLimitInfo LimitInfo(const IBuyAgainProduct& product) {
    BuyLimitInfo info;
    // Assigns just the base part of info; InShop and Extendable are not part of the shop's limits
    // and are worked out below.
    static_cast<world::BuyLimits&>(info) = product.ShopBuyLimits();
    info.InShop = (product.IncludeCategory() & server::ProductFlags::include_shop) != 0;
    const auto construction = product.Construction();
    // ShopCategory is tested as a bit set: category 12 (8 + 4) counts as a decoration, category 4
    // does not. An enclosure decoration qualifies through its construction type whatever its
    // category is.
    info.Extendable = (product.ShopCategory() & DecorationShopCategory) != 0 ||
                      (construction && construction->ConstructionType == ConstructionType::Enclosure_Deco);
    return info;
}

// The fields are filled by position: items in stock, items bought, purchases added by raises.
// Swapping two of them would still compile and would shift the limit decision.
WarehouseCounts Counts(const IBuyAgainStack& stack) {
    return WarehouseCounts{stack.Count(), stack.BuyCount(), stack.ExtendedBuyCount()};
}

// The premium price of the next raise, from the stack without info.
server::VOPrice ExtendPrice(const IBuyAgainProduct& product, const BuyAgainServices& services) {
    // The caller must have checked Shop and Constants, which are used here without a test. A
    // product with no such stack is priced as if its limit had not been raised yet, with an
    // extended count of 0.
    const IBuyAgainStack* stack = services.Shop->GetWarehouseProductByTemplateId(product.Id(), false);
    const std::int32_t extended = stack != nullptr ? stack->ExtendedBuyCount() : 0;
    const std::uint32_t price = CalculateExtendPrice(
        extended, services.Constants->GetNumber(kernel::constkeys::ExtendBuyLimitBasePrice),
        services.Constants->GetNumber(kernel::constkeys::ExtendBuyLimitIncreaseFactor));
    return server::VOPrice(price, server::Currency::Premium);
}

const kernel::ShowPopupOptions PopupOptions{0.0f, true, false};

void ShowCannotBuyMore(const BuyAgainServices& services, const kernel::SenderRef& sender) {
    if (services.Bus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons{
        kernel::NotificationButton(server::LocaText(services.Loca, "alert_button_ok"),
                                   [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        server::LocaText(services.Loca, "popup_cant_buy_anymore_title"),
        server::LocaText(services.Loca, "popup_cant_buy_anymore_text"), true, "",
        kernel::PopupPriority::PRIORITY_MOVE_ENTITY, false);
    services.Bus->Publish(
        kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data), PopupOptions));
}

void ShowExtensionOffer(const std::string& templateId, const IBuyAgainProduct& product,
                        const BuyAgainServices& services, const kernel::SenderRef& sender) {
    if (services.Bus == nullptr) {
        return;
    }
    // The popup may outlive the object: the confirmation finds product and stack again.
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        server::LocaText(services.Loca, "alert_button_ok"),
        [templateId, services](kernel::INotification& popup) {
            // The button holds its own copies of the template id and of the service pointers, so
            // the services themselves must outlive the popup. The result is not looked at: the
            // popup closes whether or not the raise was paid.
            ConfirmBuyLimitExtension(templateId, services);
            popup.Close();
        },
        kernel::NotificationButtonOptions{true, "", "", false, false})};
    // The price shown is the one at the moment the popup opens; ConfirmBuyLimitExtension
    // calculates it again when the button is pressed.
    auto data = std::make_shared<ExtendBuyLimitPopupData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)),
        server::LocaText(services.Loca, "extend_buy_limit_title"),
        server::LocaText(services.Loca, "extend_buy_limit_text", "amount",
                         std::to_string(product.ShopBuyLimits().BuyLimitIncreaseAmount)),
        product.Skin(), ExtendPrice(product, services));
    services.Bus->Publish(
        kernel::ShowPopupMessage(sender, "BigImageStandardNotification", std::move(data), PopupOptions));
}

PlacementStart StartFrom(std::optional<world::Cell> cell, std::int32_t steps, bool firstPlacement) {
    PlacementStart start;
    // The cell of the pressed object becomes the latest cell and there is none before it. What is
    // not set here keeps the defaults of PlacementStart, such as the rotation of 180 and the
    // premium confirmation.
    start.PreviousCells = {cell, std::nullopt};
    start.PlacementSteps = steps;
    start.FirstPlacement = firstPlacement;
    return start;
}

// The product and the player, or none (logged) when a service is missing.
const IBuyAgainProduct* ProductOf(const std::string& templateId, const BuyAgainServices& services) {
    // These three services are required because the callers use them unchecked after a non-null
    // result. Balance, Constants, Loca and Bus are left out on purpose of this test: a plain
    // placement works without them.
    if (services.Shop == nullptr || services.Users == nullptr || services.Users->User() == nullptr ||
        services.Placement == nullptr) {
        platform::EngineLog::Warning("Cannot buy " + templateId + " again: no shop, player or placement");
        return nullptr;
    }
    const IBuyAgainProduct* product = services.Shop->GetProductByObjectTemplateId(templateId);
    if (product == nullptr) {
        platform::EngineLog::Warning("Cannot buy " + templateId + " again: no product builds it");
    }
    return product;
}

} // namespace

ExtendBuyLimitPopupData::ExtendBuyLimitPopupData(kernel::NotificationConfig config, std::string title,
                                                 std::string text, std::string imageName,
                                                 server::VOPrice price)
    : StandardNotificationData(std::move(config), std::move(title), std::move(text), true,
                               std::move(imageName), kernel::PopupPriority::PRIORITY_STANDARD, false),
      Price(price) {}

BuyAgainServices BuyAgainServices::FromLocator() {
    return BuyAgainServices{Service<IBuyAgainShop>(),          Service<IProductPlacementStarter>(),
                            Service<server::IUserManager>(),   Service<server::IBalanceProvider>(),
                            Service<kernel::IGameConstants>(), Service<kernel::ILoca>(),
                            Service<kernel::IMessageBus>()};
}

BuyAgainStep BuyAgain(const std::string& templateId, std::optional<world::Cell> cell,
                      const BuyAgainServices& services, const kernel::SenderRef& sender) {
    const IBuyAgainProduct* product = ProductOf(templateId, services);
    if (product == nullptr) {
        return BuyAgainStep::Nothing;
    }
    IBuyAgainStack* stack = services.Shop->GetWarehouseProductByTemplateId(product->Id(), true);

    BuyAgainQuery query;
    query.Product = LimitInfo(*product);
    // Without a stack query.Stack stays unset, which differs from a stack that exists but holds 0
    // items and may still carry purchase counts.
    if (stack != nullptr) {
        query.Stack = Counts(*stack);
    }
    query.CurrentLevel = services.Users->User()->CurrentLevel();
    // Captures locals by reference, so the query must not be kept beyond this call. The level is
    // looked up when the decision asks for it, not before.
    query.ReachedShopLevel = [&] { return services.Users->ReachedLevel(product->ShopMinLevel(), true); };
    query.ProductBuyCount = services.Shop->GetWarehouseProductBuyCount(product->Id());
    // The raise is priced only once the limit is used up and the product may be raised, so a
    // missing constant stops the offer and nothing else. Without the wallet or the constants it is
    // not offered.
    query.PremiumBalance = std::numeric_limits<std::int64_t>::max();
    query.ExtendPrice = 0;
    BuyAgainStep step = DecideBuyAgain(query);
    // The real affordability test. The null checks come first because ExtendPrice reads Constants.
    // With a price of 50 a premium balance of 49 turns the offer into CannotBuyMore, while a
    // balance of exactly 50 keeps it.
    if (step == BuyAgainStep::OfferLimitExtension &&
        (services.Balance == nullptr || services.Constants == nullptr ||
         services.Balance->Balance().GetBalance(server::Currency::Premium) <
             static_cast<std::int64_t>(ExtendPrice(*product, services).Price()))) {
        step = BuyAgainStep::CannotBuyMore;
    }
    switch (step) {
    case BuyAgainStep::Nothing:
        break;
    case BuyAgainStep::PlaceStoredCopy:
        // Dereferences stack, so DecideBuyAgain must pick this step only when the query was given
        // stack counts.
        services.Placement->StartWarehousePlacement(*product, *stack, StartFrom(cell, 1, true));
        break;
    case BuyAgainStep::BuyAndPlace:
        services.Placement->StartBuyPlacement(*product, StartFrom(cell, 1, true));
        break;
    case BuyAgainStep::OfferLimitExtension:
        ShowExtensionOffer(templateId, *product, services, sender);
        break;
    case BuyAgainStep::CannotBuyMore:
        ShowCannotBuyMore(services, sender);
        break;
    }
    return step;
}

BuyAgainStep BuyAnotherPathTile(const std::string& templateId, std::optional<world::Cell> cell,
                                const BuyAgainServices& services, const kernel::SenderRef& sender) {
    const IBuyAgainProduct* product = ProductOf(templateId, services);
    if (product == nullptr) {
        return BuyAgainStep::Nothing;
    }
    IBuyAgainStack* stack = services.Shop->GetWarehouseProductByTemplateId(product->Id(), true);
    std::optional<WarehouseCounts> counts;
    if (stack != nullptr) {
        counts = Counts(*stack);
    }
    // No wallet or price goes into this decision, since path tiles have no raise; the level test
    // is again a callback that is run on demand.
    const BuyAgainStep step =
        DecidePathTileBuyAgain(product->ShopBuyLimits(), counts, services.Users->User()->CurrentLevel(),
                               [&] { return services.Users->ReachedLevel(product->ShopMinLevel(), true); });
    switch (step) {
    case BuyAgainStep::PlaceStoredCopy:
        // A stored tile continues a path and is not marked as a first placement, whereas the
        // bought tile below is; both advance in steps of 4.
        services.Placement->StartWarehousePlacement(*product, *stack, StartFrom(cell, 4, false));
        break;
    case BuyAgainStep::BuyAndPlace:
        services.Placement->StartBuyPlacement(*product, StartFrom(cell, 4, true));
        break;
    case BuyAgainStep::CannotBuyMore:
        ShowCannotBuyMore(services, sender);
        break;
    case BuyAgainStep::Nothing:
    case BuyAgainStep::OfferLimitExtension:
        break;
    }
    return step;
}

bool ConfirmBuyLimitExtension(const std::string& templateId, const BuyAgainServices& services) {
    const IBuyAgainProduct* product =
        services.Shop != nullptr ? services.Shop->GetProductByObjectTemplateId(templateId) : nullptr;
    // ProductOf is not used here because a raise needs neither the player nor the placement
    // starter. The stack is required: without one there is nothing to hold the raised count.
    IBuyAgainStack* stack =
        product != nullptr ? services.Shop->GetWarehouseProductByTemplateId(product->Id(), true) : nullptr;
    if (stack == nullptr || services.Constants == nullptr) {
        platform::EngineLog::Warning("Cannot raise the buy limit of " + templateId +
                                     ": no product, stack or constants");
        return false;
    }
    // Priced at confirmation time, so a raise made while the popup was open is already counted in
    // the amount to pay.
    const server::VOPrice price = ExtendPrice(*product, services);
    // The command raises the stack's extensions itself, only once the payment has passed.
    return std::make_shared<server::ExtendBuyLimitCommand>(*product, price,
                                                           product->ShopBuyLimits().BuyLimitIncreaseAmount)
        ->Execute()
        .Ok();
}

} // namespace mirelon::park
