/*
 * Checks what the granting actions pay out, what they report to the server and how they present
 * themselves as rewards. The fixture connects a real batch manager and product manager with
 * recording versions of the wallet, the boosters, the events and the screen anchors, and collects
 * effects, popups and user updates from the message bus. Most tests read an action from JSON,
 * execute it and compare these records with its GetParams; XP grants also need a step of the frame
 * loop before anything happens. The later tests execute nothing and check reward texts, icons and
 * the reward cell. The last one covers the factory that builds such actions.
 */
#include "tasks/actions/GrantActions.h"

#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/dna/DnaParts.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MongoIdGenerator.h"
#include "park/PaymentFakes.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/UserMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/seams/LevelUpNotificationData.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/wallet/IBalanceChange.h"
#include "server/wallet/PromoReferrerRewardNotificationData.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"
#include "support/TableTexts.h"
#include "tasks/actions/ActionFactory.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/ItemGrantActions.h"
#include "tasks/seams/EventCurrencyTarget.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;
using server::Currency;

// Every target its own point, so a flight shows where it goes.
class Anchors : public server::IEffectAnchors {
public:
    server::ScreenPoint CanvasMainSize() const override { return {800, 600}; }
    server::ScreenPoint DefaultCurrencyTarget() const override { return {1, 0}; }
    server::ScreenPoint PremiumCurrencyTarget() const override { return {2, 0}; }
    server::ScreenPoint PopularityTarget() const override { return {3, 0}; }
    server::ScreenPoint ProductDropTarget() const override { return {4, 0}; }
    server::ScreenPoint XpCounterTarget() const override { return {5, 0}; }
    server::ScreenPoint BoosterDropTarget() const override { return {6, 0}; }
    std::optional<server::ScreenPoint> ProductPartDropTarget() const override { return partTarget; }
    // A cell maps to a hundred times its coordinates: cell (2, 3) becomes the point (200, 300).
    server::ScreenPoint CellToScreenPosition(std::int32_t x, std::int32_t y) const override {
        return {static_cast<float>(x * 100), static_cast<float>(y * 100)};
    }
    // Empty until a test sets it, and amber then flies to the product drop target instead.
    std::optional<server::ScreenPoint> partTarget;
};

class Events : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override { return active; }
    bool IsPiggyBankPaymentPending() const override { return false; }
    // Only deco_spring has a look of its own; an event with another id yields none.
    std::optional<server::EventCurrencyLook> EventCurrency(const server::ActiveEvent& event) const override {
        if (event.Id == "deco_spring") {
            return server::EventCurrencyLook{"tulip", "Tulips"};
        }
        return std::nullopt;
    }
    std::vector<server::ActiveEvent> active;
};

// The wallet's changes and a promo reward of 50 and 70 coins, 3 amber and two products.
class Wallet : public testing::Wallet {
public:
    // The reward is read through the server's converter, so its nested grants are parsed from JSON
    // as well. The default currency appears twice with amber in between, which lets a test tell
    // adding up from overwriting.
    Wallet() {
        server::StandardJsonConverter converter;
        promo = *converter.DeserializeObject<server::VOPromoRewardTemplate>(
            json{{"_id", "friend_bonus"},
                 {"granted_balance",
                  json::array({{{"type", "GrantBalanceAction"}, {"currency", "default"}, {"amount", 50}},
                               {{"type", "GrantBalanceAction"}, {"currency", "amber"}, {"amount", 3}},
                               {{"type", "GrantBalanceAction"}, {"currency", "default"}, {"amount", 70}}})},
                 {"granted_products",
                  json::array({{{"type", "AddProductAction"}, {"product_id", "palm"}, {"amount", 2}},
                               {{"type", "AddProductAction"}, {"product_id", "bench"}, {"amount", 1}}})}}
                .dump());
    }
    // Asks the change for every currency in the order of AllCurrencies, so a position always means
    // the same currency. The tests expect default first, premium second and amber third.
    void UpdateBalance(const server::IBalanceChange& change) override {
        std::vector<std::int64_t> deltas;
        for (Currency currency : server::AllCurrencies) {
            deltas.push_back(change.GetBalanceChange(currency));
        }
        changes.push_back(deltas);
    }
    // Returns a pointer into this wallet for the one known id and null for any other, which is the
    // case of the unknown reward below.
    const server::VOPromoRewardTemplate* GetPromoReward(const std::string& id) const override {
        return id == promo.Id() ? &promo : nullptr;
    }
    server::VOPromoRewardTemplate promo;
    std::vector<std::vector<std::int64_t>> changes; // per change, the delta of each currency in order
};

class Boosters : public features::IDnaBoosterGrant {
public:
    // The id ends in the length of the list, so clearing the list makes the numbering start at 1
    // again.
    std::optional<kernel::MongoId> AddBooster(const std::string& templateId) override {
        added.push_back(templateId);
        return kernel::MongoId("b0000000000000000000000" + std::to_string(added.size()));
    }
    std::vector<std::string> added;
};

// The product manager needs an unlock manager. This one has all features open and lets none be
// changed.
class NoUnlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature) const override { return true; }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
};

// Builds a level template from JSON: neededXp is the total XP at which the level is reached, coins
// the default currency granted for it.
server::VOLevelTemplate Level(std::int32_t level, std::int64_t neededXp, std::int64_t coins) {
    server::StandardJsonConverter converter;
    return *converter.DeserializeObject<server::VOLevelTemplate>(json{
        {"_id", "l" + std::to_string(level)},
        {"level", level},
        {"needed_xp", neededXp},
        {"granted_default", coins}}.dump());
}

// The services the grants reach: the wallet, the warehouse with a small catalogue, boosters,
// events, the HUD's anchors, the player at level 4 with 90 XP, the level-up's own services and a
// frame loop for the frame-end steps.
class GrantActionsTest : public ::testing::Test {
protected:
    // The user comes first, as users is null until ResetUser has run. The catalogue arrives with
    // the getProducts reply after the manager has been initialized: palm has a skin, bench has
    // none, and trex is convertible, with five parts giving dna_trex.
    GrantActionsTest() {
        ResetUser(json{{"current_level", 4}, {"current_xp", 90}});
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IActionFactory>(&actions);
        locator.Provide<kernel::MongoIdGenerator>(&ids);
        // One wallet serves two interfaces, so balance changes and promo rewards are looked up in
        // the same object.
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<server::IProductManager>(&manager);
        locator.Provide<features::IDnaBoosterGrant>(&boosters);
        locator.Provide<server::IEventManager>(&events);
        locator.Provide<server::IEffectAnchors>(&anchors);
        locator.Provide<platform::RoutineHost>(&host);
        batches.Initialize();
        manager.Initialize();
        remote.Reply(
            "getProducts",
            {{"templates",
              json::array({{{"_id", "palm"}, {"Skin", "palm_skin"}, {"Categories", {"construction"}}},
                           {{"_id", "bench"}, {"Categories", {"construction"}}},
                           {{"_id", "trex"},
                            {"Categories", {"convertible"}},
                            {"convertible_info", {{"required_amount", 5}, {"result", "dna_trex"}}}}})}});
        effectToken = bus.Subscribe<server::EffectMessage>(
            [this](const server::EffectMessage& m) { effects.push_back(m.Effect); });
        // Keeps the shared pointer to the data, so a test can examine a popup long after its
        // message has been handled.
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.emplace_back(m.Type(), m.Data()); });
        // Stores the XP value at the time of the message. The user record goes on changing, so a
        // look at it later would not show what was announced.
        updateToken = bus.Subscribe<server::UpdatedUserDataMessage>(
            [this](const server::UpdatedUserDataMessage& m) { updatedXp.push_back(m.User().CurrentXP()); });
    }

    // Puts another user in place, also in the middle of a test. The assignment destroys the
    // previous manager, so the locator must be given the new address before anything else uses it.
    void ResetUser(const json& record) {
        users = std::make_unique<testing::FakeUserManager>(record);
        // With 90 XP at level 4 the player is 10 short of level 5, which starts at 100; level 6
        // starts at 150 and level 7 at 400.
        users->levels = {Level(4, 50, 0), Level(5, 100, 100), Level(6, 150, 200), Level(7, 400, 300)};
        locator.Provide<server::IUserManager>(users.get());
    }

    server::GlobalActionParams globals;
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    std::unique_ptr<testing::FakeUserManager> users;
    // Level-ups get their coin grants from this factory, and its made list shows how many were
    // asked for and over what amounts.
    testing::FakeActionFactory actions;
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    Wallet wallet;
    testing::RecordingRemote remote;
    features::ProductService productService{remote};
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'700'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    NoUnlocks unlocks;
    // Built from the service, bus, clock, ids and unlocks, so it has to stay below them in the
    // class.
    features::ProductManager manager{
        productService, bus, &clock, &ids, nullptr, nullptr, kernel::Later<server::IUnlockManager>(unlocks)};
    Boosters boosters;
    Events events;
    Anchors anchors;
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    std::vector<server::CollectEffect> effects;
    // Type name and data of each popup, in the order they were shown.
    std::vector<std::pair<std::string, std::shared_ptr<kernel::INotificationData>>> popups;
    std::vector<double> updatedXp;
    kernel::MessageSubscriptionToken effectToken;
    kernel::MessageSubscriptionToken popupToken;
    kernel::MessageSubscriptionToken updateToken;
};

// Reads through the same entry point as real records. On failure it names the record and returns
// null without ending the test.
std::unique_ptr<VOAction> Read(const json& record) {
    auto action = ReadAction(record);
    EXPECT_NE(action, nullptr) << record.dump();
    return action;
}

// --- XP --------------------------------------------------------------------------------------

// 70 XP lift 90 to 160, past levels 5 and 6: one frame later a single level-up takes both, the
// lower first, and the XP flies to the XP counter.
TEST_F(GrantActionsTest, XpPastTwoThresholdsLevelsUpOnceThroughBothOneFrameLater) {
    auto grant = Read({{"type", "GrantXpAction"}, {"amount", 70}});
    grant->Execute(globals);
    EXPECT_EQ(users->User()->CurrentXP(), 90) << "nothing before the frame ends";
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(effects.empty());

    loop.Step(0.02f);
    EXPECT_EQ(users->User()->CurrentXP(), 160);
    EXPECT_EQ(users->User()->CurrentLevel(), 6);
    // Only the first announcement is compared, so the level-up may send more of them.
    EXPECT_EQ(updatedXp.front(), 160) << "the record is announced before the level-up";
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].first, "LevelUpNotification");
    // A cast to a reference throws if the data has another type, which fails the test right here.
    const auto& levelUp = dynamic_cast<const server::LevelUpNotificationData&>(*popups[0].second);
    EXPECT_EQ(levelUp.Level.Level(), 6);
    // The amounts are the coins of the level table, 100 for level 5 and 200 for level 6. Level 4
    // was reached before and pays nothing.
    ASSERT_EQ(actions.made.size(), 2u) << "one coin grant per level";
    EXPECT_EQ(actions.made[0]->amount, 100) << "level 5 first";
    EXPECT_EQ(actions.made[1]->amount, 200);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Sprite, "xp_big");
    EXPECT_EQ(effects[0].EffectName, "CollectXPEffect");
    EXPECT_EQ(effects[0].Target.X, 5);
    EXPECT_EQ(effects[0].Amount, 70);
}

TEST_F(GrantActionsTest, XpBelowTheNextThresholdOnlyAnnouncesTheRecord) {
    // 90 + 5 = 95 stays below the 100 of level 5.
    auto grant = Read({{"type", "GrantXpAction"}, {"amount", 5}});
    grant->Execute(globals);
    grant.reset(); // the frame-end step keeps what it needs
    loop.Step(0.02f);
    EXPECT_EQ(users->User()->CurrentXP(), 95);
    EXPECT_EQ(updatedXp, (std::vector<double>{95}));
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(users->User()->CurrentLevel(), 4);
}

TEST_F(GrantActionsTest, XpAtTheLevelCapFliesButAddsAndAnnouncesNothing) {
    // Level 7 is the last one in the table. The flag marks the cap, and the XP must stay at 500
    // instead of becoming 570.
    ResetUser(json{{"current_level", 7}, {"current_xp", 500}, {"MaxLevelReached", true}});
    auto grant = Read({{"type", "GrantXpAction"}, {"amount", 70}});
    grant->Execute(globals);
    loop.Step(0.02f);
    EXPECT_EQ(users->User()->CurrentXP(), 500);
    EXPECT_TRUE(updatedXp.empty());
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(effects.size(), 1u);
}

// Placement XP flies from the object's cell.
TEST_F(GrantActionsTest, PlacementXpIsAnXpGrantFromTheCell) {
    PlacementXpGrants grants;
    // 90 + 15 = 105 also passes the threshold of level 5; this test looks only at the total and at
    // where the single effect starts.
    grants.GrantXp(15, world::Cell::GetCell(2, 3));
    loop.Step(0.02f);
    EXPECT_EQ(users->User()->CurrentXP(), 105);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Start.X, 200);
    EXPECT_EQ(effects[0].Start.Y, 300);
}

// --- currencies --------------------------------------------------------------------------------

TEST_F(GrantActionsTest, EachCurrencyHasItsIconsParticlesAndTarget) {
    struct Case {
        Currency currency;
        const char* icon;
        const char* subIcon;
        const char* particles;
        float targetX;
    };
    // The last number is the x of the expected anchor: 1 for the default counter, 2 for the
    // premium counter and 4 for the product drop. Friend points have no sub icon, yet they still
    // fly, with an empty sprite, to the default counter.
    const Case cases[] = {
        {Currency::Default, "cardimage_currency_default", "coin_big", "Materials/RewardParticlesCoin", 1},
        {Currency::Premium, "cardimage_currency_premium", "ammonit_big", "Materials/RewardParticlesAmmonit",
         2},
        {Currency::Amber, "cardimage_currency_amber", "amber", "", 4},
        {Currency::Fuel, "cardimage_currency_fuel", "fuel", "", 4},
        {Currency::Friend_point, "cardimage_currency_friend_point", "", "", 1},
    };
    for (const Case& c : cases) {
        GrantBalanceAction grant(c.currency, 25);
        EXPECT_EQ(grant.GetIconName(), c.icon);
        EXPECT_EQ(grant.GetSubIcon(), c.subIcon);
        EXPECT_EQ(grant.GetParticleMaterial(), c.particles);
        // Emptied in each round, so index 0 belongs to the currency being tested.
        effects.clear();
        EXPECT_TRUE(grant.PlayExecuteEffect(nullptr, 3));
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0].Target.X, c.targetX) << c.icon;
        EXPECT_EQ(effects[0].SortingOrder, 3);
        EXPECT_EQ(effects[0].Sprite, c.subIcon);
    }
    // Once the drop-down has a target, amber goes there (x 9) and no longer to the product drop at
    // x 4.
    anchors.partTarget = server::ScreenPoint{9, 9};
    effects.clear();
    GrantBalanceAction(Currency::Amber, 5).PlayExecuteEffect(nullptr, 8);
    EXPECT_EQ(effects.at(0).Target.X, 9) << "amber goes to the open drop-down";
    EXPECT_FALSE(GrantBalanceAction(Currency::Default, 0).PlayExecuteEffect(nullptr, 8)) << "nothing to fly";
}

// The event currency wears the running decoration event's face, and none without one.
TEST_F(GrantActionsTest, TheEventCurrencyShowsTheRunningDecorationEvent) {
    // The same object is used before and after the event starts. Its icon and name change with the
    // event, so they must be looked up on each call and not kept from construction.
    GrantBalanceAction grant(Currency::Event, 40);
    EXPECT_EQ(grant.GetIconName(), "cardimage_currency_event");
    EXPECT_EQ(grant.GetSubIcon(), "");
    EXPECT_EQ(grant.GetDescription(), "grantbalanceaction_text") << "the plain text without an event";

    // The other event stands first in the list, so the action has to choose by kind and may not
    // simply take the first.
    events.active = {{"xp_week", server::EventKind::Other}, {"deco_spring", server::EventKind::DecoEvent}};
    EXPECT_EQ(grant.GetIconName(), "cardimage_currency_tulip");
    EXPECT_EQ(grant.GetSubIcon(), "tulip");
    EXPECT_EQ(grant.GetDescription(), "Tulips");
    EXPECT_EQ(grant.GetAmountWithName(), "40x Tulips");
    EXPECT_FALSE(grant.PlayExecuteEffect(nullptr, 8)) << "no event button to fly to";
    EXPECT_TRUE(effects.empty());

    // Covers the remaining two cases after the missing service: a target that is provided but has
    // no point, and one with a point. An effect is sent only in the last case, and
    // PlayExecuteEffect returns true only then.
    struct Button : tasks::IEventCurrencyTarget {
        std::optional<server::ScreenPoint> EventCurrencyTarget() const override { return at; }
        std::optional<server::ScreenPoint> at;
    } button;
    locator.Provide<tasks::IEventCurrencyTarget>(&button);
    EXPECT_FALSE(grant.PlayExecuteEffect(nullptr, 8)) << "the button was destroyed";
    button.at = server::ScreenPoint{70, 300};
    EXPECT_TRUE(grant.PlayExecuteEffect(nullptr, 8));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Target.X, 70);
    EXPECT_EQ(effects[0].Target.Y, 300);
    EXPECT_EQ(effects[0].Sprite, "tulip");
}

TEST_F(GrantActionsTest, TheWalletChangesOnlyWhenTheGrantPays) {
    auto paid = Read({{"type", "GrantBalanceAction"}, {"currency", "premium"}, {"amount", 100}});
    paid->Execute(globals);
    ASSERT_EQ(wallet.changes.size(), 1u);
    // The second position is premium; the other currencies must stay at zero.
    EXPECT_EQ(wallet.changes[0], (std::vector<std::int64_t>{0, 100, 0, 0, 0, 0}));
    EXPECT_EQ(effects.size(), 1u);

    GrantBalanceAction shown(Currency::Premium, 100);
    // This flag stops the payment only. The effect is still sent, as a prize that is merely shown
    // should look like a real one.
    shown.ChangeBalanceOnExecute = false;
    shown.Execute(globals);
    EXPECT_EQ(wallet.changes.size(), 1u) << "a shown prize pays nothing";
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[1].Target.X, 2) << "it still flies to the premium counter";

    GrantBalanceAction spend(Currency::Default, -30);
    // Here it is the other way round: the effect is switched off, but the wallet still receives
    // the negative amount.
    spend.PlayEffect(false);
    spend.Execute(globals);
    EXPECT_EQ(wallet.changes.back(), (std::vector<std::int64_t>{-30, 0, 0, 0, 0, 0}));
    EXPECT_EQ(effects.size(), 2u);
}

// Grants of one currency add up (50 + 70 = 120) instead of the later one replacing the earlier;
// the products go in in order and are reported in that order.
TEST_F(GrantActionsTest, APromoRewardPaysTheSumPerCurrencyAndReportsItsStacksInOrder) {
    auto promo = Read({{"type", "GrantReferrerRewardAction"}, {"promo_reward_id", "friend_bonus"}});
    promo->Execute(globals);
    ASSERT_EQ(wallet.changes.size(), 1u);
    // All balance grants arrive as one change: 50 + 70 = 120 for the default currency and 3 for
    // amber, in the third position.
    EXPECT_EQ(wallet.changes[0], (std::vector<std::int64_t>{120, 0, 3, 0, 0, 0}));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].first, "PromoReferrerRewardNotification");
    EXPECT_EQ(dynamic_cast<const server::PromoReferrerRewardNotificationData&>(*popups[0].second).Reward.Id(),
              "friend_bonus");
    EXPECT_TRUE(effects.empty()) << "the popup shows the rewards; nothing flies";

    // The reported ids are those of the warehouse stacks, so looking each one up must lead back to
    // its product, palm first and bench second.
    const json ids = promo->GetParams()["user_product_ids"];
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(manager.GetWarehouseProductByMongoId(ids[0].get<std::string>())->Product_id, "palm");
    EXPECT_EQ(manager.GetWarehouseProductByMongoId(ids[1].get<std::string>())->Product_id, "bench");

    // For an unknown reward the wallet is left alone, but the parameter is still sent, as an empty
    // array and not as null.
    auto unknown = Read({{"type", "GrantReferrerRewardAction"}, {"promo_reward_id", "nope"}});
    unknown->Execute(globals);
    EXPECT_EQ(wallet.changes.size(), 1u);
    EXPECT_EQ(unknown->GetParams(), (json{{"user_product_ids", json::array()}}));
}

// --- items -------------------------------------------------------------------------------------

TEST_F(GrantActionsTest, AProductGrantReportsItsStackAndItsInfoOnlyWhenItHasOne) {
    auto plain = Read({{"type", "AddProductAction"}, {"product_id", "palm"}, {"amount", 2}});
    plain->Execute(globals);
    const json params = plain->GetParams();
    // A single entry means that only the stack's id is sent; action_params must be absent, not
    // empty.
    EXPECT_EQ(params.size(), 1u) << params.dump();
    const auto* stack = manager.GetWarehouseProductByMongoId(params["user_product_id"].get<std::string>());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->StackCount, 2);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].Sprite, "palm_skin");
    EXPECT_EQ(effects[0].Target.X, 4);
    EXPECT_EQ(effects[0].Duration, 1.0f);

    // The same product as above, but with stack data. This has to open a stack of its own, and the
    // data is sent back inside an array with one element.
    auto baby = Read({{"type", "AddProductAction"},
                      {"product_id", "palm"},
                      {"amount", 1},
                      {"info", {{"type", "AnimalUserProductInfo"}, {"is_baby", true}, {"level", 2}}}});
    baby->Execute(globals);
    const json withInfo = baby->GetParams();
    ASSERT_TRUE(withInfo.contains("action_params")) << withInfo.dump();
    ASSERT_EQ(withInfo["action_params"].size(), 1u);
    EXPECT_EQ(withInfo["action_params"][0]["is_baby"], true);
    EXPECT_EQ(withInfo["action_params"][0]["level"], 2);
    EXPECT_NE(withInfo["user_product_id"], params["user_product_id"]) << "a baby never joins the plain stack";

    // The catalogue has no such product, so no stack is made. The key remains in the parameters
    // with the value null.
    auto unknown = Read({{"type", "AddProductAction"}, {"product_id", "unicorn"}, {"amount", 1}});
    unknown->Execute(globals);
    EXPECT_EQ(unknown->GetParams()["user_product_id"], nullptr) << "no stack for a product nobody sells";
}

// Exactly the amount is added: three boosters for 3 and none for 0.
TEST_F(GrantActionsTest, ABoosterGrantAddsExactlyItsAmountAndReportsTheIdsInOrder) {
    struct Case {
        std::int32_t amount;
        std::size_t added;
    };
    // A negative amount counts as nothing to add, just like zero.
    for (const Case c : {Case{3, 3}, Case{0, 0}, Case{-2, 0}}) {
        boosters.added.clear();
        auto grant = Read({{"type", "AddBoosterAction"}, {"booster_id", "dino_pack"}, {"amount", c.amount}});
        grant->Execute(globals);
        EXPECT_EQ(boosters.added.size(), c.added) << c.amount;
        const json params = grant->GetParams();
        // Stops the test on a wrong count, so the loop below never reads past the end of the
        // array.
        ASSERT_EQ(params["booster_ids"].size(), c.added);
        for (std::size_t i = 0; i < c.added; ++i) {
            EXPECT_EQ(params["booster_ids"][i], "b0000000000000000000000" + std::to_string(i + 1));
        }
        // The booster's id and level are reported even when no booster was added.
        EXPECT_EQ(params["booster_id"], "dino_pack");
        EXPECT_EQ(params["booster_level"], 0);
    }
    // Set up by hand, without JSON. Both icon names are formed from the booster's id, so a new
    // booster needs pictures named in the same way.
    AddBoosterAction grant;
    grant.booster_id = "dino_pack";
    grant.Amount(3);
    EXPECT_EQ(grant.GetAmountWithName(), "3xdino_pack") << "no blank before the name";
    EXPECT_EQ(grant.GetIconName(), "cardimage_dino_pack_chest");
    EXPECT_EQ(grant.GetSubIcon(), "chest_closed_dino_pack");
}

TEST_F(GrantActionsTest, ARandomProductShowsItsCategoryUntilTheWinIsShown) {
    struct Case {
        const char* shopCategory;
        const char* icon;
    };
    const Case cases[] = {{"animal", "visitor_wish_animal"},
                          {"enclosure", "icon_enclosure_all"},
                          {"decoration", "visitor_wish_decoration"},
                          {"building", "amber"},
                          {"lair", "icon_check"}};
    // These prizes are never executed and name no product, so the icon can only come from the
    // category.
    for (const Case& c : cases) {
        auto prize = Read({{"type", "AddRandomProductOfCategoryAction"}, {"shop_category", c.shopCategory}});
        EXPECT_EQ(dynamic_cast<AddRandomProductOfCategoryAction&>(*prize).GetIconName(), c.icon)
            << c.shopCategory;
    }
    // The category may also be given as a number; 3 gets the same icon as the lair above.
    auto both = Read({{"type", "AddRandomProductOfCategoryAction"}, {"shop_category", 3}});
    EXPECT_EQ(dynamic_cast<AddRandomProductOfCategoryAction&>(*both).GetIconName(), "icon_check");

    auto prize = Read({{"type", "AddRandomProductOfCategoryAction"},
                       {"shop_category", "animal"},
                       {"product_id", "palm"},
                       {"amount", 1}});
    auto& random = dynamic_cast<AddRandomProductOfCategoryAction&>(*prize);
    // This action plays no effect unless told to, unlike the plain product grant.
    EXPECT_FALSE(random.PlayEffect());
    random.Execute(globals);
    EXPECT_TRUE(random.ProductChosen);
    // The product has been granted by now, but the icon must not give it away before ShowChosen is
    // set. Afterwards the skin of palm appears.
    EXPECT_EQ(random.GetIconName(), "visitor_wish_animal");
    random.ShowChosen = true;
    EXPECT_EQ(random.GetIconName(), "palm_skin");
    EXPECT_NE(random.GetParams()["user_product_id"], nullptr);
    // Forgets the win, including the id of its stack, so the same prize can be drawn again without
    // reporting the old stack.
    random.Reset();
    EXPECT_FALSE(random.ProductChosen);
    EXPECT_EQ(random.GetParams()["user_product_id"], nullptr);
}

TEST_F(GrantActionsTest, BabyAndFrozenAnimalsGoToStacksThatSayWhatTheyAre) {
    // The animal's id is looked up as a product, so palm from the small catalogue will do. The
    // record does not say that it is a baby; the action itself must write that into the stack data
    // together with the level.
    auto baby = Read({{"type", "AddAnimalBabyAction"}, {"animal_id", "palm"}, {"amount", 2}, {"level", 4}});
    baby->Execute(globals);
    const auto* babies =
        manager.GetWarehouseProductByMongoId(baby->GetParams()["user_product_id"].get<std::string>());
    ASSERT_NE(babies, nullptr);
    ASSERT_TRUE(babies->ProductInfo.has_value());
    EXPECT_TRUE(babies->ProductInfo->Baby);
    EXPECT_EQ(babies->ProductInfo->Level(), 4);
    EXPECT_EQ(babies->ProductInfo->Type, park::ProductInfoType::AnimalUserProductInfo);

    // The frozen animal names its product by product_id, not by animal_id as the baby does, and it
    // can be a baby at the same time.
    auto frozen =
        Read({{"type", "AddFrozenAnimalAction"}, {"product_id", "palm"}, {"amount", 1}, {"is_baby", true}});
    // Removes the effect of the baby grant, so that the one checked below belongs to the frozen
    // animal.
    effects.clear();
    frozen->Execute(globals);
    const auto* ice =
        manager.GetWarehouseProductByMongoId(frozen->GetParams()["user_product_id"].get<std::string>());
    ASSERT_NE(ice, nullptr);
    EXPECT_TRUE(ice->ProductInfo->Frozen);
    EXPECT_TRUE(ice->ProductInfo->Baby);
    ASSERT_EQ(effects.size(), 1u);
    // The sprite is the ice block and not palm's own skin, and the effect is a different one from
    // the XP grant's.
    EXPECT_EQ(effects[0].Sprite, "ice_block");
    EXPECT_EQ(effects[0].EffectName, "BigProductCollectEffect");
}

// --- reward lines ------------------------------------------------------------------------------

// A reward's line, as the login reminder lists it: the amount, "x", one blank and the name in the
// player's language. The premium currency's text brings a blank of its own (for prices written
// right after their digits), which must not show as a second one.
TEST_F(GrantActionsTest, ARewardLineNamesItsItemInThePlayersLanguageWithOneBlank) {
    testing::TableTexts texts;
    // The premium text begins with a blank. Joining "5x", a blank and " Gems" unchanged would give
    // two blanks, while the expected line is "5x Gems".
    texts.texts = {{"palm_name", "Palm tree"}, {"currency_premium", " Gems"}, {"currency_default", "Coins"}};
    locator.Provide<content::ILocalization>(&texts);
    struct Case {
        json record;
        std::string line;
    };
    const Case cases[] = {
        {{{"type", "AddProductAction"}, {"product_id", "palm"}, {"amount", 2}}, "2x Palm tree"},
        {{{"type", "GrantBalanceAction"}, {"currency", "premium"}, {"amount", 5}}, "5x Gems"},
        {{{"type", "GrantBalanceAction"}, {"currency", "default"}, {"amount", 100}}, "100x Coins"},
    };
    for (const Case& c : cases) {
        auto action = Read(c.record);
        // ReadAction returns the general action type. The cast also proves that the action can be
        // shown as a reward at all.
        const auto* shown = dynamic_cast<const VisualizableAction*>(action.get());
        ASSERT_NE(shown, nullptr) << c.record.dump();
        EXPECT_EQ(shown->GetAmountWithName(), c.line) << c.record.dump();
    }
}

// --- the reward cell ---------------------------------------------------------------------------

// Each family tells the reward cell what it is: currencies and XP are resources; a product names
// itself, carries its DNA mark and its stack data; babies carry their level; frozen animals their
// ice; the rest is plain.
TEST_F(GrantActionsTest, EachGrantDescribesItsRewardCell) {
    using Kind = ui::RewardCellLook::Kind;
    struct Case {
        json record;
        Kind kind;
        bool convertible;
        std::int32_t level;
    };
    // The trex appears three times: as a product it carries the DNA mark, as a baby or a frozen
    // animal it does not. A random product has no product id yet, so its mark depends on the
    // category alone.
    const Case cases[] = {
        {{{"type", "GrantBalanceAction"}, {"amount", 50}, {"currency", "default"}}, Kind::Currency, false, 0},
        {{{"type", "GrantXpAction"}, {"amount", 10}}, Kind::Xp, false, 0},
        {{{"type", "AddProductAction"}, {"product_id", "palm"}, {"amount", 2}}, Kind::Product, false, 0},
        {{{"type", "AddProductAction"}, {"product_id", "trex"}, {"amount", 1}}, Kind::Product, true, 0},
        {{{"type", "AddRandomProductOfCategoryAction"}, {"product_category", "convertible"}, {"amount", 1}},
         Kind::RandomProduct,
         true,
         0},
        {{{"type", "AddRandomProductOfCategoryAction"}, {"product_category", "construction"}, {"amount", 1}},
         Kind::RandomProduct,
         false,
         0},
        {{{"type", "AddAnimalBabyAction"}, {"animal_id", "trex"}, {"amount", 2}, {"level", 4}},
         Kind::Baby,
         false,
         4},
        {{{"type", "AddFrozenAnimalAction"}, {"product_id", "trex"}, {"amount", 1}},
         Kind::FrozenAnimal,
         false,
         0},
        {{{"type", "AddBoosterAction"}, {"booster_id", "dino_pack"}, {"amount", 3}}, Kind::Other, false, 0},
    };
    for (const Case& c : cases) {
        // Adds the record to each failure in this round, as the bare line numbers would be the
        // same for all cases.
        SCOPED_TRACE(c.record.dump());
        auto action = Read(c.record);
        const auto* shown = dynamic_cast<const VisualizableAction*>(action.get());
        ASSERT_NE(shown, nullptr);
        const ui::RewardCellLook look = shown->CellLook();
        EXPECT_EQ(look.kind, c.kind);
        EXPECT_EQ(look.Convertible, c.convertible);
        EXPECT_EQ(look.Level, c.level);
        // The look must repeat what the getters return, so the reward cell and other places that
        // show the action cannot differ.
        EXPECT_EQ(look.Icon, shown->GetIcon());
        EXPECT_EQ(look.SubIcon, shown->GetSubIcon());
        EXPECT_EQ(look.AmountText, shown->GetAmountText());
        EXPECT_EQ(look.AmountWithName, shown->GetAmountWithName());
        EXPECT_EQ(look.ParticleMaterial, shown->GetParticleMaterial());
        // None of these records contains an info object. Babies and frozen animals are recognised
        // by their kind and level instead.
        EXPECT_FALSE(look.Info.has_value());
    }

    // A product's stack data: a shiny animal of level 0 reads as level 1.
    auto shiny = Read({{"type", "AddProductAction"},
                       {"product_id", "trex"},
                       {"amount", 1},
                       {"info", {{"type", "AnimalUserProductInfo"}, {"shiny", true}, {"level", 0}}}});
    // Unlike the cases above, this record has an info object, so the look carries stack data; its
    // type is what makes Animal true.
    const ui::RewardCellLook look = dynamic_cast<const VisualizableAction&>(*shiny).CellLook();
    EXPECT_EQ(look.ProductId, "trex");
    ASSERT_TRUE(look.Info.has_value());
    EXPECT_TRUE(look.Info->Animal);
    EXPECT_TRUE(look.Info->Shiny);
    EXPECT_FALSE(look.Info->Frozen);
    EXPECT_EQ(look.Info->Level, 1);
}

// --- the factory -------------------------------------------------------------------------------

TEST_F(GrantActionsTest, TheFactoryBuildsShownRewardsAndLeavesOutTheRest) {
    TaskActionFactory factory;
    auto coins = factory.CreateGrantBalance(Currency::Premium, 7);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->Type(), server::ActionType::GrantBalance);
    // The factory returns the general reward type, so a cast is needed to get at the amount.
    EXPECT_EQ(dynamic_cast<GrantBalanceAction&>(*coins).Amount(), 7);
    auto hay = factory.CreateAddProduct("palm", 3);
    ASSERT_NE(dynamic_cast<server::IAddProductAction*>(hay.get()), nullptr);
    EXPECT_EQ(dynamic_cast<server::IAddProductAction&>(*hay).Amount(), 3u);
    EXPECT_EQ(hay->Type(), server::ActionType::AddProduct);
    auto pack = factory.CreateAddBooster("dino_pack", 2);
    EXPECT_EQ(pack->Type(), server::ActionType::AddBooster);
    // The sub icon follows from the id, which shows that the id has reached the booster action.
    EXPECT_EQ(pack->GetSubIcon(), "chest_closed_dino_pack");

    // A complete record is read into an action that offers the XP grant interface.
    auto read = factory.CreateAction({{"type", "GrantXpAction"}, {"amount", 9}});
    ASSERT_NE(dynamic_cast<server::IGrantXpAction*>(read.get()), nullptr);
    // Gives null for an action that is not a shown reward, and also for a record without a type,
    // so callers must check the result before using it.
    EXPECT_EQ(factory.CreateAction({{"type", "UnlockFeatureAction"}, {"feature", "shop"}}), nullptr);
    EXPECT_EQ(factory.CreateAction({{"amount", 1}}), nullptr);
}

} // namespace
} // namespace mirelon::tasks
