/*
 * Feeds JSON text through StandardJsonConverter into a User and checks what its members end up
 * holding. ReadUser is the usual path: it takes either the player fixture from disk or a small
 * inline record that isolates one rule. The tests cover values that must arrive intact, values
 * that are derived or reordered on the way in, and bad values. Bad input has two outcomes: an
 * unreadable level or XP refuses the whole record with an exception, while the other bad members
 * tried here fall back to a default and log a warning.
 */
#include "server/account/User.h"
#include "server/account/VOLevelTemplate.h"
#include "server/transport/StandardJsonConverter.h"
#include "support/LogCapture.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using mirelon::server::StandardJsonConverter;
using mirelon::server::User;
using mirelon::server::UserRole;
using mirelon::server::UserType;
using mirelon::server::VOLevelTemplate;

namespace {

// Reads the fixture afresh on each call. If the file cannot be opened the result is an empty
// string, so a wrong data directory shows up later, when the text is parsed.
std::string FixtureText() {
    std::ifstream in(std::string(MIRELON_DATA_DIR) + "/localserver/player.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// An empty result is recorded as a non-fatal failure and a default User is returned, so the
// caller's checks still run; an ASSERT could not be used because it needs a function returning
// void. An exception from the converter passes through to the caller.
User ReadUser(const std::string& text) {
    StandardJsonConverter converter;
    auto user = converter.DeserializeObject<User>(text);
    EXPECT_TRUE(user.has_value());
    return user ? std::move(*user) : User{};
}

} // namespace

// The fixture holds every key the server sends; each must land in its member.
TEST(UserRecord, FullSampleFillsEveryMember) {
    const User user = ReadUser(FixtureText());

    EXPECT_EQ(user.Id(), "5f1a2b3c4d5e6f7a8b9c0d1e");
    EXPECT_EQ(user.Type(), UserType::Default);
    // This value is above 4294967295, so it would be cut if the id passed through 32 bits anywhere
    // on its way.
    EXPECT_EQ(user.PaymentId(), 9000000123);
    EXPECT_EQ(user.DeviceId(), "");
    EXPECT_FALSE(user.PortalId().has_value());
    ASSERT_TRUE(user.ServerTime().has_value());
    EXPECT_EQ(mirelon::kernel::DateUtils::ToUnixTime(*user.ServerTime()), 1700000000);
    EXPECT_EQ(user.Role(), UserRole::User);
    EXPECT_EQ(user.Username(), "Ranger");
    EXPECT_EQ(user.SupportId(), "SUP-4711");
    EXPECT_EQ(user.CurrentLevel(), 4);
    EXPECT_FALSE(user.MaxLevelReached());
    EXPECT_DOUBLE_EQ(user.CurrentXP(), 120.5);
    EXPECT_EQ(user.Balance().BalanceDefault(), 2500);
    EXPECT_EQ(user.Balance().BalancePremium(), 40);
    EXPECT_EQ(user.Balance().BalanceAmber(), 3);
    EXPECT_EQ(user.Balance().BalanceFriendPoint(), 12);
    EXPECT_EQ(user.Balance().BalanceFuel(), 5);
    // at() throws on a missing index or key, so an absent entry fails the test instead of reading
    // as null.
    EXPECT_EQ(user.Boosters().at(0).at("template_id"), "booster_ingame");
    EXPECT_EQ(user.AchievementProgress().size(), 1u);
    ASSERT_NE(user.Settings(), nullptr);
    EXPECT_EQ(user.Settings()->AutoZoomStrength(), mirelon::server::AutomaticZoomStrength::Disabled);
    EXPECT_FLOAT_EQ(user.Statistics().at("xp_pins_collected"), 7.0f);
    EXPECT_EQ(user.TutorialsToDo(), std::vector<std::string>{"tutorial_shop"});
    ASSERT_EQ(user.UnlockedObjects().size(), 20u);
    EXPECT_EQ(user.UnlockedObjects().front(), "advisorui") << "feature names, in the record's order";
    EXPECT_EQ(user.Avatar().at("image"), "avatar_01");
    ASSERT_TRUE(user.LoginReward().has_value());
    EXPECT_EQ(user.LoginReward()->LastLogin(), 1699913600);
    EXPECT_TRUE(user.LoginReward()->Ids().empty());
    EXPECT_EQ(user.FinishedDialogueIds(), std::vector<std::string>{"intro_1"});
    EXPECT_EQ(user.MaxFriendSlots(), 30);
    EXPECT_FALSE(user.IsIntern());
    EXPECT_TRUE(user.TutorialFinished());
    EXPECT_EQ(user.Tasks().size(), 2u);
    EXPECT_EQ(user.RedeemedTasks(), std::vector<std::string>{"5f1a2b3c4d5e6f7a8b9c0e03"});
    EXPECT_TRUE(user.FailedTasks().empty());
    EXPECT_EQ(user.ActiveTriggers().size(), 1u);
    EXPECT_EQ(user.ExecutedTriggers(), std::vector<std::string>{"trigger_0"});
    EXPECT_EQ(user.WarehouseProducts().at(0).at("product_id"), "hay");
    EXPECT_EQ(user.FinishedCutscenes(), std::vector<std::string>{"opening"});
    EXPECT_EQ(user.RandomSeed(), 12345);
    EXPECT_EQ(user.Starterpack().at("bought"), false);
    ASSERT_TRUE(user.Calendar().has_value());
    EXPECT_EQ(user.Calendar()->LoginDays(), 3);
    EXPECT_EQ(user.Calendar()->Month(), 11);
    EXPECT_TRUE(user.Calendar()->Collectable());
    EXPECT_TRUE(user.SpecialOffers().empty());
    ASSERT_EQ(user.VideoAds().size(), 2u);
    EXPECT_EQ(user.VideoAds()[1].ToJson(), 1699995000);
    EXPECT_EQ(user.VideoAdPoints(), 2);
    EXPECT_EQ(user.BonusVideoAds().size(), 1u);
    EXPECT_EQ(user.ParkLevel(), 2);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // the one-element lists need none.
    EXPECT_EQ(user.EventCalendarDays(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(user.AvailableCollections(), std::vector<std::string>{"collection_fossils"});
    EXPECT_TRUE(user.RedeemedCollections().empty());
    EXPECT_EQ(user.PiggyBank().SpendCoins(), 150);
    EXPECT_FALSE(user.PiggyBank().Collected());
    EXPECT_EQ(user.PremiumAccount().at("current_tier"), "pma_tier_silver");
    EXPECT_EQ(user.UnlockedParks(), std::vector<std::string>{"park_main"});
    EXPECT_EQ(user.AvailableParks(), (std::vector<std::string>{"park_main", "park_island"}));
}

TEST(UserRecord, GiftsAreOrderedByLevelKeepingTheOrderOfEqualLevels) {
    const User user = ReadUser(FixtureText());
    ASSERT_EQ(user.Gifts().size(), 3u);
    EXPECT_EQ(user.Gifts()[0].at("_id"), "6c00000000000000000000b2");
    EXPECT_EQ(user.Gifts()[1].at("_id"), "6c00000000000000000000b1");
    EXPECT_EQ(user.Gifts()[2].at("_id"), "6c00000000000000000000b3");

    // The setter sorts as well, without the converter. Levels 3, 1, 3 numbered 1, 2, 3 come out as
    // 2, 1, 3: level 1 moves to the front, and 1 stays ahead of 3 because their levels are equal,
    // which an unstable sort would not guarantee.
    User other;
    other.Gifts(nlohmann::json::parse(R"([{"level":3,"n":1},{"level":1,"n":2},{"level":3,"n":3}])"));
    EXPECT_EQ(other.Gifts()[0].at("n"), 2);
    EXPECT_EQ(other.Gifts()[1].at("n"), 1);
    EXPECT_EQ(other.Gifts()[2].at("n"), 3);
}

TEST(UserRecord, TypeReadsFromNameInAnyCaseOrNumber) {
    // The first two forms carry their own quotes and the last does not, so it is read as the bare
    // number in {"type":1}.
    for (const char* form : {R"("Portal")", R"("portal")", "1"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(ReadUser(std::string(R"({"type":)") + form + "}").Type(), UserType::Portal);
    }
}

TEST(UserRecord, OnlyTestersAndAdminsMayCheat) {
    // Walking from 0 to 9 covers numbers on both sides of the two allowed ones, so a check such as
    // "role at least 1" would fail at 3.
    for (int role = 0; role <= 9; ++role) {
        SCOPED_TRACE(role);
        EXPECT_EQ(ReadUser(R"({"role":)" + std::to_string(role) + "}").MayCheat(), role == 1 || role == 2);
    }
}

TEST(UserRecord, AbsentOptionalPartsStayAbsent) {
    // One unrelated key makes a valid record that leaves out the parts checked below. The
    // optionals must be empty and not hold default-built values, so callers can tell "not sent"
    // from "sent as zero".
    const User user = ReadUser(R"({"current_level": 3})");
    EXPECT_FALSE(user.ServerTime().has_value());
    EXPECT_FALSE(user.Calendar().has_value());
    EXPECT_FALSE(user.LoginReward().has_value());
    EXPECT_TRUE(user.Statistics().empty());
    EXPECT_EQ(ReadUser(R"({"port_unr": 77})").PortalId(), 77);
}

TEST(UserRecord, MaxLevelReachedFollowsTheGameMaximum) {
    const auto levelTemplate = [](int level) {
        return *StandardJsonConverter().DeserializeObject<VOLevelTemplate>(R"({"level":)" +
                                                                           std::to_string(level) + "}");
    };
    User user;
    user.SetCurrentLevel(levelTemplate(60));
    EXPECT_FALSE(user.MaxLevelReached()) << "no maximum known yet";

    // The flag is checked after a further SetCurrentLevel each time: with a maximum of 60, level
    // 59 stays below it and 60 reaches it, so the limit itself counts.
    user.MaxUserLevel(60);
    user.SetCurrentLevel(levelTemplate(59));
    EXPECT_EQ(user.CurrentLevel(), 59);
    EXPECT_FALSE(user.MaxLevelReached());
    user.SetCurrentLevel(levelTemplate(60));
    EXPECT_TRUE(user.MaxLevelReached());
}

// The client sends the level-ups its XP passes: a level or XP it cannot read refuses the record,
// naming the member, rather than being taken as 0 under the real XP.
TEST(UserRecord, AnUnreadableLevelOrXpRefusesTheRecordNamingIt) {
    StandardJsonConverter converter;
    // The level is tried with text, with 4294967296 (one more than 32 bits can hold) and with a
    // negative number; the XP with null and with text.
    for (const char* text :
         {R"({"current_level": "high"})", R"({"current_level": 4294967296})", R"({"current_level": -1})",
          R"({"current_xp": null})", R"({"current_xp": "lots"})"}) {
        SCOPED_TRACE(text);
        // Derives the expected name from the text itself: a record without "current_level" is one
        // of the two XP cases.
        const std::string member =
            std::string(text).find("current_level") != std::string::npos ? "current_level" : "current_xp";
        try {
            (void)converter.DeserializeObject<User>(text);
            ADD_FAILURE() << "expected a JSON error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(member), std::string::npos) << e.what();
        }
    }
}

// A bad member keeps its default with a warning naming it, and the rest of the fixture record is
// read as it is.
TEST(UserRecord, EachBadMemberKeepsItsDefaultAloneWithAWarningNamingIt) {
    // Each case damages the record through spoil, gives a piece of text the log must contain, and
    // checks the resulting User with holds.
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> spoil;
        std::string warning;
        std::function<bool(const User&)> holds;
    };
    const std::vector<Case> cases = {
        {"a park level beyond its width", [](nlohmann::json& r) { r["zoo_level"] = 4294967296; },
         "field zoo_level refused", [](const User& u) { return u.ParkLevel() == 0; }},
        {"friend slots below zero", [](nlohmann::json& r) { r["max_friends"] = -3; },
         "field max_friends refused", [](const User& u) { return u.MaxFriendSlots() == 0; }},
        {"an unknown role", [](nlohmann::json& r) { r["role"] = "emperor"; }, "field role refused",
         [](const User& u) { return u.Role() == UserRole::User && !u.MayCheat(); }},
        {"a balance of text", [](nlohmann::json& r) { r["balance"] = "rich"; }, "field balance refused",
         [](const User& u) {
             return u.Balance().BalanceDefault() == 0 && u.Balance().BalancePremium() == 0;
         }},
        {"one balance of text", [](nlohmann::json& r) { r["balance"]["balance_premium"] = "lots"; },
         "field balance.balance_premium refused",
         [](const User& u) {
             // Here the refusal stays inside the object: the premium amount falls to 0 while its
             // neighbour keeps the fixture's 2500.
             return u.Balance().BalancePremium() == 0 && u.Balance().BalanceDefault() == 2500;
         }},
        {"a statistic of text", [](nlohmann::json& r) { r["statistics"]["animals_bred"] = "two"; },
         "field statistics", [](const User& u) { return u.Statistics().empty(); }},
        {"one unlocked object of the wrong type",
         [](nlohmann::json& r) { r["unlocked_objects"][1] = nlohmann::json::object(); },
         "the item unlocked_objects[1] is left out",
         [](const User& u) {
             // Index 1 held "xpinfo". Dropping that item closes the gap, so four names remain and
             // "balanceui" moves from index 2 to index 1.
             return u.UnlockedObjects().size() == 4 && u.UnlockedObjects()[1] == "balanceui";
         }},
        {"a piggy bank beyond its width", [](nlohmann::json& r) { r["piggybank"]["spend_coins"] = 1e30; },
         "field piggybank.spend_coins refused",
         [](const User& u) { return u.PiggyBank().SpendCoins() == 0; }},
        {"login-reward ids empty and repeated",
         [](nlohmann::json& r) {
             // The empty id and the second "3" go, the first "3" and the "7" stay in order; the
             // warning looked for below is the one about the repeat.
             r["login_reward"]["ids"] = {"3", "", "3", "7"};
         },
         "field login_reward.ids refused: 3 is listed twice",
         [](const User& u) {
             return u.LoginReward() && u.LoginReward()->Ids() == std::vector<std::string>{"3", "7"};
         }},
    };
    const nlohmann::json fixture = nlohmann::json::parse(FixtureText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json record = fixture;
        // Replaces the fixture's longer list with five known names before spoil runs, which is
        // what the case on unlocked_objects[1] counts from.
        record["unlocked_objects"] = {"advisorui", "xpinfo", "balanceui", "menubuttons", "warehouse"};
        c.spoil(record);
        // The capture starts before the record is read, as the warnings are logged during reading,
        // and is new for each case so an earlier warning cannot satisfy a later one.
        mirelon::testing::LogCapture log;
        const User user = ReadUser(record.dump());
        EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
        EXPECT_TRUE(c.holds(user));
        EXPECT_EQ(user.Username(), fixture.at("username").get<std::string>()) << "the rest is read";
    }
}
