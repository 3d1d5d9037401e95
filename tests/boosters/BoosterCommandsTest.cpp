/*
 * Runs the booster commands against the fixture's manager, wallet, products and batch service,
 * checking both the local effect and the JSON they send. A test first calls Start with the
 * boosters and products the user owns, then executes commands, which change the local state at
 * once. Where the server's reply matters, the test supplies it through Answer. Payloads are parsed
 * after Execute, when the ids of new boosters and stacks can be looked up for comparison.
 */
#include "boosters/BoosterFixture.h"
#include "features/products/VOWarehouseProduct.h"
#include "server/account/User.h"

namespace mirelon::boosters {
namespace {

using testing::BoosterFixture;
using testing::json;
using testing::OpenedBooster;

constexpr const char* BoosterA = "5f1a2b3c4d5e6f7a8b9c0f01";
// The key stack has a fixed id because the buyBoosterKeys payload must name the stack that the
// keys go to.
constexpr const char* KeyStack = "5f1a2b3c4d5e6f7a8b9c0d99";

// An array of one stack, in the form Start takes for the user's products.
json Keys(int count) {
    return json::array({{{"_id", KeyStack}, {"product_id", "product_booster_key"}, {"count", count}}});
}

// Parsing the text lets payloads be compared as JSON values, so key order and spacing do not
// matter.
json Payload(const server::AbstractCommand& command) {
    return json::parse(command.TransferText());
}

class BoosterCommandsTest : public BoosterFixture {};

// Every command's payload as it goes on the wire.
TEST_F(BoosterCommandsTest, ThePayloadsOfTheSevenCommands) {
    // Eight cards, of which the first three are already turned; the reveal and redeem steps below
    // depend on that.
    Start(json::array({OpenedBooster(BoosterA, 8, 3)}), Keys(2));
    wallet.funds = 1000;
    auto booster = manager.GetCurrentUserBoosters().front();

    auto buy = std::make_shared<BuyBoosterCommand>(
        "booster_ingame", server::VOPrice(400, server::Currency::Default), 1, manager);
    ASSERT_TRUE(buy->Execute().Ok());
    // The client picks the new booster's id itself, so the expected payload has to take it from
    // the command.
    const std::string bought = buy->Booster()->BoosterID.ToString();

    // The offer holds two boosters and one offer is bought, so 1 x 2 = 2 boosters arrive while the
    // price of 50 is paid once.
    auto event =
        std::make_shared<BuyEventBoosterCommand>("event_7", EventBoosterOffer{"offer_3", 2, "booster_ingame"},
                                                 server::VOPrice(50, server::Currency::Premium), 1, manager);
    ASSERT_TRUE(event->Execute().Ok());
    ASSERT_EQ(event->Boosters().size(), 2u);

    auto keys = std::make_shared<BuyBoosterKeys>("product_booster_key",
                                                 server::VOPrice(80, server::Currency::Premium), 10, manager);
    ASSERT_TRUE(keys->Execute().Ok());

    // This booster is not among those given to Start; the command needs only the object and sends
    // just its id.
    auto fresh = std::make_shared<VOBooster>("booster_ingame", kernel::MongoId("5f1a2b3c4d5e6f7a8b9c0f09"));
    auto open = std::make_shared<OpenBoosterCommand>(fresh, manager);
    ASSERT_TRUE(open->Execute().Ok());

    // A reference into the booster's own card list, read again for the expected payload below, so
    // the list must not be replaced in between.
    VOBoosterItem& card = (*booster->Items)[4];
    // Executing the command does not turn the card here. The redeem that follows therefore still
    // finds three turned cards, not four.
    auto reveal = std::make_shared<RevealBoosterItemCommand>(BoosterA, card, manager, false);
    ASSERT_TRUE(reveal->Execute().Ok());

    auto redeem = std::make_shared<RedeemBoosterItemsCommand>(booster, manager);
    ASSERT_TRUE(redeem->Execute().Ok());
    // The user starts with keys only. The dna_rex stack appears when the cards are redeemed, so
    // its id can be looked up only after that.
    const std::string rexStack = products.FindStack("dna_rex", nullptr, false, false)->StackId.ToString();

    auto claim = std::make_shared<ClaimFriendBoosterCommand>("5f1a2b3c4d5e6f7a8b9c0f0a", manager);
    ASSERT_TRUE(claim->Execute().Ok());

    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. A single booster appears twice, as booster_instance_id and as the one element of
    // booster_ids.
    EXPECT_EQ(Payload(*buy), (json{{"command_name", "buyBooster"},
                                   {"price_payed", 400},
                                   {"booster_instance_id", bought},
                                   {"template_id", "booster_ingame"},
                                   {"is_product", false},
                                   {"booster_ids", {bought}}}));
    EXPECT_EQ(
        Payload(*event),
        (json{{"command_name", "buyEventBooster"},
              {"price_payed", 50},
              {"booster_item", "offer_3"},
              {"event_id", "event_7"},
              {"booster_ids",
               {event->Boosters()[0]->BoosterID.ToString(), event->Boosters()[1]->BoosterID.ToString()}}}));
    // The ten-key pack pays its option once.
    EXPECT_EQ(Payload(*keys), (json{{"command_name", "buyBoosterKeys"},
                                    {"price_payed", 80},
                                    {"amount", 10},
                                    {"user_product_id", KeyStack}}));
    EXPECT_EQ(Payload(*open),
              (json{{"command_name", "openBooster"}, {"booster_instance_id", "5f1a2b3c4d5e6f7a8b9c0f09"}}));
    EXPECT_EQ(Payload(*reveal), (json{{"command_name", "revealBoosterItem"},
                                      {"booster_id", BoosterA},
                                      {"item_id", card.BoosterItemId.ToString()},
                                      {"product_id", "dna_rex"}}));
    // Three turned cards of one product: its stack three times.
    EXPECT_EQ(Payload(*redeem), (json{{"command_name", "redeemBoosterItems"},
                                      {"booster_id", BoosterA},
                                      {"user_product_ids", {rexStack, rexStack, rexStack}}}));
    EXPECT_EQ(Payload(*claim), (json{{"command_name", "claimFriendBooster"},
                                     {"booster_instance_id", "5f1a2b3c4d5e6f7a8b9c0f0a"}}));

    // The two instant commands went out at once, each in a batch of its own.
    EXPECT_EQ(open->GetBatchType(), server::AbstractCommand::BatchType::Instant);
    EXPECT_EQ(reveal->GetBatchType(), server::AbstractCommand::BatchType::Instant);
    EXPECT_EQ(buy->GetBatchType(), server::AbstractCommand::BatchType::Lazy);
    // Both currencies draw on the same test wallet: 1000 - 530 leaves 470. Opening, revealing,
    // redeeming and claiming cost nothing.
    EXPECT_EQ(wallet.funds, 1000 - 400 - 50 - 80);
}

// The 10 is the size of the pack bought for 80. The amount held goes from 1 to 11, while the buy
// count covers bought keys only and so stays at 10.
TEST_F(BoosterCommandsTest, BuyingTenKeysAddsTenAndRaisesTheBuyCountByTen) {
    Start(json::array(), Keys(1));
    auto keys = std::make_shared<BuyBoosterKeys>("product_booster_key",
                                                 server::VOPrice(80, server::Currency::Premium), 10, manager);
    ASSERT_TRUE(keys->Execute().Ok());
    EXPECT_EQ(manager.GetKeyAmount(), 11);
    EXPECT_EQ(manager.GetKeyProduct()->StackBuyCount, 10);
}

// Redeeming 5 of 8 cards: exactly the 5 turned cards' products, one stack id each, repeats for a
// product turned twice; the booster is finished.
TEST_F(BoosterCommandsTest, RedeemingFiveOfEightCardsAddsExactlyFiveProducts) {
    json booster = OpenedBooster(BoosterA, 8, 0);
    // Read together with turned below: cards 0, 1, 3, 4 and 6 count, giving rex, raptor, hay,
    // raptor, rex. That makes two rex, two raptor and one hay; cards 2, 5 and 7 must add nothing.
    const char* productsOfCards[] = {"dna_rex",    "dna_raptor", "dna_rex", "hay",
                                     "dna_raptor", "hay",        "dna_rex", "hay"};
    const bool turned[] = {true, true, false, true, true, false, true, false};
    for (int i = 0; i < 8; ++i) {
        booster["items"][i]["product_id"] = productsOfCards[i];
        booster["items"][i]["Opened"] = turned[i];
    }
    Start(json::array({booster}));
    // A reference to the manager's own entry, so the Redeemed check below needs the booster to
    // stay in the list after redeeming.
    const auto& held = manager.GetCurrentUserBoosters().front();
    auto redeem = std::make_shared<RedeemBoosterItemsCommand>(held, manager);
    ASSERT_TRUE(redeem->Execute().Ok());

    const auto* rex = products.FindStack("dna_rex", nullptr, false, false);
    const auto* raptor = products.FindStack("dna_raptor", nullptr, false, false);
    const auto* hay = products.FindStack("hay", nullptr, false, false);
    // FindStack returns null when the user has no such stack, so these checks must come before the
    // counts are read.
    ASSERT_NE(rex, nullptr);
    ASSERT_NE(raptor, nullptr);
    ASSERT_NE(hay, nullptr);
    EXPECT_EQ(rex->StackCount, 2);
    EXPECT_EQ(raptor->StackCount, 2);
    EXPECT_EQ(hay->StackCount, 1);
    const json sent = Payload(*redeem);
    const std::string r = rex->StackId.ToString(), p = raptor->StackId.ToString(),
                      h = hay->StackId.ToString();
    // The ids follow the order of the cards and are not grouped by product, so a stack id repeats
    // wherever its product was turned again.
    EXPECT_EQ(sent["user_product_ids"], (json{r, p, h, p, r}));
    EXPECT_TRUE(held->Redeemed);
    EXPECT_TRUE(manager.GetAvailableFriendBoosters().empty());
}

TEST_F(BoosterCommandsTest, ARevealThatNeedsAKeyTakesItFirstAndWithoutOneIsRefused) {
    Start(json::array({OpenedBooster(BoosterA, 8, 3)}), Keys(1));
    VOBooster& booster = *manager.GetCurrentUserBoosters().front();

    // Card 3 is the first one still face down. The single key is gone as soon as the call returns,
    // without waiting for an answer.
    manager.RevealItem(booster, (*booster.Items)[3], false);
    EXPECT_EQ(manager.GetKeyAmount(), 0);
    // One batch right away, because a reveal is an instant command.
    ASSERT_EQ(batchService.sent.size(), 1u);
    EXPECT_EQ(batchService.sent[0].payloads[0]["command_name"], "revealBoosterItem");
    (*booster.Items)[3].Opened = true;

    // No key left: nothing is sent and the purchase popup opens.
    manager.RevealItem(booster, (*booster.Items)[4], false);
    // Still the one batch from the first reveal: the key check comes before anything is sent.
    EXPECT_EQ(batchService.sent.size(), 1u);
    EXPECT_EQ(popupTypes, std::vector<std::string>{"BuyBoosterKeyNotification"});
}

TEST_F(BoosterCommandsTest, TheOpenAnswersCardsBecomeTheBoostersAndAFailedOpenCanBeRetried) {
    Start(json::array({{{"_id", BoosterA}, {"template_id", "booster_ingame"}, {"opened", false}}}));
    auto booster = manager.GetCurrentUserBoosters().front();

    // The caller marks the booster as opened before sending, and the command takes the mark back
    // if the server refuses.
    booster->Opened = true;
    // The callbacks below hold this by reference and fill it when the answer arrives, so it must
    // outlive both commands.
    std::vector<VOBoosterItem> shown;
    ASSERT_TRUE(
        std::make_shared<OpenBoosterCommand>(booster, manager, [&](const auto& items) { shown = items; })
            ->Execute()
            .Ok());
    Answer({{false, "server down"}});
    // After the failure the booster is closed again and the callback has not delivered any cards,
    // which leaves it ready for another attempt.
    EXPECT_FALSE(booster->Opened);
    EXPECT_TRUE(shown.empty());

    // The retry repeats the whole sequence with a new command object, including the mark that the
    // failed answer cleared.
    booster->Opened = true;
    ASSERT_TRUE(
        std::make_shared<OpenBoosterCommand>(booster, manager, [&](const auto& items) { shown = items; })
            ->Execute()
            .Ok());
    // The reply is a complete booster with two cards. They become the booster's Items and are also
    // handed to the callback.
    Answer({{true, OpenedBooster(BoosterA, 2, 0)}});
    EXPECT_TRUE(booster->Opened);
    ASSERT_TRUE(booster->HasItems());
    EXPECT_EQ(booster->Items->size(), 2u);
    EXPECT_EQ(shown.size(), 2u);
    // Only the successful open is counted, once in the total and once under the template's own
    // key, although two were tried.
    EXPECT_EQ(statistics.stats["booster_opened"], 1.0f);
    EXPECT_EQ(statistics.stats["booster_opened_booster_ingame"], 1.0f);
    // The opened booster is the record's last and carries its cards there too.
    EXPECT_EQ(users->UserRecord()->Boosters().back()["items"].size(), 2u);
}

TEST_F(BoosterCommandsTest, AClaimedFriendBoosterCarriesTheGivenIdOnce) {
    Start();
    const std::string id = "5f1a2b3c4d5e6f7a8b9c0f0a";
    ASSERT_TRUE(std::make_shared<ClaimFriendBoosterCommand>(id, manager)->Execute().Ok());
    ASSERT_EQ(manager.GetAvailableFriendBoosters().size(), 1u);
    EXPECT_EQ(manager.GetAvailableFriendBoosters()[0]->BoosterID.ToString(), id);
    // The id is already held, so the second claim is refused by Execute itself and the list keeps
    // its single booster.
    EXPECT_FALSE(std::make_shared<ClaimFriendBoosterCommand>(id, manager)->Execute().Ok());
    EXPECT_EQ(manager.GetCurrentUserBoosters().size(), 1u);
}

// Every booster paid for arrives: two boosters for twice the price, both ids sent.
TEST_F(BoosterCommandsTest, BuyingTwoBoostersAddsTwoAndSendsBothIds) {
    Start();
    wallet.funds = 1000;
    auto buy = std::make_shared<BuyBoosterCommand>(
        "booster_ingame", server::VOPrice(400, server::Currency::Default), 2, manager);
    ASSERT_TRUE(buy->Execute().Ok());
    // The price given is per booster: 1000 - 2 x 400 = 200.
    EXPECT_EQ(wallet.funds, 200);
    ASSERT_EQ(manager.GetCurrentUserBoosters().size(), 2u);
    const json payload = Payload(*buy);
    EXPECT_EQ(payload["booster_ids"], (json{manager.GetCurrentUserBoosters()[0]->BoosterID.ToString(),
                                            manager.GetCurrentUserBoosters()[1]->BoosterID.ToString()}));
    // The single-id field carries the first booster of the purchase; the full list is in
    // booster_ids.
    EXPECT_EQ(payload["booster_instance_id"], payload["booster_ids"][0]);
}

TEST_F(BoosterCommandsTest, ABoosterOfAnUnknownTemplateIsNeitherPaidNorSent) {
    Start();
    // 100 would cover the price of 40, so the refusal can only come from the unknown template. The
    // unchanged funds show that the template is checked before any money is taken.
    wallet.funds = 100;
    auto buy = std::make_shared<BuyBoosterCommand>(
        "booster_summer", server::VOPrice(40, server::Currency::Default), 1, manager);
    EXPECT_FALSE(buy->Execute().Ok());
    EXPECT_EQ(wallet.funds, 100);
    EXPECT_TRUE(manager.GetCurrentUserBoosters().empty());
}

} // namespace
} // namespace mirelon::boosters
