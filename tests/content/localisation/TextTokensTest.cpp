/*
 * Drives the text lookup of Loca with a table and token templates handed in by the test, then
 * compares the finished strings. The fixture sets the templates, starts the rig and answers the
 * request for the text part, so the static Loca calls in the test bodies find a ready table.
 * Loca::Get fills a token named by the caller, while Loca::GetWithReplaceables also scans for
 * tokens still left in the text. The player's name and the captured engine log are the state a
 * test may change or watch. A plain test at the end looks at the emoji table the scan relies on.
 */
#include "content/localisation/Emoji.h"
#include "content/localisation/Loca.h"
#include "content/localisation/LocalizationRig.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace mirelon;
using content::Loca;
using nlohmann::json;

namespace {

// A ready table with the texts below and the server's token templates, in the server's order.
class TextTokensTest : public ::testing::Test {
protected:
    // The templates have to be in place before Start, and the text part is answered after it. Some
    // entries leave out translation_key and the last one has no Value, so loading must cope with
    // missing fields.
    TextTokensTest() {
        rig.templates = json::parse(R"([
            {"_id": "65a000000000000000000001", "Value": "$user$", "translation_key": ""},
            {"_id": "65a000000000000000000002", "Value": "$friend$"},
            {"_id": "65a000000000000000000003", "Value": "$price$", "translation_key": ""},
            {"_id": "65a000000000000000000004", "Value": "$product$"},
            {"_id": "65a000000000000000000005", "Value": "$coins$", "translation_key": "currency_ingame"},
            {"_id": "65a000000000000000000006", "translation_key": "never"}
        ])");
        rig.Start();
        rig.remote.Reply("getLocalizationPart", {{"Loca",
                                                  {{"login_reward_title", "Welcome back, $user$!"},
                                                   {"gift", "$friend$ sent you a gift"},
                                                   {"cost", "Costs $price$"},
                                                   {"bought", "You bought $product$."},
                                                   {"wallet", "You have $coins$"},
                                                   {"dino", "Roar $emoji:U+1F996$!"},
                                                   {"dino_lower", "Roar $emoji:u+1f996$!"},
                                                   {"adjacent", "Hello $$ there"},
                                                   {"dollar", "Only $5 today"},
                                                   {"currency_ingame", " Coins"},
                                                   {"currency_premium", " Gems"}}}});
    }

    // Supplies the player's name for the user token: "Rexi" in the expected texts is not set in
    // this fixture but comes from the rig. A test can replace it through rig.userName.
    mirelon::testing::LocalizationRig rig;
};

// A price carries its currency as a last letter. For "250d" the d is cut off and the text
// currency_ingame, " Coins" with its own leading space, is appended, which gives "250 Coins"; p
// picks currency_premium instead. A template with its own text key drops the value altogether, so
// the 12 of the wallet case vanishes and two spaces remain.
TEST_F(TextTokensTest, TokenValuesThroughTheTemplates) {
    const struct {
        const char* key;
        const char* name;
        const char* value;
        const char* expected;
    } cases[] = {
        {"login_reward_title", "user", "", "Welcome back, Rexi!"},   // the player's own name
        {"login_reward_title", "user", "Tom", "Welcome back, Tom!"}, // a name given by the caller
        {"login_reward_title", "use", "",
         "Welcome back, $user$!"}, // "use" resolves via "$user$" but is not in the text
        {"bought", "product", "Amber", "You bought Amber."}, // "$product$" does not decide
        {"cost", "price", "250d", "Costs 250 Coins"},
        {"cost", "price", "30p", "Costs 30 Gems"},
        {"cost", "price", "250D", "Costs 250D Coins"}, // an upper-case letter passes the test and stays
        {"cost", "price", "250", "Costs 250"},         // no later template decides: the value
        {"wallet", "coins", "12", "You have  Coins"},  // a template with a text key gives that text
        {"gift", "friend", "Ann", "Ann sent you a gift"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Loca::Get(c.key, c.name, c.value), c.expected) << c.key << " " << c.name << "=" << c.value;
    }
}

TEST_F(TextTokensTest, NamesOfPlayersCannotBringMarkupIntoATextButGameTextsKeepTheirs) {
    // The escape wraps the opening bracket alone and leaves the rest as typed. This name has two
    // such brackets, hence two noparse pairs.
    EXPECT_EQ(Loca::Get("gift", "friend", "<color=red>Ann</color>"),
              "<noparse><</noparse>color=red>Ann<noparse><</noparse>/color> sent you a gift");
    // A typed closing tag cannot end the escape early, because its own bracket is wrapped as well.
    EXPECT_EQ(Loca::Get("login_reward_title", "user", "</noparse><b>x"),
              "Welcome back, <noparse><</noparse>/noparse><noparse><</noparse>b>x!");
    // The name is changed after the rig has started and still shows in the next call, so it is
    // read at lookup and not kept from the start.
    rig.userName = "<size=90>Big";
    EXPECT_EQ(Loca::Get("login_reward_title", "user", ""), "Welcome back, <noparse><</noparse>size=90>Big!");
    // A product name is a game text, so its markup passes through unescaped.
    EXPECT_EQ(Loca::Get("bought", "product", "<b>Amber</b>"), "You bought <b>Amber</b>.");
}

TEST_F(TextTokensTest, PlayerNameComesFromTheUserManagerOfTheLocator) {
    // An empty source switches off the rig's own name, which leaves the user manager in the
    // locator as the place to ask.
    rig.loca->SetUserNameSource({});
    mirelon::testing::FakeUserManager users;
    users.User()->Username("Dina");
    rig.locator.Provide<server::IUserManager>(&users);
    EXPECT_EQ(Loca::GetWithReplaceables("login_reward_title"), "Welcome back, Dina!");
}

TEST_F(TextTokensTest, TokensLeftInATextAreResolvedByTheScan) {
    mirelon::testing::LogCapture engine;
    // The four bytes are the UTF-8 form of U+1F996.
    EXPECT_EQ(Loca::GetWithReplaceables("dino"), "Roar \xF0\x9F\xA6\x96!");
    // The lookup is case-sensitive: the lower-case code is not found, so the token is replaced by
    // nothing and a log line names it.
    EXPECT_EQ(Loca::GetWithReplaceables("dino_lower"), "Roar !");
    EXPECT_TRUE(engine.Contains("[Loca] the given token emoji:u+1f996 was not found as possible emoji"));
    // An empty name is part of every template's token: the first deciding one answers.
    EXPECT_EQ(Loca::GetWithReplaceables("adjacent"), "Hello Rexi there");
    // A single dollar sign has no partner to close a token, so the text stays as it is.
    EXPECT_EQ(Loca::GetWithReplaceables("dollar"), "Only $5 today");
    EXPECT_EQ(Loca::GetWithReplaceables("cost", {"price", "5p"}), "Costs 5 Gems");
}

TEST_F(TextTokensTest, OddPairListsLogTheConversionErrorAndLeaveTheTokens) {
    mirelon::testing::LogCapture engine;
    // One entry cannot form a name and value pair, and an empty list is refused too. That makes
    // the two errors counted below, and both texts come back with their token.
    EXPECT_EQ(Loca::Get("cost", std::vector<std::string>{"price"}), "Costs $price$");
    EXPECT_EQ(Loca::Get("cost", std::vector<std::string>{}), "Costs $price$");
    EXPECT_EQ(engine.Count(platform::LogType::Error), 2u);
    EXPECT_TRUE(engine.Contains("could not convert the given array to a dictionary!"));
    EXPECT_TRUE(rig.logs.errorPopups.empty()); // engine log only, no popup
}

TEST_F(TextTokensTest, WithoutTemplatesATokenTakesItsValue) {
    // A second rig beside the fixture's, initialised without templates. The result "Costs 250d"
    // instead of "Costs 250 Coins" shows that the static calls now reach this one.
    mirelon::testing::LocalizationRig bare;
    bare.loca->Initialize();
    bare.remote.Reply("getLanguageSelection", json{"EN"});
    bare.remote.Reply("getLocalizationPart", {{"Loca", {{"cost", "Costs $price$"}}}});
    EXPECT_EQ(Loca::Get("cost", "price", "250d"), "Costs 250d");
}

// Keys are "U+" with upper-case hex digits, and the values are UTF-8. The three samples take two,
// three and four bytes, the last because it lies above U+FFFF.
TEST(Emoji, TableHoldsTheRangesAndEncodesAboveTheBasicPlane) {
    const auto& emojis = content::Emoji::Emojis();
    EXPECT_EQ(emojis.size(), 1014u);
    EXPECT_EQ(emojis.at("U+00A9"), "\xC2\xA9");
    EXPECT_EQ(emojis.at("U+203C"), "\xE2\x80\xBC");
    EXPECT_EQ(emojis.at("U+1F996"), "\xF0\x9F\xA6\x96");
    EXPECT_EQ(emojis.count("U+1F997"), 0u);
    EXPECT_EQ(emojis.count("U+00a9"), 0u);
}

} // namespace
