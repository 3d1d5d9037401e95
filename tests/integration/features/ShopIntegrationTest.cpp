/*
 * Drives the complete client from the shop window to the purchase, with the local server
 * answering. The fixture starts the client and notes when the loading screen is gone and the park
 * is complete, as the shop is opened only after both. Tests open the window by a navigation
 * message, take products from the list the bar shows and act through its cards, popups or the
 * placement mode. Windows and popups appear over several frames, so nearly every step is followed
 * by StepUntil before the next object is read. Purchases are checked in the product manager and,
 * for the popup, in the server's record.
 */
#include "app/GameClient.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/ShopWindow.h"
#include "features/products/VOProduct.h"
#include "input/placement/PlacementMessages.h"
#include "input/placement/ProductPlacementInputMode.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneObject.h"
#include "support/ClientFixture.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/SharedPopups.h"
#include "ui/windows/Navigator.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client against the local server: the shop opens from its template, shows the shop's
// decorations, and a card buys into the warehouse or starts a buy-and-place.
class ShopIntegrationTest : public testing::ClientFixture {
protected:
    ShopIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        navigator = ui::Navigator::Instance(StartClient().Graph());
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { parkComplete = true; }));
    }

    // Looks the window up anew at each call and passes over inactive ones, so null means closed
    // even if a hidden window is still attached to the navigator.
    features::ShopWindow* Shop() {
        for (platform::SceneObject* child : navigator->Owner().Children()) {
            if (auto* window = child->GetComponent<features::ShopWindow>();
                window != nullptr && child->ActiveSelf()) {
                return window;
            }
        }
        return nullptr;
    }

    // Compares addresses, not ids, so the product has to be the very object taken from the bar's
    // list. Cards without a product are passed over, and null means that none of them shows it.
    features::ProductBarCard* CardOf(features::ShopWindow& shop, const features::VOProduct& product) {
        for (auto* card : shop.Bar()->Owner().GetComponentsInChildren<features::ProductBarCard>(false)) {
            if (card->ProductVM() != nullptr && card->ProductVM()->Product() == &product) {
                return card;
            }
        }
        return nullptr;
    }

    // The server's record of what the player bought of the product.
    std::int64_t ServerBuyCount(const std::string& productId) {
        std::int64_t bought = 0;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                for (const auto& stack : account["record"].value("warehouse", nlohmann::json::array())) {
                    if (stack.value("product_id", "") == productId) {
                        bought += stack.value("buy_count", 0);
                    }
                }
            }
        });
        return bought;
    }

    // Common start of most tests: waits for the park, opens the shop without an action, which
    // leads to the menu, and goes on to the decorations. The checks are non-fatal because the
    // method returns a reference.
    features::ShopWindow& OpenDecorations() {
        EXPECT_TRUE(StepUntil([&] { return hidden && parkComplete; }));
        // The empty options carry no window action, and that is what makes the shop start in its
        // menu.
        Bus().Publish(kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show, {}));
        EXPECT_TRUE(StepUntil([&] { return Shop() != nullptr; }));
        features::ShopWindow& shop = *Shop();
        EXPECT_EQ(shop.CurrentView(), features::ShopWindow::View::MainMenu) << "without an action: the menu";
        shop.ShopInMainCategory(features::ShopCategories::decoration);
        EXPECT_EQ(shop.CurrentView(), features::ShopWindow::View::Category);
        return shop;
    }

    ui::Navigator* navigator = nullptr;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    // Both flags are set once by their messages and not cleared again, so it does not matter which
    // arrives first or how long before the wait.
    bool hidden = false;
    bool parkComplete = false;
};

TEST_F(ShopIntegrationTest, ACardsBuyPopupBuysTheChosenCountWithOneBuyItem) {
    features::ShopWindow& shop = OpenDecorations();
    // A reference to the bar's own list; the products in it are used until the purchase at the end
    // of the test.
    const auto& shown = shop.Bar()->Shown();
    ASSERT_FALSE(shown.empty());
    for (const features::VOProduct* product : shown) {
        EXPECT_TRUE(features::HasFlag(product->IncludeFlags(), features::IncludeCategory::include_shop));
        EXPECT_NE(product->ShopCategory() & static_cast<std::uint32_t>(features::ShopCategories::decoration),
                  0u);
    }
    auto* products = dynamic_cast<features::ProductManager*>(
        client->Root().Services().GetService<server::IProductManager>());
    ASSERT_NE(products, nullptr);
    // The first product the player may still buy at least two of.
    const features::VOProduct* chosen = nullptr;
    for (const features::VOProduct* product : shown) {
        const std::string id = product->Id().ToString();
        // A level, lock or limit would stop the purchase. The limit is counted against what was
        // already bought: with a limit of 5 and 4 bought only 1 is left, and the product is passed
        // over.
        if (product->MinLevel() <= static_cast<std::uint32_t>(products->PlayerLevel()) &&
            !product->IsLocked() &&
            products->BuyLimit(*product) - products->GetWarehouseProductBuyCount(id) >= 2) {
            chosen = product;
            break;
        }
    }
    ASSERT_NE(chosen, nullptr);
    const std::string id = chosen->Id().ToString();
    // Both counts are taken before the purchase, so the test compares differences and does not
    // depend on what the account already owns.
    const std::int32_t boughtBefore = products->GetWarehouseProductBuyCount(id);
    const std::int64_t serverBefore = ServerBuyCount(id);
    features::ProductBarCard* card = CardOf(shop, *chosen);
    ASSERT_NE(card, nullptr);
    card->OnClicked();
    auto* popups = ui::PopupManager::Instance(client->Graph());
    // Gives the buy popup only when it is the newest one and its object exists and is active, and
    // null otherwise. The empty list is tested first, because back() needs an entry.
    const auto popup = [&]() -> features::BuyProductNotification* {
        if (popups->ActivePopups().empty() ||
            popups->ActivePopups().back().first != "BuyProductNotification") {
            return nullptr;
        }
        auto* object = popups->ActivePopups().back().second.Get();
        return object != nullptr && object->ActiveSelf()
                   ? object->GetComponent<features::BuyProductNotification>()
                   : nullptr;
    };
    ASSERT_TRUE(StepUntil([&] { return popup() != nullptr; }));
    features::BuyProductNotification& buy = *popup();
    EXPECT_EQ(buy.BuyCount(), 1);
    // Raises the count from 1 to 2, which the choice of a product with at least two purchases left
    // allows.
    buy.IncreaseCount();
    ASSERT_EQ(buy.BuyCount(), 2);
    ASSERT_TRUE(buy.State().BuyButton);
    buy.BuyProduct();
    // Checked without stepping the loop, so the client must have booked inside BuyProduct; the
    // server's count follows only after some frames.
    EXPECT_EQ(products->GetWarehouseProductBuyCount(id), boughtBefore + 2) << "booked at once on the client";
    EXPECT_TRUE(StepUntil([&] { return ServerBuyCount(id) == serverBefore + 2; }))
        << "and accepted by the server";
}

TEST_F(ShopIntegrationTest, SelectingAShopCardClosesTheShopAndStartsBuyAndPlace) {
    features::ShopWindow& shop = OpenDecorations();
    auto* products = dynamic_cast<features::ProductManager*>(
        client->Root().Services().GetService<server::IProductManager>());
    const features::VOProduct* chosen = nullptr;
    for (const features::VOProduct* product : shop.Bar()->Shown()) {
        // The product must have no unit in the warehouse, so that placing it means buying it.
        // Level, lock and limit are checked too, as any of them could stop the purchase.
        if (products->GetProductCount(product->Id().ToString()) == 0 && !product->IsLocked() &&
            product->MinLevel() <= static_cast<std::uint32_t>(products->PlayerLevel()) &&
            !products->IsBuyLimitReached(*product)) {
            chosen = product;
            break;
        }
    }
    ASSERT_NE(chosen, nullptr);
    features::ProductBarCard* card = CardOf(shop, *chosen);
    ASSERT_NE(card, nullptr);
    shop.Bar()->SelectProduct(*card);
    auto* input = client->Root().Services().GetService<kernel::IInputManager>();
    // The input mode is read only after the shop has gone, when the placement has taken over.
    ASSERT_TRUE(StepUntil([&] { return Shop() == nullptr; })) << "the shop closes for the placement";
    EXPECT_NE(dynamic_cast<input::BuyProductPlacementInputMode*>(input->GetCurrentInputMode()), nullptr);
}

TEST_F(ShopIntegrationTest, PlacingAPremiumProductAsksToConfirmAndTheConfirmationBuysIt) {
    features::ShopWindow& shop = OpenDecorations();
    auto* products = dynamic_cast<features::ProductManager*>(
        client->Root().Services().GetService<server::IProductManager>());
    const features::VOProduct* gold = nullptr;
    // Picked by id, because the confirmation asked for here concerns a premium price, and the
    // first product shown need not have one.
    for (const features::VOProduct* product : shop.Bar()->Shown()) {
        if (product->Id().ToString() == "product_deco_bench_gold") {
            gold = product;
        }
    }
    ASSERT_NE(gold, nullptr) << "the fixture's premium bench";
    const std::int32_t boughtBefore = products->GetWarehouseProductBuyCount("product_deco_bench_gold");
    features::ProductBarCard* card = CardOf(shop, *gold);
    ASSERT_NE(card, nullptr);
    shop.Bar()->SelectProduct(*card);
    auto* input = client->Root().Services().GetService<kernel::IInputManager>();
    ASSERT_TRUE(StepUntil([&] { return Shop() == nullptr; }));
    auto* mode = dynamic_cast<input::BuyProductPlacementInputMode*>(input->GetCurrentInputMode());
    ASSERT_NE(mode, nullptr);
    // The mode exists before its object stands on the park, and committing earlier would have
    // nothing to place.
    ASSERT_TRUE(StepUntil([&] { return mode->Started(); })) << "the bench stands on the park";

    // Commits the placement directly, in place of the player's input. For a premium product this
    // must raise the question and not yet buy.
    mode->CommitInternal();
    auto* popups = ui::PopupManager::Instance(client->Graph());
    // Searches all active popups, not just the newest, so another popup on top does not hide the
    // confirmation.
    const auto confirmation = [&]() -> ui::ConfirmPremiumBuyNotification* {
        for (const auto& [type, object] : popups->ActivePopups()) {
            if (type == "ConfirmPremiumBuyNotification" && object.Get() != nullptr &&
                object.Get()->ActiveSelf()) {
                return object.Get()->GetComponent<ui::ConfirmPremiumBuyNotification>();
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(StepUntil([&] { return confirmation() != nullptr; })) << "the purchase waits for the player";
    // The same mode object must still be current, and the buy count unchanged, until the player
    // has answered.
    EXPECT_EQ(input->GetCurrentInputMode(), mode) << "the object stays while the player answers";
    EXPECT_EQ(products->GetWarehouseProductBuyCount("product_deco_bench_gold"), boughtBefore);

    // Only this answer buys. The count is read straight afterwards, so the client must book within
    // the call.
    confirmation()->OnConfirmBuy();
    EXPECT_EQ(products->GetWarehouseProductBuyCount("product_deco_bench_gold"), boughtBefore + 1);
}

TEST_F(ShopIntegrationTest, ActionsOpenTheCategoryOrAFixedListAndAReusableCloseComesBack) {
    ASSERT_TRUE(StepUntil([&] { return hidden && parkComplete; }));
    // Opens the shop with the given action and waits for it. The shop must be closed before the
    // call, as the wait would otherwise end at once with the old window.
    const auto open = [&](std::shared_ptr<features::ShopWindowAction> action) {
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::NonModal;
        options.TypedWindowAction = std::move(action);
        Bus().Publish(
            kernel::Navigate(sender, "ShopWindow", kernel::NavigateAction::Show, std::move(options)));
        EXPECT_TRUE(StepUntil([&] { return Shop() != nullptr; }));
        return Shop();
    };
    // The filter asks for animals among the constructions; the action's true shows them as a
    // category, while the false further down gives a fixed list.
    const features::ProductFilter animals(features::ProductCategory::construction,
                                          features::ShopCategories::animal, features::ShopSubCategories::all,
                                          std::nullopt);
    features::ShopWindow* shop = open(std::make_shared<features::ShopWindowAction>(true, animals));
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->CurrentView(), features::ShopWindow::View::Category);
    ASSERT_FALSE(shop->Bar()->Shown().empty());
    for (const features::VOProduct* product : shop->Bar()->Shown()) {
        // The category is a set of bits, so a product may belong to others as well and still
        // counts as an animal.
        EXPECT_NE(product->ShopCategory() & static_cast<std::uint32_t>(features::ShopCategories::animal), 0u);
    }
    // A copy, since the bar's own list may change while the window is closed.
    const std::vector<const features::VOProduct*> animalsShown = shop->Bar()->Shown();

    // A reusable close (a placement starts) and the reopen (it was given up) restore the list.
    Bus().Publish(kernel::CloseCurrentWindowMessage(sender, true));
    ASSERT_TRUE(StepUntil([&] { return Shop() == nullptr; }));
    // Names the last product shown, yet the whole list must come back and not just this one.
    Bus().Publish(kernel::ReopenWindowMessage(sender, false, false, animalsShown.back()->Id().ToString()));
    ASSERT_TRUE(StepUntil([&] { return Shop() != nullptr; }));
    shop = Shop();
    EXPECT_EQ(shop->CurrentView(), features::ShopWindow::View::Category);
    // Compares pointers in order, so the reopened shop must show the same products in the same
    // sequence.
    EXPECT_EQ(shop->Bar()->Shown(), animalsShown);
    // This close is not reusable, and the wait after it leaves no open window that the next call
    // could mistake for its own.
    Bus().Publish(kernel::CloseCurrentWindowMessage(sender, false));
    ASSERT_TRUE(StepUntil([&] { return Shop() == nullptr; }));

    // Without categories: exactly the filter's products as a fixed list.
    shop = open(std::make_shared<features::ShopWindowAction>(
        false, features::ProductFilter(features::ProductCategory::construction,
                                       features::ShopCategories::building, std::nullopt)));
    ASSERT_NE(shop, nullptr);
    // The view alone tells the two kinds of action apart; the products are then checked against
    // the filter's building bit.
    EXPECT_EQ(shop->CurrentView(), features::ShopWindow::View::FixedList);
    for (const features::VOProduct* product : shop->Bar()->Shown()) {
        EXPECT_NE(product->ShopCategory() & static_cast<std::uint32_t>(features::ShopCategories::building),
                  0u);
    }
}

// Only the newest delay counts: an older one cannot end it early.
TEST_F(ShopIntegrationTest, ANewSelectionDelayReplacesTheRunningOne) {
    features::ShopWindow& shop = OpenDecorations();
    features::ProductBar& bar = *shop.Bar();
    // Advances the client in frames of 0.05 s. The quotient is cut, not rounded: 0.25 gives 5
    // frames, and so does 0.3, because 0.3 / 0.05 comes out just below 6 in double arithmetic.
    const auto stepFor = [&](double seconds) {
        const auto frames = static_cast<int>(seconds / 0.05);
        for (int i = 0; i < frames; ++i) {
            client->Loop().Step(0.05f);
        }
    };
    Bus().Publish(input::DelayWarehouseSelectionMessage(0.4f, sender));
    EXPECT_TRUE(bar.IsDelayActive());
    stepFor(0.25);
    // Sent at 0.25 s, while the first delay would run to 0.4 s; the new one lasts until 0.65 s.
    Bus().Publish(input::DelayWarehouseSelectionMessage(0.4f, sender));
    stepFor(0.25);
    // Now at 0.5 s: the first delay's end has passed, but the second has 0.15 s to go.
    EXPECT_TRUE(bar.IsDelayActive()) << "the first delay's end does not clear the second";
    stepFor(0.3);
    // Five more frames reach 0.75 s, past the end of the second delay at 0.65 s, so the bar must
    // be free again.
    EXPECT_FALSE(bar.IsDelayActive());
}

} // namespace
} // namespace mirelon::app
