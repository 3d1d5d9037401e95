/*
 * Starts the whole client, waits for the reward calendar to open, presses its redeem button and
 * checks the reward on both sides. The client's hay must rise at once, while the server's record
 * is polled until the reward is no longer collectible. One helper finds the open popup in the
 * client and the other copies the calendar out of the server's state.
 */
#include "app/GameClient.h"
#include "guidance/popups/RewardCalenderNotification.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IProductManager.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/popups/PopupManager.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::app {
namespace {

// The whole client against the local server, whose player has logged in on 3 days of month 11
// and not yet collected today's reward (3 hay).
class CalendarIntegrationTest : public testing::ClientFixture {
protected:
    CalendarIntegrationTest() { pace.limit = std::chrono::seconds(30); }

    guidance::RewardCalenderNotification* Calendar() const {
        auto* manager = ui::PopupManager::Instance(client->Graph());
        // The empty check has to come before back(). Any other popup on top gives null, as does an
        // inactive object, so the test can poll this until the calendar really shows.
        if (manager == nullptr || manager->ActivePopups().empty() ||
            manager->ActivePopups().back().first != "RewardCalenderNotification") {
            return nullptr;
        }
        auto* object = manager->ActivePopups().back().second.Get();
        return object != nullptr && object->ActiveSelf()
                   ? object->GetComponent<guidance::RewardCalenderNotification>()
                   : nullptr;
    }
    // The server's record of the player's calendar.
    nlohmann::json ServerCalendar() {
        nlohmann::json calendar;
        // The calendar is copied inside the callback, so the caller works on its own copy and not
        // on the server's state.
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [account, document] : state.documents["accounts"].items()) {
                if (document.contains("record") && document["record"].contains("calendar")) {
                    calendar = document["record"]["calendar"];
                }
            }
        });
        return calendar;
    }
};

TEST_F(CalendarIntegrationTest, TodaysRewardIsCollectedFromTheOpenCalendarOnTheServer) {
    // Emptied before the client starts, so that no seeded notification opens above the calendar
    // and hides it from Calendar().
    server.Rpc().WithState(
        [](localserver::ServerState& state) { state.documents["notifications"] = nlohmann::json::array(); });
    testing::LogCapture log;
    StartClient();
    ASSERT_TRUE(StepUntil([&] { return Calendar() != nullptr; })) << "the calendar did not open";
    guidance::RewardCalenderNotification& calendar = *Calendar();
    // Cells count from zero, so index 2 is the third day.
    ASSERT_EQ(calendar.CurrentCell(), std::optional<std::size_t>(2)) << "day 3 after two collected days";
    auto* products = client->Root().Services().GetService<server::IProductManager>();
    ASSERT_NE(products, nullptr);
    const std::int32_t hay = products->GetProductCount(kernel::MongoId("hay"));

    calendar._redeemButton->OnClick().Invoke();
    EXPECT_EQ(products->GetProductCount(kernel::MongoId("hay")), hay + 3);
    // A record without the field counts as still collectible, so the wait cannot end early.
    ASSERT_TRUE(StepUntil([&] { return ServerCalendar().value("reward_collectible", true) == false; }))
        << ServerCalendar().dump();
    EXPECT_FALSE(log.Contains("No prefab found for notification RewardCalenderNotification"))
        << "the calendar has its template";
    EXPECT_FALSE(calendar.CurrentCell().has_value());
}

} // namespace
} // namespace mirelon::app
