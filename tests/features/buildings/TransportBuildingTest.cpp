/*
 * Checks a transport building's context menu, its travel window and the flight to another park,
 * including a flight that must wait for the server to answer a purchase. The fixture builds the
 * entity with its construction and transport modules and puts real park, batch and wallet services
 * behind a locator. Tests open the window by publishing a navigation message, then press its
 * buttons through direct method calls. Results come back over the bus as park switches, hidden
 * loading screens, camera focuses and popups, which the fixture collects. Server answers are sent
 * by hand, so a test decides when, and whether, a purchase is settled.
 */
#include "content/resources/SwitchToOwnParkMessage.h"
#include "features/buildings/BuildingViews.h"
#include "features/buildings/transport/TransportBuildingModule.h"
#include "features/buildings/transport/TransportWindow.h"
#include "features/buildings/transport/TransportWindowAction.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/values/DateUtils.h"
#include "movement/helicopter/HelicopterAnimationHandler.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/ConstructionModule.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/audio/AudioClock.h"
#include "platform/json/Reader.h"
#include "platform/loop/RoutineHost.h"
#include "platform/ui/Selectables.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/PaymentManager.h"
#include "support/RecordingRemote.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/testing/WindowRig.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using json = nlohmann::json;
using park::ParkType;

struct Unlocks : server::IUnlockManager {
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked.contains(feature);
    }
    // Returns true only when the feature was not in the set before, as the set's insert reports.
    bool UnlockFeature(server::UnlockFeature feature) override { return unlocked.insert(feature).second; }
    void LockFeature(server::UnlockFeature feature) override { unlocked.erase(feature); }
    std::set<server::UnlockFeature> unlocked;
};

// Exists only because a notification button's click handler takes the notification it belongs to;
// closing it has no effect here.
struct Popup : kernel::INotification {
    void Close() override {}
};

// A refused purchase reads the player record again.
struct Players : mirelon::testing::FakeUserManager {
    server::UserService& GetUserService() override { return service; }
    mirelon::testing::RecordingRemote remote;
    server::UserService service{remote, nullptr};
};

// The flag is only ever raised. Hiding is observed through the bus message counter in the fixture,
// so this object still reports itself visible after such a message.
struct LoadingScreen : kernel::ILoadingScreen {
    bool IsVisible() const override { return shown; }
    void ParkSwitchLoadingScreen() override { shown = true; }
    void SessionReloadLoadingScreen() override {}
    bool shown = false;
};

// Each template costs 250 Premium and asks for level 20, which the level cases below rely on.
// Going through the JSON reader fills the record the same way as loaded data; the unlock field is
// left out entirely when no feature guards the park.
park::VOParkTemplate Template(const char* id, ParkType type, const char* unlock = nullptr) {
    json record{{"_id", id},
                {"type", static_cast<int>(type)},
                {"price", 250},
                {"currency", "Premium"},
                {"level", 20}};
    if (unlock != nullptr) {
        record["Unlock"] = unlock;
    }
    park::VOParkTemplate templ;
    platform::json::Read(record, templ);
    return templ;
}

// The travel window on the navigator, the park the player is in, the player's parks and wallet,
// and a transport building (optionally under construction) with its module.
struct TransportBuildingTest : ::testing::Test, ui::testing::NavigatorRig {
    // Services are provided first and the building is made last, because the transport module
    // receives its services from the locator while it is being constructed.
    TransportBuildingTest() {
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        RegisterBuildingViews(graph.Components());
        navigator->AddWindowPrefab("Prefabs/UI/Windows/TransportWindow");
        LoadingScreenHidden();
        locator.Provide<park::IAllParksManager>(&allParks);
        locator.Provide<server::IUnlockManager>(&unlocks);
        locator.Provide<park::ParkService>(&parkService);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<kernel::ILoadingScreen>(&loading);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IBalanceProvider>(&wallet);
        batches.Initialize();
        wallet.Initialize();
        // The refusal test buys twice within one fixture, 2 × 250 at the template price, so the
        // balance is filled well beyond a single purchase.
        wallet.OnUserDataReceived(server::Balance(0, 1000, 0, 0, 0, 0));
        // Only the triassic template names a feature, so owning that park is not enough to be
        // offered a trip there.
        allParks.SetParkTemplates({Template("park_main", ParkType::main),
                                   Template("park_jurassic", ParkType::jurassic),
                                   Template("park_triassic", ParkType::triassic, "parktriassic")});
        allParks.UnlockPark("park_main");
        InPark("park_main");
        // Level 25 is above the templates' 20, so tests that do not set a level themselves are not
        // held up by it.
        users.User()->CurrentLevel(25);
        tokens.push_back(
            bus.Subscribe<content::SwitchToOwnParkMessage>([this](const content::SwitchToOwnParkMessage& m) {
                switches.push_back(m.ParkTemplateId().value_or(""));
            }));
        tokens.push_back(bus.Subscribe<kernel::HideLoadingScreenMessage>(
            [this](const kernel::HideLoadingScreenMessage&) { ++hides; }));
        tokens.push_back(bus.Subscribe<world::FocusTransformMessage>(
            [this](const world::FocusTransformMessage&) { ++focuses; }));
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m); }));

        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        spatial->Init(10.0f, 20.0f, world::CellSet(0, 0, 3, 3));
        templ.Id = "building_transport";
        templ.ConstructionTimeSeconds = 120;
        // The modules below are built on this fixture record, and a test later changes its
        // completion time in place to put the same building under construction.
        record.BuildingId = "building_transport";
        record.InstanceId = kernel::MongoId("b00000000000000000000007");
        auto data = std::make_shared<park::BuildingDataProvider>(templ, record, &clock,
                                                                 park::BuildingDataProvider::Services{});
        entity->AddModule(data);
        entity->AddModule(std::make_shared<park::ConstructionModule>(
            record, templ, nullptr, "Building", &clock,
            park::ConstructionModule::Services{&bus, nullptr, nullptr, nullptr}));
        auto made = std::make_shared<TransportBuildingModule>(*data, TransportServices::From(locator));
        // A plain pointer for the tests to call; the entity holds the owning one.
        module = made.get();
        entity->AddModule(made);
    }

    // Changes only which park the player stands in. Ownership is kept separately in allParks, so a
    // test must unlock the park itself if it needs both.
    void InPark(const char* templateId) {
        auto park = std::make_shared<park::VOPark>();
        park->TemplateId(kernel::MongoId(templateId));
        parkService.VoParkHolder().SetCurrentVoPark(park);
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const auto& button : module->GetContextMenuButtonConfigs()) {
            // Folds the enabled state into the text, so one comparison of string lists covers the
            // buttons, their order and whether they can be pressed.
            labels.push_back(button.Label + (button.Enabled ? "" : " (disabled)"));
        }
        return labels;
    }
    // Opens the window with an empty helicopter reference. Without a target it stays open for its
    // buttons to be used; with one, it starts the trip as it is shown. The result is null when no
    // window of this type is there, so callers assert on it first.
    TransportWindow* OpenWindow(std::optional<ParkType> target) {
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::NonModal;
        options.TypedWindowAction = std::make_shared<TransportWindowAction>(
            platform::SceneRef<movement::HelicopterAnimationHandler>(), target);
        bus.Publish(
            kernel::Navigate(sender, "TransportWindow", kernel::NavigateAction::Show, std::move(options)));
        return dynamic_cast<TransportWindow*>(Window("TransportWindow"));
    }
    bool Open(const TransportWindow* window) const { return window->Owner().ActiveInHierarchy(); }
    void AnswerPurchase(bool success) {
        // A failed ASSERT here leaves only this helper, not the calling test, which goes on with
        // its own checks.
        ASSERT_FALSE(service.sent.empty());
        service.ReplyJson({{"batch",
                            {{{"action", "buyPark"},
                              {"success", success},
                              {"created_object_id", ""},
                              {"data", {{"Result", 0}}}}}},
                           {"batch_id", service.sent.back().batchId},
                           {"exception", nullptr}});
    }
    // Yes on the purchase's confirmation popup.
    void Confirm() {
        ASSERT_FALSE(popups.empty());
        auto data = std::dynamic_pointer_cast<kernel::StandardNotificationData>(popups.back().Data());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Title, "popup_buy_park_title");
        ASSERT_FALSE(data->Config.NotificationButtons.empty());
        Popup popup;
        // The first button is the accepting one. Its handler is run directly, without a popup on
        // screen.
        data->Config.NotificationButtons[0].OnClick(popup);
    }

    Unlocks unlocks;
    park::AllParksManager allParks{bus, nullptr};
    mirelon::testing::RecordingRemote remote;
    park::ParkService parkService{remote};
    Players users;
    LoadingScreen loading;
    testing::FakeBatchService service;
    // The manager keeps a pointer to the fake service, so the service is declared first and
    // outlives it.
    server::BatchManager batches{bus, &service};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    // Time stands still at 1,900,000,000 seconds, so a completion time set by a test stays in the
    // future or the past for the whole test.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'900'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
    park::VOBuildingTemplate templ;
    park::VOBuilding record;
    world::GameEntityPtr entity = world::GameEntity::Create();
    TransportBuildingModule* module = nullptr;
    std::vector<std::string> switches;
    std::vector<kernel::ShowPopupMessage> popups;
    int hides = 0;
    int focuses = 0;
    // Built for every test but provided to the locator only by the one that needs a wait to run on
    // after the window has closed.
    platform::RoutineHost routines{loop};
};

TEST_F(TransportBuildingTest, TravelButtonsSkipTheCurrentParkAndFeatureLockedParksAndWaitForTheBuilding) {
    struct Case {
        const char* name;
        std::vector<const char*> unlockedParks;
        const char* current;
        bool triassicFeature;
        bool underConstruction;
        std::vector<std::string> labels;
    };
    // The expected list has one travel button per park that is owned, is not the current one and
    // has its feature open, followed by the window button. With main and jurassic owned, standing
    // in main offers jurassic and standing in jurassic offers main.
    const std::vector<Case> cases = {
        {"only the current park", {"park_main"}, "park_main", false, false, {"transport_window"}},
        {"another park",
         {"park_main", "park_jurassic"},
         "park_main",
         false,
         false,
         {"building_transport_context_menu_switch_park_jurassic", "transport_window"}},
        {"from the other park",
         {"park_main", "park_jurassic"},
         "park_jurassic",
         false,
         false,
         {"building_transport_context_menu_switch_park_main", "transport_window"}},
        {"a park behind a locked feature",
         {"park_main", "park_triassic"},
         "park_main",
         false,
         false,
         {"transport_window"}},
        {"its feature unlocked",
         {"park_main", "park_triassic"},
         "park_main",
         true,
         false,
         {"building_transport_context_menu_switch_park_triassic", "transport_window"}},
        {"under construction",
         {"park_main", "park_jurassic"},
         "park_main",
         false,
         true,
         {"building_transport_context_menu_switch_park_jurassic (disabled)", "transport_window (disabled)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so ownership from the previous case is taken back first.
        // The main park is left alone because every case owns it.
        allParks.RelockPark("park_jurassic");
        allParks.RelockPark("park_triassic");
        for (const char* id : c.unlockedParks) {
            allParks.UnlockPark(id);
        }
        unlocks.unlocked.clear();
        if (c.triassicFeature) {
            unlocks.unlocked.insert(server::UnlockFeature::parktriassic);
        }
        InPark(c.current);
        // The completion time is in milliseconds: 1,900,000,100,000 ms is 100 seconds after the
        // fixed clock, so the building still counts as unfinished. No value means it is complete.
        record.Completion = c.underConstruction
                                ? std::optional(kernel::EpochTime::FromMilliSeconds(1'900'000'100'000.0))
                                : std::nullopt;
        EXPECT_EQ(Labels(), c.labels);
    }
    // The last case left the building under construction, so this also shows that the move button
    // is offered in that state.
    const auto base = module->GetContextMenuBaseButtonConfigs();
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0].Type, ui::ContextMenuBaseButtonConfig::BaseButtonType::Move);
    EXPECT_EQ(base[0].ToolTipText, "tt_context_menu_move_text");
}

TEST_F(TransportBuildingTest, TheWindowOffersThePurchaseByLevelOrTheEntryOnceOwned) {
    struct Case {
        const char* name;
        bool owned;
        std::int32_t level;
        bool enter, buy, buyPressable, lock;
    };
    // The required level is inclusive: 19 is locked, 20 can buy. Owning the park overrides it, as
    // the level 5 case shows with an entry button and no lock.
    for (const Case& c : {Case{"not owned, below the level", false, 19, false, true, false, true},
                          Case{"not owned, at the level", false, 20, false, true, true, false},
                          Case{"owned", true, 5, true, false, false, false}}) {
        SCOPED_TRACE(c.name);
        if (c.owned) {
            allParks.UnlockPark("park_jurassic");
        } else {
            allParks.RelockPark("park_jurassic");
        }
        users.User()->CurrentLevel(c.level);
        TransportWindow* window = OpenWindow(std::nullopt);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->_jurassicParkEnterButton->Owner().ActiveSelf(), c.enter);
        EXPECT_EQ(window->_jurassicParkDescription->Owner().ActiveSelf(), c.enter);
        EXPECT_EQ(window->_jurassicParkPriceButton->Owner().ActiveSelf(), c.buy);
        EXPECT_EQ(window->_jurassicParkLock->ActiveSelf(), c.lock);
        // Price and level are checked only where the purchase is offered; an owned park hides the
        // price button, so its state no longer matters.
        if (c.buy) {
            EXPECT_EQ(window->_jurassicParkPriceButton->Interactable(), c.buyPressable);
            EXPECT_EQ(window->_jurassicParkLevel->Text(), "20");
        }
        // Closes without animation and lets a little time pass, so the next case opens the window
        // afresh and reads its own level and ownership.
        window->Close(ui::BaseWindow::CloseType::NeverAnimate, false);
        Advance(0.1f);
    }
}

TEST_F(TransportBuildingTest, AFlightSwitchesParkUnlessItsTargetIsTheCurrentOrAnUnownedPark) {
    allParks.UnlockPark("park_jurassic");
    struct Case {
        const char* name;
        const char* current;
        ParkType target;
        std::vector<std::string> switches;
    };
    // Ownership stays the same throughout: main comes from the fixture, jurassic from the line
    // above, and triassic is never unlocked, which makes it the unowned target.
    for (const Case& c : {Case{"to the other park", "park_main", ParkType::jurassic, {"park_jurassic"}},
                          Case{"home", "park_jurassic", ParkType::main, {"park_main"}},
                          Case{"to the current park", "park_main", ParkType::main, {}},
                          Case{"to an unowned park", "park_main", ParkType::triassic, {}}}) {
        SCOPED_TRACE(c.name);
        switches.clear();
        InPark(c.current);
        TransportWindow* window = OpenWindow(c.target);
        ASSERT_NE(window, nullptr);
        // Checked before any time passes: with no helicopter to wait for, the switch is sent while
        // the window is being opened. The window must also close in the two cases that send no
        // switch.
        EXPECT_EQ(switches, c.switches);
        EXPECT_FALSE(Open(window));
        Advance(0.1f);
    }
}

// A helicopter whose engine is not running (a popup stopped it, or it never started) never calls
// back: the trip goes at once instead of leaving the window waiting behind its overlay.
TEST_F(TransportBuildingTest, AFlightWithoutARunningEngineSwitchesAtOnce) {
    allParks.UnlockPark("park_jurassic");
    InPark("park_main");
    // The helicopter's engine timing depends on this clock, which moves only when a test moves it.
    platform::ManualAudioClock audio;
    movement::HelicopterServices services;
    services.bus = &bus;
    services.audioClock = &audio;
    auto& helicopter = graph.CreateObject("Pad").AddComponent<movement::HelicopterAnimationHandler>(
        services, movement::HelicopterParts{});
    loop.Step(0.1f);
    // Guards the premise of the test: if the helicopter were already animating, the switch below
    // would prove nothing about an idle engine.
    ASSERT_EQ(helicopter.Mode(), movement::HelicopterAnimationHandler::AnimationMode::None);

    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::NonModal;
    // Unlike the helper's empty reference, this one points at a real helicopter, so the window has
    // to notice that its engine is idle rather than that it is absent.
    options.TypedWindowAction =
        std::make_shared<TransportWindowAction>(platform::RefTo(helicopter), ParkType::jurassic);
    bus.Publish(
        kernel::Navigate(sender, "TransportWindow", kernel::NavigateAction::Show, std::move(options)));
    Advance(0.1f);
    EXPECT_EQ(switches, std::vector<std::string>{"park_jurassic"});
}

TEST_F(TransportBuildingTest, ASecondHelicopterCallbackClosesTheWindowAndNeverFliesTwice) {
    // The switch is expected after the window has closed, so the wait for the answer needs a host
    // that runs on the fixture's loop and not on the window.
    locator.Provide<platform::RoutineHost>(&routines);
    TransportWindow* window = OpenWindow(std::nullopt);
    ASSERT_NE(window, nullptr);
    window->BuyJurassicEraPark();
    Confirm();
    window->EnterJurassicEraPark(); // no helicopter: the flight ends at once, the wait begins
    ASSERT_TRUE(Open(window));
    window->SwitchPark(); // the helicopter's reset calls back once more
    EXPECT_FALSE(Open(window));
    // Closing the window must not start the trip early, since the purchase is still unanswered at
    // this point.
    EXPECT_TRUE(switches.empty());
    AnswerPurchase(true);
    Advance(0.1f);
    EXPECT_EQ(switches, std::vector<std::string>{"park_jurassic"});
    // A further callback after the trip has gone must change nothing; the list still holds the
    // single switch from the wait.
    window->SwitchPark();
    Advance(0.1f);
    EXPECT_EQ(switches, std::vector<std::string>{"park_jurassic"});
}

TEST_F(TransportBuildingTest, AFlightAfterAPurchaseWaitsBehindTheLoadingScreenForTheServersAnswer) {
    TransportWindow* window = OpenWindow(std::nullopt);
    ASSERT_NE(window, nullptr);
    window->BuyJurassicEraPark();
    Confirm();
    // Unlocked locally at once: the window shows the entry.
    EXPECT_TRUE(allParks.UserHasParkType(ParkType::jurassic));
    // Two states are kept apart: the player's own list already has the park, while the window
    // still knows that the server has not confirmed it. The flight below depends on the second.
    EXPECT_FALSE(window->JurassicEraParkBackendUnlocked());
    EXPECT_TRUE(window->_jurassicParkEnterButton->Owner().ActiveSelf());
    ASSERT_EQ(service.sent.size(), 1u);

    window->EnterJurassicEraPark();
    EXPECT_TRUE(loading.shown);
    // A second goes by with no answer, and the trip must still be held back behind the loading
    // screen.
    Advance(1.0f);
    EXPECT_TRUE(switches.empty());
    AnswerPurchase(true);
    Advance(0.1f);
    EXPECT_EQ(switches, std::vector<std::string>{"park_jurassic"});
    EXPECT_FALSE(Open(window));
    // After a successful purchase no hide message is sent, so the loading screen stays up into the
    // park switch. The refused and unanswered cases below expect exactly one.
    EXPECT_EQ(hides, 0);
}

TEST_F(TransportBuildingTest, ARefusedOrUnansweredPurchaseEndsTheWaitWithoutAFlight) {
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "refused" : "no answer");
        // Both rounds run in one fixture, so ownership, recorded switches and the hide counter go
        // back to their starting values before each purchase.
        allParks.RelockPark("park_jurassic");
        switches.clear();
        hides = 0;
        TransportWindow* window = OpenWindow(std::nullopt);
        ASSERT_NE(window, nullptr);
        window->BuyJurassicEraPark();
        Confirm();
        window->EnterJurassicEraPark();
        if (answered) {
            AnswerPurchase(false);
            Advance(0.1f);
        } else {
            // Goes one second past the window's own limit, so the test follows the constant if its
            // value changes.
            Advance(TransportWindow::AnswerTimeoutSeconds + 1.0f);
        }
        EXPECT_TRUE(switches.empty());
        EXPECT_EQ(hides, 1);
        EXPECT_FALSE(Open(window));
        // The outcomes differ on ownership: a refusal takes the locally unlocked park away again,
        // while silence leaves it in place because nothing has denied the purchase.
        EXPECT_EQ(allParks.UserHasParkType(ParkType::jurassic), !answered);
    }
}

TEST_F(TransportBuildingTest, TheCameraLooksAtThePadOnArrivalInAnOwnParkUntilTheBuildingIsDisposed) {
    // The last argument tells an own park from a foreign one, so of these two messages only the
    // first moves the camera.
    bus.Publish(park::ParkSwitchedMessage(sender, nullptr, nullptr, true));
    bus.Publish(park::ParkSwitchedMessage(sender, nullptr, nullptr, false));
    EXPECT_EQ(focuses, 1);
    entity->Dispose();
    // The same message that counted before must now go unheard, which shows that disposing the
    // entity ends the module's subscription.
    bus.Publish(park::ParkSwitchedMessage(sender, nullptr, nullptr, true));
    EXPECT_EQ(focuses, 1);
}

} // namespace
} // namespace mirelon::features
