/*
 * Drives the transport building and its window through the whole client against the local server:
 * a bought flight to the second park and back, the helicopter's reaction to the context menu, and
 * a purchase the server refuses. The constructor prepares the player's data, starts the client and
 * waits until every core is ready. Bus handlers record popups and count park switches and loading
 * screen hides, and the tests step frames until those counts or the current park change. The
 * server's record is then read to confirm the outcome.
 */
#include "app/GameClient.h"
#include "features/buildings/transport/TransportBuildingModule.h"
#include "features/buildings/transport/TransportWindow.h"
#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "movement/helicopter/HelicopterAnimationHandler.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOPark.h"
#include "platform/scene/SceneGraph.h"
#include "support/ClientFixture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::app {
namespace {

// The button handlers take a notification as argument. Buy clicks without showing a popup, so
// there is nothing to close.
struct Popup : kernel::INotification {
    void Close() override {}
};

// The whole client against the local server, with a player who can afford the second park.
class TransportIntegrationTest : public testing::ClientFixture {
protected:
    TransportIntegrationTest() {
        pace.pause = std::chrono::microseconds(200);
        // These edits come before StartClient so that the client loads them with the player. A
        // change made after the start reaches the server only, which the refused purchase relies
        // on.
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["notifications"] = nlohmann::json::array();
            // Nor the login calendar's reward of the day, whose popup would be in the way as well.
            state.documents["player"]["calendar"]["reward_collectible"] = false;
            nlohmann::json& player = state.documents["player"];
            player["current_level"] = 30;
            player["balance"]["balance_premium"] = 300;
        });
        StartClient();
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(Bus().Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Data()); }));
        tokens.push_back(Bus().Subscribe<park::ParkSwitchedMessage>([this](const auto&) { ++switched; }));
        tokens.push_back(Bus().Subscribe<kernel::HideLoadingScreenMessage>([this](const auto&) { ++hides; }));
        EXPECT_TRUE(StepUntil([this] { return hidden && client->AllCoresInitialized(); }));
    }

    // Gives an empty string while there is no service or no current park, so that a wait can call
    // it in every frame of a switch.
    std::string CurrentPark() {
        auto* parks = client->Root().Services().GetService<park::ParkService>();
        const auto& current = parks != nullptr ? parks->VoParkHolder().GetCurrentVoPark() : nullptr;
        return current != nullptr ? current->TemplateId().ToString() : std::string();
    }
    // Steps until the window is found in the scene and returns null if it does not appear in time,
    // so callers check the result.
    features::TransportWindow* OpenWindow() {
        Bus().Publish(kernel::Navigate(sender, "TransportWindow", kernel::NavigateAction::Show));
        features::TransportWindow* window = nullptr;
        StepUntil([&] {
            window = client->Graph().FindComponent<features::TransportWindow>(false);
            return window != nullptr;
        });
        return window;
    }
    // Old popups are cleared first so that only the ones raised by this call are searched. No
    // frame is stepped, so the purchase popup must be published before BuyJurassicEraPark returns.
    // The result is false if no popup with the purchase title came.
    bool Buy(features::TransportWindow& window) {
        popups.clear();
        window.BuyJurassicEraPark();
        for (const auto& data : popups) {
            if (auto standard = std::dynamic_pointer_cast<kernel::StandardNotificationData>(data);
                standard != nullptr && standard->Title == "popup_buy_park_title") {
                Popup popup;
                // The first button is the one that confirms the purchase.
                standard->Config.NotificationButtons.at(0).OnClick(popup);
                // Returning straight after the click matters: the handler may publish another
                // popup, which adds to the vector this loop runs over and can invalidate its
                // iterators.
                return true;
            }
        }
        return false;
    }
    nlohmann::json ServerRecord() {
        nlohmann::json record;
        server.Rpc().WithState([&](localserver::ServerState& state) {
            for (const auto& [id, account] : state.documents["accounts"].items()) {
                record = account["record"];
            }
        });
        return record;
    }

    bool hidden = false;
    // A count and not a flag, because the return trip has to be told from the first: 1 after
    // flying out, 2 after flying back.
    int switched = 0;
    int hides = 0;
    std::vector<std::shared_ptr<kernel::INotificationData>> popups;
    std::shared_ptr<int> sender = std::make_shared<int>(0);
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(TransportIntegrationTest, BuyingTheSecondParkFliesThereAfterTheServersYesAndTheWindowFliesBack) {
    ASSERT_EQ(CurrentPark(), "park_main");
    features::TransportWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Buy(*window));
    // Called right after the click with no frame in between, so the flight is asked for while the
    // purchase is still under way.
    window->EnterJurassicEraPark();
    ASSERT_TRUE(StepUntil([&] { return CurrentPark() == "park_jurassic" && switched == 1; }));
    EXPECT_EQ(ServerRecord()["unlocked_parks"], nlohmann::json::array({"park_main", "park_jurassic"}));
    // The player started with 300 and 50 are left, so the park cost 250, taken once.
    EXPECT_EQ(ServerRecord()["balance"]["balance_premium"], 50);

    window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->EnterMainPark();
    ASSERT_TRUE(StepUntil([&] { return CurrentPark() == "park_main" && switched == 2; }));
}

// The transport building's body carries the helicopter: its context menu spins the rotors up, and
// closing the menu without a trip spins them down again.
TEST_F(TransportIntegrationTest, TheTransportBuildingsHelicopterSpinsUpWithItsMenuAndDownWithoutATrip) {
    using Mode = movement::HelicopterAnimationHandler::AnimationMode;
    auto* instances = client->Root().Services().GetService<park::IInstanceManager>();
    ASSERT_NE(instances, nullptr);
    world::GameEntityPtr building;
    for (const world::GameEntityPtr& entity :
         instances->Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        // Null entities are skipped. If several buildings carried the module, the last one would
        // be used.
        if (entity != nullptr && entity->HasModule<features::TransportBuildingModule>()) {
            building = entity;
        }
    }
    ASSERT_NE(building, nullptr) << "the park has a transport building";
    auto& transport = *building->GetModule<features::TransportBuildingModule>();
    // The helicopter belongs to the building's body, which may not be there yet when the entity
    // is, so the pointer is polled until it is set.
    ASSERT_TRUE(StepUntil([&] { return transport.Helicopter() != nullptr; }))
        << "its body carries the helicopter";
    movement::HelicopterAnimationHandler& helicopter = *transport.Helicopter();
    EXPECT_EQ(helicopter.Mode(), Mode::None);
    EXPECT_EQ(helicopter.Entity(), building.get());

    Bus().Publish(input::ShowContextMenuMessage(building, building->GetModule<input::IContextMenuProvider>(),
                                                building));
    // Read straight after Publish, so the handler has to react to the message itself and not in a
    // later frame. The engine then needs frames to reach 1.
    EXPECT_EQ(helicopter.Mode(), Mode::Starting);
    ASSERT_TRUE(StepUntil([&] { return helicopter.EngineStatus() >= 1.0f; }));

    Bus().Publish(kernel::HideContextMenuMessage(sender, std::nullopt));
    // The mode changes at once but becomes None only when the rotors have run down.
    EXPECT_EQ(helicopter.Mode(), Mode::Stopping);
    ASSERT_TRUE(StepUntil([&] { return helicopter.Mode() == Mode::None; }));
    // An exact comparison: the status must end on 0 itself, not merely close to it.
    EXPECT_EQ(helicopter.EngineStatus(), 0.0f);
}

TEST_F(TransportIntegrationTest, APurchaseTheServerRefusesEndsTheWaitWithoutAFlight) {
    // The server holds less than the client believes: the client pays, the server refuses.
    server.Rpc().WithState([](localserver::ServerState& state) {
        for (auto& [id, account] : state.documents["accounts"].items()) {
            // The client still holds the 300 it loaded and goes ahead with a price of 250, while
            // the server finds only 100.
            account["record"]["balance"]["balance_premium"] = 100;
        }
    });
    features::TransportWindow* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    // The start of the client may already have been counted here, and the wait below would then
    // end at once.
    hides = 0;
    // Taken before the purchase, so that a higher count later proves a fresh read of the player.
    const std::size_t reads = server.Rpc().Calls("user", "getUser").size();
    ASSERT_TRUE(Buy(*window));
    window->EnterJurassicEraPark();
    ASSERT_FALSE(window->JurassicEraParkBackendUnlocked()); // waiting behind the loading screen
    // A refused purchase brings no park switch to wait for, so the hidden loading screen marks the
    // end of the wait.
    ASSERT_TRUE(StepUntil([&] { return hides > 0; }));
    // The refusal took the unlock back and read the player record again.
    auto* parks = client->Root().Services().GetService<park::IAllParksManager>();
    ASSERT_NE(parks, nullptr);
    EXPECT_FALSE(parks->UserHasParkType(park::ParkType::jurassic));
    EXPECT_GT(server.Rpc().Calls("user", "getUser").size(), reads);
    EXPECT_EQ(CurrentPark(), "park_main");
    EXPECT_EQ(switched, 0);
    EXPECT_EQ(ServerRecord()["unlocked_parks"], nlohmann::json::array({"park_main"}));
    // The balance is still the 100 set above, so the refused purchase took nothing on the server.
    EXPECT_EQ(ServerRecord()["balance"]["balance_premium"], 100);
}

} // namespace
} // namespace mirelon::app
