/*
 * Checks the booster manager's rules on keys, start-up, template loading and the player's booster
 * list. Most tests call Start with a chosen player record and key stack, call the manager, and
 * then look at its lists and at the popups and navigations the fixture recorded. The tests on
 * failed or malformed template answers also capture the log, because a warning is part of the
 * expected result. In those cases the manager must still end up initialized.
 */
#include "boosters/BoosterFixture.h"
#include "features/products/VOWarehouseProduct.h"
#include "platform/core/Log.h"
#include "server/account/User.h"
#include "support/LogCapture.h"

#include <algorithm>

namespace mirelon::boosters {
namespace {

using testing::BoosterFixture;
using testing::json;
using testing::OpenedBooster;

// An id of 24 characters, the length that generated booster ids have too.
constexpr const char* BoosterA = "5f1a2b3c4d5e6f7a8b9c0f01";

// A warehouse with a single key stack. A count of 0 still creates the stack, so the key product
// can be found and its count set later.
json Keys(int count) {
    return json::array(
        {{{"_id", "5f1a2b3c4d5e6f7a8b9c0d99"}, {"product_id", "product_booster_key"}, {"count", count}}});
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class BoosterManagerTest : public BoosterFixture {};

// With three free cards: the key decision, the reveal check and the key taken, by turned cards and keys.
TEST_F(BoosterManagerTest, TheFourthCardOnwardNeedsAKey) {
    struct Case {
        int turned;
        int keys;
        bool keyMustBeUsed;
        bool revealPossible;
        bool popup; // the key purchase popup opened by the check
    };
    // The limit is three turned cards: with 2 turned the next card is free, with 3 the next one
    // needs a key. A key then makes the reveal possible, and none opens the popup. With all 8
    // turned the answer is the same as with 3.
    const Case cases[] = {
        {0, 0, false, true, false}, {2, 0, false, true, false}, {3, 0, true, false, true},
        {3, 1, true, true, false},  {7, 2, true, true, false},  {8, 0, true, false, true},
    };
    json boosters = json::array();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Adding 10 keeps the suffix at two digits, so each id has its full 24 characters.
        boosters.push_back(
            OpenedBooster("5f1a2b3c4d5e6f7a8b9c0f" + std::to_string(10 + i), 8, cases[i].turned));
    }
    Start(boosters, Keys(0));
    ASSERT_NE(manager.GetKeyProduct(), nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("turned " + std::to_string(c.turned) + ", keys " + std::to_string(c.keys));
        // Each case must see only its own popup, so the record is emptied before the three checks.
        // They open one popup between them at most.
        popupTypes.clear();
        // Sets the stack directly, so a single start serves all the cases and no keys have to be
        // bought or used.
        manager.GetKeyProduct()->StackCount = c.keys;
        // Relies on the manager keeping the boosters in the order of the player record, so booster
        // i belongs to case i.
        const VOBooster& booster = *manager.GetCurrentUserBoosters()[i];
        EXPECT_EQ(manager.KeyMustBeUsed(booster), c.keyMustBeUsed);
        EXPECT_EQ(manager.CheckKeysBuyable(booster), c.keyMustBeUsed);
        EXPECT_EQ(manager.CheckPossibleItemReveal(booster), c.revealPossible);
        EXPECT_EQ(popupTypes, c.popup ? std::vector<std::string>{"BuyBoosterKeyNotification"}
                                      : std::vector<std::string>{});
    }
}

TEST_F(BoosterManagerTest, UseKeyTakesOneKeyAndWithoutOneOpensThePurchasePopup) {
    Start(json::array(), Keys(2));
    // From 2 keys the count goes to 1, then 0, and a third use leaves it at 0 instead of going
    // below.
    manager.UseKey();
    EXPECT_EQ(manager.GetKeyAmount(), 1);
    EXPECT_TRUE(popupTypes.empty());
    manager.UseKey();
    EXPECT_EQ(manager.GetKeyAmount(), 0);
    // The emptied stack is still found, and taking from it opens the popup instead.
    ASSERT_NE(manager.GetKeyProduct(), nullptr);
    manager.UseKey();
    EXPECT_EQ(manager.GetKeyAmount(), 0);
    EXPECT_EQ(popupTypes, std::vector<std::string>{"BuyBoosterKeyNotification"});
}

TEST_F(BoosterManagerTest, ABoosterWithoutCardsNeverOffersKeys) {
    // With no free cards, zero turned cards already reach the limit, so the false answer cannot
    // come from a free card being left. The value is set before Start, so the manager never sees
    // the default of 3.
    constants.values["booster_free_cards_amount"] = 0;
    Start(json::array({{{"_id", BoosterA}, {"template_id", "booster_ingame"}, {"opened", false}}}));
    EXPECT_FALSE(manager.CheckKeysBuyable(*manager.GetCurrentUserBoosters().front()));
}

TEST_F(BoosterManagerTest, AnOpenedUnredeemedBoosterReopensTheWindowAtStartUp) {
    // The closed booster comes first, so the manager has to search for the opened one and cannot
    // simply take the front of the list.
    Start(json::array(
        {{{"_id", "5f1a2b3c4d5e6f7a8b9c0f00"}, {"template_id", "booster_ingame"}, {"opened", false}},
         OpenedBooster(BoosterA, 8, 2)}));
    ASSERT_EQ(navigations, std::vector<std::string>{"BoosterWindow"});
    const auto* action = dynamic_cast<const BoosterWindowAction*>(lastAction.get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Booster->BoosterID.ToString(), BoosterA);
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_GE(changed, 1);
}

TEST_F(BoosterManagerTest, WithoutAnOpenedBoosterNothingOpensAtStartUp) {
    Start(json::array({{{"_id", BoosterA}, {"template_id", "booster_ingame"}, {"opened", false}}}));
    EXPECT_TRUE(navigations.empty());
    EXPECT_EQ(manager.GetCurrentUserBoosters().size(), 1u);
}

// A template answer that keeps failing is asked for three times; then the boosters start without
// templates, so start-up never waits on it.
TEST_F(BoosterManagerTest, AFailingTemplateRequestIsRetriedThenTheManagerStartsEmpty) {
    mirelon::testing::LogCapture log;
    // Start would answer the template request with success, so the user manager and the manager
    // are set up by hand here.
    users = std::make_unique<mirelon::testing::FakeUserManager>(
        json{{"boosters", json::array({OpenedBooster(BoosterA, 8, 0)})}});
    locator.Provide<server::IUserManager>(users.get());
    manager.Initialize();
    remote.Fail("getBoosterTemplates", "down");
    remote.Fail("getBoosterTemplates", "down");
    // Two failures are not the end: a third request is waiting, and only its failure lets the
    // manager finish.
    EXPECT_FALSE(manager.IsInitialized());
    remote.Fail("getBoosterTemplates", "down");
    // Exactly three requests also shows that no fourth one follows the last failure.
    EXPECT_EQ(remote.Params("getBoosterTemplates").size(), 3u);
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_TRUE(manager.GetCurrentBoosterTemplates().empty());
    // The player's boosters still count, and the opened one still reopens.
    EXPECT_EQ(manager.GetCurrentUserBoosters().size(), 1u);
    EXPECT_EQ(navigations, std::vector<std::string>{"BoosterWindow"});
    EXPECT_TRUE(log.Contains("getBoosterTemplates failed 3 times"));
}

// One template that cannot be read is left out with a warning naming it and its field; the
// templates around it are kept, so the buy view and the boosters of the other kinds still work.
struct BadTemplate {
    const char* name;
    json bad;
    std::vector<std::string> warnings;
};

// The table is built on first use and then kept, so it is ready for the suite's instantiation as
// well as for the tests, and the returned reference stays valid. The "[1]" in the warnings is the
// position at which the test inserts the bad value. A warning names the template only if its id
// could be read.
const std::vector<BadTemplate>& BadTemplates() {
    static const std::vector<BadTemplate> rows = {
        {"wrong type",
         {{"_id", "booster_premium"}, {"base_price", {{"price", "forty"}, {"Currency", "Premium"}}}},
         {"unreadable booster template left out: [1] booster_premium: field base_price.price refused"}},
        {"id of the wrong type",
         {{"_id", json::array({"booster_premium"})}, {"base_price", {{"price", 5}, {"Currency", "Premium"}}}},
         {"unreadable booster template left out: [1]: field _id refused"}},
        {"null",
         nullptr,
         {"unreadable booster template left out: [1]: field (the record) refused: expected object"}},
        {"missing id",
         {{"base_price", {{"price", 5}, {"Currency", "Premium"}}}},
         {"[Boosters] field [1]._id refused: an empty id; the template is left out"}},
    };
    return rows;
}

// The fixture derives from the plain test class, so the parameter support is added as a second
// base.
class BadBoosterTemplateTest : public BoosterFixture, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(BadBoosterTemplateTest, IsLeftOutAloneAndTheOthersAreKept) {
    const BadTemplate& row = BadTemplates().at(GetParam());
    mirelon::testing::LogCapture log;
    json reply = testing::Templates();
    // Goes between the two good templates, so a reader that stopped at the bad one would lose
    // "booster_friend" and fail the check on the kept ids.
    reply.insert(reply.begin() + 1, row.bad);
    Start(json::array(), json::array(), 10, reply);
    EXPECT_TRUE(manager.IsInitialized());
    std::vector<std::string> kept;
    for (const VOBoosterTemplate& t : manager.GetCurrentBoosterTemplates()) {
        kept.push_back(t.TemplateID);
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"booster_ingame", "booster_friend"}));
    // The kept template is read whole: its price and its chance table.
    ASSERT_NE(manager.GetTemplate("booster_ingame"), nullptr);
    EXPECT_EQ(manager.GetTemplate("booster_ingame")->Price->Price(), 40u);
    EXPECT_EQ(manager.GetTemplate("booster_ingame")->Rarities.size(), 1u);
    for (const std::string& warning : row.warnings) {
        EXPECT_TRUE(log.Contains(warning)) << warning << "\n" << log.Text();
    }
}

// The parameter is an index into the table, so a new row is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(EachBadValue, BadBoosterTemplateTest,
                         ::testing::Range<std::size_t>(0, BadTemplates().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = BadTemplates().at(info.param).name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "wrong type" becomes "wrong_type". Labels must remain
                             // distinct after the change.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A reply that is no list at all starts the boosters without templates, and says so.
TEST_F(BoosterManagerTest, ATemplateReplyThatIsNoListGivesNoTemplates) {
    mirelon::testing::LogCapture log;
    // The request itself succeeds here, so the manager is initialized after this one answer,
    // without the retries that a failed request gets.
    Start(json::array(), json::array(), 10, json{{"booster_ingame", 1}});
    EXPECT_TRUE(manager.GetCurrentBoosterTemplates().empty());
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_TRUE(log.Contains("the getBoosterTemplates answer holds no template list (object)")) << log.Text();
}

TEST_F(BoosterManagerTest, AddingBoostersOfAnUnknownTemplateAddsNothingAndSaysNothing) {
    Start();
    // Start-up may already have announced changes, so the checks below compare with this count and
    // not with zero.
    const int before = changed;
    EXPECT_TRUE(manager.AddMultipleBooster("booster_summer", 3).empty());
    EXPECT_TRUE(manager.AddMultipleBooster("booster_ingame", 0).empty());
    EXPECT_EQ(manager.AddBooster(std::string("booster_summer")), std::nullopt);
    EXPECT_EQ(changed, before);

    const auto added = manager.AddMultipleBooster("booster_ingame", 2);
    ASSERT_EQ(added.size(), 2u);
    // One message covers the whole call: two boosters raise the count by one, not by two.
    EXPECT_EQ(changed, before + 1);
    // Client-made: fresh 24-character ids, level 0, closed, no cards.
    EXPECT_EQ(added[0]->BoosterID.ToString().size(), 24u);
    EXPECT_NE(added[0]->BoosterID, added[1]->BoosterID);
    EXPECT_EQ(added[0]->Level, 0);
    EXPECT_FALSE(added[0]->Opened);
    EXPECT_FALSE(added[0]->Items.has_value());
    // The player record sees them.
    EXPECT_EQ(users->UserRecord()->Boosters().size(), 2u);
}

TEST_F(BoosterManagerTest, UpdateBoosterMovesTheRecordToTheEnd) {
    Start(json::array({OpenedBooster(BoosterA, 8, 0),
                       {{"_id", "5f1a2b3c4d5e6f7a8b9c0f02"}, {"template_id", "booster_ingame"}}}));
    // The front booster is BoosterA, so the order turns from A, 02 into 02, A. The size check
    // shows that the record is moved and not added twice, and the player record must follow the
    // same order.
    manager.UpdateBooster(manager.GetCurrentUserBoosters().front());
    ASSERT_EQ(manager.GetCurrentUserBoosters().size(), 2u);
    EXPECT_EQ(manager.GetCurrentUserBoosters().back()->BoosterID.ToString(), BoosterA);
    EXPECT_EQ(users->UserRecord()->Boosters().back()["_id"], BoosterA);
}

TEST_F(BoosterManagerTest, OnlyClosedUnredeemedFriendBoostersAreAvailable) {
    // Each booster but the first misses one condition: 03 is opened, 04 is of another template,
    // and 05 is marked redeemed below. A record without "opened" counts as closed, so 02 is left.
    Start(json::array(
        {{{"_id", "5f1a2b3c4d5e6f7a8b9c0f02"}, {"template_id", "booster_friend"}},
         {{"_id", "5f1a2b3c4d5e6f7a8b9c0f03"}, {"template_id", "booster_friend"}, {"opened", true}},
         {{"_id", "5f1a2b3c4d5e6f7a8b9c0f04"}, {"template_id", "booster_ingame"}},
         {{"_id", "5f1a2b3c4d5e6f7a8b9c0f05"}, {"template_id", "booster_friend"}}}));
    manager.SetBoosterRedeemed(kernel::MongoId("5f1a2b3c4d5e6f7a8b9c0f05"));
    const auto available = manager.GetAvailableFriendBoosters();
    ASSERT_EQ(available.size(), 1u);
    EXPECT_EQ(available[0]->BoosterID.ToString(), "5f1a2b3c4d5e6f7a8b9c0f02");
    EXPECT_EQ(manager.AvailableFriendBoosterCount(), 1u);
}

} // namespace
} // namespace mirelon::boosters
