/*
 * Tests the upgrade life cycle of a building: which pin is shown, what starting and accelerating a
 * stage cost, how a stage is finished, and what is stored with the building. The fixture wires a
 * real provider, message bus and batch manager to fake wallet, player, sounds and clock. A test
 * prepares record, player and wallet, calls Make, triggers an action, and confirms the captured
 * popup where one is shown. Results are read from the record, the wallet, the visible pins and the
 * JSON that Sent collects. Time stands still, so completion times are given as offsets from one
 * fixed moment.
 */
#include "park/buildings/BuildingDataProvider.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/PaymentFakes.h"
#include "park/buildings/BuildingSeams.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/records/WarehouseProductInfo.h"
#include "server/account/IStatistics.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/IPaymentRequest.h"
#include "server/wallet/PaymentNotificationData.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

// The clock returns this value on every call, so an upgrade with 100 seconds left still has 100
// seconds left at the end of the test.
constexpr std::int64_t kNow = 1'900'000'000;

using RecordedStats = mirelon::testing::RecordedStatistics;

// Fills two roles of the provider's services, player data and shop discounts, which is why Make
// passes the same object twice.
class Player : public IUpgradePlayer, public IShopUpgradeDiscounts {
public:
    std::int32_t PlayerLevel() const override { return level; }
    bool HideUpgradePin() const override { return hidePin; }
    std::optional<server::VOPrice> DiscountedShopUpgradePrice(const server::VOPrice& price) const override {
        if (!discountPercent) {
            return std::nullopt;
        }
        // Multiplies before dividing, so whole numbers suffice: 20 percent off 100 is 100 * 80 /
        // 100 = 80, and fractions are cut off. The percentage must not exceed 100, as the
        // subtraction is unsigned.
        return server::VOPrice(price.Price() * (100 - *discountPercent) / 100, price.Currency());
    }
    std::int32_t level = 10;
    bool hidePin = false;
    std::optional<std::uint32_t> discountPercent;
};

using Wallet = testing::Wallet;

class Sounds : public server::ISoundManager {
public:
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

class Popup : public kernel::INotification {
public:
    void Close() override { ++closed; }
    // Counts closings, because some buttons are expected to close the popup and others are not.
    int closed = 0;
};

// Builds a stage lasting 7200 seconds, two full hours, a length the acceleration and start tests
// count on. The icon name derives from the id, so the image of a popup tells which stage it is
// about.
VOUpgradeTemplate Stage(const char* id, std::int32_t stage, std::int32_t minLevel, std::uint32_t price) {
    VOUpgradeTemplate t;
    t.Id = id;
    t.Stage = stage;
    t.MinLevel = minLevel;
    t.UpgradeDuration = 7200;
    t.Price = server::VOPrice(price, server::Currency::Default);
    t.Icon = std::string("icon_") + id;
    t.UpgradeBoni = {{UpgradeBonusType::Money_Cap, 150.9f}, {UpgradeBonusType::Money_Cap, 50.5f}};
    return t;
}

class BuildingDataProviderTest : public ::testing::Test {
protected:
    BuildingDataProviderTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        batches.Initialize();
        token = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); });
        templ.Id = "building_shop";
        templ.BuildingType = BuildingType::STORE();
        // The default player level of 10 allows stage 1, which needs 5, but not stage 2, which
        // needs 20. Tests that expect a further stage on offer raise the level to 30.
        templ.Upgrades = {Stage("shop_up_1", 1, 5, 100), Stage("shop_up_2", 2, 20, 300)};
        record.InstanceId = kernel::MongoId("b00000000000000000000001");
        record.BuildingId = "building_shop";
    }

    // Adds the pin module before the provider, so the pins have a place to go when the provider
    // joins. The provider refers to templ and record, so later changes to them take effect. The
    // returned reference is good while the entity holds the module; a test that needs another
    // provider assigns a fresh entity first.
    BuildingDataProvider& Make() {
        entity->AddModule(std::make_shared<world::PinModule>(bus, instances, pins));
        auto provider = std::make_shared<BuildingDataProvider>(
            templ, record, &clock,
            BuildingDataProvider::Services{&bus, &stats, &player, &wallet, &player, &sounds, nullptr});
        entity->AddModule(provider);
        return *provider;
    }

    // Without a number the upgrade has no completion time at all, which is different from 0, a
    // timer that ends exactly now. Negative values lie in the past.
    VOUpgrade Running(const char* id, std::optional<std::int64_t> secondsLeft) {
        VOUpgrade upgrade;
        upgrade.UpgradeId = id;
        if (secondsLeft) {
            upgrade.CompletionTime = kernel::EpochTime(kNow + *secondsLeft);
        }
        return upgrade;
    }

    // Which of the three pins are shown: available, accelerate, finish.
    std::string Pins(BuildingDataProvider& p) const {
        // Each pin has its own position, so "-C-" says both that the accelerate pin is visible and
        // that the other two are not.
        std::string shown;
        shown += pins.IsPinVisible(p.UpgradeAvailablePin()) ? "A" : "-";
        shown += pins.IsPinVisible(p.AccelerateUpgradePin()) ? "C" : "-";
        shown += pins.IsPinVisible(p.FinishUpgradePin()) ? "F" : "-";
        return shown;
    }

    // Every entry sent so far, lazy batch flushed.
    json Sent() {
        // Commands wait in the lazy batch, and without this flush the service would not have seen
        // them yet. The service keeps earlier batches, so a second call returns the old entries
        // again.
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }

    // Presses the popup's single button. A failed ASSERT here leaves just this helper, so the
    // calling test goes on and its own checks run as well.
    void Confirm(const kernel::ShowPopupMessage& message) {
        auto data = std::dynamic_pointer_cast<kernel::StandardNotificationData>(message.Data());
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->Config.NotificationButtons.size(), 1u);
        data->Config.NotificationButtons[0].OnClick(popup);
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    // Built from the bus and the service, which are therefore declared first; the pins below
    // depend on the bus in the same way.
    server::BatchManager batches{bus, &service};
    RecordedStats stats;
    Player player;
    Wallet wallet;
    Sounds sounds;
    Instances instances;
    ShownPins pins{bus};
    Popup popup;
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    VOBuildingTemplate templ;
    VOBuilding record;
    world::GameEntityPtr entity = world::GameEntity::Create();
    std::vector<kernel::ShowPopupMessage> popups;
    kernel::MessageSubscriptionToken token;
};

TEST_F(BuildingDataProviderTest, ThePinRefreshShowsTheOnePinTheUpgradeStateCallsFor) {
    struct Case {
        const char* name;
        std::vector<VOUpgrade> upgrades;
        std::int32_t level;
        bool hidePin;
        bool underConstruction;
        bool placing;
        const char* pins;
    };
    // The running and finished cases turn hidePin on to show that the setting affects the
    // available pin alone. An upgrade without a completion time counts as running, and one with 0
    // seconds left counts as done.
    const Case cases[] = {
        {"next stage allowed", {}, 10, false, false, false, "A--"},
        {"level too low keeps the pin hidden", {}, 4, false, false, false, "---"},
        {"setting hides it", {}, 10, true, false, false, "---"},
        {"under construction", {}, 10, false, true, false, "---"},
        {"being placed", {}, 10, false, false, true, "---"},
        {"running", {Running("shop_up_1", 100)}, 10, true, false, false, "-C-"},
        {"running without timer", {Running("shop_up_1", std::nullopt)}, 10, false, false, false, "-C-"},
        {"just done", {Running("shop_up_1", 0)}, 10, true, false, false, "--F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.Upgrades = c.upgrades;
        // The record is shared by all the cases, so the construction time of an earlier case has
        // to be removed.
        record.Completion.reset();
        if (c.underConstruction) {
            record.Completion = kernel::EpochTime(kNow + 50);
        }
        player.level = c.level;
        player.hidePin = c.hidePin;
        // A new entity starts without the pin module and provider of the case before.
        entity = world::GameEntity::Create();
        BuildingDataProvider& provider = Make();
        if (c.placing) {
            // The placing state has to be reported before the update, since the update decides
            // which pins are shown.
            provider.OnEntityStateChanged(world::GameEntityState::Default, world::GameEntityState::Placing);
        }
        provider.UpdateSimulation();
        EXPECT_EQ(Pins(provider), c.pins);
    }
}

TEST_F(BuildingDataProviderTest, ABuildingWithoutStagesShowsNoPinAndATicketOfficeLiftsItsPins) {
    templ.Upgrades.clear();
    BuildingDataProvider& plain = Make();
    plain.UpdateSimulation();
    EXPECT_EQ(Pins(plain), "---");
    EXPECT_EQ(plain.UpgradeAvailablePin().PixelOffsetY, 30);

    templ.BuildingType = BuildingType::TICKETOFFICE();
    // This provider has no services and joins no entity, so the raised offsets must follow from
    // the building type alone. The type is changed before construction for that reason.
    BuildingDataProvider office(templ, record, &clock, {});
    for (world::PinConfig* pin :
         {&office.UpgradeAvailablePin(), &office.AccelerateUpgradePin(), &office.FinishUpgradePin()}) {
        EXPECT_EQ(pin->PixelOffsetY, 200);
        EXPECT_EQ(pin->PixelOffsetX, 0);
    }
}

TEST_F(BuildingDataProviderTest, AccelerationCostsTheStartedHoursOfTheRemainingTime) {
    struct Case {
        std::optional<std::int64_t> secondsLeft;
        std::int64_t hours;
    };
    // Started hours are rounded up: 3600 seconds make 1 hour and 3601 make 2. With 0 seconds
    // nothing is left to pay for. Without a completion time the full stage duration counts, 7200 /
    // 3600 = 2 hours.
    const Case cases[] = {{1, 1}, {3600, 1}, {3601, 2}, {0, 0}, {std::nullopt, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLeft.value_or(-1));
        record.Upgrades = {Running("shop_up_1", c.secondsLeft)};
        entity = world::GameEntity::Create();
        BuildingDataProvider& provider = Make();
        EXPECT_EQ(provider.AccelerationHours(), c.hours);
        // Popups collect across the cases, and the size check below expects the one from this
        // case.
        popups.clear();
        provider.AccelerateUpgrade();
        // An upgrade that is already due is not offered for acceleration, so no popup may appear.
        if (c.hours == 0) {
            EXPECT_TRUE(popups.empty());
            continue;
        }
        ASSERT_EQ(popups.size(), 1u);
        auto data = std::dynamic_pointer_cast<server::PaymentNotificationData>(popups[0].Data());
        ASSERT_NE(data, nullptr);
        // The wallet's default price is 5 per hour, so two started hours cost 10.
        EXPECT_EQ(data->Price->Price(), c.hours * 5);
        EXPECT_EQ(data->Price->Currency(), server::Currency::Premium);
        EXPECT_EQ(data->Title, "popup_accelerate_title");
        EXPECT_EQ(data->ImageName, "icon_shop_up_1");
    }
}

TEST_F(BuildingDataProviderTest, ConfirmingAnAccelerationPaysFinishesTheUpgradeAndOffersTheNextStage) {
    // High enough for stage 2, so the available pin can return once stage 1 is finished; at level
    // 10 no pin would be shown.
    player.level = 30;
    record.Upgrades = {Running("shop_up_1", 3601)};
    BuildingDataProvider& provider = Make();
    provider.UpdateSimulation();
    ASSERT_EQ(Pins(provider), "-C-");

    provider.CommitPinAction(provider.AccelerateUpgradePin());
    ASSERT_EQ(popups.size(), 1u);
    Confirm(popups[0]);

    // 3601 seconds are two started hours, so 2 * 5 = 10 is taken from the initial 1000.
    EXPECT_EQ(wallet.funds, 990);
    EXPECT_TRUE(record.Upgrades[0].Finished);
    EXPECT_EQ(record.UpgradeStage, 1);
    EXPECT_EQ(stats.GetStatValue("store_type_upgraded"), 1);
    // No simulation update is called after the confirmation, so finishing the upgrade must refresh
    // the pins by itself.
    EXPECT_EQ(Pins(provider), "A--");
    // The confirm button leaves the popup open, unlike the button of the locked-stage popup.
    EXPECT_EQ(popup.closed, 0);
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"back-button-03", "saw_cut_wood", "hammer_wood",
                                                       "gangland_stomp_nova_sound"}));
    const json sent = Sent();
    // The purchase has to be sent before the finish, so the arrays are compared with their order.
    // The paid price is part of the first command.
    ASSERT_EQ(sent.size(), 2u) << sent.dump();
    EXPECT_EQ(sent, json::parse(R"([
        {"command_name":"buyAccelerateUpgrade","price_payed":10,"instance_id":"b00000000000000000000001",
         "upgrade_id":"shop_up_1","upgrade_target_type":"building"},
        {"command_name":"finishUpgrade","instance_id":"b00000000000000000000001","upgrade_id":"shop_up_1",
         "upgrade_target_type":"building"}])"));
}

TEST_F(BuildingDataProviderTest, AnAccelerationTheWalletCannotPaySendsNothing) {
    // One short of the 5 that 60 seconds cost as one started hour. The popup is still shown; it is
    // the confirmation that leads nowhere.
    wallet.funds = 4;
    record.Upgrades = {Running("shop_up_1", 60)};
    BuildingDataProvider& provider = Make();
    provider.AccelerateUpgrade();
    ASSERT_EQ(popups.size(), 1u);
    Confirm(popups[0]);
    EXPECT_FALSE(record.Upgrades[0].Finished);
    EXPECT_EQ(Sent(), json::array());
}

// The payment itself refuses (its wallet cannot pay although the client's check passed): the
// upgrade stays running and nothing is sent.
TEST_F(BuildingDataProviderTest, AnAccelerationThePaymentRefusesFinishesNothing) {
    Wallet poor;
    poor.funds = 0;
    // The wallet's own funds of 1000 pass the check made before the payment, while the request is
    // then charged against the empty one.
    wallet.executeWith = &poor;
    record.Upgrades = {Running("shop_up_1", 60)};
    BuildingDataProvider& provider = Make();
    provider.AccelerateUpgrade();
    ASSERT_EQ(popups.size(), 1u);
    Confirm(popups[0]);
    // Shows that the request did reach the payment and was refused there, not stopped by the
    // earlier check.
    EXPECT_EQ(wallet.executed, 1);
    EXPECT_FALSE(record.Upgrades[0].Finished);
    EXPECT_EQ(record.UpgradeStage, 0);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(Sent(), json::array());
}

// A stage whose time is up costs nothing more: the first command sent is the finish, with no
// purchase ahead of it. The level of 30 lets stage 2 be offered right after.
TEST_F(BuildingDataProviderTest, TappingTheFinishPinFinishesTheUpgradeAtOnce) {
    player.level = 30;
    record.Upgrades = {Running("shop_up_1", 0)};
    BuildingDataProvider& provider = Make();
    provider.UpdateSimulation();
    provider.CommitPinAction(provider.FinishUpgradePin());
    EXPECT_TRUE(record.Upgrades[0].Finished);
    EXPECT_EQ(record.UpgradeStage, 1);
    EXPECT_EQ(Pins(provider), "A--");
    EXPECT_EQ(Sent()[0]["command_name"], "finishUpgrade");
}

TEST_F(BuildingDataProviderTest, TheAvailablePinAsksToStartTheNextStageAtItsDiscountedPrice) {
    // Takes 20 percent off the 100 of stage 1, so the popup shows 80 and the wallet falls from
    // 1000 to 920.
    player.discountPercent = 20;
    BuildingDataProvider& provider = Make();
    provider.UpdateSimulation();
    provider.CommitPinAction(provider.UpgradeAvailablePin());

    ASSERT_EQ(popups.size(), 1u);
    auto data = std::dynamic_pointer_cast<server::PaymentNotificationData>(popups[0].Data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Price->Price(), 80u);
    EXPECT_EQ(data->ImageName, "icon_shop_up_1");
    EXPECT_EQ(data->Title, "confirm_upgrade_store_title");
    Confirm(popups[0]);

    EXPECT_EQ(wallet.funds, 920);
    // Starting adds an entry to the current upgrades, with a completion time 7200 seconds after
    // the fixed now. The pin changes from available to accelerate without another update.
    ASSERT_EQ(provider.CurrentUpgrades().size(), 1u);
    EXPECT_EQ(provider.CurrentUpgrades()[0].UpgradeId, "shop_up_1");
    EXPECT_EQ(provider.CurrentUpgrades()[0].CompletionTime->ToLong(), kNow + 7200);
    EXPECT_EQ(stats.GetStatValue("upgrades_started"), 1);
    EXPECT_EQ(Pins(provider), "-C-");
    EXPECT_EQ(Sent(), json::parse(R"([{"command_name":"startUpgrade","price_payed":80,
        "instance_id":"b00000000000000000000001","upgrade_id":"shop_up_1","upgrade_target_type":"building"}])"));

    // A discount applies to stores only.
    templ.BuildingType = BuildingType::BREEDING();
    // The same 20 percent is still set, but a breeding building pays the full 100. The provider
    // sees the changed type because it refers to the template.
    EXPECT_EQ(provider.GetUpgradePrice(templ.Upgrades[0]).Price(), 100u);
}

TEST_F(BuildingDataProviderTest, TheUpgradeRequestExplainsALockedOrTheLastStage) {
    // Below the 5 that stage 1 asks for, so the first request explains the required level instead
    // of offering a purchase.
    player.level = 3;
    BuildingDataProvider& provider = Make();
    provider.ShowUpgradePopup();
    // Stage 2 is the last of the two, so there is no next stage. The level is still 3, yet the
    // popup must be the one for the final stage, not the locked one.
    record.UpgradeStage = 2;
    provider.ShowUpgradePopup();

    ASSERT_EQ(popups.size(), 2u);
    auto locked = std::dynamic_pointer_cast<kernel::StandardNotificationData>(popups[0].Data());
    auto last = std::dynamic_pointer_cast<kernel::StandardNotificationData>(popups[1].Data());
    ASSERT_TRUE(locked && last);
    EXPECT_EQ(locked->Title, "popup_upgrade_locked_title");
    EXPECT_EQ(last->Title, "max_upgrades_reached_store_title");
    EXPECT_EQ(last->ImageName, "fast_forward");
    // The button of an explanation merely closes it; nothing is bought, so nothing is sent.
    locked->Config.NotificationButtons[0].OnClick(popup);
    EXPECT_EQ(popup.closed, 1);
    EXPECT_EQ(Sent(), json::array());
}

TEST_F(BuildingDataProviderTest, TheVisualStateIsTheUpgradeStageAsANumber) {
    record.UpgradeStage = 2;
    BuildingDataProvider& provider = Make();
    // States are compared as numbers, so a leading zero makes no difference.
    for (const char* state : {"2", "02"}) {
        EXPECT_TRUE(provider.HasVisualState(state)) << state;
    }
    // The whole text must be a number without a sign: "2a" begins with the right digit and is
    // still refused, and so is an empty state.
    for (const char* state : {"1", "_low", "", "2a", "-2"}) {
        EXPECT_FALSE(provider.HasVisualState(state)) << state;
    }
}

TEST_F(BuildingDataProviderTest, StoringABuildingClearsTheRunningTimerInTheCopyOnly) {
    // Finished with a time in the past, next to one still running, so both kinds can be compared
    // in the stored copy.
    VOUpgrade done = Running("shop_up_1", -100);
    done.Finished = true;
    record.Upgrades = {done, Running("shop_up_2", 500)};
    record.UpgradeStage = 1;
    BuildingDataProvider& provider = Make();

    const std::optional<WarehouseProductInfo> info = provider.GetWarehouseProductInfo();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->Completed);
    EXPECT_EQ(info->UpgradeStage, 1);
    EXPECT_EQ(info->Type, ProductInfoType::BuildingUserProductInfo);
    ASSERT_TRUE(info->Upgrades);
    ASSERT_EQ(info->Upgrades->size(), 2u);
    // The finished stage keeps its completion time, while the running one loses it in the copy.
    // The last check confirms that the building's own record still holds kNow + 500.
    EXPECT_TRUE((*info->Upgrades)[0].CompletionTime);
    EXPECT_FALSE((*info->Upgrades)[1].CompletionTime);
    EXPECT_EQ(record.Upgrades[1].CompletionTime->ToLong(), kNow + 500);

    // Construction ends 10 seconds from now, and a building that is not complete yields no
    // warehouse info at all.
    record.Completion = kernel::EpochTime(kNow + 10);
    EXPECT_FALSE(provider.GetWarehouseProductInfo());
}

} // namespace
} // namespace mirelon::park
