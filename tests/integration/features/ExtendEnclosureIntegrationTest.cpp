/*
 * Buys and removes enclosure pieces through the real payment and batch code and compares the
 * client's wallet and record with the server's account. The constructor gives both sides the same
 * prices, balance and enclosure, then logs in and grows the shape on the client only, as if the
 * player had just drawn the new piece. Extend pays for that piece and waits for the answer, while
 * removals travel in the lazy batch that SendLazyBatch sends. Tests of a refusal make the two
 * sides disagree on purpose, by another price, balance or extension count.
 */
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/ExtendEnclosureRequest.h"
#include "features/enclosures/extension/RemoveEnclosureExtensionCommand.h"
#include "park/records/EnclosureCells.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/PaymentResponse.h"
#include "support/FakeGameConstants.h"
#include "support/TransportFixture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// The same id is used in the server's park and in the client's record, which is how a command
// finds its enclosure.
constexpr const char* EnclosureId = "000000005f00000000000078";

// The command names of every batch the server received, in order.
void CollectNames(const json& value, std::vector<std::string>& names) {
    // A command's own name is added before its children are searched, so the list keeps the order
    // of sending. The type check comes first because get would throw on a name that is not a
    // string.
    if (value.is_object() && value.contains("command_name") && value["command_name"].is_string()) {
        names.push_back(value["command_name"].get<std::string>());
    }
    if (value.is_structured()) {
        for (const json& element : value) {
            CollectNames(element, names);
        }
    }
}

// An 8 x 8 grass enclosure at (60, 12) whose pieces cost 1000 coins; the player has 1500. The
// extension mode has already grown it by the 4 x 8 piece on its right.
class ExtendEnclosureIntegrationTest : public testing::BatchFixture {
protected:
    ExtendEnclosureIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            // The extra braces around each template make an array with a single object in it.
            state.documents["game_prototypes"] = {
                {"parks",
                 {{{"_id", "park_test"},
                   {"extensions",
                    {{{"_id", "ext_a"},
                      {"cell_x", 0},
                      {"cell_y", 0},
                      {"width", 100},
                      {"height", 100},
                      {"initially_unlocked", true}}}}}}},
                {"enclosures",
                 {{{"_id", "enclosure_grass"},
                   {"extension_price", {{"price", 1000}, {"Currency", "Default"}}},
                   {"extension_sell_price", 250}}}}};
            state.documents["constants"] = {{"enclosure_extension_space_added", 10}};
            // The enclosure starts without cells and extensions, so a test can tell from a missing
            // field that the server stored nothing.
            state.documents["complete_park"] = {{"template_id", "park_test"},
                                                {"Enclosures",
                                                 {{{"_id", EnclosureId},
                                                   {"enclosure_id", "enclosure_grass"},
                                                   {"cell_x", 60},
                                                   {"cell_y", 12}}}}};
            state.documents["accounts"]["acc-1"] = {
                {"record", {{"current_level", 5}, {"balance", {{"balance_default", 1500}}}}}};
        });
        // Equals the server's enclosure_extension_space_added, since both sides must reach the
        // same space: 35 becomes 45 with one piece.
        constants.factor = 10;
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<server::IBalanceProvider>(&wallet);
        TickBatches();
        wallet.Initialize();

        LogIn();
        // The wallet's balance is set apart from the server's account; both start at 1500, and a
        // test can change one alone.
        wallet.OnUserDataReceived(server::Balance(1500, 0, 0, 0, 0, 0));

        templ.Id = "enclosure_grass";
        templ.ExtensionPrice = server::VOPrice(1000, server::Currency::Default);
        templ.ExtensionSellPrice = 250;
        record.InstanceId = kernel::MongoId(EnclosureId);
        record.enclosure_id = "enclosure_grass";
        record.CellX = 60;
        record.CellY = 12;
        record.Space = 35;
        entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // The provider is created on the 8 x 8 shape of 64 cells, and the Reset below then grows
        // it to 12 x 8, or 96 cells, as an extension in progress would.
        spatial->Init(60.0f, 12.0f, world::CellSet(0, 0, 8, 8));
        provider = std::make_shared<EnclosureDataProvider>(*entity, templ, record);
        entity->AddModule(provider);
        spatial->Reset(60.0f, 12.0f, world::CellSet(0, 0, 12, 8), std::nullopt);
    }
    // Runs before the members are destroyed, so the template and the record still exist while the
    // entity and its modules are disposed.
    ~ExtendEnclosureIntegrationTest() override { entity->Dispose(); }

    // Sends the lazy batch and steps until the server has answered the removal in it.
    void SendLazyBatch() {
        batches.LazyBatch().Execute();
        ASSERT_TRUE(StepUntil([&] {
            // The names are collected afresh at each step. Seeing the removal among them shows
            // only that the server received it; the second condition waits until no batch is
            // pending any more.
            std::vector<std::string> names;
            for (const localserver::CallRecord& call : server.Rpc().Calls("commands", "executeBatch")) {
                CollectNames(call.params, names);
            }
            return std::find(names.begin(), names.end(), "removeEnclosureExtension") != names.end() &&
                   !batches.BatchesPending();
        }));
    }
    // Gives a JSON null when the park has no enclosure with this id. The account is fetched anew
    // on each call, so a test sees the current state.
    json ServerEnclosure() {
        const json account = ServerAccount();
        for (const json& enclosure : account["park"]["Enclosures"]) {
            if (enclosure["_id"] == EnclosureId) {
                return enclosure;
            }
        }
        return nullptr;
    }
    // The price is the one the client offers, which lets a test differ from the server's. The
    // enclosure covers columns 60 to 71 and rows 12 to 19, so cell (69, 15) lies in the new strip
    // that starts at column 68.
    std::shared_ptr<ExtendEnclosureRequest> Extend(std::uint32_t price) {
        auto request = std::make_shared<ExtendEnclosureRequest>(
            *provider, server::VOPrice(price, server::Currency::Default), world::Cell::GetCell(69, 15));
        wallet.ExecuteRequest(*request);
        // A request the wallet turned down is never sent, so waiting for its response would only
        // time out.
        if (request->Executed()) {
            EXPECT_TRUE(StepUntil([&] { return request->Response().has_value(); }));
        }
        return request;
    }

    testing::FakeGameConstants constants;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    park::VOEnclosureTemplate templ;
    // The provider works on this very record, so tests read the new Space, Extensions and cells
    // from it.
    park::VOEnclosure record;
    world::GameEntityPtr entity;
    std::shared_ptr<EnclosureDataProvider> provider;
};

// Follows one accepted purchase from the sent command to the wallet, the record and the server's
// account: 1500 - 1000 leaves 500 on both sides.
TEST_F(ExtendEnclosureIntegrationTest, APaidPieceKeepsTheNewShapeOnBothSides) {
    const auto request = Extend(1000);
    ASSERT_TRUE(request->Executed());
    EXPECT_EQ(request->Response()->Result(), server::PaymentResultIdent::Success);
    const json sent = json::parse(request->TransferText());
    EXPECT_EQ(sent["command_name"], "extendEnclosure");
    EXPECT_EQ(sent["price_payed"], 1000);
    EXPECT_EQ(sent["instance_id"], EnclosureId);
    EXPECT_EQ(sent["cell_x"], 60);
    EXPECT_EQ(sent["cell_y"], 12);
    // The cells travel as encoded text. Decoding gives 12 x 8 = 96 cells, which shows that the
    // grown shape was sent and not the old one of 64.
    const park::EnclosureCells::DecodeResult shape =
        park::EnclosureCells::Decode(sent["cells"].get<std::string>());
    ASSERT_TRUE(shape.cells.has_value()) << shape.error;
    EXPECT_EQ(shape.cells->Count(), 96u);

    EXPECT_EQ(wallet.Balance().BalanceDefault(), 500);
    EXPECT_EQ(record.Space, 45);
    EXPECT_EQ(record.Extensions, 1);
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_default"], 500);
    EXPECT_EQ(ServerEnclosure()["cells"], sent["cells"]);
    EXPECT_EQ(ServerEnclosure()["extensions"], 1);
    // The enclosure's update went first and was accepted too.
    std::vector<std::string> names;
    for (const localserver::CallRecord& call : server.Rpc().Calls("commands", "executeBatch")) {
        CollectNames(call.params, names);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"updateEnclosure", "extendEnclosure"}));
    EXPECT_TRUE(FailedCommands().empty()) << FailedCommands().front();
}

// Only the wallet drops to 900, below the price of 1000, while the server still has 1500. The
// refusal therefore has to come from the client.
TEST_F(ExtendEnclosureIntegrationTest, AShortBalanceRefusesOnTheClientAndTheServerIsNotAsked) {
    wallet.OnUserDataReceived(server::Balance(900, 0, 0, 0, 0, 0));
    const auto request = Extend(1000);
    EXPECT_FALSE(request->Executed());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 900);
    EXPECT_EQ(record.Space, 35);
    EXPECT_EQ(record.Extensions, 0);
    // Sends whatever might be waiting in the lazy batch, so that the empty call list also rules
    // out a queued command.
    batches.LazyBatch().Execute();
    loop.Step(0.016f);
    EXPECT_TRUE(server.Rpc().Calls("commands", "executeBatch").empty());
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_default"], 1500);
}

// The wallet holds 1500 and lets a payment of 900 through, so the request is sent and it is the
// server that answers with Fault.
TEST_F(ExtendEnclosureIntegrationTest, TheServerRefusesAPieceAtAnotherPriceAndKeepsItsRecords) {
    // The client's template is stale: it pays 900 for a piece the server sells for 1000.
    const auto request = Extend(900);
    ASSERT_TRUE(request->Executed());
    EXPECT_EQ(request->Response()->Result(), server::PaymentResultIdent::Fault);
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_default"], 1500);
    EXPECT_FALSE(ServerEnclosure().contains("extensions"));
}

TEST_F(ExtendEnclosureIntegrationTest, APieceBoughtAndRemovedAgainIsRefundedOnceOnBothSides) {
    ASSERT_TRUE(Extend(1000)->Executed());
    ASSERT_EQ(wallet.Balance().BalanceDefault(), 500);
    // The completions are kept instead of run, which lets the test decide when the coins land.
    std::vector<std::shared_ptr<server::EffectCompletion>> flying;
    const auto coins = bus.Subscribe<server::EffectMessage>(
        [&](const server::EffectMessage& m) { flying.push_back(m.Effect.Done); });

    // The extension mode cuts the top square of the new strip away again.
    world::CellSet smaller(0, 0, 8, 8);
    // Shape cells are relative to the enclosure: (8, 0) is cell (68, 12) of the park. What remains
    // is 64 + 16 = 80 cells.
    smaller.Add(8, 0, 4, 4);
    entity->Spatial()->Reset(60.0f, 12.0f, smaller, std::nullopt);
    // The shape has already been cut when the command is built, and the removed cells are given in
    // park coordinates: columns 68 to 71, rows 16 to 19.
    auto removal = std::make_shared<RemoveEnclosureExtensionCommand>(*provider, world::Cell::GetCell(68, 16),
                                                                     world::CellSet(68, 16, 4, 4));
    ASSERT_TRUE(removal->Execute().Ok());
    SendLazyBatch();
    EXPECT_TRUE(FailedCommands().empty()) << FailedCommands().front();
    // The server refunds the sell price, not the price paid: 500 + 250 = 750.
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_default"], 750);
    EXPECT_EQ(ServerEnclosure()["Extensions"], 0);
    EXPECT_EQ(ServerEnclosure()["cells"], record.cells);
    EXPECT_EQ(record.Extensions, 0);
    EXPECT_EQ(record.Space, 35);

    // The client's wallet takes the refund when the coins land, once.
    ASSERT_EQ(flying.size(), 1u);
    // The server has already paid, but the client's wallet must not change before the effect is
    // completed.
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 500);
    flying[0]->Complete();
    // Lets go of the completion before the balance is read, so a second payout on its release
    // would show as 1000 instead of 750.
    flying.clear();
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 750);
}

TEST_F(ExtendEnclosureIntegrationTest, TheServerRefusesARemovalAtNoExtension) {
    // The client's gate is bypassed: its record claims a piece the server never sold.
    record.Extensions = 1;
    // Cuts the original 8 x 8 down to its first four rows, so the removal names rows 16 to 19 of
    // land that was never bought as an extension.
    entity->Spatial()->Reset(60.0f, 12.0f, world::CellSet(0, 0, 8, 4), std::nullopt);
    auto removal = std::make_shared<RemoveEnclosureExtensionCommand>(*provider, world::Cell::GetCell(60, 16),
                                                                     world::CellSet(60, 16, 8, 4));
    // Ok here is the client's verdict alone; the server's refusal shows up only once the batch is
    // answered, as a failed command and an unchanged 1500.
    ASSERT_TRUE(removal->Execute().Ok());
    SendLazyBatch();
    EXPECT_FALSE(FailedCommands().empty());
    EXPECT_EQ(ServerAccount()["record"]["balance"]["balance_default"], 1500);
}

} // namespace
} // namespace mirelon::features
