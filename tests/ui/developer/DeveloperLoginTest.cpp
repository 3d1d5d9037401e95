/*
 * Runs the developer login component in a scene built from a JSON template, and separately checks
 * drop-down parsing and the rows of the login history. The fixture registers services, component
 * classes and the game scene first; Start then instantiates the template and steps one frame, in
 * which the component hands over to the game. The later tests call the component's handlers
 * directly and read back its panels, inputs, static LoggedIn flag, the store and the log. History
 * rows are assembled by hand in Row and need no developer scene.
 */
#include "ui/developer/DeveloperLogin.h"

#include "kernel/services/MessageBus.h"
#include "platform/device/AppLifecycle.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"
#include "ui/UiViews.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

// The developer scene: its panel (the first child) with the drop-downs and both login panels.
constexpr const char* DeveloperScene = R"({"components": [{"class": "DeveloperLogin", "fields": {
    "_serverDD": {"object": "Panel/Server", "class": "Dropdown"},
    "_loginDD": {"object": "Panel/Login", "class": "Dropdown"},
    "_usernameLogin": "Panel/Username", "_deviceIdLogin": "Panel/DeviceId",
    "_usernameInput": {"object": "Panel/Username/Input", "class": "InputField"},
    "_deviceIdInput": {"object": "Panel/DeviceId/Input", "class": "InputField"}}}],
  "children": [{"name": "Panel", "children": [
    {"name": "Server", "components": [{"class": "Dropdown"}]},
    {"name": "Login", "components": [{"class": "Dropdown"}]},
    {"name": "Username", "children": [{"name": "Input", "components": [{"class": "InputField"}]}]},
    {"name": "DeviceId", "active": false, "children": [{"name": "Input", "components": [{"class": "InputField"}]}]}]}]})";

class DeveloperLoginTest : public ::testing::Test {
protected:
    // Component classes must be registered before a template naming them is instantiated, and the
    // game scene must be known before the component asks to load it.
    DeveloperLoginTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<platform::IKeyValueStore>(&store);
        locator.Provide<platform::AppLifecycle>(&lifecycle);
        platform::RegisterUiComponents(screen.graph.Components());
        RegisterUiViews(screen.graph.Components());
        screen.graph.RegisterScene(DeveloperLogin::GameScene);
        screen.graph.AddTemplate("DeveloperScene", DeveloperScene);
        // LoggedIn is static and would otherwise carry its value over from an earlier test in the
        // same process.
        DeveloperLogin::LoggedIn = false;
    }

    // The component does its work in the first frame, so the returned object has already handed
    // over and hidden its panel. The scene graph owns it.
    DeveloperLogin& Start() {
        auto* login = screen.graph.Instantiate("DeveloperScene")->GetComponent<DeveloperLogin>();
        screen.loop.Step(0.02f);
        return *login;
    }
    // Puts the wanted option at index 1 behind a filler, so code that reads the first option
    // instead of the selected one fails.
    static void Select(platform::Dropdown& dropdown, const std::string& option) {
        dropdown.ClearOptions();
        dropdown.AddOptions({"first", option});
        dropdown.SetValue(1);
    }

    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::UiFixture screen;
    kernel::MessageBus bus;
    platform::MemoryKeyValueStore store;
    platform::AppLifecycle lifecycle;
};

TEST_F(DeveloperLoginTest, TheSceneHandsOverToTheGameSceneInItsStartStep) {
    // Capturing starts before Start, because the line is logged during the first frame.
    mirelon::testing::LogCapture log;
    DeveloperLogin& login = Start();
    EXPECT_TRUE(DeveloperLogin::LoggedIn);
    EXPECT_TRUE(log.Contains("[BUILD_DEBUG] this is NOT build debug or webgl"));
    EXPECT_FALSE(login.Owner().Children().front()->ActiveSelf()) << "the developer panel stays hidden";
    // The scene load is checked after one more frame, not straight after the request.
    screen.loop.Step(0.02f);
    EXPECT_TRUE(screen.graph.IsSceneLoaded("default"));
}

TEST_F(DeveloperLoginTest, ClearingTheSettingsDeletesEveryStoredValueAndHandsOverAgain) {
    // A string and an integer are stored so that both kinds of value are seen to go.
    store.SetString("LoginData", "{}");
    store.SetInt("placement_zoom_strength", 2);
    DeveloperLogin& login = Start();
    // Start has already hidden the panel and set LoggedIn; both are turned back so the checks
    // below prove what the click does.
    login.Owner().Children().front()->SetActive(true);
    DeveloperLogin::LoggedIn = false;

    login.OnClickClearSettings();
    EXPECT_FALSE(store.Has("LoginData"));
    EXPECT_FALSE(store.Has("placement_zoom_strength"));
    EXPECT_FALSE(login.Owner().Children().front()->ActiveSelf());
    EXPECT_TRUE(DeveloperLogin::LoggedIn);

    login.OnClickQuit();
    // Quitting is recorded as a request on the lifecycle object, which the test can read without
    // the process ending.
    EXPECT_TRUE(lifecycle.QuitRequested());
}

TEST_F(DeveloperLoginTest, DropdownOptionsParseWithTheirHyphensDropped) {
    struct Case {
        const char* option;
        ServerTypes server;
    };
    // Hyphens go wherever they stand: "-Live-Server-" becomes "LiveServer", which names the enum
    // value.
    const Case cases[] = {{"Dev1Server", ServerTypes::Dev1Server},
                          {"Dev-2-Server", ServerTypes::Dev2Server},
                          {"-Live-Server-", ServerTypes::LiveServer}};
    platform::Dropdown& dropdown = screen.graph.CreateObject("DD").AddComponent<platform::Dropdown>();
    for (const Case& c : cases) {
        Select(dropdown, c.option);
        EXPECT_EQ(ParseDropdownOption<ServerTypes>(dropdown), c.server) << c.option;
    }
    // The match is exact and case-sensitive: "dev1server" is refused although "Dev1Server" parses.
    for (const char* wrong : {"Dev3Server", "dev1server", ""}) {
        Select(dropdown, wrong);
        EXPECT_THROW(ParseDropdownOption<ServerTypes>(dropdown), std::invalid_argument) << wrong;
    }
}

TEST_F(DeveloperLoginTest, ChangingTheLoginTypeSwapsThePanelsAndEmptiesTheInputs) {
    DeveloperLogin& login = Start();
    auto* panel = login.Owner().Children().front();
    login._usernameInput->SetText("rex");
    // Both inputs get text because the change of login type empties both, not just the one being
    // hidden.
    login._deviceIdInput->SetText("device-1");

    Select(*login._loginDD, "Device-Id-Login");
    login.OnChangeLogin();
    EXPECT_EQ(login.LoginType(), LoginTypes::DeviceIdLogin);
    // The template starts with the user name panel active and the device panel inactive, so both
    // states must have changed.
    EXPECT_FALSE(login._usernameLogin->ActiveSelf());
    EXPECT_TRUE(login._deviceIdLogin->ActiveSelf());
    EXPECT_EQ(login._usernameInput->Text(), "");
    EXPECT_EQ(login._deviceIdInput->Text(), "");

    // A server option that names no server is an error line; the server stays.
    mirelon::testing::LogCapture log;
    // A valid choice first moves the server to Dev2Server; without it, the check that "Staging"
    // changes nothing would have no known value to compare with.
    Select(*login._serverDD, "Dev-2-Server");
    login.OnChangeServer();
    Select(*login._serverDD, "Staging");
    login.OnChangeServer();
    // The parser throws for "Staging", but the handler does not let that out: it logs a line with
    // the option's text and leaves ServerType alone.
    EXPECT_EQ(login.ServerType(), ServerTypes::Dev2Server);
    EXPECT_TRUE(log.Contains("Staging")) << log.Text();
    EXPECT_FALSE(panel->ActiveSelf());
}

// A history row with its two pictures and two labels wired by hand, as a template would do it. The
// graph owns the objects; view only points at one of them.
struct Row {
    explicit Row(platform::SceneGraph& graph) {
        platform::SceneObject& object = graph.CreateObject("Row");
        view = &object.AddComponent<LoginHistoryViewModel>();
        view->_userImage = &graph.CreateObject("User", &object).AddComponent<platform::Image>();
        view->_deviceImage = &graph.CreateObject("Device", &object).AddComponent<platform::Image>();
        view->_nameText = &graph.CreateObject("Name", &object).AddComponent<platform::TextLabel>();
        view->_serverText = &graph.CreateObject("Server", &object).AddComponent<platform::TextLabel>();
    }
    // "user rex Dev1" or "device d-1 Live".
    std::string Shown() const {
        const bool user = view->_userImage->Owner().ActiveSelf();
        const bool device = view->_deviceImage->Owner().ActiveSelf();
        // Exactly one active picture gives "user" or "device"; any other combination reads "both"
        // and so fails the comparisons.
        return std::string(user && !device   ? "user"
                           : !user && device ? "device"
                                             : "both") +
               " " + view->_nameText->Text() + " " + view->_serverText->Text();
    }
    LoginHistoryViewModel* view = nullptr;
};

TEST_F(DeveloperLoginTest, HistoryRowsShowTheLoginAndSwitchOnlyDevelopmentServers) {
    struct Case {
        server::LoginData data;
        std::string shown;
        std::string afterChange;
        bool dev2After;
    };
    // The third value is the develop flag and the fourth the dev2 flag: false gives Live, true
    // with false Dev1, true with true Dev2. The first case has a device id and a name, and the
    // name wins.
    const Case cases[] = {
        {{"d-1", "rex", false, false}, "user rex Live", "user rex Live", false},
        {{"d-1", "", true, false}, "device d-1 Dev1", "device d-1 Dev2", true},
        {{"d-1", "rex", true, true}, "user rex Dev2", "user rex Dev1", false},
    };
    for (const Case& c : cases) {
        Row row(screen.graph);
        row.view->LoginData(c.data);
        EXPECT_EQ(row.Shown(), c.shown);
        // The click flips the dev2 flag for development logins and leaves a live login as it is.
        row.view->OnClickChangeServer();
        EXPECT_EQ(row.Shown(), c.afterChange);
        EXPECT_EQ(row.view->LoginData().Dev2Login(), c.dev2After);
        EXPECT_EQ(row.view->LoginData().DevelopLogin(), c.data.DevelopLogin());
    }

    // A row with neither name nor device keeps what it showed.
    Row row(screen.graph);
    row.view->LoginData({"", "rex", false, false});
    // The server label still follows the new login: its develop flag turns Live into Dev1, while
    // the picture and "user rex" stay from the first one.
    row.view->LoginData({"", "", true, false});
    EXPECT_EQ(row.Shown(), "user rex Dev1");
}

} // namespace
} // namespace mirelon::ui
