/*
 * Opens the login calendar and the level-up popup from their real templates and checks what the
 * player sees and what is sent. GuidanceRig prepares templates and views; CalendarRig and
 * LevelUpRig add the fakes, show the popup and advance time a little so that it opens. Tests then
 * press buttons or close the popup and compare cells, texts and sounds with the recorded effects:
 * executed actions, queued commands, announced levels and fly-ins. Services have to be provided
 * before a popup is shown, and closing is seen only after time has been advanced.
 */
#include "features/products/ProductViews.h"
#include "guidance/GuidanceServices.h"
#include "guidance/popups/LevelUpNotification.h"
#include "guidance/popups/RewardCalenderNotification.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/values/MongoIdGenerator.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/LevelMessages.h"
#include "server/account/RewardCalenderNotificationData.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/LevelUpNotificationData.h"
#include "server/transport/StandardJsonConverter.h"
#include "tasks/actions/Action.h"
#include "ui/testing/PopupRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

// Goes through text and the server's converter, so the test objects are read the way a server
// record is. The result is dereferenced unchecked, so pass only records the converter can turn
// into T.
template <class T> T Parse(const json& record) {
    server::StandardJsonConverter converter;
    return *converter.DeserializeObject<T>(record.dump());
}

// The popups from their templates in data/ui, with the guidance views registered.
struct GuidanceRig : ui::testing::PopupRig {
    GuidanceRig() {
        // Runs before the constructor body of any derived rig, so the folder and both sets of
        // views are in place by the time a popup is shown.
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterGuidanceViews(graph.Components());
        features::RegisterProductViews(graph.Components());
    }
};

// --- the login calendar -----------------------------------------------------------------------

// The player's calendar state and this month's template.
class CalendarUsers : public testing::FakeUserManager {
public:
    // Wraps the calendar in a user record for the base class. The month is a separate member,
    // returned by reference, and has to be filled before the popup is shown.
    explicit CalendarUsers(const json& calendar) : FakeUserManager(json{{"calendar", calendar}}) {}
    const std::optional<server::VOCalendarMonth>& CurrentCalendar() const override { return month; }
    std::optional<server::VOCalendarMonth> month;
};

json Coins(std::int32_t amount) {
    // Every inner brace pair starts with a string, so the JSON library reads the whole list as an
    // object and not as an array.
    return {{"type", "GrantBalanceAction"}, {"info", "default"}, {"amount", amount}, {"featured", ""}};
}

// A month of `days` rewards: day i pays 10 × (i + 1) coins; later days pay the default 5.
server::VOCalendarMonth Month(std::int32_t days) {
    json rewards = json::array();
    for (std::int32_t i = 0; i < days; ++i) {
        rewards.push_back(Coins(10 * (i + 1)));
    }
    return Parse<server::VOCalendarMonth>({{"_id", 11}, {"rewards", rewards}, {"default_reward", Coins(5)}});
}

struct CalendarRig : GuidanceRig {
    // A month passed in replaces the generated one, and monthDays is then ignored.
    explicit CalendarRig(std::int32_t loginDays, std::int32_t monthDays = 28, bool collectible = true,
                         std::optional<server::VOCalendarMonth> month = std::nullopt)
        : users({{"login_days", loginDays}, {"month", 11}, {"reward_collectible", collectible}}) {
        users.month = month ? std::move(month) : Month(monthDays);
        // The popup works with the player, the reward actions and the batches, so all three are
        // provided, and the batch manager is initialized, before Show is called.
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IActionFactory>(&actions);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        Show("RewardCalenderNotification",
             std::make_shared<server::RewardCalenderNotificationData>(
                 kernel::NotificationConfig("RewardCalenderNotification", {}), "Daily reward", ""));
        // A short step lets the popup open, so tests can reach it straight after construction.
        Advance(0.1f);
    }
    RewardCalenderNotification& Popup() const {
        auto* popup = dynamic_cast<RewardCalenderNotification*>(View("RewardCalenderNotification"));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Per cell: "x" collected, "o" the current one, "." open; "d" marks a default day.
    std::string Cells() const {
        std::string cells;
        // The tests run in order, so a cell prints its first match: current before collected
        // before default. A 'd' therefore appears only for a default day that is neither current
        // nor collected.
        for (const auto& cell : Popup().ViewModels()) {
            cells += cell->IsCurrent() ? 'o' : cell->Collected() ? 'x' : cell->IsDefault() ? 'd' : '.';
        }
        return cells;
    }
    // The texts of the queued commands.
    std::vector<std::string> Sent() {
        // Commands wait in the batch manager until its time is advanced; reading the service
        // without this step could find nothing. The sent batches are not cleared, so a second call
        // would return the earlier texts again.
        batches.TimedUpdate(2.0f, false);
        std::vector<std::string> texts;
        for (const auto& batch : service.sent) {
            texts.insert(texts.end(), batch.texts.begin(), batch.texts.end());
        }
        return texts;
    }

    CalendarUsers users;
    testing::FakeActionFactory actions;
    testing::FakeBatchService service;
    // Declared after the service because it takes that member's address. It is also destroyed
    // before it.
    server::BatchManager batches{bus, &service};
};

TEST(RewardCalenderNotificationTest, FiveLoginDaysShowFourCollectedAndTheFifthToCollect) {
    CalendarRig rig(5);
    EXPECT_EQ(rig.Open(), "RewardCalender");
    // Login day 5 is today: indexes 0 to 3 are collected and index 4 is current.
    EXPECT_EQ(rig.Cells(), "xxxxo.......................");
    RewardCalenderNotification& popup = rig.Popup();
    EXPECT_EQ(popup._buttonText->Text(), "loca:button_redeem");
    EXPECT_EQ(popup._titel->Text(), "loca:notification_reward_calender_title_text loca:month_11");
    ASSERT_EQ(popup.CurrentCell(), std::optional<std::size_t>(4));
    // Fetched before the click, because collecting leaves no current cell to ask. The shared
    // pointer keeps the action alive, so its executions can still be counted once the popup has
    // closed.
    const auto collected = std::dynamic_pointer_cast<testing::FakeAction>(popup.CurrentRewardAction());
    ASSERT_NE(collected, nullptr);
    // Index 4 pays 10 × (4 + 1) = 50.
    EXPECT_EQ(collected->amount, 50) << "day 5 pays 50";

    // The first click collects and does not close. The action, the collectable flag, the cell, the
    // button text and the sound have all changed by the time Invoke returns, since no time is
    // advanced before the checks.
    popup._redeemButton->OnClick().Invoke();
    EXPECT_EQ(collected->executions, 1);
    EXPECT_FALSE(rig.users.User()->Calendar()->Collectable());
    EXPECT_EQ(rig.Cells(), "xxxxx.......................");
    EXPECT_EQ(popup._buttonText->Text(), "loca:alert_button_ok");
    EXPECT_EQ(rig.sound.played.back(), "correct_answer_2_ping");
    EXPECT_EQ(rig.Open(), "RewardCalender") << "collecting keeps the popup open";
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("collectCalendarReward"), std::string::npos) << sent[0];

    // The same button now only closes. The execution count stays at 1, so a second press cannot
    // pay the reward twice.
    popup._redeemButton->OnClick().Invoke();
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Open(), "") << "with nothing to collect the button closes";
    EXPECT_EQ(collected->executions, 1);
}

TEST(RewardCalenderNotificationTest, ClosingTheCalendarCollectsTodaysReward) {
    CalendarRig rig(2);
    rig.manager->OnOverlayCloseClicked();
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Open(), "RewardCalender") << "a tap beside it does not close it";
    const auto today = std::dynamic_pointer_cast<testing::FakeAction>(rig.Popup().CurrentRewardAction());
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->amount, 20);
    // This is a different way out than the redeem button and it closes at once, yet it runs the
    // action and queues the command exactly once. A player who leaves without redeeming still gets
    // the day's reward.
    rig.Popup()._closeButton->OnClick().Invoke();
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Open(), "");
    EXPECT_EQ(today->executions, 1);
    EXPECT_FALSE(rig.users.User()->Calendar()->Collectable());
    EXPECT_EQ(rig.Sent().size(), 1u);
}

// Days past the month's rewards show the default reward and never count as collected.
TEST(RewardCalenderNotificationTest, AShortMonthFillsTheRestWithTheDefaultReward) {
    CalendarRig rig(20, 3);
    const auto& cells = rig.Popup().ViewModels();
    // Index 2 is the third day and pays 10 × 3 = 30. From index 3 on the month has no reward of
    // its own and the default 5 is used, up to index 27: the grid has 28 cells even for three
    // rewards.
    EXPECT_EQ(cells[2]->Reward().Amount(), 30);
    EXPECT_EQ(cells[3]->Reward().Amount(), 5);
    EXPECT_EQ(cells[27]->Reward().Amount(), 5);
    EXPECT_TRUE(cells[3]->IsDefault());
    EXPECT_EQ(rig.Cells(), "xxxxoddddddddddddddddddddddd");
}

TEST(RewardCalenderNotificationTest, WithEveryDayCollectedTheLastDayIsTodays) {
    // The 40 login days are more than the 28 cells, so the current index stops at 27 and the last
    // day can still be collected.
    CalendarRig rig(40);
    EXPECT_EQ(rig.Cells(), "xxxxxxxxxxxxxxxxxxxxxxxxxxxo");
    EXPECT_EQ(rig.Popup().CurrentCell(), std::optional<std::size_t>(27));
}

TEST(RewardCalenderNotificationTest, NothingCollectableMeansNoCurrentDayAndTheButtonCloses) {
    // With the collectable flag off, day 5 counts as already collected, which gives five 'x' and
    // no 'o'. The first press then closes the popup and queues nothing.
    CalendarRig rig(5, 28, false);
    EXPECT_EQ(rig.Cells(), "xxxxx.......................");
    EXPECT_FALSE(rig.Popup().CurrentCell().has_value());
    EXPECT_EQ(rig.Popup()._buttonText->Text(), "loca:alert_button_ok");
    rig.Popup()._redeemButton->OnClick().Invoke();
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Open(), "");
    EXPECT_TRUE(rig.Sent().empty());
}

// A day whose reward cannot be read grants nothing, yet the day is collected with empty
// parameters.
TEST(RewardCalenderNotificationTest, AnUnreadableRewardIsCollectedWithEmptyParameters) {
    CalendarRig rig(
        1, 0, true,
        Parse<server::VOCalendarMonth>(
            {{"_id", 11},
             {"rewards", json::array({{{"type", "GrantFameAction"}, {"info", "x"}, {"amount", 1}}})},
             {"default_reward", Coins(5)}}));
    EXPECT_EQ(rig.Popup().CurrentCell(), std::optional<std::size_t>(0));
    // The day is current although no action could be made for it, so code that uses the current
    // action has to expect null.
    EXPECT_EQ(rig.Popup().CurrentRewardAction(), nullptr);
    // Closing collects here as well. The command still goes out and the flag is cleared, so the
    // day is not offered again.
    rig.CloseTop();
    rig.Advance(1.0f);
    EXPECT_FALSE(rig.users.User()->Calendar()->Collectable());
    const auto sent = rig.Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The parameters are sent as an empty object; the key itself is not left out.
    EXPECT_NE(sent[0].find("\"action_params\":{}"), std::string::npos) << sent[0];
}

// --- the level-up popup -----------------------------------------------------------------------

// A reward that records its fly-in.
class Reward : public tasks::VisualizableAction {
public:
    explicit Reward(server::ActionType type) : VisualizableAction(false), _type(type) {}
    std::string TypeName() const override { return "Reward"; }
    server::ActionType Type() const override { return _type; }
    // Does nothing, because these tests watch the fly-in and not the granting of the reward.
    void Execute(server::GlobalActionParams&) override {}
    std::string GetIconName() const override { return "icon"; }
    std::string GetDescription() const override { return {}; }
    std::string GetAmountWithName() const override { return {}; }
    tasks::ActionSortValue Sort() const override { return tasks::ActionSortValue::Products; }
    // Reports the effect as played and keeps just the sorting order. The completion is released
    // unused, so no test can wait for a fly-in to end.
    bool PlayExecuteEffect(std::shared_ptr<server::EffectCompletion>, std::int32_t sortingOrder) override {
        orders.push_back(sortingOrder);
        return true;
    }
    std::vector<std::int32_t> orders;

private:
    server::ActionType _type;
};

struct LevelUpRig : GuidanceRig {
    LevelUpRig() {
        // Records each announced level, so a test can tell a single announcement from a repeated
        // one.
        reached = bus.Subscribe<server::LevelReachedMessage>(
            [this](const server::LevelReachedMessage& m) { levels.push_back(m.Level().Level()); });
    }
    // The rewards belong to the rig, so their recorded fly-ins can be read after the popup has
    // closed. Without products the popup is shown with nothing unlocked.
    void ShowLevel(bool showCollectEffect, std::vector<server::IProduct*> products = {}) {
        auto data = std::make_shared<server::LevelUpNotificationData>(
            std::vector<std::shared_ptr<server::IVisualizableAction>>{coins, product, booster},
            std::move(products), Parse<server::VOLevelTemplate>({{"_id", "l5"}, {"level", 5}}),
            kernel::NotificationConfig("LevelUpNotification", {}), "New level", "5", showCollectEffect);
        Show("LevelUpNotification", data);
        Advance(0.1f);
    }
    LevelUpNotification& Popup() const {
        return dynamic_cast<LevelUpNotification&>(*View("LevelUpNotification"));
    }

    std::shared_ptr<Reward> coins = std::make_shared<Reward>(server::ActionType::GrantBalance);
    std::shared_ptr<Reward> product = std::make_shared<Reward>(server::ActionType::AddProduct);
    std::shared_ptr<Reward> booster = std::make_shared<Reward>(server::ActionType::AddBooster);
    std::vector<std::int32_t> levels;
    // Declared last and so destroyed first, before the vector its handler writes to.
    kernel::MessageSubscriptionToken reached;
};

TEST(LevelUpNotificationTest, TheFirstCloseAnnouncesTheLevelAndFliesTheRewardsButCoins) {
    LevelUpRig rig;
    rig.ShowLevel(true);
    ASSERT_EQ(rig.Open(), "LevelUp");
    EXPECT_FALSE(rig.Popup()._unlockLabel->ActiveSelf()) << "no products, no label";
    EXPECT_EQ(rig.sound.played.front(), "victory_fanfare_01");
    ASSERT_NE(rig.Popup().Rewards(), nullptr);

    rig.Popup().Close();
    // With the collect effect closing is delayed, so a second close can arrive while the popup is
    // still there. It must neither announce the level nor fly the rewards again.
    rig.Popup().Close();
    EXPECT_EQ(rig.levels, std::vector<std::int32_t>{5}) << "once";
    // Rewards of type GrantBalance are left out of the fly-in; the other two are played with the
    // same sorting order.
    EXPECT_TRUE(rig.coins->orders.empty()) << "coins flew when they were paid";
    EXPECT_EQ(rig.product->orders, std::vector<std::int32_t>{8});
    EXPECT_EQ(rig.booster->orders, std::vector<std::int32_t>{8});
}

TEST(LevelUpNotificationTest, WithoutTheCollectEffectClosingAnnouncesAndFliesNothing) {
    LevelUpRig rig;
    rig.ShowLevel(false);
    rig.Popup().Close();
    rig.Advance(1.0f);
    EXPECT_TRUE(rig.levels.empty());
    EXPECT_TRUE(rig.product->orders.empty());
    EXPECT_EQ(rig.Open(), "");
    // Reads the popup fields straight from the data. The collect effect holds the closing back for
    // one second, and a tap beside the popup is refused in both cases.
    for (const bool collect : {true, false}) {
        auto data = std::make_shared<server::LevelUpNotificationData>(
            std::vector<std::shared_ptr<server::IVisualizableAction>>{}, std::vector<server::IProduct*>{},
            server::VOLevelTemplate{}, kernel::NotificationConfig("LevelUpNotification", {}), "", "",
            collect);
        EXPECT_EQ(ui::ReadPopupFields(data.get())->CloseAnimDelay, collect ? 1.0f : 0.0f);
        EXPECT_FALSE(ui::ReadPopupFields(data.get())->AllowOverlayClose);
    }
}

// Animals, enclosures, decorations, buildings, then the rest: a decoration (8) before a building (4).
TEST(LevelUpNotificationTest, UnlockedProductsSortDecorationsBetweenEnclosuresAndBuildings) {
    // The last argument is the product's type number, which is not the display order: by number
    // the building, 4, would come before the decoration, 8.
    testing::FakeProduct building("building", 5, 0, 4);
    testing::FakeProduct decoration("decoration", 5, 0, 8);
    testing::FakeProduct animal("animal", 5, 0, 1);
    testing::FakeProduct event("event", 5, 0, 16);
    testing::FakeProduct enclosure("enclosure", 5, 0, 2);
    // A second product of the same type; the two animals come out in the order they were passed
    // in.
    testing::FakeProduct secondAnimal("animal2", 5, 0, 1);
    std::vector<std::string> order;
    for (server::IProduct* product :
         SortLevelUnlocks({&building, &decoration, &animal, &event, &enclosure, &secondAnimal})) {
        order.push_back(product->Id().ToString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"animal", "animal2", "enclosure", "decoration", "building",
                                               "event"}));

    LevelUpRig rig;
    // A single product is enough for the unlock label to show.
    rig.ShowLevel(true, {&building});
    EXPECT_TRUE(rig.Popup()._unlockLabel->ActiveSelf());
}

} // namespace
} // namespace mirelon::guidance
