/*
 * Runs the portal service through its two chains: a stored pair that logs in at startup, and a
 * link or registration started from a popup. In both, the portal first answers with tokens over
 * HTTP, and these tokens then go to the game server, as a "login" call for a stored pair and as a
 * "validate" call for a link. Tests play the user by invoking callbacks captured from the popups,
 * and have to answer the portal before the server. The outcome is read from the protected store,
 * the popups and the counters for device logins and reloads.
 */
#include "platform/device/ProtectedStore.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserService.h"
#include "services/portal/MirelonBackendPortalService.h"
#include "services/portal/MirelonPortalService.h"
#include "store/payment/PaymentFakes.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

using namespace mirelon::services::portal;
namespace platform = mirelon::platform;
namespace server = mirelon::server;
namespace kernel = mirelon::kernel;
using nlohmann::json;

namespace {

// The shown string names the popup on screen and is empty after Close. The captured data stays
// behind after closing, so a test should check the shown popup before it relies on the data.
class RecordingPopups final : public IPortalPopups {
public:
    void ShowBase(PortalBasePopupData data) override {
        base = std::move(data);
        shown = "base";
    }
    void ShowLogin(PortalLoginPopupData data) override {
        login = std::move(data);
        shown = "login";
    }
    void ShowRegister(PortalRegisterPopupData data) override {
        registration = std::move(data);
        shown = "register";
    }
    void Close() override { shown.clear(); }

    std::string shown;
    std::optional<PortalBasePopupData> base;
    std::optional<PortalLoginPopupData> login;
    std::optional<PortalRegisterPopupData> registration;
};

// Tells an accepted login, which stores the device identity and passes the answer on, from a
// refused pair, which must leave the list of answers empty.
class RecordingUsers final : public mirelon::testing::FakeUserManager {
public:
    void SetNewLoginData(const std::string& deviceId, const std::string& name) override {
        storedLogin = deviceId + "/" + name;
    }
    void ValidateLogin_OnComplete(const server::LoginActionResponse& response) override {
        answers.push_back(response.Auth());
    }
    std::string storedLogin;
    std::vector<int> answers;
};

// The service has to stay the last member: its initialiser calls Make, which uses the members
// above it, and it must be destroyed before them.
struct PortalRig : ::testing::Test {
    mirelon::testing::RecordingRemote remote;
    server::ClientDescription client;
    server::UserService users{remote, &client};
    MirelonBackendPortalService backend{remote, users};
    RecordingUsers userManager;
    mirelon::store::testing::AnsweredHttp http;
    platform::MemoryProtectedStore secrets;
    RecordingPopups popups;
    int deviceLogins = 0;
    int reloads = 0;
    std::unique_ptr<MirelonPortalService> service = Make();

    std::unique_ptr<MirelonPortalService> Make() {
        // Only three texts are given. A text without an entry shows up as its own key, which is
        // why some tests expect names such as PortalConnectButtonText.
        PortalEnvironment env{&http,
                              &secrets,
                              &popups,
                              nullptr,
                              PortalTexts({{"PortalLoginInfoDescription", "$user$ at level $level$"},
                                           {"PortalLoginGenericErrorDescription", "error $error$"},
                                           {"PortalViewConnectedDescription", "linked as $name$"}}),
                              "en"};
        PortalSettings settings;
        // The two endpoints differ in address and key, so a recorded request shows which one was
        // used; the tests here expect the live one.
        settings.Live = {"https://portal.example/api/mobile/deprecated", "live-key"};
        settings.Dev = {"https://portal-test.example/api/mobile/deprecated", "dev-key"};
        PortalGameHooks hooks{[] {
                                  return std::pair<std::string, std::string>{"DEVICE", "Ranger"};
                              },
                              [this] { ++deviceLogins; }, [this] { ++reloads; }};
        auto made = std::make_unique<MirelonPortalService>(
            std::move(env), std::move(settings), kernel::Later<MirelonBackendPortalService>(backend),
            kernel::Later<server::IUserManager>(userManager), std::move(hooks));
        made->OnRegister();
        return made;
    }
    // Writes to the store directly, past the service, so the key and the field names must match
    // what the service reads.
    void StorePair(const std::string& name, const std::string& password) {
        secrets.Set("PortalLoginDataNew", json{{"Name", name}, {"Password", password}}.dump());
    }
    void AnswerTokens() { http.Answer(R"({"token":"tok","token_secret":"sec","language":"de"})"); }
    // Goes only as far as the portal's tokens. The "validate" call is then open, and the test
    // decides how the server answers it.
    void Link(const std::string& name = "fan") {
        service->OpenLoginPopup(true);
        popups.login->OnClickLogin(name, "secret1");
        AnswerTokens();
    }
};

TEST_F(PortalRig, AStoredPairLogsInThroughThePortalAndTheGameServer) {
    StorePair("fan", "secret1");
    ASSERT_TRUE(service->PortalLoginPossible());
    service->LoginWithStoredData();
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, "https://portal.example/api/mobile/deprecated");
    EXPECT_EQ(http.sent[0].body, "action=login&username=fan&password=secret1&key=live-key");
    AnswerTokens();
    ASSERT_EQ(remote.Params("login").size(), 1u);
    const json params = remote.Params("login")[0];
    EXPECT_EQ(params[0], "tok");
    EXPECT_EQ(params[1], "sec");
    // The language sits somewhere inside the third parameter; searching its text leaves the exact
    // layout open.
    EXPECT_EQ(params[2].dump().find("\"de\"") != std::string::npos, true) << params[2].dump();
    // The server's acceptance stores the device id and name supplied by the game hook and hands
    // the Auth value to the user manager.
    remote.Reply("login", json{{"Auth", 1}, {"support_id", "s"}});
    EXPECT_EQ(userManager.storedLogin, "DEVICE/Ranger");
    EXPECT_EQ(userManager.answers, std::vector<int>{1});
    EXPECT_EQ(deviceLogins, 0);
}

TEST_F(PortalRig, RefusedStoredPairsAreForgottenAndTheDeviceLoginRuns) {
    struct Case {
        const char* what;
        // A function per case, because the pair is refused at different stages: by the portal
        // itself, or by the game server after the portal has given tokens.
        std::function<void(PortalRig&)> refuse;
    };
    const Case cases[] = {
        {"portal refuses the credentials",
         [](PortalRig& r) { r.http.Answer(R"({"code":102,"error":"wrong"})"); }},
        {"game server knows no account for the pair",
         [](PortalRig& r) {
             r.AnswerTokens();
             r.remote.Reply("login", json{{"Auth", -3}});
         }},
    };
    // Both cases use the same service, so a refusal must also leave it ready for another login.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deviceLogins = 0;
        StorePair("fan", "secret1");
        service->LoginWithStoredData();
        c.refuse(*this);
        EXPECT_EQ(deviceLogins, 1);
        EXPECT_FALSE(secrets.Has("PortalLoginDataNew"));
        EXPECT_FALSE(service->PortalLoginPossible());
        EXPECT_TRUE(userManager.answers.empty()) << "a refused pair must not reset the device identity";
    }
}

TEST_F(PortalRig, AFailedStartupLoginOffersARetryOrTheDeviceLogin) {
    StorePair("fan", "secret1");
    service->LoginWithStoredData();
    // Unlike a refusal, a lost connection says nothing about the credentials, so the pair is kept
    // and the player is asked.
    http.FailConnection();
    ASSERT_EQ(popups.shown, "base");
    EXPECT_TRUE(secrets.Has("PortalLoginDataNew")) << "a network failure keeps the pair";
    popups.base->OnClick(); // retry
    EXPECT_EQ(http.sent.size(), 2u);
    AnswerTokens();
    // This time the portal answers and the game server call fails, which leads to the same popup.
    // Closing it falls back to the device login.
    remote.Fail("login", "down");
    ASSERT_EQ(popups.shown, "base");
    popups.base->OnClose(); // give up
    EXPECT_EQ(deviceLogins, 1);
}

// The key exists in the store, so its presence alone does not make a portal login possible; an
// empty name counts as no pair.
TEST_F(PortalRig, StoredKeyWithAnEmptyNameMeansNoCredentials) {
    StorePair("", "");
    EXPECT_FALSE(service->PortalLoginPossible());
}

TEST_F(PortalRig, ValidateResultSwitch) {
    struct Case {
        json answer;
        bool pending; // a pair is pending when the answer arrives
        bool stored;
        std::string description;
        bool closeButton;
    };
    // A 200 stores the pair only while one is pending; otherwise it is reported as "error 200". A
    // 409 names the other account and stores nothing until the player confirms, so only these rows
    // have a close button. Without a userLevel the level is left blank.
    const Case cases[] = {
        {{{"Result", 200}}, true, true, "PortalConnectionSuccessfullDescription", false},
        {{{"Result", 200}}, false, false, "error 200", false},
        {{{"Result", 401}}, true, false, "PortalLoginCredentialsInvalidDescription", false},
        {{{"Result", 409}, {"userName", "Other"}, {"userLevel", 12}}, true, false, "Other at level 12", true},
        {{{"Result", 409}, {"userName", "Other"}}, true, false, "Other at level ", true},
        {{{"Result", 410}}, true, false, "PortalLoginAlreadyLinkedDescription", false},
        {{{"Result", 500}}, true, false, "error 500", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.dump() + (c.pending ? " pending" : " none pending"));
        // Earlier rows can leave a pair in the store, which would falsify the check for a stored
        // one.
        secrets.DeleteAll();
        Link();
        if (!c.pending) {
            // A portal failure clears the pending pair before the answer comes.
            service->OpenLoginPopup(true);
            // The "validate" call from Link is still open while this second login fails at the
            // portal, so its answer arrives with no pair to store.
            popups.login->OnClickLogin("fan", "secret1");
            http.Answer(R"({"code":15})");
        }
        remote.Reply("validate", c.answer);
        EXPECT_EQ(secrets.Has("PortalLoginDataNew"), c.stored);
        ASSERT_EQ(popups.shown, "base");
        EXPECT_EQ(popups.base->Description, c.description);
        EXPECT_EQ(static_cast<bool>(popups.base->OnClose), c.closeButton);
        // The pair stays pending after a 409 because the confirmation still needs it, and it also
        // remains after a successful link. The other results drop it.
        EXPECT_EQ(service->PendingPair().has_value(), c.answer["Result"] == 409 || c.stored);
        // For a 409 this click also confirms, which stores the pair, so the stored state has to be
        // checked before it.
        popups.base->OnClick();
        EXPECT_EQ(popups.shown, "");
    }
}

TEST_F(PortalRig, ConfirmingA409StoresThePairAndReloadsIntoTheOtherAccount) {
    Link("otherfan");
    remote.Reply("validate", json{{"Result", 409}, {"userName", "Other"}, {"userLevel", 3}});
    // The answer alone changes nothing; the reload waits for the player's click.
    EXPECT_EQ(reloads, 0);
    popups.base->OnClick();
    EXPECT_EQ(reloads, 1);
    ASSERT_TRUE(service->LoadStoredPair().has_value());
    EXPECT_EQ(service->LoadStoredPair()->Name, "otherfan");
    EXPECT_TRUE(service->PortalLoginPossible());
}

TEST_F(PortalRig, RegistrationEndsInTheValidateCall) {
    service->OpenLoginPopup(true);
    popups.login->OnClickRegister();
    ASSERT_EQ(popups.shown, "register");
    popups.registration->OnClickRegister("newfan", "secret1", "new@fan.example");
    // The form closes as soon as the request is sent, before the portal has answered.
    EXPECT_EQ(popups.shown, "");
    EXPECT_EQ(http.sent.back().body,
              "action=register&username=newfan&password=secret1&email=new%40fan.example&key=live-key");
    AnswerTokens();
    // Tokens from a registration go the same way as those from a link: to "validate", as a pair of
    // token and secret.
    EXPECT_EQ(remote.Params("validate").at(0), json::array({"tok", "sec"}));
}

TEST_F(PortalRig, APortalErrorShowsItsCodeAsTitle) {
    // Leaves a "validate" call unanswered, and the error of the next portal login must show all
    // the same.
    Link();
    service->OpenLoginPopup(true);
    popups.login->OnClickLogin("fan", "bad");
    http.Answer(R"({"code":245,"error":"blocked"})");
    ASSERT_EQ(popups.shown, "base");
    EXPECT_EQ(popups.base->Title, "LoginBlockedAccount");
    EXPECT_EQ(popups.base->Description, "blocked");
}

// Keeps the latest data, including its click callback, so a test can press the view's button.
class RecordingView final : public IPortalView {
public:
    void SetViewData(const PortalViewData& d) override { data = d; }
    PortalViewData data;
};

TEST_F(PortalRig, PortalViewTellsStoredNameElseNotConnected) {
    RecordingView view;
    service->PortalViewRefresh(view);
    EXPECT_EQ(view.data.Description, "PortalViewNotConnectedDescription");
    EXPECT_EQ(view.data.ButtonText, "PortalConnectButtonText");
    // A successful link refreshes the view it filled.
    Link("fan");
    // The test does not ask for a refresh here: the service updates the view it was given earlier,
    // so that view has to be alive when the answer arrives.
    remote.Reply("validate", json{{"Result", 200}});
    EXPECT_EQ(view.data.Description, "linked as fan");
    EXPECT_EQ(view.data.ButtonText, "PortalChangeButtonText");
    view.data.OnClick();
    EXPECT_EQ(popups.shown, "login");
}

TEST_F(PortalRig, SecretsNeverReachTheLog) {
    // Capturing starts before the login, so the log covers both the portal exchange and the game
    // server call.
    mirelon::testing::LogCapture log;
    StorePair("fan", "very-secret-pw");
    service->LoginWithStoredData();
    http.Answer(R"({"token":"tok-123","token_secret":"sec-456"})");
    remote.Reply("login", json{{"Auth", 1}});
    // Covers the stored password as well as the token and the secret received from the portal.
    for (const char* secret : {"very-secret-pw", "sec-456", "tok-123"}) {
        EXPECT_FALSE(log.Contains(secret)) << secret << " in\n" << log.Text();
    }
}

} // namespace
