/*
 * Runs a LotteryManager with a fake batch service and a hand-stepped clock, and checks waits,
 * prices, opening, acceleration and template loading. A command changes the building's record at
 * once; Sent() then flushes it to the fake service, and Answer() feeds back a reply that confirms
 * the change or undoes it. A reply goes to the last batch sent, so Sent() has to come before
 * Answer(). Tests steer the manager through the fixture's shared `record` and `now`, which the
 * building and the clock read in place. The last test puts the same manager under the lottery
 * window and presses its button.
 */
#include "boosters/lottery/LotteryManager.h"

#include "boosters/lottery/LotteryCommands.h"
#include "boosters/lottery/LotteryServices.h"
#include "boosters/lottery/LotteryWindow.h"
#include "features/buildings/lottery/LotteryModule.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/services/WebError.h"
#include "kernel/values/DateUtils.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"
#include "tasks/actions/ActionFactory.h"
#include "ui/UiViews.h"
#include "ui/binding/BubblingAction.h"
#include "world/entities/GameEntity.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::boosters {
namespace {

constexpr std::int64_t kStart = 1'900'000'000;

// Looks numbers up with at(), so a constant that the manager asks for and the map lacks throws
// std::out_of_range instead of passing as 0. The string side has no constants and returns a
// reference to a member, which is valid as long as this object lives.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return values.contains(std::string(key)); }
    bool HasStringConstant(std::string_view) const override { return false; }
    // A base price of 5.9 tells cutting from rounding: the price table below expects 5, not 6.
    std::map<std::string, float> values{{LotteryManager::BasePriceConstant, 5.9f},
                                        {LotteryManager::PerHourConstant, 10}};

private:
    std::string _empty;
};

// Base 60, increase 30, ceiling 120 minutes; the clock is stepped by the test.
server::TreasureChestTemplatesResponse Templates() {
    server::TreasureChestTemplatesResponse response;
    // Two brace levels follow the key: the outer one is the array, the inner one the single
    // template object in it. The action list is empty because waits and prices do not need it; the
    // wheel test brings its own.
    platform::json::Read(nlohmann::json{{"templates",
                                         {{{"actions", nlohmann::json::array()},
                                           {"spawn_base_time_minutes", 60},
                                           {"spawn_increase_time_minutes", 30},
                                           {"max_time_minutes", 120}}}}},
                         response);
    return response;
}

// Every test gets its own instance, so balance, record and clock start afresh. The building is
// made over `record`, and the manager sees later changes to it without the building being
// registered again.
struct LotteryManagerTest : ::testing::Test {
    LotteryManagerTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        wallet.Initialize();
        // The second value is the premium balance: 100, so that an acceleration for 20 leaves 80.
        wallet.OnUserDataReceived(server::Balance(0, 100, 0, 0, 0, 0));
        locator.Provide<server::IBalanceProvider>(&wallet);
        record.InstanceId = kernel::MongoId("5f1a2b3c4d5e6f7a8b9c0d99");
        record.BuildingId = "building_treasure_chest";
        record.LotteryInfo = park::LotteryInfo{};
        building = std::make_unique<park::BuildingDataProvider>(templ, record, &clock,
                                                                park::BuildingDataProvider::Services{});
        manager.Initialize();
        manager.OnTemplates(Templates());
        manager.SetLotteryBuildingData(*building);
        // Added after the set-up, so pendingChanges holds only what the test itself causes.
        pending = manager.OnCommandPendingChanged([this](bool value) { pendingChanges.push_back(value); });
        tokens.push_back(bus.Subscribe<LotteryMessage>(
            [this](const LotteryMessage& m) { results.push_back(m.CommandSuccess); }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Data()); }));
    }
    // The count sets how long the wait is, the time (epoch seconds) where it starts. Chest(1, now)
    // puts the next chest 90 minutes away; Chest(1, now - 5400) makes it ready.
    void Chest(std::int32_t opened, std::int64_t last) {
        record.LotteryInfo = park::LotteryInfo{opened, kernel::EpochTime(last)};
    }
    // Flushes the lazy batch: the one entry sent.
    nlohmann::json Sent() {
        batches.TimedUpdate(2.0f, false);
        // No new batch means that no command was queued. The result is then a JSON null, which
        // tests check with is_null().
        if (service.sent.size() == _flushed) {
            return nullptr;
        }
        // Only the count is remembered and the list is kept, because Answer() still needs the id
        // of the last batch.
        _flushed = service.sent.size();
        const nlohmann::json& entry = service.sent.back().payloads.back();
        // A payload may be a JSON object or a string holding JSON text; callers get the object in
        // both cases.
        return entry.is_string() ? nlohmann::json::parse(entry.get<std::string>()) : entry;
    }
    // Replies with a single result under the id of the last batch sent, which ties it to the
    // waiting command. Something must have been flushed before, since back() on an empty list is
    // undefined. For an opened chest `data` is the drawn reward.
    void Answer(bool success, nlohmann::json data) {
        service.ReplyJson({{"batch", nlohmann::json::array({{{"action", "x"},
                                                             {"success", success},
                                                             {"created_object_id", ""},
                                                             {"data", std::move(data)}}})},
                           {"batch_id", service.sent.back().batchId},
                           {"exception", nullptr}});
    }
    // Presses the acceleration popup's buy button.
    void Buy() {
        // Takes the newest popup, so the test must have opened one. A failed ASSERT here leaves
        // only this helper; the test itself goes on.
        auto* data = dynamic_cast<kernel::StandardNotificationData*>(popups.back().get());
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->Config.NotificationButtons.size(), 1u);
        // The click handler needs a notification as its argument. An empty Close() is enough, as
        // these tests look at the wallet and the commands, not at the popup closing.
        struct Popup : kernel::INotification {
            void Close() override {}
        } popup;
        data->Config.NotificationButtons[0].OnClick(popup);
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    Constants constants;
    // Seconds since the epoch. The clock reads it on each call, so adding to it moves time for the
    // manager and the building together.
    std::int64_t now = kStart;
    kernel::DateUtils clock{[this] { return kernel::UtcTime(std::chrono::seconds(now)); },
                            [] { return kernel::TimeSpan{}; }};
    // The second argument is the user service for requesting templates. It is left empty because
    // the fixture hands the templates over through OnTemplates(); the retry test fills it in.
    LotteryManager manager{bus, {}, {}, &clock, kernel::Later<kernel::IGameConstants>(constants)};
    park::VOBuildingTemplate templ;
    park::VOBuilding record;
    std::unique_ptr<park::BuildingDataProvider> building;
    platform::Subscription pending;
    std::vector<bool> pendingChanges;
    std::vector<bool> results;
    std::vector<std::shared_ptr<kernel::INotificationData>> popups;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::size_t _flushed = 0;
};

// The wait is 60 minutes plus 30 for each opened chest, at most 120, counted from the last
// opening. One opened: 60 + 30 = 90 minutes, or 5400 seconds; 1.5 hours x 10 = 15, plus 5 makes
// 20. Five opened: 60 + 150 = 210, cut to 120 minutes; 20 + 5 = 25. With none opened there is no
// wait at all, not the base of 60.
TEST_F(LotteryManagerTest, TheWaitGrowsWithEveryChestUpToTheCeilingAndSetsThePrice) {
    struct Case {
        const char* name;
        std::int32_t opened;
        std::int64_t sinceLast;
        std::int64_t remaining;
        std::int32_t price; // base 5 (5.9 truncated) + floor(hours x 10)
    };
    // In the overdue case 6000 seconds have passed of a 5400-second wait. The remainder goes below
    // zero, but the price does not drop under its base.
    for (const Case& c : {
             Case{"none opened: ready, the base price", 0, 0, 0, 5},
             Case{"one opened: 90 minutes", 1, 0, 5400, 20},
             Case{"two opened: the 120-minute ceiling", 2, 0, 7200, 25},
             Case{"five opened: still the ceiling", 5, 0, 7200, 25},
             Case{"one opened 30 minutes ago", 1, 1800, 3600, 15},
             Case{"overdue: negative, the base price", 1, 6000, -600, 5},
         }) {
        SCOPED_TRACE(c.name);
        Chest(c.opened, now - c.sinceLast);
        EXPECT_EQ(manager.GetRemainingSecondsToNextChest(), c.remaining);
        EXPECT_EQ(manager.GetAcceleratePrice(), c.price);
        EXPECT_EQ(manager.GetAcceleratePriceObject().Currency(), server::Currency::Premium);
    }
    // The count of 0 decides alone: the last opening is set to now, yet the end date is the
    // year-one default, which is negative in Unix seconds. The end date has a meaning only once a
    // chest was opened.
    Chest(0, now);
    EXPECT_EQ(manager.GetEndDate().ToLong(), -62135596800) << "never opened: the year-one date";
    Chest(1, now);
    EXPECT_EQ(manager.GetEndDate().ToLong(), now + 5400);
}

TEST_F(LotteryManagerTest, TheBuildingOfAnEndedEntityIsForgottenAndNoOtherOne) {
    // Made over the same record and template but a different object. Forgetting goes by identity;
    // otherwise the end of one building could clear another that is still in use.
    const park::BuildingDataProvider other(templ, record, &clock, park::BuildingDataProvider::Services{});
    manager.ForgetLotteryBuildingData(other);
    EXPECT_EQ(manager.GetLotteryBuildingData(), building.get());
    manager.ForgetLotteryBuildingData(*building);
    EXPECT_FALSE(manager.HasChestBuilding());
    // Without a building the remainder is 0, just as for a ready chest. HasChestBuilding() is what
    // tells the two apart.
    EXPECT_EQ(manager.GetRemainingSecondsToNextChest(), 0);
}

TEST_F(LotteryManagerTest, OpeningCountsTheChestAndAFailureGivesItBack) {
    // Exactly the 90-minute wait has passed. A remainder of 0 already counts as ready.
    Chest(1, now - 5400);
    ASSERT_TRUE(manager.GetRewardActionAndCollect());
    EXPECT_TRUE(manager.CommandPending());
    EXPECT_FALSE(manager.GetRewardActionAndCollect()) << "one chest command at a time";
    // The record changes before the server has answered, so the new wait of 60 + 2 x 30 = 120
    // minutes runs from the click, not from the reply.
    EXPECT_EQ(record.LotteryInfo->TreasureChestsOpened, 2);
    EXPECT_EQ(record.LotteryInfo->LastTreasureChest->ToLong(), now);
    EXPECT_EQ(manager.GetRemainingSecondsToNextChest(), 7200) << "the next wait starts now";

    const nlohmann::json sent = Sent();
    EXPECT_EQ(sent["command_name"], "openTreasureChest");
    EXPECT_EQ(sent["instance_id"], "5f1a2b3c4d5e6f7a8b9c0d99");
    const nlohmann::json reward{{"type", "GrantBalanceAction"}, {"amount", 500}, {"currency", "Default"}};
    std::shared_ptr<server::AbstractCommand> answered;
    // Subscribed before Answer(), because the message is published while the reply is handled. The
    // shared pointer keeps the command alive after the message is gone.
    tokens.push_back(
        bus.Subscribe<LotteryMessage>([&answered](const LotteryMessage& m) { answered = m.Command; }));
    Answer(true, reward);
    auto* command = dynamic_cast<OpenTreasureChestCommand*>(answered.get());
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->ActionRecord(), reward);
    EXPECT_FALSE(manager.CommandPending());
    EXPECT_EQ(pendingChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(results, std::vector<bool>{true});

    // The 120 minutes are over. Opening raises the count to 3 and moves the time to now, so the
    // refusal has to restore both values; with only the count put back, the player would wait
    // again for a chest not received.
    now += 7200;
    ASSERT_TRUE(manager.GetRewardActionAndCollect());
    ASSERT_FALSE(Sent().is_null());
    Answer(false, "refused");
    EXPECT_EQ(record.LotteryInfo->TreasureChestsOpened, 2) << "no chest was opened";
    EXPECT_EQ(record.LotteryInfo->LastTreasureChest->ToLong(), now - 7200);
    EXPECT_FALSE(manager.CommandPending());
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

// A reload while the chest command waits for its answer ends the building's entity, or disposes
// it while something still holds it; the failure that comes afterwards gives no chest back to the
// building that is gone.
TEST_F(LotteryManagerTest, AnAnswerAfterTheBuildingsEntityEndedChangesNoChest) {
    // Both passes use the same manager, so the second one also shows that the first left no
    // command pending.
    for (const bool disposed : {false, true}) {
        SCOPED_TRACE(disposed ? "disposed and held" : "ended");
        results.clear();
        // A record of its own that outlives the building: a late change would still be visible in
        // it, and the fixture's record stays out of the test.
        park::VOBuilding held = record;
        held.LotteryInfo = park::LotteryInfo{1, kernel::EpochTime(now - 5400)};
        auto entity = world::GameEntity::Create();
        auto owned = std::make_shared<park::BuildingDataProvider>(templ, held, &clock,
                                                                  park::BuildingDataProvider::Services{});
        // The entity becomes the module's owner, which ties the building's end to the entity's.
        entity->AddModule(owned);
        ASSERT_EQ(owned->Owner(), entity.get());
        manager.SetLotteryBuildingData(*owned);
        ASSERT_TRUE(manager.GetRewardActionAndCollect());
        ASSERT_FALSE(Sent().is_null());
        manager.ForgetLotteryBuildingData(*owned);
        // Dropping the local pointer comes after the manager has forgotten the building and leaves
        // the entity to hold it. Next the entity is either disposed while `entity` still refers to
        // it, or released.
        owned.reset();
        if (disposed) {
            entity->Dispose();
        } else {
            entity.reset();
        }
        Answer(false, "refused");
        // Opening raised the count from 1 to 2, and a chest given back would show 1. The manager
        // still finishes its own part: the pending state ends and the failure is published.
        EXPECT_EQ(held.LotteryInfo->TreasureChestsOpened, 2) << "nothing reached through the gone building";
        EXPECT_FALSE(manager.CommandPending());
        EXPECT_EQ(results, std::vector<bool>{false});
    }
}

TEST_F(LotteryManagerTest, AccelerationChargesThePriceOfThePopupUnlessTheChestBecameReady) {
    // 90 minutes are left, so the popup opens with 5 + 15 = 20 premium.
    Chest(1, now);
    manager.OpenAccelerateLotteryPopup();
    ASSERT_EQ(popups.size(), 1u);
    now += 1800; // the price drops to 15 meanwhile; the popup's 20 stands
    Buy();
    EXPECT_EQ(wallet.Balance().BalancePremium(), 80);
    // Accelerating sets the count to 0, which stands for no wait, and does so before the server
    // answers.
    EXPECT_EQ(record.LotteryInfo->TreasureChestsOpened, 0);
    EXPECT_EQ(manager.GetRemainingSecondsToNextChest(), 0) << "the next chest is ready at once";
    const nlohmann::json sent = Sent();
    EXPECT_EQ(sent["command_name"], "resetChestTimer");
    EXPECT_EQ(sent["price_payed"], 20);
    Answer(false, "refused");
    EXPECT_EQ(record.LotteryInfo->TreasureChestsOpened, 1) << "a refused reset gives the wait back";
    EXPECT_FALSE(manager.CommandPending());

    // With the count back at 1 and 1800 seconds gone, 3600 remain when this popup opens. The next
    // step passes them, so readiness has to be checked again at the press.
    manager.OpenAccelerateLotteryPopup();
    now += 5400; // ready before the button is pressed
    Buy();
    EXPECT_TRUE(Sent().is_null()) << "a ready chest is not accelerated";
    EXPECT_EQ(wallet.Balance().BalancePremium(), 80) << "nothing charged for a ready chest";
}

TEST_F(LotteryManagerTest, TemplateRequestsAreRetriedBoundedlyThenTheChestStaysClosed) {
    testing::RecordingRemote remote;
    server::UserService users{remote, nullptr};
    // Has a user service, unlike the fixture's manager, so Initialize() sends the request itself.
    LotteryManager fresh{bus, kernel::Later<server::UserService>(users), {}, &clock};
    fresh.Initialize();
    // The bound is inclusive because the first request comes on top of the retries: two retries
    // make three requests. Each failure sets off the next one, and only the last lets the manager
    // count as initialised.
    for (int i = 0; i <= LotteryManager::TemplateRetries; ++i) {
        EXPECT_FALSE(fresh.IsInitialized());
        remote.Fail("getTreasureChestTemplates", "down");
    }
    EXPECT_EQ(remote.Methods(), std::vector<std::string>(3, "getTreasureChestTemplates"));
    EXPECT_TRUE(fresh.IsInitialized()) << "start-up goes on without templates";
    // Being initialised does not promise a template: the pointer can be null and has to be
    // checked.
    EXPECT_EQ(fresh.FirstTemplate(), nullptr);
}

} // namespace
} // namespace mirelon::boosters

namespace mirelon::boosters {
namespace {

// The wheel from its template: its collect button, pressed as a player presses it, spins the
// marker to the drawn reward, and the close buttons appear when it stops.
TEST_F(LotteryManagerTest, TheWheelsButtonsSpinItToTheDrawnRewardAndOfferTheClose) {
    nlohmann::json actions = nlohmann::json::array();
    // Twelve rewards from 10 to 120, one for each part of the wheel; the drawn 70 equals the
    // seventh.
    for (int i = 1; i <= 12; ++i) {
        actions.push_back(
            {{"action", {{"type", "GrantBalanceAction"}, {"currency", "Default"}, {"amount", i * 10}}},
             {"chance", 1}});
    }
    server::TreasureChestTemplatesResponse response;
    platform::json::Read(nlohmann::json{{"templates",
                                         {{{"actions", actions},
                                           {"spawn_base_time_minutes", 60},
                                           {"spawn_increase_time_minutes", 30},
                                           {"max_time_minutes", 120}}}}},
                         response);
    manager.OnTemplates(response);
    tasks::TaskActionFactory factory;
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
    locator.Provide<server::ILotteryManager>(&manager);
    locator.Provide<server::IActionFactory>(&factory);
    locator.Provide<platform::TweenManager>(&tweens);
    graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
    // The component types are registered before the window's template is instantiated, so that its
    // components can be made and found below.
    platform::RegisterUiComponents(graph.Components());
    ui::RegisterUiViews(graph.Components());
    RegisterLotteryViews(graph.Components());
    platform::SceneObject* root = graph.Instantiate("Prefabs/UI/Windows/LotteryWindow");
    ASSERT_NE(root, nullptr);
    auto* window = root->GetComponent<LotteryWindow>();
    ASSERT_NE(window, nullptr);
    // Set before activation, so the window knows its building when its first frame opens the
    // chest.
    window->SetWindowAction(std::make_shared<features::LotteryWindowAction>(*building));
    root->SetActive(true);
    loop.Step(0.02f);
    // The window sends the command by itself; the collect button only starts the spin. No chest
    // was opened before, so this one is ready.
    ASSERT_EQ(Sent()["command_name"], "openTreasureChest");
    Answer(true, {{"type", "GrantBalanceAction"}, {"currency", "Default"}, {"amount", 70}});
    loop.Step(0.02f);
    EXPECT_FALSE(window->_closeButton->Owner().ActiveSelf());

    platform::SceneObject* collect = root->FindChild("Collect");
    ASSERT_NE(collect, nullptr);
    auto* press = collect->GetComponent<ui::BubblingAction>();
    ASSERT_NE(press, nullptr);
    press->TriggerAction();
    // Eight seconds of frames outlast any spin. The longest plan has 11 + 37 = 48 steps: 36 at
    // 0.05 seconds and 12 slowing ones adding up to 3.9, together 5.7 seconds.
    for (int i = 0; i < 8 * 50; ++i) {
        loop.Step(0.02f);
    }
    EXPECT_TRUE(window->_closeButton->Owner().ActiveSelf()) << "the spin ended on the drawn reward";
}

} // namespace
} // namespace mirelon::boosters
