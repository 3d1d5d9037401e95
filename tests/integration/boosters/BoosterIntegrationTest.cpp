/*
 * Plays a booster through the whole client and checks after each stage that client and server hold
 * the same state. Begin puts a stack of keys into the server's data, starts the client and fetches
 * the two managers, so every test calls it first. Open and Turn act on the client's side, while
 * the Server helpers read the account as the server stores it. Server answers take frames to
 * arrive, so the server's side is compared after a wait.
 */
#include "app/GameClient.h"
#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/spawning/ParkMessages.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IProductManager.h"
#include "support/ClientFixture.h"

#include <nlohmann/json.hpp>

namespace mirelon::app {
namespace {

using json = nlohmann::json;

// The id of a booster that must already be in the server's data, since Begin looks it up and does
// not create it.
constexpr const char* FreshBooster = "5f1a2b3c4d5e6f7a8b9c0f02";
constexpr const char* KeyStack = "5f1a2b3c4d5e6f7a8b9c0d98";

// The whole client against the local server: a booster is opened, its cards turned (three free,
// then with keys, which both sides count) and redeemed, and the two warehouses agree.
class BoosterIntegrationTest : public testing::ClientFixture {
protected:
    void Begin(int keys) {
        // The keys are added before the client starts, so they are part of the data it loads. With
        // a count of 0 the stack still exists, only empty.
        server.Rpc().WithState([keys](localserver::ServerState& state) {
            state.documents["player"]["warehouse"].push_back(
                {{"_id", KeyStack}, {"product_id", "product_booster_key"}, {"count", keys}});
        });
        pace.pause = std::chrono::microseconds(200);
        StartClient();
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { parkComplete = true; }));
        ASSERT_TRUE(StepUntil([&] { return hidden && parkComplete; }));
        // The service is looked up by its interface, but the tests need the concrete class. The
        // cast gives null both for a missing service and for one of another class, and the check
        // below catches either.
        manager = dynamic_cast<boosters::BoosterManager*>(
            client->Root().Services().GetService<server::IBoosterManager>());
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(StepUntil([&] { return manager->IsInitialized(); }));
        products = dynamic_cast<features::ProductManager*>(
            client->Root().Services().GetService<server::IProductManager>());
        ASSERT_NE(products, nullptr);
        booster = manager->FindBooster(kernel::MongoId(FreshBooster));
        ASSERT_NE(booster, nullptr);
    }

    // Copies the record out inside WithState, so callers work on a snapshot and have to call again
    // to see later changes. With several accounts the last one would win; with none the result
    // stays null.
    json ServerRecord() {
        json record;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                record = account["record"];
            }
        });
        return record;
    }
    // Returns JSON null when the booster is no longer in the record, which is how the redeem test
    // sees that the server has finished it.
    json ServerBooster() {
        for (const json& b : ServerRecord().value("boosters", json::array())) {
            if (b.value("_id", "") == FreshBooster) {
                return b;
            }
        }
        return nullptr;
    }
    // Returns -1 for a stack that does not exist, to tell it from one that is there with a count
    // of 0.
    int ServerStackCount(const std::string& stackId) {
        for (const json& stack : ServerRecord().value("warehouse", json::array())) {
            if (stack.value("_id", "") == stackId) {
                return stack.value("count", 0);
            }
        }
        return -1;
    }
    int ServerTurned() {
        const json b = ServerBooster();
        int turned = 0;
        // A booster that is gone arrives as null, and value() throws on anything but an object, so
        // that case is turned into an empty list and counts 0.
        for (const json& item : b.is_object() ? b.value("items", json::array()) : json::array()) {
            turned += item.value("Opened", false) ? 1 : 0;
        }
        return turned;
    }

    // The mark is set before the command runs, and the wait ends when the cards arrive or the mark
    // is cleared again. So true means that the server has answered, not that the booster opened;
    // callers check HasItems for that.
    bool Open() {
        booster->Opened = true;
        auto command = std::make_shared<boosters::OpenBoosterCommand>(booster, *manager);
        return command->Execute().Ok() && StepUntil([&] { return booster->HasItems() || !booster->Opened; });
    }
    // Turns card i as the window does: the manager decides on the key and sends, then the card is marked.
    void Turn(std::size_t i) {
        boosters::VOBoosterItem& card = (*booster->Items)[i];
        manager->RevealItem(*booster, card, false);
        card.Opened = true;
    }

    boosters::BoosterManager* manager = nullptr;
    features::ProductManager* products = nullptr;
    std::shared_ptr<boosters::VOBooster> booster;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
    bool parkComplete = false;
};

TEST_F(BoosterIntegrationTest, ThreeFreeTurnsAKeyedFourthAndARedeemAgreeOnBothSides) {
    Begin(1);
    ASSERT_TRUE(Open());
    ASSERT_TRUE(booster->HasItems());
    ASSERT_EQ(booster->Items->size(), 8u);
    EXPECT_TRUE(ServerBooster().value("opened", false));

    for (std::size_t i = 0; i < 3; ++i) {
        Turn(i);
    }
    ASSERT_TRUE(StepUntil([&] { return ServerTurned() == 3; }));
    // Three turns leave the single key untouched on both sides, so the free turns cost nothing.
    EXPECT_EQ(manager->GetKeyAmount(), 1);
    EXPECT_EQ(ServerStackCount(KeyStack), 1);

    Turn(3);
    // The client takes the key off as soon as the card is turned, with no frame stepped since. The
    // server's count follows only after its answer, hence the wait before it is read.
    EXPECT_EQ(manager->GetKeyAmount(), 0);
    ASSERT_TRUE(StepUntil([&] { return ServerTurned() == 4; }));
    EXPECT_EQ(ServerStackCount(KeyStack), 0);

    // What the client will add, by product, before it redeems.
    std::map<std::string, int> before;
    for (const auto& card : *booster->Items) {
        const auto* stack = products->FindStack(card.ProductId.ToString(), nullptr, false, true);
        // A product without a stack starts at 0. Several cards may hold the same product, and each
        // then writes the same number again.
        before[card.ProductId.ToString()] = stack != nullptr ? stack->StackCount : 0;
    }
    manager->RedeemItems(booster);
    EXPECT_TRUE(booster->Redeemed);
    ASSERT_TRUE(StepUntil([&] { return ServerBooster().is_null(); })) << "the server finished the booster";
    std::map<std::string, int> added;
    // Only the four turned cards are paid out, not all eight. With two of them of one product,
    // that product gets 2 added: a stack of 3 must become 5.
    for (std::size_t i = 0; i < 4; ++i) {
        ++added[(*booster->Items)[i].ProductId.ToString()];
    }
    for (const auto& [product, count] : added) {
        const auto* stack = products->FindStack(product, nullptr, false, true);
        ASSERT_NE(stack, nullptr) << product;
        EXPECT_EQ(stack->StackCount, before[product] + count) << product;
        // Looks the client's stack id up on the server, so the ids must agree as well as the
        // counts; an unknown id would give -1.
        EXPECT_EQ(ServerStackCount(stack->StackId.ToString()), stack->StackCount) << product;
    }
}

TEST_F(BoosterIntegrationTest, AFourthTurnWithoutAKeyIsRefusedByBothSides) {
    Begin(0);
    ASSERT_TRUE(Open());
    for (std::size_t i = 0; i < 3; ++i) {
        Turn(i);
    }
    ASSERT_TRUE(StepUntil([&] { return ServerTurned() == 3; }));

    // The client sends nothing for a keyed turn without a key.
    const auto sentBefore = server.Rpc().Calls("commands", "executeBatch").size();
    EXPECT_FALSE(manager->CheckPossibleItemReveal(*booster));
    manager->RevealItem(*booster, (*booster->Items)[3], false);
    int frames = 0;
    // No event marks that nothing was sent, so the test lets 20 checks pass and ends at the 21st.
    // The result of StepUntil says nothing here and is ignored.
    StepUntil([&] { return ++frames > 20; });
    EXPECT_EQ(server.Rpc().Calls("commands", "executeBatch").size(), sentBefore);

    // A client that sends it anyway is refused: the server counts the keys itself.
    auto forced = std::make_shared<boosters::RevealBoosterItemCommand>(FreshBooster, (*booster->Items)[3],
                                                                       *manager, false);
    // Ok only tells that the client accepted the command. The server's refusal shows further down,
    // where the number of turned cards is still 3.
    ASSERT_TRUE(forced->Execute().Ok());
    ASSERT_TRUE(
        StepUntil([&] { return server.Rpc().Calls("commands", "executeBatch").size() > sentBefore; }));
    frames = 0;
    // The call has reached the server by now; these further frames leave time for a wrong fourth
    // turn to show up.
    StepUntil([&] { return ++frames > 20; });
    EXPECT_EQ(ServerTurned(), 3);
}

TEST_F(BoosterIntegrationTest, AFailedOpenLeavesTheChestClosedAndCanBeRetried) {
    Begin(0);
    json catalogue;
    server.Rpc().WithState([&](localserver::ServerState& state) {
        // The products are emptied only after Begin, so the client has started with the full
        // catalogue. The copy is put back for the second try.
        catalogue = state.documents["products"];
        state.documents["products"] = json::array(); // nothing to draw: the server refuses the open
    });
    ASSERT_TRUE(Open());
    EXPECT_FALSE(booster->Opened) << "the mark is cleared for a retry";
    EXPECT_FALSE(booster->HasItems());
    // The default is true, so a record without the field would fail instead of passing as closed.
    EXPECT_FALSE(ServerBooster().value("opened", true));

    server.Rpc().WithState([&](localserver::ServerState& state) { state.documents["products"] = catalogue; });
    ASSERT_TRUE(Open());
    EXPECT_TRUE(booster->Opened);
    ASSERT_TRUE(booster->HasItems());
    EXPECT_EQ(ServerBooster()["items"].size(), booster->Items->size());
}

} // namespace
} // namespace mirelon::app
