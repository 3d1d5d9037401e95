#include "app/GameClient.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaParts.h"
#include "features/products/dna/DnaWindow.h"
#include "features/products/warehouse/SellWarehouseProductNotification.h"
#include "features/products/warehouse/WarehouseWindow.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/spawning/ParkMessages.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "support/ClientFixture.h"
#include "ui/windows/Navigator.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client against the local server: the warehouse and the DNA lab open from their
// templates over the player fixture's stacks, and a DNA part is completed on both sides.
class WarehouseDnaIntegrationTest : public testing::ClientFixture {
protected:
    WarehouseDnaIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        navigator = ui::Navigator::Instance(StartClient().Graph());
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { parkComplete = true; }));
        EXPECT_TRUE(StepUntil([&] { return hidden && parkComplete; }));
        products = dynamic_cast<features::ProductManager*>(
            client->Root().Services().GetService<server::IProductManager>());
    }

    template <class W> W* Open(const char* type) {
        Bus().Publish(kernel::Navigate(sender, type, kernel::NavigateAction::Show, {}));
        W* found = nullptr;
        EXPECT_TRUE(StepUntil([&] {
            for (platform::SceneObject* child : navigator->Owner().Children()) {
                if (auto* window = child->GetComponent<W>(); window != nullptr && child->ActiveSelf()) {
                    found = window;
                }
            }
            return found != nullptr;
        }));
        return found;
    }

    nlohmann::json ServerStack(const std::string& stackId) {
        nlohmann::json found;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                for (const auto& stack : account["record"].value("warehouse", nlohmann::json::array())) {
                    if (stack.value("_id", "") == stackId) {
                        found = stack;
                    }
                }
            }
        });
        return found;
    }

    features::WarehouseBarCard* CardOf(features::WarehouseWindow& warehouse, const std::string& stackId) {
        for (auto* card : warehouse.Bar()->Owner().GetComponentsInChildren<features::WarehouseBarCard>()) {
            const features::VOWarehouseProduct* stack =
                card->CardVM() != nullptr ? card->CardVM()->WarehouseProduct() : nullptr;
            if (stack != nullptr && stack->StackId.ToString() == stackId) {
                return card;
            }
        }
        return nullptr;
    }

    features::SellWarehouseProductNotification* SellPopup() {
        platform::SceneObject* canvas = client->Graph().Find("PopupCanvas");
        for (auto* shown : canvas != nullptr
                               ? canvas->GetComponentsInChildren<features::SellWarehouseProductNotification>()
                               : std::vector<features::SellWarehouseProductNotification*>{}) {
            if (shown->Owner().ActiveInHierarchy()) {
                return shown;
            }
        }
        return nullptr;
    }

    std::int64_t ServerCoins() {
        std::int64_t coins = -1;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                coins = account["record"]["balance"].value("balance_default", std::int64_t{-1});
            }
        });
        return coins;
    }

    ui::Navigator* navigator = nullptr;
    features::ProductManager* products = nullptr;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
    bool parkComplete = false;
};

TEST_F(WarehouseDnaIntegrationTest, TheWarehouseListsTheStoredObjectsWithoutPartsOrEmptyStacks) {
    auto* warehouse = Open<features::WarehouseWindow>("WarehouseWindow");
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(products, nullptr);
    const auto& shown = warehouse->Bar()->Shown();
    ASSERT_FALSE(shown.empty());
    for (const features::VOWarehouseProduct* stack : shown) {
        EXPECT_GT(stack->StackCount, 0) << stack->Product_id;
        EXPECT_NE(stack->Product_id, "dna_animal_trex") << "DNA parts live in the DNA lab";
    }
    EXPECT_EQ(warehouse->BulldozerUnlockLevel() > 0, true);
}

// While selling is locked the first card of the page points the tutorial finger at itself, and
// only that card.
TEST_F(WarehouseDnaIntegrationTest, TheFirstCardPointsTheWayWhileSellingIsLocked) {
    auto* warehouse = Open<features::WarehouseWindow>("WarehouseWindow");
    ASSERT_NE(warehouse, nullptr);
    auto* unlocks = client->Root().Services().GetService<server::IUnlockManager>();
    ASSERT_NE(unlocks, nullptr);
    const bool sellLocked = !unlocks->IsFeatureUnlocked(server::UnlockFeature::sell);
    std::vector<features::WarehouseProductViewModel*> cards;
    for (auto* card :
         warehouse->Bar()->Owner().GetComponentsInChildren<features::WarehouseProductViewModel>()) {
        if (card->WarehouseProduct() != nullptr) {
            cards.push_back(card);
        }
    }
    ASSERT_GE(cards.size(), 2u);
    int pointing = 0;
    for (const auto* card : cards) {
        pointing += card->ShowTutorialPointer ? 1 : 0;
        EXPECT_EQ(card->TutorialPointerRunning(), card->ShowTutorialPointer);
    }
    EXPECT_EQ(pointing, sellLocked ? 1 : 0);
}

// A tap on a card opens the sale of its stack: the count runs from 1 to the units held, and the
// confirmed sale reaches the server, which pays what the popup showed. A frozen animal opens none.
TEST_F(WarehouseDnaIntegrationTest, ACardTapSellsItsStackAndAFrozenAnimalOpensNoSale) {
    auto* warehouse = Open<features::WarehouseWindow>("WarehouseWindow");
    ASSERT_NE(warehouse, nullptr);
    const std::string frozen = "5f1a2b3c4d5e6f7a8b9c0d33";
    const std::string pair = "5f1a2b3c4d5e6f7a8b9c0d34"; // two level-2 animals
    features::WarehouseBarCard* frozenCard = CardOf(*warehouse, frozen);
    features::WarehouseBarCard* pairCard = CardOf(*warehouse, pair);
    ASSERT_NE(frozenCard, nullptr);
    ASSERT_NE(pairCard, nullptr);

    frozenCard->OnClicked();
    int frames = 0;
    StepUntil([&] { return ++frames > 30; });
    EXPECT_EQ(SellPopup(), nullptr) << "a frozen animal is not for sale";

    pairCard->OnClicked();
    features::SellWarehouseProductNotification* popup = nullptr;
    ASSERT_TRUE(StepUntil([&] { return (popup = SellPopup()) != nullptr; }));
    EXPECT_EQ(popup->State().Count, 1);
    EXPECT_FALSE(popup->State().MinusInteractable);
    ASSERT_TRUE(popup->State().PlusInteractable);
    popup->IncreaseCount();
    popup->IncreaseCount();
    EXPECT_EQ(popup->State().Count, 2) << "no more than the stack holds";
    popup->OnChangedCount("x");
    EXPECT_EQ(popup->State().Count, 2);
    ASSERT_GT(popup->UnitPrice(), 0);
    const std::int64_t paid = popup->State().Total;
    EXPECT_EQ(paid, 2 * popup->UnitPrice());

    const std::int64_t before = ServerCoins();
    popup->SellProduct();
    EXPECT_TRUE(StepUntil([&] { return ServerStack(pair).value("count", 2) == 0; }))
        << "the server sold both";
    EXPECT_EQ(ServerCoins(), before + paid) << "the server paid what the popup showed";
}

TEST_F(WarehouseDnaIntegrationTest, TheDnaLabListsThePartAndCompletingItReachesTheServer) {
    auto* dna = Open<features::DNAWindow>("DNAWindow");
    ASSERT_NE(dna, nullptr);
    ASSERT_NE(products, nullptr);
    ASSERT_EQ(dna->VisibleProducts().size(), 1u);
    const features::VOWarehouseProduct* part = dna->VisibleProducts()[0];
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->Product_id, "dna_animal_trex");
    const std::string stackId = part->StackId.ToString();
    const std::int32_t before = part->StackCount;

    // 3 parts missing: the player's 3 amber are short, the premium route pays 3 × 3, of which the
    // fixture's running booster event leaves 80 %: floor(7.2) = 7, on both sides.
    auto* mutablePart = products->GetWarehouseProductByMongoId(stackId);
    auto complete = std::make_shared<features::CompletePartsCommand>(*mutablePart, true);
    EXPECT_EQ(complete->Price().Price(), 7u);
    auto* payments = client->Root().Services().GetService<server::IPaymentManager>();
    ASSERT_NE(payments, nullptr);
    payments->ExecuteRequest(*complete);
    ASSERT_TRUE(complete->Executed());
    EXPECT_EQ(products->GetWarehouseProductByMongoId(stackId)->StackCount, 0);
    EXPECT_EQ(dna->VisibleProducts().size(), 1u);
    EXPECT_EQ(dna->VisibleProducts()[0], nullptr) << "the list is rebuilt: one empty card";
    EXPECT_TRUE(StepUntil([&] { return ServerStack(stackId).value("count", before) == 0; }))
        << "the server priced and accepted the completion";
    EXPECT_FALSE(ServerStack(complete->ResultId()).is_null())
        << "the rex went into the stack the client named";
}

} // namespace
} // namespace mirelon::app
