/*
 * Drives a real PremiumAccountManager over the message bus and checks what it stores, sends and
 * shows; the remote, the batch service, the task engine and the unlocks are fakes. Most tests call
 * Start, which publishes the player's record, initializes the manager and answers its template
 * request; ticks, simulation replies and purchases then change the account. The clock reads `now`,
 * so a test moves time by assigning it, while the reward popup's delay runs on stepped frames.
 * Looped cases reuse one manager and de-initialize it before the next Start. The record tests feed
 * JSON straight to the reading functions.
 */
#include "store/premium/PremiumAccountManager.h"

#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/PaymentFakes.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/ParkState.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/VOPrice.h"
#include "server/wallet/VOProductPrice.h"
#include "store/premium/ExtendPremiumAccountRequest.h"
#include "store/premium/PremiumAccountCommands.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/PremiumAccountService.h"
#include "support/FakeGameConstants.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/windows/WindowActions.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::store {
namespace {

using nlohmann::json;
using Tiers = ui::PremiumAccountTiers;

// The starting time of the tests, in whole seconds. Expiries, limits and expected ends are written
// as offsets from it, so a result can be checked by adding seconds.
constexpr std::int64_t T0 = 1'800'000'000;

// Answers for the premium account feature alone; another feature reads as locked whatever the flag
// says. Tests switch state through `unlocked`, since UnlockFeature and LockFeature do nothing
// here.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked && feature == server::UnlockFeature::premiumaccount;
    }
    bool UnlockFeature(server::UnlockFeature) override { return false; }
    void LockFeature(server::UnlockFeature) override {}
    bool unlocked = true;
};

// Returns a key as its own text, so a test can search a popup for the key that must be in it. The
// warning key gives a pattern instead; with both placeholders filled in, the expected text reads
// "pma_tier_bronze_name loses 20".
class WarningLoca : public kernel::ILoca {
public:
    std::string Get(std::string_view key) const override {
        return key == "premium_account_extension_confirmation_warning" ? "$old$ loses $lost_premium$"
                                                                       : std::string(key);
    }
};

// Records what the premium account hands to the task engine.
class Tasks : public tasks::ITaskManager {
public:
    std::vector<std::shared_ptr<tasks::Task>> GetTasks(bool) const override { return added; }
    const std::vector<std::shared_ptr<tasks::VOTaskTemplate>>& GetTaskTemplates() const override {
        return _templates;
    }
    void AcceptTask(tasks::ITask&) override {}
    void DeclineTask(tasks::ITask&) override {}
    void RemoveTask(const tasks::ITask&) override {}
    void RedeemTask(tasks::ITask&) override {}
    // Keeps the id as text, so a test can tell that a new task was marked as read and not just
    // added.
    void SetTaskRead(tasks::ITask& task) override { read.push_back(task.Id().ToString()); }
    bool AddTask(std::shared_ptr<tasks::Task> task) override {
        added.push_back(std::move(task));
        return true;
    }
    std::shared_ptr<tasks::Task> AddNewTask(const std::string&, std::vector<tasks::TaskFlag>) override {
        return nullptr;
    }
    std::shared_ptr<const tasks::VOTaskTemplate> GetTemplate(const std::string&) const override {
        return nullptr;
    }
    std::vector<std::shared_ptr<tasks::ITask>> GetRedeemedTaskList() override { return {}; }
    bool IsTaskRedeemed(const std::string&) const override { return false; }
    bool IsTaskFailed(const std::string&) const override { return false; }
    void RegisterRedeemedTask(tasks::ITask&) override {}
    void ToggleFollowTask(tasks::ITask&, bool) override {}
    std::shared_ptr<tasks::ITask> GetCurrentParkLevelTask() override { return nullptr; }
    std::shared_ptr<tasks::Task> GetParkLevelTask(std::size_t) override { return nullptr; }
    std::shared_ptr<tasks::Task> GetNextParkLevelTask() override { return nullptr; }

    std::vector<std::shared_ptr<tasks::Task>> added;
    std::vector<std::string> read;

private:
    std::vector<std::shared_ptr<tasks::VOTaskTemplate>> _templates;
};

// Bronze (10 a day, 250 credit a day), silver and gold, each with a 7 and a 30 day option.
json Templates() {
    // Silver carries the long id form and the other two the short one, so both prefixes are in
    // use. Gold's empty option list is the case of a tier with nothing to sell. The extension
    // discount applies once a tier is held: bronze's 30 days then cost 300 less 20 %, which is
    // 240.
    return json::parse(R"({
      "level_templates": [{"_id":"l0","level":0,"needed_xp":0},{"_id":"l1","level":1,"needed_xp":50},
                          {"_id":"l20","level":20,"needed_xp":5000},{"_id":"l30","level":30,"needed_xp":9000}],
      "bonus_templates": [],
      "tier_templates": [
        {"_id":"pma_tier_bronze","price_per_day":10,"discount_per_day":250,"min_level":0,
         "extend_option":[{"days":7,"discount":0,"extension_discount":10,"stamps":1,"product_id":"v7"},
                          {"days":30,"discount":10,"extension_discount":20,"stamps":4,"product_id":"v30"}]},
        {"_id":"premium_account_tier_silver","price_per_day":20,"discount_per_day":500,"min_level":10,
         "extend_option":[{"days":30,"discount":10,"extension_discount":20,"stamps":4,"product_id":"s30"}]},
        {"_id":"pma_tier_gold","price_per_day":30,"discount_per_day":750,"min_level":20,"extend_option":[]}],
      "stamp_templates": [{"_id":"st1","premium_tier":"pma_tier_bronze","available_products":["raptor"]}]
    })");
}

json Account(const json& changes = json::object()) {
    json account = {{"current_xp", 0},
                    {"current_level", 3},
                    {"current_tier", "pma_tier_bronze"},
                    {"expire_time", T0 + 86400},
                    {"extend_time_limit", nullptr},
                    {"extend_count", 0},
                    {"next_quest_time", nullptr},
                    {"daily_bonus_collectable", false}};
    // Replaces whole top-level values. A nullptr in `changes` leaves the key in place with a JSON
    // null, which is how a case says that no tier, no end or no limit is set.
    account.update(changes);
    return account;
}

json TaskRecord(const char* id) {
    return json{{"_id", id},
                {"task_template_id", "pma_task"},
                {"task_type", "PremiumAccount"},
                {"State", "started"},
                {"Flags", json::array()},
                {"accept_info", {{"actions", json::array()}, {"dialogue_id", ""}}},
                {"redeem_info", {{"actions", json::array()}, {"dialogue_id", ""}}},
                {"Conditions", json::array()}};
}

// A test gets a fresh fixture, so the recorded lists start empty. Within a looped test they carry
// over from case to case unless the test clears them.
class PremiumAccountManagerTest : public ::testing::Test {
protected:
    PremiumAccountManagerTest() {
        // This body runs after the members are built, the manager included. The locator is thus
        // filled after the manager's constructor and before Start calls Initialize.
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        navigations = bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& m) {
            windows.push_back(m.WindowType);
            if (auto action =
                    std::dynamic_pointer_cast<ui::ExtendPremiumAccountWindowAction>(m.TypedWindowAction)) {
                onExtensionClosed = action->OnExtendPremiumAccountWindowClosed;
            }
        });
        popupRequests = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            popups.push_back(m.Type());
            // Both casts give null for popups with other data, so `cards` and `rewardPriority`
            // change just for their own kind while `popups` lists each request by type.
            if (auto stamps = std::dynamic_pointer_cast<StampNotificationData>(m.Data())) {
                cards.push_back({stamps->CurrentStamps, stamps->AddedStamps});
            }
            if (auto reward = std::dynamic_pointer_cast<StampChooseAnimalNotificationData>(m.Data())) {
                rewardPriority = reward->Priority;
            }
        });
        // A close request goes into the same list as the popups, under the name "close". The
        // expected vectors can then prove the order: the stamp card is closed before the reward
        // popup opens.
        closes = bus.Subscribe<kernel::CloseCurrentPopupMessage>(
            [this](const kernel::CloseCurrentPopupMessage&) { popups.push_back("close"); });
    }

    // The player record arrives with the account, the manager starts and the templates arrive.
    void Start(const json& account, bool answerTemplates = true) {
        testing::FakeUserManager users(json{{"premium_account", account}});
        // The record goes out before Initialize, because Initialize asks for the templates only if
        // the feature counts as unlocked, and without a record it does not.
        bus.Publish(server::UserDataReceivedMessage(sender, users.UserRecord()));
        manager.Initialize();
        // A locked feature sends no request, so there is nothing to reply to. Passing false for
        // `answerTemplates` leaves the request open for a test that replies with templates of its
        // own.
        if (answerTemplates && remote.Pending("getPremiumAccountTemplates")) {
            remote.Reply("getPremiumAccountTemplates", Templates());
        }
    }
    void Tick() { bus.Publish(park::SimTickMessage(sender, std::make_shared<world::ParkState>())); }
    void SimulationReply(park::ParkSimulationResponse::Raw task = std::nullopt) {
        auto response = std::make_shared<park::ParkSimulationResponse>();
        response->PremiumAccountTask(std::move(task));
        bus.Publish(
            park::ParkBackendSimulationMessage(sender, response, std::make_shared<world::ParkState>()));
    }
    void Frames(float seconds) {
        // A quarter of a second is exact in binary, so the sum does not drift: 2.5 seconds make
        // ten steps and 1.0 makes four.
        for (float t = 0; t < seconds; t += 0.25f) {
            loop.Step(0.25f);
        }
    }
    // The names of the commands sent by a flush of the lazy batch.
    std::vector<std::string> SentCommands() {
        // Flushes the waiting batch. `service.sent` is not cleared here, so the result lists the
        // commands sent since the fixture began or the list was last cleared, not just those of
        // this flush.
        batches.TimedUpdate(2.0f, false);
        std::vector<std::string> names;
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                // A payload may be JSON or a string holding JSON; both become an object before the
                // name is read. A payload without a name yields an empty string, which still shows
                // up in a comparison.
                const json e = entry.is_string() ? json::parse(entry.get<std::string>()) : entry;
                names.push_back(e.value("command_name", ""));
            }
        }
        return names;
    }
    // Dereferences the lookup directly, so the templates must have been answered and must contain
    // `id`.
    const VOPremiumAccountTierTemplate& Tier(const char* id) {
        return *manager.LevelManager().GetTierTemplateById(id);
    }

    // Read by the clock's lambda on each call, so an assignment takes effect at once. The account
    // itself changes only when a tick or another call looks at the time.
    std::int64_t now = T0;
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{0}; }};
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    testing::RecordingRemote remote;
    PremiumAccountService premiumService{remote};
    Unlocks unlocks;
    Tasks tasks;
    testing::FakeGameConstants constants;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    WarningLoca loca;
    // Takes references and pointers to members above it. Members are built in declaration order
    // and destroyed in reverse, so one moved below the manager would not exist yet in its
    // constructor and would be gone in its destructor.
    PremiumAccountManager manager{bus,
                                  premiumService,
                                  kernel::Later<tasks::ITaskManager>(tasks),
                                  kernel::Later<server::IUnlockManager>(unlocks),
                                  &clock,
                                  &constants,
                                  kernel::Later<platform::RoutineHost>(routines),
                                  kernel::Later<kernel::ILoca>(loca)};
    testing::Wallet wallet;
    kernel::MessageSender sender{this};
    std::vector<std::string> windows;
    std::function<void()> onExtensionClosed;
    std::vector<std::string> popups;
    std::vector<std::pair<std::int32_t, std::int32_t>> cards; // held, added
    std::int32_t rewardPriority = -1;
    // Declared last and therefore destroyed first, before the bus and the vectors that the
    // handlers write to.
    kernel::MessageSubscriptionToken navigations, popupRequests, closes;
};

// Either prefix works, in lower case. Upper case, a plain hexadecimal id and an empty one are not
// errors; they read as none.
TEST(PremiumAccountRecordsTest, TierIdsOfBothFormsReadAsTheirTierAndAnyOtherAsNone) {
    struct Case {
        const char* id;
        Tiers tier;
    };
    const Case cases[] = {
        {"pma_tier_bronze", Tiers::bronze},         {"premium_account_tier_bronze", Tiers::bronze},
        {"pma_tier_silver", Tiers::silver},         {"premium_account_tier_silver", Tiers::silver},
        {"premium_account_tier_gold", Tiers::gold}, {"PMA_TIER_SILVER", Tiers::none},
        {"5f1a2b3c4d5e6f7a8b9c0d01", Tiers::none},  {"", Tiers::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(VOPremiumAccountTierTemplate::ParseTier(c.id), c.tier);
    }
}

// Two things are added to the good answer: a tier whose id has neither prefix and which has no
// price, and a bonus template whose second step has an unknown type. The tier is kept with the
// value none, and the template is kept with one step instead of two.
TEST(PremiumAccountRecordsTest, TheTemplateAnswerKeepsPlainTiersAndSkipsUnknownBonusTypes) {
    json answer = Templates();
    answer["tier_templates"].push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c0d01"}, {"min_level", 40}});
    answer["bonus_templates"] = json::parse(R"([{"_id":"b","definitions":[
        {"level":1,"bonus":{"type":"PremiumAccountBalanceBonus","source":"store","balance_percent":5}},
        {"level":2,"bonus":{"type":"PremiumAccountLuckBonus","luck_percent":5}}]}])");
    const GetPremiumAccountTemplatesResponse read = ReadPremiumAccountTemplates(answer);

    ASSERT_EQ(read.AccountTiers.size(), 4u);
    const VOPremiumAccountTierTemplate& plain = read.AccountTiers[3];
    EXPECT_EQ(plain.Tier(), Tiers::none);
    EXPECT_EQ(plain.NameKey(), "5f1a2b3c4d5e6f7a8b9c0d01_name");
    EXPECT_EQ(read.AccountTiers[1].Tier(), Tiers::silver);
    // An empty option list is read; looking an option up by days then finds none.
    EXPECT_TRUE(read.AccountTiers[2].ExtendData().empty());
    EXPECT_EQ(read.AccountTiers[2].FindOption(30), nullptr);
    ASSERT_NE(read.AccountTiers[0].FindOption(30), nullptr);
    EXPECT_EQ(read.AccountTiers[0].FindOption(30)->ProductId, "v30");
    ASSERT_EQ(read.BonusTemplates.size(), 1u);
    EXPECT_EQ(read.BonusTemplates[0].Steps.size(), 1u);
    EXPECT_EQ(read.StampTemplates.at(0).ProductIdList, std::vector<std::string>{"raptor"});
    // An answer of the wrong outer shape throws, unlike a bad tier inside the list, which is left
    // out with a warning.
    EXPECT_THROW(ReadPremiumAccountTemplates(json::array()), std::exception);
}

// A tier is sold by its id and price: each tier or option that cannot be read, and each tier whose
// id is empty or taken, is left out alone with a warning naming it; the others are kept.
TEST(PremiumAccountRecordsTest, EachBadTierOrOptionIsLeftOutAlone) {
    struct Case {
        const char* name;
        std::function<void(json&)> spoil;
        std::vector<std::string> tiers; // the ids read, in order
        // Compared only where bronze is still the first tier read. In the first case bronze itself
        // is refused and silver comes first, so the 0 there is not checked.
        std::size_t bronzeOptions;      // the first tier's options
        // A part of the log text, not the whole: in the first case what follows "refused: " is
        // left open.
        std::string warning;
    };
    const std::vector<Case> cases = {
        {"a price of text",
         [](json& t) { t[0]["price_per_day"] = "ten"; },
         {"premium_account_tier_silver", "pma_tier_gold"},
         0,
         "[Premium] field tier_templates[0].price_per_day refused: "},
        {"an option's days below zero",
         [](json& t) { t[0]["extend_option"][1]["days"] = -30; },
         {"pma_tier_bronze", "premium_account_tier_silver", "pma_tier_gold"},
         1,
         "field extend_option[1].days refused: a number below 0; the item extend_option[1] is left out"},
        {"an empty id",
         [](json& t) { t[1]["_id"] = ""; },
         {"pma_tier_bronze", "pma_tier_gold"},
         2,
         "[Premium] field tier_templates._id refused: an empty id"},
        {"an id listed before",
         [](json& t) { t[2]["_id"] = "pma_tier_bronze"; },
         {"pma_tier_bronze", "premium_account_tier_silver"},
         2,
         "[Premium] field tier_templates._id refused: pma_tier_bronze is listed before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json answer = Templates();
        c.spoil(answer["tier_templates"]);
        // Must exist before the read, since the warnings are written while the answer is being
        // read.
        mirelon::testing::LogCapture log;
        const GetPremiumAccountTemplatesResponse read = ReadPremiumAccountTemplates(answer);
        std::vector<std::string> ids;
        for (const VOPremiumAccountTierTemplate& tier : read.AccountTiers) {
            // The ids show which tiers survived and that their order was kept. For a repeated id
            // the first entry wins: bronze stays with its own two options, and gold, renamed to
            // bronze, is dropped.
            ids.push_back(tier.Id());
        }
        EXPECT_EQ(ids, c.tiers);
        if (!read.AccountTiers.empty() && read.AccountTiers[0].Id() == "pma_tier_bronze") {
            EXPECT_EQ(read.AccountTiers[0].ExtendData().size(), c.bronzeOptions);
        }
        EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
        EXPECT_EQ(read.LevelTemplates.size(), 4u) << "the other templates are read";
    }
}

// The account ended 60 seconds ago, so a tick on an unlocked feature would expire it. The expiry
// time that is still set and the empty command list show that the lock stops this work.
TEST_F(PremiumAccountManagerTest, ALockedFeatureAsksForNoTemplatesAndIgnoresTicks) {
    unlocks.unlocked = false;
    Start(Account({{"expire_time", T0 - 60}}));
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_FALSE(remote.Pending("getPremiumAccountTemplates"));
    Tick();
    EXPECT_TRUE(SentCommands().empty());
    EXPECT_TRUE(manager.GetPremiumAccount()->ExpireTime().has_value());

    // The unlock asks for the templates and for the first task.
    unlocks.unlocked = true;
    // The flag is set before the message, because a handler that asks the unlock manager again
    // would otherwise still find the feature locked. No tick follows, so the batch holds the task
    // request and no expiry.
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, server::UnlockFeature::premiumaccount));
    EXPECT_TRUE(remote.Pending("getPremiumAccountTemplates"));
    EXPECT_EQ(SentCommands(), std::vector<std::string>{"generatePmaTask"});
}

// Unlocks says yes by default, so the locked state comes from the absent record alone. Initialize
// still completes: being initialized and being unlocked are separate states.
TEST_F(PremiumAccountManagerTest, WithoutARecordTheFeatureIsLocked) {
    manager.Initialize();
    EXPECT_FALSE(manager.IsFeatureUnlocked());
    EXPECT_FALSE(manager.IsAccountEnabled());
    EXPECT_TRUE(manager.IsInitialized());
    EXPECT_FALSE(remote.Pending("getPremiumAccountTemplates"));
}

// Expiry, the two-hour grace period and the removal of the tier, each on the first tick after
// its time, with the commands sent in the lazy batch.
TEST_F(PremiumAccountManagerTest, TheTickExpiresThenDisablesTheAccount) {
    Start(Account({{"expire_time", T0 - 600}}));
    // Ten minutes past its end the account still counts as enabled; passing the expiry time
    // changes nothing until a tick handles it.
    ASSERT_TRUE(manager.IsAccountEnabled());

    Tick();
    const ui::IPremiumAccount& account = *manager.GetPremiumAccount();
    EXPECT_FALSE(account.ExpireTime().has_value());
    ASSERT_TRUE(account.ExtendTimeLimit().has_value());
    // The grace period runs from the tick that noticed the expiry, not from the expiry itself.
    // Counted from T0 - 600 the limit would be T0 + 6600.
    EXPECT_EQ(account.ExtendTimeLimit()->ToLong(), T0 + 7200);
    EXPECT_TRUE(manager.IsAccountEnabled());
    EXPECT_EQ(windows, std::vector<std::string>{"ExtendPremiumAccountWindow"});
    ASSERT_TRUE(onExtensionClosed);
    onExtensionClosed();
    EXPECT_EQ(windows.back(), "PremiumAccountWindow");

    now = T0 + 7199;
    Tick();
    EXPECT_TRUE(manager.IsAccountEnabled());
    now = T0 + 7201;
    bool disabled = false;
    auto token = bus.Subscribe<PremiumAccountDisabledMessage>(
        [&](const PremiumAccountDisabledMessage&) { disabled = true; });
    Tick();
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(manager.IsAccountEnabled());
    // Losing the tier does not lock the feature: the account is disabled while the feature stays
    // unlocked.
    EXPECT_TRUE(manager.IsFeatureUnlocked());
    EXPECT_FALSE(account.ExtendTimeLimit().has_value());
    EXPECT_EQ(SentCommands(), (std::vector<std::string>{"expirePremiumAccount", "disablePremiumAccount"}));
}

// Time left is kept only when the running tier is bought again: five days left plus 30 end at T0 +
// 35 days. Another tier, the grace period and a first purchase count 30 days from now.
TEST_F(PremiumAccountManagerTest, PurchasesLengthenTheSameTierAndStartAnythingElseNow) {
    struct Case {
        const char* what;
        json account;
        const char* tier;
        std::int64_t expectedEnd;
    };
    const std::int64_t end = T0 + 5 * 86400;
    const Case cases[] = {
        {"same tier while running", Account({{"expire_time", end}}), "pma_tier_bronze", end + 30 * 86400},
        {"another tier while running", Account({{"expire_time", end}}), "premium_account_tier_silver",
         T0 + 30 * 86400},
        {"same tier in the grace period",
         Account({{"expire_time", nullptr}, {"extend_time_limit", T0 + 3600}}), "pma_tier_bronze",
         T0 + 30 * 86400},
        {"never bought", Account({{"current_tier", nullptr}, {"expire_time", nullptr}}), "pma_tier_bronze",
         T0 + 30 * 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.account);
        manager.ApplyPremiumAccountExtension(Tier(c.tier), 30);
        const ui::IPremiumAccount& account = *manager.GetPremiumAccount();
        EXPECT_EQ(account.CurrentTier(), c.tier);
        ASSERT_TRUE(account.ExpireTime().has_value());
        EXPECT_EQ(account.ExpireTime()->ToLong(), c.expectedEnd);
        // A purchase also ends the grace period, so the limit must be gone; the third case starts
        // with one set.
        EXPECT_FALSE(account.ExtendTimeLimit().has_value());
        manager.DeInitialize();
    }
}

TEST_F(PremiumAccountManagerTest, RemainingDaysCreditAndConvertedDays) {
    struct Case {
        std::int64_t secondsLeft;
        // Whole days, rounded down. The row one second short of 195 days has 16847999 seconds, an
        // odd number above 2 to the 24th, which a float rounds to 16848000; dividing that would
        // give 195 instead of 194.
        std::int32_t days;
        // Days times 250, divided by 100 with the fraction dropped: 7 days make 1750 and so 17,
        // 195 days make 48750 and so 487. Seconds beyond a whole day earn nothing.
        std::int32_t credit; // bronze: 250 hundredths a day
    };
    // From 194 days on a day less one second rounds up to the next day in single precision.
    const Case cases[] = {{86399, 0, 0},           {86400, 1, 2},
                          {7 * 86400 + 5, 7, 17},  {195 * 86400 - 1, 194, 485},
                          {195 * 86400, 195, 487}, {400 * 86400 - 1, 399, 997}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        Start(Account({{"expire_time", T0 + c.secondsLeft}}));
        EXPECT_EQ(manager.GetRemainingDays(), c.days);
        EXPECT_EQ(manager.GetExtensionDiscount(), c.credit);
        manager.DeInitialize();
    }
    // A tier no template knows earns no credit.
    Start(Account({{"current_tier", "pma_tier_platinum"}, {"expire_time", T0 + 10 * 86400}}));
    EXPECT_EQ(manager.GetExtensionDiscount(), 0);
    manager.DeInitialize();

    // Silver credits 500 hundredths a day. Against bronze's 30 days at 10 a day less 20 %: a
    // longest price of 240 and a daily price of 8.
    struct Conversion {
        std::int64_t daysLeft;
        // What the credit buys beyond the target's longest option. Sixty silver days credit 300;
        // less 240 that leaves 60, and at 8 a day this is 7.5, so 7 days. Twenty days credit 100,
        // which does not reach 240, so 0.
        std::int32_t extraDays;
    };
    for (const Conversion& c : {Conversion{20, 0}, Conversion{60, 7}}) {
        SCOPED_TRACE(c.daysLeft);
        Start(Account(
            {{"current_tier", "premium_account_tier_silver"}, {"expire_time", T0 + c.daysLeft * 86400}}));
        EXPECT_EQ(manager.GetConvertedExtraDays(Tier("pma_tier_bronze")), c.extraDays);
        EXPECT_EQ(manager.GetConvertedExtraDays(Tier("pma_tier_gold")), 0); // no options
        manager.DeInitialize();
    }
}

TEST_F(PremiumAccountManagerTest, AFreeTierConvertsNoDaysInsteadOfDividingByZero) {
    json templates = Templates();
    templates["tier_templates"][0]["price_per_day"] = 0;
    // Sixty silver days credit 300, which is above the free tier's longest price of 0. The next
    // step would divide the rest by a daily price that is 0 as well, and the result has to be 0
    // days.
    Start(Account({{"current_tier", "premium_account_tier_silver"}, {"expire_time", T0 + 60 * 86400}}),
          false);
    remote.Reply("getPremiumAccountTemplates", templates);
    EXPECT_EQ(manager.GetConvertedExtraDays(Tier("pma_tier_bronze")), 0);
}

// Eight stamps and four more: the card shows both, three seconds later the reward popup opens;
// a choice takes ten off. A simulation reply meanwhile opens no second popup.
TEST_F(PremiumAccountManagerTest, TenStampsOpenTheRewardPopupThreeSecondsLater) {
    // The card receives the count from before the addition, 8, while GetExtensionCount already
    // gives 12 during the animation: the new stamps are counted at once.
    Start(Account({{"extend_count", 8}}));
    manager.ShowStampNotification(4);
    EXPECT_EQ(cards, (std::vector<std::pair<std::int32_t, std::int32_t>>{{8, 4}}));
    EXPECT_EQ(manager.GetExtensionCount(), 12);
    EXPECT_EQ(popups, std::vector<std::string>{"StampNotification"});

    Frames(2.5f);
    EXPECT_EQ(popups.size(), 1u);
    Frames(1.0f);
    EXPECT_EQ(popups,
              (std::vector<std::string>{"StampNotification", "close", "StampChooseAnimalNotification"}));
    EXPECT_EQ(rewardPriority, 100);

    // The count is still 12 here, so a reply that looked at the count alone would open the popup
    // again.
    SimulationReply();
    EXPECT_EQ(popups.size(), 3u);

    bus.Publish(ExtensionRewardChosenMessage(sender, "raptor"));
    // The overflow is kept: 12 less 10 leaves 2. The open state ends with the choice as well.
    EXPECT_EQ(manager.GetExtensionCount(), 2);
    EXPECT_FALSE(manager.StampRewardPopupOpen());
}

TEST_F(PremiumAccountManagerTest, ASimulationReplyOpensTheRewardPopupForAFullCardOnce) {
    // Ten is enough; the count need not exceed it. No stamp card was shown before, so the popup
    // opens on the reply itself, without the three-second wait.
    Start(Account({{"extend_count", 10}}));
    SimulationReply();
    SimulationReply();
    EXPECT_EQ(popups, std::vector<std::string>{"StampChooseAnimalNotification"});
}

TEST_F(PremiumAccountManagerTest, TasksComeFromTheSimulationReplyAndTheGenerateAnswer) {
    Start(Account());
    // The record in the reply becomes a task that is both added and marked as read.
    SimulationReply(TaskRecord("5f1a2b3c4d5e6f7a8b9c0f01"));
    ASSERT_EQ(tasks.added.size(), 1u);
    EXPECT_EQ(tasks.read, std::vector<std::string>{"5f1a2b3c4d5e6f7a8b9c0f01"});

    std::vector<std::shared_ptr<tasks::Task>> generated;
    GeneratePremiumAccountTaskCommand command(
        [&](std::shared_ptr<tasks::Task> t) { generated.push_back(t); });
    // Both answers report success, yet one has no record and the other has one that is not a task.
    // In neither case may the callback run.
    command.ActionDone(server::ExecutionBatchResult("generatePmaTask", true, nullptr));
    command.ActionDone(server::ExecutionBatchResult("generatePmaTask", true, json{{"bad", 1}}));
    EXPECT_TRUE(generated.empty());
    command.ActionDone(
        server::ExecutionBatchResult("generatePmaTask", true, TaskRecord("5f1a2b3c4d5e6f7a8b9c0f02")));
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0]->Id().ToString(), "5f1a2b3c4d5e6f7a8b9c0f02");
}

TEST_F(PremiumAccountManagerTest, TheQuestTimeIsTheCooldownAfterNow) {
    // The cooldown is taken in seconds and its fraction is cut: 3600.9 gives 3600, not 3601.
    constants.factor = 3600.9f;
    Start(Account());
    manager.SetQuestTimeStamp();
    ASSERT_TRUE(manager.GetPremiumAccount()->NextQuestTime().has_value());
    EXPECT_EQ(manager.GetPremiumAccount()->NextQuestTime()->ToLong(), T0 + 3600);
}

// Gold sells 30 days at 10 a day (10 % off, 20 % off as an extension, 3 stamps); platinum 30 and
// 60 days. Silver credits 250 hundredths a day left, bronze 1000.
json ExtensionTemplates() {
    return json::parse(R"({
      "level_templates": [{"_id":"l0","level":0,"needed_xp":0}],
      "tier_templates": [
        {"_id":"pma_tier_bronze","price_per_day":5,"discount_per_day":1000,"min_level":0,"extend_option":[]},
        {"_id":"pma_tier_silver","price_per_day":8,"discount_per_day":250,"min_level":10,"extend_option":[]},
        {"_id":"pma_tier_gold","price_per_day":10,"discount_per_day":0,"min_level":20,
         "extend_option":[{"days":30,"discount":10,"extension_discount":20,"stamps":3,"product_id":"voucher_gold"}]},
        {"_id":"pma_tier_platinum","price_per_day":10,"discount_per_day":0,"min_level":30,
         "extend_option":[{"days":30,"discount":10,"extension_discount":20,"stamps":3,"product_id":"v"},
                          {"days":60,"discount":10,"extension_discount":20,"stamps":6,"product_id":"v"}]}]})");
}

TEST_F(PremiumAccountManagerTest, ExtensionPricesAndTheirConfirmations) {
    struct Case {
        const char* what;
        json account;
        const char* tier;
        // The days' price less the discount, then less the credit. Gold's 300 become 270 on a
        // first purchase and 240 for an account that has a tier; seven silver days credit 17, so
        // 223. A credit above the price leaves 1, not 0 or less.
        std::uint32_t price;
        // Buying the held tier again uses the standard popup, while a first purchase or a change
        // of tier uses the premium account one. The data has the same type in both.
        const char* popup;
        // The credit above the longest option's price, in days. 300 against gold's 240 leaves 60,
        // and at 8 a day that makes 7.
        std::int32_t extraDays;
        // Set where credit is lost. 260 exceeds the 240 of platinum's 30 days but not the 480 of
        // its 60 days, so no extra days are given and the remaining 20 are announced.
        bool warning;
        // True where a running tier is replaced by another one. In the grace period no time is
        // left to give up, and the line is absent.
        bool lastTierLine;
        std::int32_t stamps;
    };
    const std::int64_t day = 86400;
    const Case cases[] = {
        {"first purchase", Account({{"current_tier", nullptr}, {"expire_time", nullptr}}), "pma_tier_gold",
         270, "PremiumAccountConfirmationNotification", 0, false, false, 0},
        {"extending gold", Account({{"current_tier", "pma_tier_gold"}, {"expire_time", T0 + day}}),
         "pma_tier_gold", 240, "StandardNotification", 0, false, false, 3},
        {"gold over silver, 7 days left",
         Account({{"current_tier", "pma_tier_silver"}, {"expire_time", T0 + 7 * day + 9}}), "pma_tier_gold",
         223, "PremiumAccountConfirmationNotification", 0, false, true, 3},
        {"credit 300", Account({{"current_tier", "pma_tier_bronze"}, {"expire_time", T0 + 30 * day + 9}}),
         "pma_tier_gold", 1, "PremiumAccountConfirmationNotification", 7, false, true, 3},
        {"credit 260 against a longer option",
         Account({{"current_tier", "pma_tier_bronze"}, {"expire_time", T0 + 26 * day + 9}}),
         "pma_tier_platinum", 1, "PremiumAccountConfirmationNotification", 0, true, true, 3},
        {"gold in silver's grace period",
         Account(
             {{"current_tier", "pma_tier_silver"}, {"expire_time", nullptr}, {"extend_time_limit", T0 + 60}}),
         "pma_tier_gold", 240, "PremiumAccountConfirmationNotification", 0, false, false, 3},
    };
    std::vector<std::shared_ptr<PremiumAccountConfirmationNotificationData>> shown;
    auto token = bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        if (auto data = std::dynamic_pointer_cast<PremiumAccountConfirmationNotificationData>(m.Data())) {
            shown.push_back(data);
        }
    });
    std::vector<std::int32_t> stamps;
    auto extended = bus.Subscribe<PremiumAccountExtendedMessage>(
        [&](const PremiumAccountExtendedMessage& m) { stamps.push_back(m.NewStamps); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.account, false);
        remote.Reply("getPremiumAccountTemplates", ExtensionTemplates());
        popups.clear();
        shown.clear();
        stamps.clear();
        // The third argument chooses payment by product. With false the price is an amount of
        // currency, which is why the cast to VOPrice succeeds.
        auto request = std::make_shared<ExtendPremiumAccountRequest>(30, Tier(c.tier), false,
                                                                     *manager.Account(), manager);
        const auto* price = dynamic_cast<const server::VOPrice*>(request->SelectedPrice());
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(price->Price(), c.price);
        request->ShowConfirmationMessage();
        EXPECT_EQ(popups, std::vector<std::string>{c.popup});
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->Price, std::optional<std::uint32_t>(c.price));
        EXPECT_EQ(request->ExtraDays(), c.extraDays);
        EXPECT_EQ(!shown[0]->Warning.empty(), c.warning) << shown[0]->Warning;
        if (c.warning) {
            EXPECT_EQ(shown[0]->Warning, "pma_tier_bronze_name loses 20");
        }
        EXPECT_EQ(shown[0]->Text.find("extend_premium_account_cofirmation_last_tier") != std::string::npos,
                  c.lastTierLine);
        // Runs the request without an answer to the popup. The tier changes and the extended
        // message goes out before the server has replied.
        wallet.ExecuteRequest(*request);
        EXPECT_EQ(stamps, std::vector<std::int32_t>{c.stamps});
        EXPECT_EQ(manager.GetPremiumAccount()->CurrentTier(), c.tier);
        // The server answers, so the next case's equal request is not held back as a second tap.
        for (const auto& sent : service.sent) {
            service.Reply({true}, sent.batchId);
        }
        service.sent.clear();
        manager.DeInitialize();
    }
}

TEST_F(PremiumAccountManagerTest, AProductPaysInsteadOfCurrencyAndAMissingOptionIsRefused) {
    Start(Account({{"current_tier", nullptr}, {"expire_time", nullptr}}), false);
    remote.Reply("getPremiumAccountTemplates", ExtensionTemplates());
    ExtendPremiumAccountRequest byProduct(30, Tier("pma_tier_gold"), true, *manager.Account(), manager);
    const auto* price = dynamic_cast<const server::VOProductPrice*>(byProduct.SelectedPrice());
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->ProductId().ToString(), "voucher_gold");

    // Gold has no 7 day option. The request can still be built, but it has no price, fails
    // validation and opens no popup, so a caller has to expect a null SelectedPrice.
    auto missing = std::make_shared<ExtendPremiumAccountRequest>(7, Tier("pma_tier_gold"), false,
                                                                 *manager.Account(), manager);
    EXPECT_EQ(missing->SelectedPrice(), nullptr);
    EXPECT_FALSE(missing->Validate().Ok());
    missing->ShowConfirmationMessage();
    EXPECT_TRUE(popups.empty());
}

} // namespace
} // namespace mirelon::store
