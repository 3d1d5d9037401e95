/*
 * Checks the context menu of a building site: a countdown row with an accelerate button while time
 * is left, a finish button once it has run out, and nothing without a construction. The fixture
 * puts a data provider, a construction module and the menu on one entity and holds the clock
 * still, so the completion time in the record alone decides the state. Clicks go through the
 * button's delegate and come out as a popup or as a command in the batch.
 */
#include "features/buildings/ConstructionContextMenu.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/PaymentFakes.h"
#include "park/construction/ConstructionModule.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/RoutineHost.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "support/RecordedStatistics.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/testing/UiRig.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// A fixed current time, in seconds since the epoch, so that the remaining times are the same on
// every run.
constexpr std::int64_t kNow = 1'900'000'000;

// A building site of an hour with its menu, the clock standing at kNow.
struct ConstructionContextMenuTest : ::testing::Test, ui::testing::UiRig {
    ConstructionContextMenuTest() {
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<platform::RoutineHost>(&routines);
        batches.Initialize();
        // One started hour costs 4, the price expected in the payment popup.
        wallet.hourPrices = {{"finish_building_base", 4}};
        templ.Id = "building_shop";
        templ.ConstructionTimeSeconds = 3600;
        record.BuildingId = "building_shop";
        record.InstanceId = kernel::MongoId("b00000000000000000000001");
        entity->AddModule(std::make_shared<park::ParkObjectDataProvider>(
            templ, record, world::GameEntityTypes::BUILDINGS(), park::ParkObjectDataProvider::Actions{}));
        // The construction module gets null in the second place of its services, which leaves it
        // without videos. Accelerating therefore leads straight to the paid confirmation.
        auto made = std::make_shared<park::ConstructionModule>(
            record, templ, nullptr, "Building", &clock,
            park::ConstructionModule::Services{&bus, nullptr, &stats, &wallet});
        // The entity owns the module and the menu once this constructor ends. The fixture keeps
        // plain pointers, which are valid just as long as the entity is.
        module = made.get();
        entity->AddModule(made);
        auto shown = std::make_shared<ConstructionContextMenu>(*module);
        menu = shown.get();
        entity->AddModule(shown);
        token = bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); });
    }

    // Works in milliseconds to keep fractions: At(0.5) lies 500 milliseconds after kNow, which
    // whole seconds could not express. A negative value gives a time already past.
    static kernel::EpochTime At(double secondsFromNow) {
        return kernel::EpochTime::FromMilliSeconds((static_cast<double>(kNow) + secondsFromNow) * 1000.0);
    }
    void Click(ui::ContextMenuButtonConfig& config) { config.ClickDelegate(button); }
    // Sends what is waiting and returns the payloads of the latest batch, or an empty array if
    // none has been sent.
    json Sent() {
        batches.LazyBatch().Execute();
        return service.sent.empty() ? json::array() : service.sent.back().payloads;
    }

    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    mirelon::testing::RecordedStatistics stats;
    mirelon::testing::Wallet wallet;
    platform::RoutineHost routines{loop};
    // The first function pins the clock to kNow and the second gives a zero time span, so no
    // offset shifts the comparison with the completion time.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    park::VOBuildingTemplate templ;
    park::VOBuilding record;
    world::GameEntityPtr entity = world::GameEntity::Create();
    park::ConstructionModule* module = nullptr;
    ConstructionContextMenu* menu = nullptr;
    ui::ContextMenuButton& button = graph.CreateObject("Button").AddComponent<ui::ContextMenuButton>();
    std::vector<kernel::ShowPopupMessage> popups;
    kernel::MessageSubscriptionToken token;
};

TEST_F(ConstructionContextMenuTest, TheMenuCountsDownWhileTimeIsLeftAndOffersTheFinishOnceNoneIs) {
    struct Case {
        std::optional<double> secondsLeft;
        bool clockRow;
        const char* button;
    };
    // Half a second left is no whole second: the finish, as the pin shows it.
    for (const Case& c : {Case{3000.0, true, "button_accelerate"}, Case{0.5, false, "finish_construction"},
                          Case{-86400.0, false, "finish_construction"}, Case{std::nullopt, false, nullptr}}) {
        SCOPED_TRACE(c.secondsLeft.value_or(-1));
        // The menu is asked again after each change, since the configs are made from the record at
        // the moment of the call.
        record.Completion = c.secondsLeft ? std::optional(At(*c.secondsLeft)) : std::nullopt;
        const auto rows = menu->GetContextMenuInfoElementConfigs();
        const auto buttons = menu->GetContextMenuButtonConfigs();
        ASSERT_EQ(rows.size(), c.clockRow ? 1u : 0u);
        if (c.clockRow) {
            EXPECT_EQ(rows[0].Icon, "clock");
            EXPECT_EQ(rows[0].Label, "");
            // The row carries the completion time itself and an empty label, so the remaining time
            // is not fixed as text when the menu is built.
            EXPECT_EQ(rows[0].CompletionTime, record.Completion);
        }
        ASSERT_EQ(buttons.size(), c.button != nullptr ? 1u : 0u);
        if (c.button != nullptr) {
            EXPECT_EQ(buttons[0].Label, c.button);
            EXPECT_TRUE(buttons[0].Enabled);
            EXPECT_TRUE(buttons[0].CloseOnClick);
            EXPECT_FLOAT_EQ(buttons[0].Progress, -1.0f);
        }
        EXPECT_TRUE(menu->GetContextMenuBaseButtonConfigs().empty());
    }
}

TEST_F(ConstructionContextMenuTest, TheFinishButtonFinishesTheSiteAndTheAccelerateButtonAsksToPayFirst) {
    record.Completion = At(3000);
    auto accelerate = menu->GetContextMenuButtonConfigs();
    Click(accelerate.at(0));
    // No video service: the paid finish's confirmation, priced for the started hour.
    ASSERT_EQ(popups.size(), 1u);
    auto data = std::dynamic_pointer_cast<server::PaymentNotificationData>(popups[0].Data());
    ASSERT_TRUE(data && data->Price);
    // 3000 seconds are less than one hour and count as one started hour, so the price is 1 times
    // 4.
    EXPECT_EQ(data->Price->Price(), 4u);
    // Asking for payment must change nothing yet: the site is still being built and no command has
    // been sent.
    EXPECT_TRUE(module->UnderConstruction());
    EXPECT_EQ(Sent().size(), 0u);

    // Moving the completion ten seconds into the past turns the same site into one that can be
    // finished for free. The buttons have to be fetched again, as the old config still belongs to
    // the accelerate offer.
    record.Completion = At(-10);
    auto finish = menu->GetContextMenuButtonConfigs();
    Click(finish.at(0));
    EXPECT_FALSE(module->UnderConstruction());
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["command_name"], "finishBuilding");
    EXPECT_EQ(sent[0]["instance_id"], "b00000000000000000000001");
    EXPECT_TRUE(menu->GetContextMenuButtonConfigs().empty());
}

TEST_F(ConstructionContextMenuTest, AButtonKeptPastItsEntityDoesNothing) {
    record.Completion = At(-10);
    auto finish = menu->GetContextMenuButtonConfigs();
    // The site is overdue, so a click on a living entity would send finishBuilding as in the test
    // above. After the reset the module and menu pointers must not be used, and the test touches
    // just the config it kept.
    entity.reset();
    Click(finish.at(0));
    EXPECT_EQ(Sent().size(), 0u);
}

} // namespace
} // namespace mirelon::features
