/*
 * Runs the scene root's start-up against fakes and checks the order of its messages, logins,
 * popups and reloads. Wake creates the Bootstrap component, which reads the configuration and
 * builds the services, and then subscribes the fixture's recorders to the bus. Frames steps the
 * loop, because the first login and any work put off to the end of a frame happen only there. A
 * full start is therefore Wake, a few frames, Accept on the fake user manager to publish the login
 * message, and more frames for the initialisation phases.
 */
#include "kernel/startup/Bootstrap.h"

#include "../doubles/SceneDoubles.h"
#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/LoginMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/seams/IUrlOpener.h"
#include "kernel/seams/IUserLogin.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdatable.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/startup/FrameDriver.h"
#include "kernel/startup/IConfig.h"
#include "kernel/startup/IConfigurable.h"
#include "kernel/startup/KernelServices.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/startup/ServiceConfig.h"
#include "platform/device/AppLifecycle.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace mirelon::kernel {
namespace {

// What a test records across the whole start-up: the order of the interesting events.
struct Journal {
    std::vector<std::string> events;
    void Add(std::string e) { events.push_back(std::move(e)); }
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
};

// The user manager as the scene root sees it; a login succeeds when the test says so.
class FakeUserManager : public IUserLogin {
public:
    using Inject = kernel::Inject<IMessageBus>;
    explicit FakeUserManager(IMessageBus* bus) : _bus(bus) {}
    // Only records the id. No login message follows until a test calls Accept, so the tests can
    // look at the state between the request and its success.
    void Login(const std::string& id) override { logins.push_back(id); }
    bool CheckForNews() override { return news; }
    std::string GetSupportLink() const override { return "https://support.example.org/"; }
    std::string SupportId() const override { return "S-9"; }
    void Accept() { _bus->Publish(UserLoggedInMessage(_sender)); }

    std::vector<std::string> logins;
    bool news = false;

private:
    IMessageBus* _bus;
    MessageSender _sender{this};
};

// A game service with every role: configured, ticked and initialised.
class ProbeService : public InitializableService, public IUpdatable, public IConfigurable {
public:
    using Inject = kernel::Inject<IMessageBus>;
    // Built before the scene root subscribes, so it sees the start-up messages in publication order.
    explicit ProbeService(IMessageBus& bus) : InitializableService(bus) {
        _core = bus.Subscribe<MirelonCoreInitializedMessage>([this](const auto&) { seen.push_back("core"); });
        _all =
            bus.Subscribe<AllCoresInitializedMessage>([this](const auto&) { seen.push_back("all cores"); });
    }
    // TimedUpdate runs only because the service registers itself here. The flag lets a test see
    // that the updater was handed over during waking, before any frame has run.
    void SetUpdater(IUpdater* updater) override {
        updater->AddUpdatable(this);
        hasUpdater = true;
    }
    bool TimedUpdate(float, bool) override {
        ++ticks;
        return true;
    }
    void Configure(const IConfig& config) override { endpoint = config.GetValue("remote/endpoint"); }
    InitPriority Priority() const override { return InitPriority::PreInit2; }

    bool hasUpdater = false;
    int ticks = 0;
    int initializations = 0;
    std::string endpoint;
    std::vector<std::string> seen;

protected:
    // Reports completion at once, so the phase never waits for this service. The counter tells a
    // second initialisation from a flag that merely stayed set.
    void InitializeSelf() override {
        ++initializations;
        IsInitializedSelf(true);
    }
    // Clearing the flag is what lets a full reload initialise the same object again.
    void DeInitializeSelf() override { IsInitializedSelf(false); }

private:
    MessageSubscriptionToken _core;
    MessageSubscriptionToken _all;
};

struct RecordingUrls : IUrlOpener {
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// Counts the calls, so a test can tell a button that closes its popup from one that leaves it
// open.
struct ClosablePopup : INotification {
    void Close() override { ++closes; }
    int closes = 0;
};

// Holds the fakes and the records of one test. Whatever start-up should find, such as stored
// entries or extra catalog registrations, has to be put in place before Wake; bus is null until
// then.
class BootstrapTest : public ::testing::Test {
protected:
    BootstrapTest() {
        // The locator's state is static and outlives a fixture, so it is cleared both before and
        // after each test.
        ServiceLocator::ResetForTests();
        AddKernelServices(catalog);
        catalog.AddSingleton<IUserLogin, FakeUserManager>("IUserManager");
        catalog.AddSingleton<ProbeService>("UserService");
    }
    ~BootstrapTest() override {
        // The graph owns the scene root and goes first, while the loop, store, host and other
        // members the root was given still exist. Left to member destruction, it would go only
        // after the locator reset and the removal of the folder.
        graph.reset();
        ServiceLocator::ResetForTests();
        std::filesystem::remove_all(folder);
    }

    // Creates the scene root and returns it awake, with its services already resolvable. The
    // environment is complete before AddComponent, so the device must be passed in here; changing
    // it afterwards has no effect on the root.
    Bootstrap& Wake(platform::DeviceInfo device = Device()) {
        // Both JSON texts set remote/endpoint but only the second sets cdn/baseurl. One start can
        // thus show that the first text wins where both have a value and that the second fills the
        // gaps.
        BootstrapEnvironment env{
            loop,
            *graph,
            lifecycle,
            store,
            data,
            device,
            catalog,
            host,
            urls,
            R"({"remote": {"endpoint": "https://live.example.org/"}})",
            R"({"remote": {"endpoint": "https://dev/"}, "cdn": {"baseurl": "https://cdn.example.org"}})",
            overrideText};
        Bootstrap& root = graph->CreateObject("Bootstrap").AddComponent<Bootstrap>(std::move(env));
        bus = root.Services().GetService<IMessageBus>();
        // These subscriptions come after the scene root's own. When the root publishes a message
        // while handling another, the journal gets the inner message first and the outer one
        // afterwards. Messages published during waking itself are not recorded.
        tokens.push_back(
            bus->Subscribe<UserLoggedInMessage>([this](const auto&) { journal.Add("logged in"); }));
        tokens.push_back(
            bus->Subscribe<MirelonCoreInitializedMessage>([this](const auto&) { journal.Add("core"); }));
        tokens.push_back(
            bus->Subscribe<AllCoresInitializedMessage>([this](const auto&) { journal.Add("all cores"); }));
        tokens.push_back(
            bus->Subscribe<DeInitializeApplicationMessage>([this](const auto&) { journal.Add("deinit"); }));
        tokens.push_back(
            bus->Subscribe<ShowPopupMessage>([this](const ShowPopupMessage& m) { popups.push_back(m); }));
        tokens.push_back(
            bus->Subscribe<Navigate>([this](const Navigate& m) { journal.Add("navigate " + m.WindowType); }));
        return root;
    }
    // 4096 MB is well above the 2048 MB at which the low-memory notice stops, so that notice does
    // not disturb the popup counts of other tests.
    static platform::DeviceInfo Device() {
        platform::DeviceInfo device;
        device.systemMemoryMb = 4096;
        return device;
    }
    // The cast holds because the fixture registers FakeUserManager as the IUserLogin. A test that
    // registered another implementation could not use this helper.
    FakeUserManager& User(Bootstrap& root) {
        return *static_cast<FakeUserManager*>(root.Services().GetService<IUserLogin>());
    }
    // Ten frames amount to a third of a second of game time; nothing here waits for real time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.Step(1.0f / 30.0f);
        }
    }

    // The process id and the test name keep tests that run in parallel out of each other's folder.
    // This initialiser runs while the fixture is being built, when the current test is already
    // known to the framework.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("bootstrap-test-" + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    platform::FrameLoop loop;
    // Held by pointer so that the destructor can end the scene before the other members. It is
    // declared after the loop it is built on.
    std::unique_ptr<platform::SceneGraph> graph = std::make_unique<platform::SceneGraph>(loop);
    platform::AppLifecycle lifecycle;
    platform::MemoryKeyValueStore store;
    platform::DataFolder data{folder};
    ServiceCatalog catalog;
    doubles::FakeApplicationHost host;
    RecordingUrls urls;
    std::string overrideText;
    IMessageBus* bus = nullptr;
    Journal journal;
    std::vector<ShowPopupMessage> popups;
    std::vector<MessageSubscriptionToken> tokens;
};

// Follows one complete first start, stopping before the login, after it and after the phases to
// check what may have happened by then.
TEST_F(BootstrapTest, StartsUpFromWakingToAllCoresInitialized) {
    testing::LogCapture log;
    Bootstrap& root = Wake();
    auto* probe = root.Services().GetService<ProbeService>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->hasUpdater);
    EXPECT_EQ(probe->endpoint, "https://live.example.org/") << "config wins over configdev";
    EXPECT_EQ(root.CdnUrl(), "https://cdn.example.org");
    EXPECT_TRUE(root.IsLoadingsScreenActive());
    EXPECT_TRUE(lifecycle.KeepScreenAwake());
    EXPECT_TRUE(User(root).logins.empty()) << "the login waits for the language service";

    Frames(2);
    ASSERT_EQ(User(root).logins, std::vector<std::string>{""}) << "a new device logs in with no stored id";
    EXPECT_EQ(probe->initializations, 0) << "phases wait for the login";

    // Set before Accept, because the root asks for news while it handles the core message in the
    // frames that follow.
    User(root).news = true;
    User(root).Accept();
    Frames(10);
    EXPECT_EQ(probe->initializations, 1);
    EXPECT_GT(probe->ticks, 0);
    // The probe subscribed before the root, so it hears of the core first. The journal below
    // subscribed after the root and has the same two messages the other way round.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"core", "all cores"}));
    EXPECT_EQ(journal.events,
              (std::vector<std::string>{"logged in", "navigate NewsWindow", "all cores", "core"}))
        << "the scene root publishes the news and AllCoresInitializedMessage inside the core message's "
           "delivery";
    EXPECT_TRUE(root.Frames().AllInitialized());
    EXPECT_TRUE(log.Contains("Connecting to Live Server..."));
    EXPECT_TRUE(log.Contains("user logged in"));
    EXPECT_TRUE(log.Contains("GAMESTART - app starts loading for device id: new-user-no-device-id-yet"));
    EXPECT_TRUE(log.Contains("not built yet: ConfigVersionService"));
}

// The system's pause and focus changes reach the frame driver, which freezes game time and tells
// the game once the start-up is complete.
TEST_F(BootstrapTest, TheSystemsPauseAndFocusChangesPauseAndResumeTheGame) {
    Bootstrap& root = Wake();
    tokens.push_back(bus->Subscribe<GamePausedMessage>([this](const auto&) { journal.Add("paused"); }));
    tokens.push_back(bus->Subscribe<GameResumedMessage>([this](const auto&) { journal.Add("resumed"); }));
    Frames(2);
    User(root).Accept();
    Frames(10);
    ASSERT_TRUE(root.Frames().AllInitialized());
    // Drops the start-up events, so the comparison at the end covers only pausing and resuming.
    journal.events.clear();

    // No frame is stepped between these changes: the time scale and the messages must follow
    // within the call itself. Losing focus gives the same pair of messages as a system pause,
    // hence two pairs in the journal.
    lifecycle.SetPaused(true);
    EXPECT_EQ(loop.TimeScale(), 0.0f);
    lifecycle.SetPaused(false);
    EXPECT_EQ(loop.TimeScale(), 1.0f);
    lifecycle.SetFocused(false);
    lifecycle.SetFocused(true);
    EXPECT_EQ(journal.events, (std::vector<std::string>{"paused", "resumed", "paused", "resumed"}));
}

// Services that defer work to the end of the frame resolve a routine host; without one their
// steps ran at once, in the middle of the step that queued them.
TEST_F(BootstrapTest, ServicesFindARoutineHostThatDefersToTheEndOfTheFrame) {
    Bootstrap& root = Wake();
    auto* host = root.Services().GetService<platform::RoutineHost>();
    ASSERT_NE(host, nullptr);
    bool ran = false;
    // Queued between frames, the step must not run inside this call; the end of the next frame
    // runs it.
    host->WaitTillNextFrame([&ran] { ran = true; });
    EXPECT_FALSE(ran);
    Frames(1);
    EXPECT_TRUE(ran);
}

// Compares a reload that de-initialises the services with one that does not. The pointers taken
// beforehand show that neither the probe nor the user manager is built anew.
TEST_F(BootstrapTest, FullReloadKeepsTheServiceObjectsAndInitialisesThemAgain) {
    Bootstrap& root = Wake();
    Frames(2);
    User(root).news = true;
    User(root).Accept();
    Frames(10);
    auto* probe = root.Services().GetService<ProbeService>();
    auto* user = &User(root);

    // The login request and the de-initialisation happen inside this call, with no frame in
    // between. Initialisation then waits for Accept and further frames, as on the first start.
    root.ReloadGame(true);
    EXPECT_EQ(user->logins.size(), 2u);
    EXPECT_FALSE(probe->IsInitialized());
    user->Accept();
    Frames(10);
    EXPECT_EQ(root.Services().GetService<ProbeService>(), probe);
    EXPECT_EQ(&User(root), user);
    EXPECT_EQ(probe->initializations, 2);
    EXPECT_EQ(journal.Count("all cores"), 2);
    // The news flag is still true here, so the single navigation is the root's decision and not
    // the fake's.
    EXPECT_EQ(journal.Count("navigate NewsWindow"), 1) << "news only on the first start";
    EXPECT_EQ(journal.Count("deinit"), 1);

    // Without de-initialisation the phases are done already: no further AllCoresInitializedMessage.
    root.ReloadGame(false);
    user->Accept();
    Frames(5);
    EXPECT_EQ(journal.Count("all cores"), 2);
    // One login each for the first start, the full reload and the plain reload makes three.
    EXPECT_EQ(user->logins.size(), 3u);
}

// Another owner may destroy the loading screen while the root still refers to it. The root must
// notice this and leave the object alone, even when a reload would normally show it.
TEST_F(BootstrapTest, LoadingScreenDestroyedElsewhereIsNoLongerTouched) {
    Bootstrap& root = Wake();
    platform::SceneObject* screen = graph->Find("Bootstrap/LoadingScreen", true);
    ASSERT_NE(screen, nullptr);
    graph->Destroy(*screen);
    Frames(1); // destruction happens at the end of the frame
    EXPECT_FALSE(root.IsLoadingsScreenActive());
    Frames(2);
    User(root).Accept();
    root.ReloadGame(true); // shows the loading screen again
    // The reload neither fails on the missing screen nor makes a new one.
    EXPECT_FALSE(root.IsLoadingsScreenActive());
}

TEST_F(BootstrapTest, StoredDeviceIdLogsInAndTheRecordIsSavedWithoutName) {
    // Name and both flags start with values other than the expected ones, so the saved text proves
    // that each was reset while DeviceId was kept.
    store.SetString("LoginData",
                    R"({"DeviceId":"abc","Name":"masked","DevelopLogin":true,"Dev2Login":true})");
    Bootstrap& root = Wake();
    Frames(2);
    EXPECT_EQ(User(root).logins, std::vector<std::string>{"abc"});
    EXPECT_EQ(store.GetString("LoginData"),
              R"({"DeviceId":"abc","Name":"","DevelopLogin":false,"Dev2Login":false})");
}

// A record that cannot be parsed must not stop the start: the device logs in with an empty id,
// like a new one, and the log says why.
TEST_F(BootstrapTest, UnreadableLoginRecordCountsAsNone) {
    store.SetString("LoginData", "{not json");
    testing::LogCapture log;
    Bootstrap& root = Wake();
    Frames(2);
    EXPECT_EQ(User(root).logins, std::vector<std::string>{""});
    EXPECT_TRUE(log.Contains("stored login record unreadable"));
}

// The text ends inside the string, where a parser's error message can quote the input it has read
// so far. Passing such a message on would put the device id in the log, so each captured entry is
// searched for it.
TEST_F(BootstrapTest, LoginRecordCutInsideTheDeviceIdKeepsItOutOfTheLog) {
    store.SetString("LoginData", R"({"DeviceId":"dev-7f3a9c)");
    testing::LogCapture log;
    Bootstrap& root = Wake();
    Frames(2);
    EXPECT_EQ(User(root).logins, std::vector<std::string>{""});
    EXPECT_TRUE(log.Contains("stored login record unreadable"));
    for (const auto& entry : log.entries) {
        EXPECT_EQ(entry.text.find("dev-7f3a9c"), std::string::npos) << entry.text;
    }
}

// Says that a stored portal login is available and counts how often it is used.
struct StoredPortal : IPortalLogin {
    bool PortalLoginPossible() const override { return true; }
    void LoginWithStoredData() override { ++logins; }
    int logins = 0;
};

TEST_F(BootstrapTest, StoredPortalLoginReplacesTheDeviceLogin) {
    StoredPortal portal;
    // Has to be registered before Wake, since the services are built there. The portal stays owned
    // by the test; the empty pointer returned hands over nothing to keep alive.
    catalog.AddInstances([&portal](ServiceManager& services) {
        services.RegisterInstance<IPortalLogin>(std::nullopt, &portal);
        return std::shared_ptr<void>();
    });
    Bootstrap& root = Wake();
    Frames(2);
    EXPECT_EQ(portal.logins, 1);
    EXPECT_TRUE(User(root).logins.empty());
}

TEST_F(BootstrapTest, LowMemoryNoticeOnlyBelowTheRecommendedSize) {
    platform::DeviceInfo big = Device();
    // Exactly the limit, which still counts as enough memory.
    big.systemMemoryMb = 2048;
    Wake(big);
    // The default of 1 differs from the expected 0, so the check passes only if start-up really
    // wrote the 0.
    EXPECT_EQ(store.GetInt("ShowLowMemPopup", 1), 0);
    bus->Publish(LoadingScreenHiddenMessage(std::make_shared<int>(0)));
    EXPECT_TRUE(popups.empty());
}

TEST_F(BootstrapTest, LowMemoryNoticeShowsOnEveryHiddenLoadingScreenUntilClosed) {
    platform::DeviceInfo small = Device();
    // One megabyte below the limit, so the notice is due.
    small.systemMemoryMb = 2047;
    Wake(small);
    const auto sender = std::make_shared<int>(0);
    bus->Publish(LoadingScreenHiddenMessage(sender));
    bus->Publish(LoadingScreenHiddenMessage(sender));
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].Type(), "BigImageStandardNotification");
    EXPECT_FLOAT_EQ(popups[0].Delay(), 4.0f);
    auto* data = dynamic_cast<StandardNotificationData*>(popups[0].Data().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ImageName, "attention_yellow");
    // Showing the notice twice has not turned it off; only the close callback below stores the 0
    // that does.
    EXPECT_EQ(store.GetInt("ShowLowMemPopup", 1), 1);
    ClosablePopup popup;
    data->OnClose(popup);
    EXPECT_EQ(store.GetInt("ShowLowMemPopup", 1), 0);
}

TEST_F(BootstrapTest, TerminationPopupButtonsReloadAtTheEndOfTheFrame) {
    Bootstrap& root = Wake();
    // Lets the first login happen, so the counts below start from one.
    Frames(2);
    const auto sender = std::make_shared<int>(0);
    bus->Publish(TerminateGameMessage(sender, TerminateError::CriticalCommunicationTimeout));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].Type(), "ErrorNotification");
    auto* data = dynamic_cast<ErrorNotificationData*>(popups[0].Data().get());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->Config.NotificationButtons.size(), 1u);
    ClosablePopup popup;
    // Pressing the button closes the popup at once but only queues the reload, so the reload does
    // not run inside the popup's own callback.
    data->Config.NotificationButtons[0].OnClick(popup);
    EXPECT_EQ(popup.closes, 1);
    EXPECT_EQ(User(root).logins.size(), 1u) << "the reload waits for the end of the frame";
    Frames(1);
    EXPECT_EQ(User(root).logins.size(), 2u);
    EXPECT_EQ(journal.Count("deinit"), 0) << "the connection popup reloads without de-initialising";

    // Server code -1: no popup, a full reload at the end of the frame.
    bus->Publish(TerminateGameMessage(sender, TerminateError::UncaughtException, WebErrorInfo{-1, ""}));
    // Still the one popup from before, so the reload that follows came without asking the player.
    EXPECT_EQ(popups.size(), 1u);
    Frames(1);
    // The first de-initialisation in this test, which tells this full reload from the earlier one
    // by button.
    EXPECT_EQ(journal.Count("deinit"), 1);
    EXPECT_EQ(User(root).logins.size(), 3u);
}

// The button leads out of the game and does not reload, so the popup has to stay and keep the
// banned player from going on.
TEST_F(BootstrapTest, BannedAccountButtonOpensTheSupportPageAndKeepsThePopup) {
    Wake();
    bus->Publish(TerminateGameMessage(std::make_shared<int>(0), TerminateError::AccountBanned));
    auto* data = dynamic_cast<ErrorNotificationData*>(popups.at(0).Data().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DescriptionText, "This account was banned.Support ID: S-9");
    ClosablePopup popup;
    data->Config.NotificationButtons.at(0).OnClick(popup);
    EXPECT_EQ(popup.closes, 0);
    EXPECT_EQ(urls.opened, std::vector<std::string>{"https://support.example.org/"});
}

TEST_F(BootstrapTest, OfflineDeviceGetsTheConnectionPopupInsteadOfALogin) {
    platform::DeviceInfo offline = Device();
    offline.internetReachability = platform::InternetReachability::NotReachable;
    Bootstrap& root = Wake(offline);
    Frames(1);
    ASSERT_EQ(popups.size(), 1u) << "first frame: no internet";
    // Takes the count as it stands, so the check is only that the reload adds no login. Its popup
    // appears within the call, without another frame.
    const std::size_t loginsBefore = User(root).logins.size();
    root.ReloadGame(true);
    EXPECT_EQ(User(root).logins.size(), loginsBefore);
    EXPECT_EQ(popups.size(), 2u);
}

TEST_F(BootstrapTest, OpenLinkFollowsOnlyWebAddressesAndKnownActions) {
    // Captured from before waking, because the warning count below includes the start report.
    testing::LogCapture log;
    Bootstrap& root = Wake();
    root.OpenLink("https://example.org/terms");
    // Contains "http" but does not start with it, so a mere search for the text would let it
    // through.
    root.OpenLink("javascript:location='http://evil'");
    root.OpenLink("action:SHOP");
    root.OpenLink("action:payment"); // no store payment window: nothing
    EXPECT_EQ(urls.opened, std::vector<std::string>{"https://example.org/terms"});
    EXPECT_EQ(journal.Count("navigate ShopWindow"), 1);
    EXPECT_EQ(log.Count(platform::LogType::Warning), 1u + 1u) << "the start report and one invalid link";
    EXPECT_TRUE(log.Contains("Invalid link!"));
}

TEST_F(BootstrapTest, AssetHashDifferentFromTheCacheVersionBecomesTheTarget) {
    Bootstrap& root = Wake();
    // Written after waking, so the check has to read the store when it is called. With a value
    // remembered from start-up, "h1" would look new and become the target.
    store.SetString("Corvane.Mirelon.Cacheversion", "h1");
    root.CheckNewCacheHash("h1");
    EXPECT_FALSE(store.Has("Corvane.Mirelon.TargetCacheversion"));
    root.CheckNewCacheHash("h2");
    EXPECT_EQ(store.GetString("Corvane.Mirelon.TargetCacheversion"), "h2");
}

TEST_F(BootstrapTest, MissingConfigurationValueStopsWaking) {
    // Built by hand because Wake's texts are complete. Here neither text has remote/endpoint or
    // cdn/baseurl, and the exception must leave AddComponent, not surface in a later frame.
    BootstrapEnvironment env{loop, *graph,  lifecycle,           store, data, Device(), catalog, host,
                             urls, R"({})", R"({"remote": {}})", ""};
    EXPECT_THROW(graph->CreateObject("Bootstrap").AddComponent<Bootstrap>(std::move(env)),
                 std::runtime_error);
}

} // namespace
} // namespace mirelon::kernel
