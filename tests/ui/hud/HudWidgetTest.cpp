/*
 * Builds a HUDWidget from a JSON template and checks what the player would see. The fixture fills
 * a service locator with fakes and a real message bus, instantiates the template and lays it out.
 * The tests then publish messages or invoke clicks, step the loop in simulated time so tweens and
 * timers advance, and read labels, sliders, sprites, active flags and recorded popups. Most of the
 * state lies in the fixture's fakes, which tests edit directly. Such an edit sends no message by
 * itself, so a test publishes one where the widget has to be told.
 */
#include "ui/hud/HUDWidget.h"

#include "kernel/debug/CheatSwitches.h"
#include "kernel/messages/MenuMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/popularity/IPopularityManager.h"
#include "park/popularity/PopularityMessages.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/LevelMessages.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IUnlockManager.h"
#include "server/seams/LevelUpNotificationData.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "support/UiFixture.h"
#include "ui/UiViews.h"
#include "ui/hud/MenuViews.h"
#include "ui/hud/PopularityNotificationData.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/testing/FakeTexts.h"
#include "ui/widgets/ToolTip.h"
#include "world/entities/SilentEntityManager.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using server::UnlockFeature;

// Feature flags held in a plain set, which a test may assign directly. Changing the set publishes
// nothing, so the feature messages have to be sent separately.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked.count(feature) > 0;
    }
    // The result is true only when the feature was not yet in the set; unlocking it a second time
    // returns false and changes nothing.
    bool UnlockFeature(server::UnlockFeature feature) override { return unlocked.insert(feature).second; }
    void LockFeature(server::UnlockFeature feature) override { unlocked.erase(feature); }
    std::set<server::UnlockFeature> unlocked;
};

// Turns a JSON literal into a T by writing it out as text and parsing that with
// StandardJsonConverter, so test records pass through converter code instead of being filled in by
// hand. An empty result throws with the record's text, which stops the test at the bad record
// instead of dereferencing nothing.
template <class T> T Read(const nlohmann::json& record) {
    server::StandardJsonConverter converter;
    auto value = converter.DeserializeObject<T>(record.dump());
    if (!value) {
        throw std::invalid_argument("bad record " + record.dump());
    }
    return std::move(*value);
}

// The player record can be replaced; level n needs n * 100 XP.
class Users : public mirelon::testing::FakeUserManager {
public:
    // The raw pointer belongs to record. A later call to Record replaces the object, so fetch the
    // pointer again instead of keeping it across that call.
    server::IUser* User() const override { return record.get(); }
    std::shared_ptr<server::User> UserRecord() const override { return record; }
    // With these thresholds level 4 starts at 400 XP and level 5 at 500. Tests rely on both
    // numbers for the ends of the level slider.
    std::int64_t GetAchievedXPForLevel(std::int32_t level) const override { return level * 100; }
    // Builds a new user instead of changing the current one, and announces nothing; LogIn
    // publishes the new record.
    void Record(const nlohmann::json& json) {
        record = std::make_shared<server::User>(Read<server::User>(json));
    }
    // Null until Record is called, which the fixture's constructor does before it creates the HUD.
    std::shared_ptr<server::User> record;
};

// Numeric constants come from a map that tests fill. A missing key reads as 0 from GetNumber, and
// HasConstant tells that apart from a stored 0.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        const auto it = numbers.find(std::string(key));
        return it != numbers.end() ? it->second : 0.0f;
    }
    // The interface returns a reference, so the string has to be a member that outlives the call;
    // a local would dangle.
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return numbers.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> numbers;

private:
    std::string _empty;
};

// Every popup requested, with its data as sent.
struct Popups {
    // The handler captures this, so a Popups object must stay at its address while subscribed. The
    // list is declared before the token and therefore exists before the first message can arrive.
    explicit Popups(kernel::IMessageBus& bus)
        : token(bus.Subscribe<kernel::ShowPopupMessage>(
              [this](const kernel::ShowPopupMessage& m) { all.emplace_back(m.Type(), m.Data()); })) {}
    // Views the newest popup as standard notification data. The list must not be empty, so tests
    // assert that first. Data of an unrelated type makes the reference cast throw std::bad_cast,
    // which fails the test.
    const kernel::StandardNotificationData& Standard() const {
        return dynamic_cast<const kernel::StandardNotificationData&>(*all.back().second);
    }
    std::vector<std::pair<std::string, std::shared_ptr<kernel::INotificationData>>> all;
    kernel::MessageSubscriptionToken token;
};

// Does nothing; it fills the path network argument that park::Instance takes in the park switch
// test.
struct NoPaths : park::IPathNetwork {
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
};
// An idle park manager whose park data starts out null and can be set later, so one instance can
// be shown both before and after its data exists.
class ParkWithData : public mirelon::testing::IdleParkManager {
public:
    // Returns the member itself by reference, so a value assigned to data later is seen by the
    // next caller without rebuilding the manager.
    const std::shared_ptr<park::VOPark>& ParkData() const override { return data; }
    std::shared_ptr<park::VOPark> data;
};

server::VOLevelTemplate Level(const nlohmann::json& record) {
    return Read<server::VOLevelTemplate>(record);
}

// The XP of 450 lies midway between level 4 at 400 and level 5 at 500, which leaves 50 to go. The
// soft balance of 1500 is large enough to need a thousands separator.
const nlohmann::json Player = {{"current_level", 4},
                               {"current_xp", 450},
                               {"balance", {{"balance_default", 1500}, {"balance_premium", 20}}}};

// The HUD with every part it knows: a 400 x 300 canvas, the anchors at fixed points.
constexpr const char* HudTemplate = R"({"components": [
    {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"class": "Canvas"},
    {"class": "HUDWidget", "fields": {
      "_levelGOs": ["Level"], "_currentLevel": {"object": "Level/Current", "class": "TextLabel"},
      "_nextLevel": {"object": "Level/Next", "class": "TextLabel"},
      "_levelSlider": {"object": "Level/Slider", "class": "Slider"},
      "_levelButton": {"object": "Level", "class": "Button"},
      "_toolTip": {"object": "Level", "class": "ToolTip"},
      "_parkIcon": {"object": "ParkIcon", "class": "Image"},
      "XpTarget": "Level/Xp", "_balanceGO": "Balance",
      "_softCurrency": {"object": "Balance/Soft", "class": "TextLabel"},
      "_hardCurrency": {"object": "Balance/Hard", "class": "TextLabel"},
      "DefaultCurrencyTarget": "Balance/Coins", "PremiumCurrencyTarget": "Balance/Gems",
      "_popularityGO": "Popularity", "PopularityTarget": "Popularity/Target",
      "_visitorAmount": {"object": "Popularity/Amount", "class": "TextLabel"},
      "_popularitySlider": {"object": "Popularity/Slider", "class": "Slider"},
      "_popularityButton": {"object": "Popularity", "class": "Button"},
      "_parkBonusIcon": {"object": "Bonus/Icon", "class": "Image"},
      "_parkBonusTooltip": {"object": "Bonus", "class": "ToolTip"},
      "_taskWindowButton": {"object": "Task", "class": "Button"},
      "_cheatDisplays": [{"object": "Fps", "class": "CheatDisplay"}, {"object": "Simtick", "class": "CheatDisplay"}]
    }}],
  "children": [
    {"name": "Level", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"class": "Image"}, {"class": "Button"}, {"class": "ToolTip"}],
     "children": [
       {"name": "Current", "components": [{"class": "RectTransform"}, {"class": "TextLabel", "fields": {"text": "scene"}}]},
       {"name": "Next", "components": [{"class": "RectTransform"}, {"class": "TextLabel"}]},
       {"name": "Slider", "components": [{"class": "RectTransform"}, {"class": "Slider"}]},
       {"name": "Xp", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [40, 280]}}]}
     ]},
    {"name": "Balance", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
     "children": [
       {"name": "Soft", "components": [{"class": "RectTransform"}, {"class": "TextLabel"}]},
       {"name": "Hard", "components": [{"class": "RectTransform"}, {"class": "TextLabel"}]},
       {"name": "Coins", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [150, 280]}}]},
       {"name": "Gems", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [250, 280]}}]}
     ]},
    {"name": "Popularity", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}, {"class": "Image"}, {"class": "Button"}],
     "children": [
       {"name": "Amount", "components": [{"class": "RectTransform"}, {"class": "TextLabel"}]},
       {"name": "Slider", "components": [{"class": "RectTransform"}, {"class": "Slider"}]},
       {"name": "Target", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [350, 280]}}]}
     ]},
    {"name": "ParkIcon", "components": [{"class": "RectTransform"}, {"class": "Image"}]},
    {"name": "Bonus", "components": [{"class": "RectTransform"}, {"class": "ToolTip"}],
     "children": [{"name": "Icon", "components": [{"class": "RectTransform"}, {"class": "Image"}]}]},
    {"name": "Task", "components": [{"class": "RectTransform"}, {"class": "Image"}, {"class": "Button"}]},
    {"name": "Fps", "active": false, "components": [{"class": "RectTransform"}, {"class": "CheatDisplay", "fields": {
       "_leftText": {"object": "Fps/Left", "class": "TextLabel"}, "_rightText": {"object": "Fps/Right", "class": "TextLabel"}}}],
     "children": [{"name": "Left", "components": [{"class": "TextLabel"}]}, {"name": "Right", "components": [{"class": "TextLabel"}]}]},
    {"name": "Simtick", "active": false, "components": [{"class": "RectTransform"}, {"class": "CheatDisplay", "fields": {
       "_leftText": {"object": "Simtick/Left", "class": "TextLabel"}, "_rightText": {"object": "Simtick/Right", "class": "TextLabel"}}}],
     "children": [{"name": "Left", "components": [{"class": "TextLabel"}]}, {"name": "Right", "components": [{"class": "TextLabel"}]}]}
  ]})";

// GoogleTest creates a new fixture for each test, so unlocked features, recorded popups and the
// scene do not carry over from one test to the next.
class HudWidgetTest : public ::testing::Test {
protected:
    // The order matters: the template names its components by class, so these are registered
    // before Instantiate, and the services are in the locator before the widget comes to life. The
    // forced canvas update at the end computes the layout at once, so positions can be read
    // without running a frame.
    HudWidgetTest() {
        users.Record(Player);
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IUnlockManager>(&unlocks);
        locator.Provide<platform::TweenManager>(&tweens);
        locator.Provide<content::ILocalization>(&texts);
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<server::IActionFactory>(&actions);
        locator.Provide<server::IProductManager>(&products);
        platform::RegisterUiComponents(screen.graph.Components());
        RegisterUiViews(screen.graph.Components());
        screen.graph.AddTemplate("HUD", HudTemplate);
        hud = screen.graph.Instantiate("HUD")->GetComponent<HUDWidget>();
        screen.ui.ForceUpdateCanvases();
    }

    // Publishes the user first and the level table second. The level display is expected to stay
    // untouched until the table is there, so a test that reads it has to call this first.
    void LogIn() {
        bus.Publish(server::UserDataReceivedMessage(sender, users.UserRecord()));
        bus.Publish(server::LevelConfigRecievedMessage(sender, users.levels));
    }
    // Advances the loop in fixed steps of 0.05 s and rounds a partial step up: Run(1.02f) makes 21
    // steps, or 1.05 s. Where the duration is a multiple of 0.05, float rounding in t can add one
    // more step, so tests leave a margin around the end of a tween.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) {
            screen.loop.Step(0.05f);
        }
    }
    // The path is relative to the HUD's root object and must name something in the template,
    // because the result is dereferenced unchecked. Inactive children such as Simtick are looked
    // up this way too.
    platform::SceneObject& Part(const std::string& path) { return *hud->Owner().FindChild(path); }
    // The object at the path must carry a TextLabel.
    std::string Text(const std::string& path) {
        return Part(path).GetComponent<platform::TextLabel>()->Text();
    }
    platform::Slider& Slider(const std::string& path) { return *Part(path).GetComponent<platform::Slider>(); }

    // Members are initialised in the order of declaration. The tween manager takes screen.loop and
    // the popup recorder takes bus, so both must stay below the member they use.
    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::UiFixture screen;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    Users users;
    Unlocks unlocks;
    platform::TweenManager tweens{screen.loop};
    ui::testing::FakeTexts texts;
    Constants constants;
    mirelon::testing::FakeActionFactory actions;
    mirelon::testing::FakeProductManager products;
    Popups popups{bus};
    // Not owned here: the scene graph in screen owns the widget, and the pointer is invalid once
    // that object has been destroyed.
    HUDWidget* hud = nullptr;
};

// Runs both cases on the same HUD, so the second one also checks that a later login replaces the
// labels, slider range and tooltip left by the first.
TEST_F(HudWidgetTest, LevelDisplayAtNormalAndMaximumLevel) {
    struct Case {
        bool maxLevel;
        std::string next, text;
        float sliderMax;
        std::vector<std::string> replacements;
    };
    // Below the maximum, the next label shows 5, the slider ends at 500 and the tooltip reports
    // 500 - 450 = 50 XP to go. At the maximum, the next label repeats 4 and the slider ends at the
    // current 450, so the bar looks full, and the tooltip takes just the level.
    const Case cases[] = {
        {false, "5", "tt_user_level_text", 500, {"level", "4", "needed_xp", "50", "next_level", "5"}},
        {true, "4", "tt_max_level_reached_text", 450, {"level", "4"}},
    };
    EXPECT_EQ(Text("Level/Current"), "scene") << "nothing changes before the level table";
    for (const Case& c : cases) {
        nlohmann::json record = Player;
        record["MaxLevelReached"] = c.maxLevel;
        users.Record(record);
        LogIn();
        // Long enough for the slider's tween to finish; reading earlier would give a value still
        // on its way to 450.
        Run(1.3f);
        EXPECT_EQ(Text("Level/Current"), "4");
        EXPECT_EQ(Text("Level/Next"), c.next);
        EXPECT_FLOAT_EQ(Slider("Level/Slider").MinValue(), 400);
        EXPECT_FLOAT_EQ(Slider("Level/Slider").MaxValue(), c.sliderMax);
        EXPECT_FLOAT_EQ(Slider("Level/Slider").Value(), 450) << "the value tweens to the XP";
        const ToolTip& tip = *hud->_toolTip;
        EXPECT_EQ(tip._locaKeyTitle, "tt_user_level_title");
        EXPECT_EQ(tip._locaKeyText, c.text);
        EXPECT_EQ(tip.ManualReplacements, c.replacements);
    }
    // The fake localisation renders a key as T(key), so 1500 appears as 1, the separator's key and
    // 500. This shows that the separator is looked up and not hard-coded.
    EXPECT_EQ(Text("Balance/Soft"), "1T(string_format_separator_thousand)500");
}

// Sends a second balance while the first is still counting. A leftover first tween could otherwise
// write its own numbers over the newer ones.
TEST_F(HudWidgetTest, QuickBalanceChangesEndOnTheNewestAndKeepSixtyFourBits) {
    // Far beyond 32 bits, and chosen for its last digits: floats near this size are 2^20 =
    // 1,048,576 apart, so a count that ended on a float would lose the final 123.
    const std::int64_t big = 9'000'000'000'123LL;
    const auto balance = [](std::int64_t soft, std::int64_t premium) {
        return server::Balance(soft, premium, 0, 0, 0, 0);
    };
    // The new balance comes first in the message and the previous one second, so this goes from
    // 1000 to 2000 soft and from 20 to 30 premium.
    bus.Publish(server::BalanceChangedMessage(sender, balance(2000, 30), balance(1000, 20)));
    Run(0.6f);
    const std::string halfway = Text("Balance/Soft");
    // After 0.6 s the label must still be counting, which proves that the next message interrupts
    // a running tween.
    EXPECT_NE(halfway, "2T(string_format_separator_thousand)000");
    bus.Publish(server::BalanceChangedMessage(sender, balance(big, 5), balance(2000, 30)));
    // By now 1.3 s have passed since the first message but about 0.7 s since the second, so the
    // premium label must not have reached 5 yet.
    Run(0.7f);
    // The first tween has ended, the second runs on.
    EXPECT_NE(Text("Balance/Hard"), "5");
    // About 1.4 s after the second message its tween is over too, and both labels must show the
    // exact final amounts.
    Run(0.7f);
    const std::string sep = "T(string_format_separator_thousand)";
    EXPECT_EQ(Text("Balance/Soft"), "9" + sep + "000" + sep + "000" + sep + "000" + sep + "123");
    EXPECT_EQ(Text("Balance/Hard"), "5");
}

// Covers the popularity bar and the popup behind it, for a level with a successor and for the top
// level.
TEST_F(HudWidgetTest, PopularityAndItsPopup) {
    struct Case {
        std::int64_t next;
        std::string text;
    };
    // With the next threshold at 300 and popularity at 220, the bubble reports 80 missing. A next
    // threshold of 0 marks the top level, which has its own text and no number.
    const Case cases[] = {{300, "T(popularity_notification_bubble|popularity=80)"},
                          {0, "T(popularity_notification_max_visitor_reached)"}};
    // Calls the handler directly before a popularity message has arrived; it must do nothing
    // instead of showing a popup without data.
    hud->OnPopularityClicked();
    EXPECT_TRUE(popups.all.empty()) << "no popularity known yet";
    for (const Case& c : cases) {
        // Level 7 with 220 popularity, starting at 100. The slider thus runs from 100 to 300, or
        // from 100 to 220 at the top level, where its value equals its maximum.
        park::VOPopularityLevel level{7, 220, 100, c.next};
        bus.Publish(park::PopularityChangedMessage(sender, level, false));
        Run(1.3f);
        EXPECT_EQ(Text("Popularity/Amount"), "7");
        EXPECT_FLOAT_EQ(Slider("Popularity/Slider").MinValue(), 100);
        EXPECT_FLOAT_EQ(Slider("Popularity/Slider").MaxValue(), c.next > 0 ? 300 : 220)
            << "full at the top level";
        EXPECT_FLOAT_EQ(Slider("Popularity/Slider").Value(), 220);
        // Goes through the button and not the handler, so the connection between the two is tested
        // as well.
        Part("Popularity").GetComponent<platform::Button>()->OnClick().Invoke();
        ASSERT_FALSE(popups.all.empty());
        EXPECT_EQ(popups.all.back().first, "PopularityNotification");
        EXPECT_NE(dynamic_cast<const PopularityNotificationData*>(popups.all.back().second.get()), nullptr)
            << "the popularity popup's own data";
        const auto& popup = popups.Standard();
        EXPECT_EQ(popup.Title, "T(popularity_notification_header)");
        EXPECT_EQ(popup.Text, c.text);
        EXPECT_EQ(popup.AdditionalTexts, std::vector<std::string>{"T(popularity_notification_description)"});
    }
}

// The preview describes the level after the current one: its currency, product and action rewards,
// and the shop products that belong to it.
TEST_F(HudWidgetTest, LevelPreviewShowsTheNextLevelsRewardsAndItsShopProducts) {
    users.levels = {
        Level({{"level", 5},
               {"needed_xp", 600},
               {"granted_default", 250.9},
               {"granted_premium", 3},
               {"Products", {{{"product_id", "p1"}, {"Amount", 2}}}}}),
        Level(
            {{"level", 6}, {"needed_xp", 900}, {"Actions", {{{"type", "AddBoosterAction"}, {"id", "b1"}}}}})};
    using mirelon::testing::FakeProduct;
    // The second argument is matched against the previewed level, so the preview of 5 leaves out
    // the products for 4 and 6. The second product also has level 5 but differs in its last
    // argument, and must be left out for that reason.
    products.products.push_back(std::make_unique<FakeProduct>("5f0000000000000000000001", 5, 64));
    products.products.push_back(std::make_unique<FakeProduct>("5f0000000000000000000002", 5, 1));
    products.products.push_back(std::make_unique<FakeProduct>("5f0000000000000000000003", 4, 64));
    products.products.push_back(std::make_unique<FakeProduct>("5f0000000000000000000004", 6, 64));
    struct Case {
        std::int32_t level;
        std::vector<std::string> rewards;
        std::vector<std::string> products;
    };
    // Being at level 4 previews level 5: soft currency first, with 250.9 cut to 250, then premium,
    // then the product. Level 6 grants no currency, so no balance entries appear, and its booster
    // action has no amount and reads as 0.
    const Case cases[] = {{4, {"balance 250", "balance 3", "p1 2"}, {"5f0000000000000000000001"}},
                          {5, {"b1 0"}, {"5f0000000000000000000004"}}};
    for (const Case& c : cases) {
        // Changes the live user record without a message, so the preview has to read the level at
        // the time of the click.
        users.User()->CurrentLevel(c.level);
        const std::size_t before = popups.all.size();
        Part("Level").GetComponent<platform::Button>()->OnClick().Invoke();
        // Comparing with the count taken before the click shows that this click produced exactly
        // one popup, and makes it valid to read the last entry.
        ASSERT_EQ(popups.all.size(), before + 1);
        ASSERT_EQ(popups.all.back().first, "LevelPreviewNotification");
        const auto* data =
            dynamic_cast<const server::LevelUpNotificationData*>(popups.all.back().second.get());
        ASSERT_NE(data, nullptr);
        std::vector<std::string> rewards;
        for (const auto& reward : data->RewardActions) {
            // The cast is unchecked and relies on the rewards being made by the fixture's
            // FakeActionFactory.
            const auto& fake = static_cast<const mirelon::testing::FakeAction&>(*reward);
            rewards.push_back(fake.what + " " + std::to_string(fake.amount));
        }
        EXPECT_EQ(rewards, c.rewards);
        std::vector<std::string> shown;
        for (const auto* product : data->UnlockProducts) {
            shown.push_back(product->Id().ToString());
        }
        EXPECT_EQ(shown, c.products);
        EXPECT_EQ(data->Level.Level(), c.level + 1);
        EXPECT_EQ(data->TitleText, "T(new_level_preview_text|level=" + std::to_string(c.level + 1) + ")");
    }
    // The first popup was for level 5, whose template needs 600 XP: 600 - 450 = 150. This figure
    // follows the template's needed_xp, unlike the tooltip's, which follows the 500 from
    // GetAchievedXPForLevel.
    EXPECT_EQ(static_cast<const server::LevelUpNotificationData&>(*popups.all.front().second).DescriptionText,
              "T(new_level_preview_message|xp=150|level=5)");
    // The table ends at level 6, so a player already there has no next level to preview and the
    // click must add no popup.
    users.User()->CurrentLevel(6);
    const std::size_t before = popups.all.size();
    hud->OnLevelClicked();
    EXPECT_EQ(popups.all.size(), before) << "no template for level 7";
}

// Checks that the widget offers itself in the locator as effect anchors and as cheat displays, and
// withdraws both when it is destroyed.
TEST_F(HudWidgetTest, AnchorsAnswerTheEffectsThroughTheLocator) {
    auto* anchors = locator.GetService<server::IEffectAnchors>();
    ASSERT_EQ(anchors, hud);
    // The target is anchored to the lower left corner of parents that fill the canvas, so its
    // anchored position of 40, 280 is also its screen point.
    EXPECT_FLOAT_EQ(hud->XpTargetPosition().X, 40);
    EXPECT_FLOAT_EQ(hud->XpTargetPosition().Y, 280);
    EXPECT_FLOAT_EQ(anchors->DefaultCurrencyTarget().X, 150);
    EXPECT_FLOAT_EQ(hud->PremiumCurrencyTarget().X, 250);
    EXPECT_FLOAT_EQ(anchors->PopularityTarget().X, 350);
    EXPECT_FLOAT_EQ(anchors->PopularityTarget().Y, 280);
    EXPECT_FLOAT_EQ(anchors->CanvasMainSize().X, 400);
    EXPECT_EQ(locator.GetService<kernel::ICheatDisplays>(), hud);

    // Gone with the HUD, and its subscriptions with it.
    screen.graph.Destroy(hud->Owner());
    Run(0.05f);
    EXPECT_EQ(locator.GetService<server::IEffectAnchors>(), nullptr);
    EXPECT_EQ(locator.GetService<kernel::ICheatDisplays>(), nullptr);
    // There is no expectation after these messages. Getting through them is the check, since a
    // subscription that outlived the widget would call into a destroyed object.
    bus.Publish(server::BalanceChangedMessage(sender, server::Balance(), std::nullopt));
    LogIn();
    Run(0.2f);
}

// The bottom menu's drop targets: boosters fly to its booster button, DNA parts to its DNA button
// while the drop-down shows it, else the product target serves.
constexpr const char* MenuTemplate = R"({"components": [
    {"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"class": "MenuDropdown"}],
  "children": [
    {"name": "Bar", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
      {"class": "MenuWidget", "fields": {"MenuDropdown": {"object": "", "class": "MenuDropdown"},
        "ProductDropTarget": "Bar/Warehouse", "ProductPartDropTarget": "Bar/DNA", "BoosterDropTarget": "Bar/Booster"}}],
     "children": [
       {"name": "Warehouse", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 20]}}]},
       {"name": "DNA", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 20]}}]},
       {"name": "Booster", "components": [{"class": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 20]}}]}
     ]}
  ]})";

// Without a menu the fallback lies at half the 400 wide canvas, hence X = 200. Once a menu exists,
// its own targets take over.
TEST_F(HudWidgetTest, MenuDropTargetsAnswerForBoostersAndForDnaPartsWhileTheMenuIsOpen) {
    // Without a menu: products to the bottom middle, boosters there too, parts nowhere of their own.
    EXPECT_FLOAT_EQ(hud->BoosterDropTarget().X, 200);
    EXPECT_FALSE(hud->ProductPartDropTarget().has_value());

    screen.graph.AddTemplate("Menu", MenuTemplate);
    // Placed below the HUD's own object, after the HUD is already running, so the widget has to
    // find the menu later than its own creation.
    platform::SceneObject* menu = screen.graph.Instantiate("Menu", &hud->Owner());
    ASSERT_NE(menu, nullptr);
    // The new targets need a layout pass before their positions can be read.
    screen.ui.ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(hud->ProductDropTarget().X, 100);
    EXPECT_FLOAT_EQ(hud->BoosterDropTarget().X, 300);
    EXPECT_FLOAT_EQ(hud->BoosterDropTarget().Y, 20);

    struct Case {
        std::optional<kernel::MenuAction> action;
        std::optional<float> partX;
    };
    // The cases build on each other. The menu starts closed, so the DNA target is absent; opening
    // it gives X = 200, and closing it takes the target away again.
    const Case cases[] = {{std::nullopt, std::nullopt},
                          {kernel::MenuAction::Open, 200.0f},
                          {kernel::MenuAction::Close, std::nullopt}};
    for (const Case& c : cases) {
        if (c.action) {
            bus.Publish(kernel::ToggleMenuMessage(sender, *c.action));
        }
        const std::optional<server::ScreenPoint> part = hud->ProductPartDropTarget();
        ASSERT_EQ(part.has_value(), c.partX.has_value());
        if (part) {
            EXPECT_FLOAT_EQ(part->X, *c.partX);
        }
    }
}

// Switches one of the two displays on and off, and counts calls to prove that the action runs on
// its interval and stops afterwards.
TEST_F(HudWidgetTest, CheatDisplaysShowTheirActionsTextsAtTheirInterval) {
    int calls = 0;
    hud->ToggleCheatDisplay(
        0, true,
        [&calls](std::string& left, std::string& right) {
            ++calls;
            left = "16.7 ms";
            right = "(60 fps)";
        },
        0.5f);
    EXPECT_TRUE(Part("Fps").ActiveSelf());
    EXPECT_FALSE(Part("Simtick").ActiveSelf());
    // 21 steps reach 1.05 s, which passes the 0.5 s interval twice. The extra step keeps rounding
    // from losing the second call, and an additional call at the moment of switching on would make
    // the count three.
    Run(1.02f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Text("Fps/Left"), "16.7 ms");
    EXPECT_EQ(Text("Fps/Right"), "(60 fps)");
    // Switching off needs no action, so an empty one is passed. The count must still be 2 after
    // another second.
    hud->ToggleCheatDisplay(0, false, {}, 0.5f);
    Run(1.0f);
    EXPECT_FALSE(Part("Fps").ActiveSelf());
    EXPECT_EQ(calls, 2);
    hud->ToggleCheatDisplay(5, true, {}, 1.0f); // no such display: nothing happens
}

TEST_F(HudWidgetTest, FeaturesShowTheirElementsAndUnlocksWidenThem) {
    // Nothing is unlocked yet, so setup has to hide all four elements.
    bus.Publish(ui::SetupFeaturesMessage(sender));
    for (const char* part : {"Level", "Balance", "Popularity", "Task"}) {
        EXPECT_FALSE(Part(part).ActiveSelf()) << part;
    }
    // Assigning the set alone announces nothing; the setup message makes the HUD read it again.
    unlocks.unlocked = {UnlockFeature::balanceui};
    bus.Publish(ui::SetupFeaturesMessage(sender));
    EXPECT_TRUE(Part("Balance").ActiveSelf());
    // The fake's set still holds just balanceui, so the level display has to appear because of the
    // feature named in the message.
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, UnlockFeature::xpinfo));
    // The shop has no element among those checked here; the popularity display must stay hidden
    // after it.
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, UnlockFeature::shop));
    EXPECT_TRUE(Part("Level").ActiveSelf());
    EXPECT_FALSE(Part("Popularity").ActiveSelf());
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, UnlockFeature::advisorui));
    EXPECT_TRUE(Part("Task").ActiveSelf());
}

// Sends the same park twice, first without data and then as a neogene park, to cover the fallback
// and the bonus display.
TEST_F(HudWidgetTest, ParkSwitchShowsTheParkTypeAndItsBonus) {
    // The two values also test number formatting: 10 must appear without decimals and 2.5 with its
    // fraction.
    constants.numbers["park_xp_bonus_percentage"] = 10;
    constants.numbers["park_breeding_bonus_percentage"] = 2.5f;
    world::SilentEntityManager entities(bus);
    auto manager = std::make_unique<ParkWithData>();
    // Taken before the unique_ptr is moved into the instance, so the test can still set the park
    // data. It stays valid as long as the instance keeps the manager.
    ParkWithData& parkManager = *manager;
    park::Instance foreign(std::make_unique<world::SilentEntityManager>(bus), std::move(manager),
                           std::make_unique<NoPaths>(), false, park::InstanceType::Friend);

    bus.Publish(park::ParkSwitchedMessage(sender, nullptr, &foreign, false));
    EXPECT_EQ(Part("ParkIcon").GetComponent<platform::Image>()->Sprite(), "advisor_bg_park_main")
        << "no park data yet counts as the main park";
    EXPECT_FALSE(Part("Bonus").ActiveSelf());

    // The instance and its manager stay the same and only the data changes, so the message is
    // published again to make the HUD read it.
    parkManager.data = std::make_shared<park::VOPark>();
    parkManager.data->ParkType = park::ParkType::neogene;
    bus.Publish(park::ParkSwitchedMessage(sender, nullptr, &foreign, false));
    EXPECT_EQ(Part("ParkIcon").GetComponent<platform::Image>()->Sprite(), "advisor_bg_park_neogene");
    EXPECT_TRUE(Part("Bonus").ActiveSelf());
    EXPECT_EQ(Part("Bonus/Icon").GetComponent<platform::Image>()->Sprite(), "icon_park_neogene_big");
    const ToolTip& bonus = *hud->_parkBonusTooltip;
    EXPECT_EQ(bonus._locaKeyTitle, "");
    EXPECT_EQ(bonus._locaKeyText, "park_bonus_tooltip");
    // Replacements are a flat list of names and values in turn. The park name is already
    // localised, and the two numbers come from the constants set above.
    EXPECT_EQ(bonus.ManualReplacements,
              (std::vector<std::string>{"park", "T(park_neogene_name)", "xp", "10", "chance", "2.5"}));
}

} // namespace
} // namespace mirelon::ui
