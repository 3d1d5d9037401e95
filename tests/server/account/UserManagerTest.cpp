/*
 * Drives the user manager through login, startup, record arrival and rewards, with network,
 * clocks, storage and neighbouring areas replaced by fakes. The harness joins a real message bus,
 * user service and level service to a recording remote. Tests call the manager's completion
 * handlers directly or answer a recorded request by its method name, then read the results from
 * the popups, reloads, opened links and requests the harness collected. Where commands to the
 * server matter, a batch manager and a service locator are added on top.
 */
#include "server/account/UserManager.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "kernel/values/UniqueIdentifier.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/AccountFakes.h"
#include "server/account/LevelMessages.h"
#include "server/account/LoginData.h"
#include "server/account/Statistics.h"
#include "server/account/StatisticsMessages.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IBreedingManager.h"
#include "server/seams/IEmployeeManager.h"
#include "server/seams/IFriendManager.h"
#include "server/seams/ILotteryManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/seams/RewardNotificationData.h"
#include "server/transport/IAsyncCall.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using namespace mirelon;
using server::UserManager;

namespace {

// Answers the latest request of a method (the tests of retries answer the repeated one).
class FakeRemote : public mirelon::testing::RecordingRemote {
public:
    FakeRemote() : RecordingRemote(Answers::Latest) {}
};

// Members are built in the order they are declared and destroyed in reverse. Store, clock,
// identifier and random source come before the environment made from them, bus and remote before
// the services and the manager, and the subscription tokens last, so that they go first. The
// callbacks capture this, so a harness has to stay at one address.
struct Harness {
    Harness()
        : clock([this] { return deviceNow; }, [] { return kernel::TimeSpan{0}; }),
          identifier(store, {"device-1", "Model", "OS"},
                     [] { return std::chrono::local_time<std::chrono::seconds>{}; }),
          random([] { return std::optional<std::int32_t>{}; }) {
        // Both time sources read a member on each call, so a test moves time by assigning realtime
        // or deviceNow.
        env.RealtimeSinceStartup = [this] { return realtime; };
        env.ReloadGame = [this](bool force) { reloads.push_back(force); };
        env.OpenUrl = [this](const std::string& url) { opened.push_back(url); };
        env.OpenLink = [this](const std::string& url) { opened.push_back(url); };
        env.StoreUrl = "market://store";
        // Recognisable values that tests look for later, such as the token in a deletion request
        // or the support address when no link has arrived.
        env.Settings.LoginSalt = "salt";
        env.Settings.DeleteAccountToken = "configured-token";
        env.Settings.SupportLink = "https://default.invalid/support";
        userService = std::make_unique<server::UserService>(remote, nullptr);
        levelService = std::make_unique<server::LevelService>(remote);
        // Build dereferences both services, so they have to exist by now. This manager gets no
        // unlock, settings or product area; tests that need one make their own manager.
        manager = Build(nullptr, nullptr, nullptr);
        // Sorts popups by the type of their data into a list for standard ones and one for
        // rewards, the latter with their delay. Data of another type is dropped, so it does not
        // show in the counts.
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            if (auto standard = std::dynamic_pointer_cast<kernel::StandardNotificationData>(m.Data())) {
                popups.push_back(std::move(standard));
            } else if (auto reward = std::dynamic_pointer_cast<server::RewardNotificationData>(m.Data())) {
                rewardPopups.push_back({reward, m.Delay()});
            }
        });
        loginToken = bus.Subscribe<server::UserLoggedInMessage>([this](const auto&) { ++loggedIn; });
        newUserToken = bus.Subscribe<server::NewUserCreatedMessage>([this](const auto&) { ++newUsers; });
    }

    // The late areas answer from the test's locator of the moment, as the container's would.
    std::unique_ptr<UserManager> Build(server::IUnlockManager* unlocks, server::ISettingsManager* settings,
                                       server::IProductManager* products) {
        return std::make_unique<UserManager>(
            *userService, *levelService, bus, env, unlocks, settings, products,
            kernel::Later<kernel::ErrorLogger>(current), kernel::Later<server::IActionFactory>(current),
            kernel::Later<server::ILotteryManager>(current), kernel::Later<server::IBoosterManager>(current),
            kernel::Later<server::IBalanceProvider>(current), kernel::Later<server::IFriendManager>(current),
            kernel::Later<server::IBreedingManager>(current),
            kernel::Later<server::IEmployeeManager>(current));
    }

    // Gives the params of the first login request, not of the latest. Null JSON means that no
    // login was sent.
    nlohmann::json LoginParams() const {
        for (const auto& s : remote.sent) {
            if (s.body["method"] == "loginAction") {
                return s.body["params"];
            }
        }
        return nullptr;
    }

    // Lies 90 seconds ahead of the server time 1700000000 used in the answers, so an uncorrected
    // time is easy to tell from a corrected one.
    kernel::UtcTime deviceNow = kernel::DateUtils::FromUnixTime(1'700'000'090);
    double realtime = 12.7;
    mirelon::testing::CurrentLocator current;
    platform::MemoryKeyValueStore store;
    kernel::DateUtils clock;
    kernel::UniqueIdentifier identifier;
    kernel::MirelontasticRandomNumbers random;
    kernel::MessageBus bus;
    FakeRemote remote;
    server::AccountEnvironment env{store, identifier, clock, random};
    std::unique_ptr<server::UserService> userService;
    std::unique_ptr<server::LevelService> levelService;
    std::unique_ptr<UserManager> manager;
    std::vector<std::shared_ptr<kernel::StandardNotificationData>> popups;
    struct RewardPopup {
        std::shared_ptr<server::RewardNotificationData> data;
        float delay;
    };
    std::vector<RewardPopup> rewardPopups;
    std::vector<bool> reloads;
    std::vector<std::string> opened;
    int loggedIn = 0;
    int newUsers = 0;
    kernel::MessageSubscriptionToken popupToken, loginToken, newUserToken;
};

// Runs JSON through the real converter to get a login answer. The extra text is placed before the
// closing brace and therefore has to begin with a comma, as in ,"loca":{...}.
server::LoginActionResponse Answer(int auth, const std::string& extra = "") {
    return *server::StandardJsonConverter().DeserializeObject<server::LoginActionResponse>(
        R"({"Auth":)" + std::to_string(auth) + R"(,"server_time":1700000000)" + extra + "}");
}

} // namespace

// An empty id means that no identity is known yet, so the manager makes one, stores it, sends it
// and announces a new user.
TEST(UserManagerLogin, FirstStartMakesAndSendsAHashedIdentity) {
    Harness h;
    h.manager->Login("");
    EXPECT_EQ(h.newUsers, 1);
    const auto params = h.LoginParams();
    // The params are the identity followed by an object of client details; the check guards the
    // two index accesses below.
    ASSERT_EQ(params.size(), 2u);
    const std::string identity = params[0];
    EXPECT_EQ(identity.size(), 128u);
    // Sent and stored identity must be the same text, or the stored one would not name the account
    // that this login used.
    EXPECT_EQ(identity, h.store.GetString("PlayerId"));
    const auto& infos = params[1];
    std::vector<std::string> keys;
    for (auto it = infos.begin(); it != infos.end(); ++it) {
        keys.push_back(it.key());
    }
    // Pins the number of client details, so a field added or dropped is noticed even though only
    // one is checked by name.
    EXPECT_EQ(keys.size(), 6u);
    EXPECT_TRUE(infos.contains("client_store"));
}

// A given id passes through unchanged. It is not written under PlayerId either, which stays
// reserved here for an identity made on the device.
TEST(UserManagerLogin, StoredIdentitySendsAsItIsWithoutNewUser) {
    Harness h;
    h.manager->Login("server-uid-1");
    EXPECT_EQ(h.newUsers, 0);
    EXPECT_EQ(h.LoginParams()[0], "server-uid-1");
    EXPECT_FALSE(h.store.Has("PlayerId"));
}

TEST(UserManagerLogin, SuccessSetsTheClockAndAnnouncesTheLogin) {
    mirelon::testing::FakeServiceLocator locator;
    Harness h;
    // The rig works on the harness's bus, so it is created after the harness and destroyed before
    // it.
    mirelon::testing::GameLogRig gameLog(locator, h.bus);
    mirelon::testing::LogCapture log;
    // Code 1 is the accepted login; the tests below go through the codes that refuse it.
    h.manager->ValidateLogin_OnComplete(Answer(1, R"(,"loca":{"alert_button_ok":"Okay"})"));
    EXPECT_EQ(h.loggedIn, 1);
    EXPECT_EQ(h.manager->PreloadLocas().at("alert_button_ok"), "Okay");
    // Device clock 90 s ahead of the server.
    EXPECT_EQ(h.manager->ClientServerTimeDiff(), std::chrono::seconds(90));
    // The corrected clock takes the difference off the device time: 1700000090 minus 90 is the
    // server's 1700000000.
    EXPECT_EQ(kernel::DateUtils::ToUnixTime(h.clock.MirelonDateTimeUtcNow()), 1'700'000'000);
    // 12.7 s at login counts from 12 whole seconds: 0.3 s later the server time is 1.0 s on.
    h.realtime = 13.0;
    EXPECT_EQ(h.manager->CurrentServerTime() - kernel::DateUtils::FromUnixTime(1'700'000'000),
              std::chrono::seconds(1));
    EXPECT_TRUE(log.Contains("Du bist jetzt eingeloggt!"));
    EXPECT_TRUE(log.Contains("Login time: 12.7"));
}

TEST(UserManagerLogin, IdentityRejectedErasesItAndReloads) {
    // Both codes mean that the identity itself was not accepted. Keeping it would only repeat the
    // refusal, so it is erased and the game starts over without asking the player.
    for (const int code : {-1, -3}) {
        SCOPED_TRACE(code);
        Harness h;
        h.manager->Login("");
        // Puts a login record in the store beside PlayerId, so that the removal of both can be
        // seen.
        server::LoginData("old", "Name", true, true).SaveToStore(h.store);
        h.manager->ValidateLogin_OnComplete(Answer(code));
        EXPECT_FALSE(h.store.Has("PlayerId"));
        EXPECT_EQ(server::LoginData::LoadFromStore(h.store), server::LoginData());
        // One reload with force off. The button in a refusal popup passes true instead.
        EXPECT_EQ(h.reloads, std::vector<bool>{false});
        EXPECT_EQ(h.loggedIn, 0);
        EXPECT_TRUE(h.popups.empty());
    }
}

TEST(UserManagerLogin, RefusalsShowTheirPopup) {
    struct Case {
        int code;
        std::string loca;
        std::string title;
        std::string textStart;
        std::string button;
    };
    // Texts from the answer win key by key, and built-in English fills the gaps: the -7 case sends
    // just a title, so its text and button are the built-in ones. Code 7 has no meaning of its own
    // and gets the same general popup as 0.
    const std::vector<Case> cases = {
        {-8,
         R"(,"loca":{"loadingscreen_version_title":"Zu alt","loadingscreen_version_description":"Bitte aktualisieren","loadingscreen_version_button":"Los"})",
         "Zu alt", "Bitte aktualisieren", "Los"},
        {-8, "", "Update required", "This version of the game is too old", "Update"},
        {-7, R"(,"loca":{"popup_account_banned_title":"Gesperrt"})", "Gesperrt",
         "This account has been banned.\nSupport ID", "Support"},
        {0, "", "Login failed", "The server did not accept", "Restart"},
        {-6, "", "Login failed", "This account has been deleted.", "Restart"},
        {7, "", "Login failed", "The server did not accept", "Restart"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Harness h;
        h.manager->ValidateLogin_OnComplete(Answer(c.code, c.loca));
        ASSERT_EQ(h.popups.size(), 1u);
        const auto& popup = *h.popups[0];
        EXPECT_EQ(popup.Title, c.title);
        // With position 0, rfind can match only at the start, so this tests the beginning of the
        // text and leaves the rest open, such as the ID that follows "Support ID".
        EXPECT_EQ(popup.Text.rfind(c.textStart, 0), 0u) << popup.Text;
        ASSERT_EQ(popup.Config.NotificationButtons.size(), 1u);
        EXPECT_EQ(popup.Config.NotificationButtons[0].Label, c.button);
        // The popup stays up after a click, so a player who comes back from the store or the
        // support page still finds it and cannot go on with a refused login.
        EXPECT_FALSE(popup.Config.NotificationButtons[0].CloseOnClick);
        EXPECT_EQ(h.loggedIn, 0);
        EXPECT_TRUE(h.reloads.empty());
    }
}

TEST(UserManagerLogin, PopupButtonsOpenTheStoreTheSupportOrReload) {
    // The click handlers take the notification they belong to; this one gives them something to
    // receive without showing anything.
    struct Noop : kernel::INotification {
        void Close() override {}
    } popup;
    Harness h;
    // One popup for each kind of button, in the order the loop clicks them: store, support,
    // reload.
    h.manager->ValidateLogin_OnComplete(Answer(-8));
    h.manager->ValidateLogin_OnComplete(Answer(-7));
    h.manager->ValidateLogin_OnComplete(Answer(-4));
    ASSERT_EQ(h.popups.size(), 3u);
    for (const auto& p : h.popups) {
        p->Config.NotificationButtons[0].OnClick(popup);
    }
    // No links have been received in this test, so the support button falls back on the address
    // from the environment's settings.
    EXPECT_EQ(h.opened, (std::vector<std::string>{"market://store", "https://default.invalid/support"}));
    EXPECT_EQ(h.reloads, std::vector<bool>{true});
}

// Startup is a chain in which an answer triggers the next request. Tips and levels are asked for
// at once, the player record only after the levels, and links and reward templates only after the
// record.
TEST(UserManagerStartup, LevelsThenRecordThenTemplates) {
    Harness h;
    std::shared_ptr<server::User> received;
    auto token =
        h.bus.Subscribe<server::UserDataReceivedMessage>([&](const auto& m) { received = m.UserData(); });
    std::vector<server::VOLevelTemplate> announced;
    auto levelToken = h.bus.Subscribe<server::LevelConfigRecievedMessage>(
        [&](const auto& m) { announced = m.LevelConfig(); });

    h.manager->Initialize();
    EXPECT_EQ(h.remote.Methods(), (std::vector<std::string>{"getTips", "getLevels"}));
    EXPECT_EQ(h.remote.sent[1].body["params"], nlohmann::json::array({""}));
    h.remote.Reply("getLevels",
                   nlohmann::json::parse(R"([{"level":1,"needed_xp":0},{"level":4,"needed_xp":100}])"));
    EXPECT_EQ(announced.size(), 2u);
    EXPECT_EQ(h.remote.Methods().back(), "getUser");
    // Levels alone are not enough. The manager counts as initialized once the record is in, even
    // while the template requests are still open.
    EXPECT_FALSE(h.manager->IsInitialized());

    h.remote.Reply(
        "getUser",
        nlohmann::json::parse(
            R"({"user_unique_identifier":"uid-7","current_level":4,"random_seed":12345,"server_time":1700000000,"calendar":{"login_days":3,"month":11,"reward_collectible":true}})"));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->DeviceId(), "uid-7");
    EXPECT_TRUE(h.manager->IsInitialized());
    // The record feeds two shared places: its random_seed becomes the base of the common random
    // source, and its identifier is saved as the device id of the stored login record.
    EXPECT_EQ(h.random.Base(), 12345);
    EXPECT_EQ(server::LoginData::LoadFromStore(h.store).DeviceId(), "uid-7");
    EXPECT_EQ(h.remote.Methods(),
              (std::vector<std::string>{"getTips", "getLevels", "getUser", "getImportantLinks",
                                        "getLoginRewardTemplates", "getCalendarRewardTemplates"}));

    // A second record in the same run: announced again, links not asked again.
    h.remote.Reply("getUser",
                   nlohmann::json::parse(R"({"user_unique_identifier":"uid-7","current_level":4})"));
    const auto methods = h.remote.Methods();
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "getImportantLinks"), 1);
}

// Fails one request per round, each time with a fresh harness. The error is expected to reach the
// player through the game log alone, so exactly one popup appears whichever request failed.
TEST(UserManagerStartup, FailedGatingRequestsOpenTheReloadPopupOnceThroughTheGameLog) {
    for (const std::string method :
         {"getLevels", "getUser", "getLoginRewardTemplates", "getCalendarRewardTemplates", "loginAction"}) {
        SCOPED_TRACE(method);
        mirelon::testing::FakeServiceLocator locator;
        Harness h;
        mirelon::testing::GameLogRig gameLog(locator, h.bus);
        h.manager->Initialize();
        // An empty level list and an empty record are enough to move startup on to the template
        // requests. With the login added, each method of the loop has been sent by then.
        h.remote.Reply("getLevels", nlohmann::json::array());
        h.remote.Reply("getUser", nlohmann::json::object());
        h.manager->Login("uid");
        // Forgets what the set-up opened, so the later check for an empty list speaks only of the
        // failing request.
        h.popups.clear();
        // Searches from the back, so the latest request of the method is the one that gets the
        // error.
        auto it = std::find_if(h.remote.sent.rbegin(), h.remote.sent.rend(),
                               [&](const auto& s) { return s.body["method"] == method; });
        ASSERT_NE(it, h.remote.sent.rend());
        // A JSON-RPC error envelope is handed to the call itself, so the failure passes through
        // the real result handling and not straight into a handler of the manager.
        const nlohmann::json envelope = {
            {"jsonrpc", "2.0"},
            {"id", "1"},
            {"error", {{"code", 5}, {"message", "boom"}, {"data", nlohmann::json::array()}}}};
        if (method == "getLevels") {
            // The one-shot handler of the level call went with the first reply; send again.
            h.manager->DeInitialize();
            h.manager->Initialize();
            // Initialize sends the tips request before the levels request, so the last entry is
            // the new getLevels.
            it = h.remote.sent.rbegin();
        }
        // Capturing starts only now, so the count of one error line below covers just this
        // failure.
        mirelon::testing::LogCapture log;
        it->call->HandleResult(it->message, envelope.dump());
        ASSERT_EQ(gameLog.errorPopups.size(), 1u);
        ASSERT_NE(gameLog.Popup(0), nullptr);
        EXPECT_EQ(gameLog.Popup(0)->Config.NotificationButtons.at(0).Label, "Reload");
        EXPECT_TRUE(h.popups.empty()) << "no second popup of the user manager's own";
        EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
        EXPECT_TRUE(log.Contains("boom\n"));
    }
}

TEST(UserManagerRecord, LinksLevelsAndCalendar) {
    Harness h;
    // The links come as a bare list and have to be recognised by their text. The first contains
    // both "support" and "terms"; it has to become the support link and leave the terms link to
    // the third entry.
    h.manager->GetImportantLinks_OnComplete({"https://a/support-terms", "https://a/imprint",
                                             "https://a/terms", "https://a/privacy", "https://a/other"});
    EXPECT_EQ(h.manager->SupportLink(), "https://a/support-terms");
    EXPECT_EQ(h.manager->TermsLink(), "https://a/terms");
    EXPECT_EQ(h.manager->ImprintLink(), "https://a/imprint");
    EXPECT_EQ(h.manager->PrivacyLink(), "https://a/privacy");

    h.manager->GetLevels_OnComplete(
        *server::StandardJsonConverter().DeserializeObject<std::vector<server::VOLevelTemplate>>(
            R"([{"level":9,"needed_xp":900},{"level":10,"needed_xp":1000}])"));
    // The table is looked up by level number and not by position: level 10 is the second entry. A
    // level that it does not hold, such as 11, gives 0.
    EXPECT_EQ(h.manager->GetAchievedXPForLevel(10), 1000);
    EXPECT_EQ(h.manager->GetAchievedXPForLevel(11), 0);
    h.manager->GetUser_OnComplete(*server::StandardJsonConverter().DeserializeObject<server::User>(
        R"({"current_level":9,"tutorial_finished":true,"calendar":{"login_days":3,"month":4,"reward_collectible":true}})"));
    // Drops whatever the arrival of the record opened, so the counts below belong to ReachedLevel.
    h.popups.clear();
    // The second argument decides whether a missed level is shown to the player: with false the
    // call just answers, with true it also opens a popup. Level 9 is reached, so it opens none
    // even with true.
    EXPECT_FALSE(h.manager->ReachedLevel(10, false));
    EXPECT_TRUE(h.popups.empty());
    EXPECT_FALSE(h.manager->ReachedLevel(10, true));
    EXPECT_EQ(h.popups.size(), 1u);
    EXPECT_TRUE(h.manager->ReachedLevel(9, true));
    EXPECT_EQ(h.popups.size(), 1u);

    // The record names month 4, which is the second template here, so the current calendar has to
    // be chosen by id.
    h.manager->GetCalendarRewards_OnComplete(
        *server::StandardJsonConverter().DeserializeObject<std::vector<server::VOCalendarMonth>>(
            R"([{"_id":3},{"_id":4,"rewards":[{"amount":1,"type":"GrantBalanceAction","info":"amber"}]}])"));
    ASSERT_TRUE(h.manager->CurrentCalendar().has_value());
    EXPECT_EQ(h.manager->CurrentCalendar()->Id(), 4);
}

TEST(UserManagerRecord, LoginRewardIdsThatAreNotNumbersAreSkipped) {
    Harness h;
    h.manager->GetLoginRewardsOnComplete(
        *server::StandardJsonConverter().DeserializeObject<server::GetLoginRewardTemplatesResponse>(
            R"({"templates":[{"_id":3},{"_id":7}]})"));
    h.manager->GetUser_OnComplete(*server::StandardJsonConverter().DeserializeObject<server::User>(
        R"({"login_reward":{"ids":["7","x3","5","3"]}})"));
    mirelon::testing::LogCapture log;
    // Traced through the ids: "7" finds its template, "x3" is no number and is logged, "5" is a
    // number without a template, "3" finds its template. The result follows the order of the
    // record, 7 before 3, not that of the templates.
    const auto due = h.manager->DueLoginRewards();
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0]->Id(), 7);
    EXPECT_EQ(due[1]->Id(), 3);
    EXPECT_TRUE(log.Contains("x3"));
}

TEST(UserManagerRecord, DeletionSendsTheConfiguredToken) {
    Harness h;
    // The token comes from the environment's settings and goes out as the single parameter.
    h.manager->DeleteOwnAccount();
    ASSERT_EQ(h.remote.Methods().back(), "deleteOwnAccount");
    EXPECT_EQ(h.remote.sent.back().body["params"], nlohmann::json::array({"configured-token"}));
}

TEST(Statistics, CountersFollowTheRecordAndAnnounceEveryChange) {
    Harness h;
    // The counters get the service and the bus but not the manager, so they have to cope with the
    // time before a record exists and pick it up when it arrives.
    server::Statistics stats(*h.userService, h.bus);
    std::vector<std::tuple<std::string, float, float>> changes;
    auto token = h.bus.Subscribe<server::StatisticChangedMessage>(
        [&](const auto& m) { changes.emplace_back(m.Stat(), m.NewValue(), m.OldValue()); });

    // Before any record: an empty table.
    EXPECT_EQ(stats.GetStatValue("xp_pins_collected"), 0.0f);
    EXPECT_TRUE(stats.Stats().empty());

    h.manager->GetUser_OnComplete(*server::StandardJsonConverter().DeserializeObject<server::User>(
        R"({"statistics":{"animals_bred":2}})"));
    EXPECT_TRUE(changes.empty()) << "arrived values are not announced";
    EXPECT_EQ(stats.GetStatValue("animals_bred"), 2.0f);

    // An unknown counter starts from 0, so the increment is announced as 1 after 0. Resetting an
    // unknown counter neither creates nor announces it. Setting 2 over 2 changes nothing in the
    // table but is still announced.
    stats.IncrementStat("xp_pins_collected", 1);
    stats.ResetStat("never_counted");
    stats.SetStat("animals_bred", 2);
    EXPECT_FALSE(stats.Stats().contains("never_counted"));
    EXPECT_EQ(h.manager->UserRecord()->Statistics().at("xp_pins_collected"), 1.0f)
        << "the record's own table";

    stats.Initialize();
    // The reply sets the counter to 12 and is announced like a local change; the old value is 0
    // because the record had no such entry.
    stats.GetStatisticFieldFromServer("cashback_premium_count");
    h.remote.Reply("getStatisticField", 12);
    EXPECT_EQ(changes,
              (std::vector<std::tuple<std::string, float, float>>{
                  {"xp_pins_collected", 1, 0}, {"animals_bred", 2, 2}, {"cashback_premium_count", 12, 0}}));
}

namespace {

// The services the player service reaches through the locator: the batch, the task area's actions
// and the news sources.
struct Neighbours {
    // Takes the manager's address at this moment, so a test that swaps the manager has to do it
    // before creating this object.
    explicit Neighbours(Harness& h) : batches(h.bus, &batchService) {
        locator.Provide<kernel::IMessageBus>(&h.bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IUserManager>(h.manager.get());
        locator.Provide<server::IActionFactory>(&actions);
        batches.Initialize();
    }
    // Lets two seconds pass for the batch manager and gives the payloads of the latest batch, or
    // null JSON when none was ever sent. If this update sends nothing, an earlier batch is what
    // comes back.
    nlohmann::json Flush() {
        batches.TimedUpdate(2.0f, false);
        return batchService.sent.empty() ? nlohmann::json() : batchService.sent.back().payloads;
    }
    // Declared before the batch service and the batch manager it points to, so it is destroyed
    // after them. The batch service in turn precedes the batch manager, which holds its address.
    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::FakeBatchService batchService;
    server::BatchManager batches;
    mirelon::testing::FakeActionFactory actions;
};

server::User Record(const std::string& json) {
    return *server::StandardJsonConverter().DeserializeObject<server::User>(json);
}

} // namespace

TEST(UserManagerLoginRewards, DueRewardsAreShownAndGrantedOnceWhenThePopupCloses) {
    // Two templates with three rewards in all; ids 3 and 7 together yield coins, egg and tree in
    // that order.
    const std::string templates = R"({"templates":[
        {"_id":3,"rewards":[{"type":"GrantBalanceAction","id":"coins"},{"type":"AddProductAction","id":"egg"}]},
        {"_id":7,"rewards":[{"type":"AddProductAction","id":"tree"}]}]})";
    // Ids 3 and 7 show three actions and send one parameter object for each, an empty one for the
    // coins. Id 5 has no template, yet its popup still appears, with no actions, so that closing
    // it can clear the id. An empty id list opens nothing.
    const struct {
        const char* ids;
        std::vector<std::string> shown; // nullopt-like: "-" means no popup
        bool popup;
        nlohmann::json params;
    } cases[] = {
        {R"(["3","7"])",
         {"coins", "egg", "tree"},
         true,
         nlohmann::json::parse(R"([{}, {"user_product_id":"stack-egg"}, {"user_product_id":"stack-tree"}])")},
        {R"(["5"])", {}, true, nlohmann::json::array()},
        {R"([])", {}, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids);
        Harness h;
        Neighbours n(h);
        h.manager->GetUser_OnComplete(Record(std::string(R"({"login_reward":{"ids":)") + c.ids + "}}"));
        // The record supplies the due ids and the templates their rewards, so both have to be in
        // before the popup can be filled.
        h.manager->GetLoginRewardsOnComplete(
            *server::StandardJsonConverter().DeserializeObject<server::GetLoginRewardTemplatesResponse>(
                templates));
        EXPECT_EQ(h.manager->LoginRewards().size(), 2u);
        if (!c.popup) {
            EXPECT_TRUE(h.rewardPopups.empty());
            EXPECT_TRUE(n.Flush().is_null());
            continue;
        }
        ASSERT_EQ(h.rewardPopups.size(), 1u);
        const auto& popup = *h.rewardPopups[0].data;
        EXPECT_EQ(h.rewardPopups[0].delay, 1.0f);
        EXPECT_EQ(popup.Title, "login_reward_title");
        std::vector<std::string> shown;
        // The actions were made by the fake factory that Neighbours put into the locator, which is
        // why the static cast holds.
        for (const auto& a : popup.Actions) {
            shown.push_back(std::static_pointer_cast<mirelon::testing::FakeAction>(a)->what);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(n.batchService.sent.empty()) << "nothing is granted before the popup closes";

        popup.OnClose();
        ASSERT_EQ(n.batchService.sent.size(), 1u) << "fetchLoginReward goes at once";
        EXPECT_EQ(
            n.batchService.sent[0].payloads,
            nlohmann::json::array({{{"command_name", "fetchLoginReward"}, {"action_params", c.params}}}));
        // The first close empties the ids in the record, so a second close finds nothing due and
        // sends no further command.
        EXPECT_TRUE(h.manager->User()->LoginReward()->Ids().empty());
        popup.OnClose(); // a second popup of the same record grants nothing more
        EXPECT_EQ(n.batchService.sent.size(), 1u);
    }
}

TEST(UserManagerLoginRewards, APopupClosedAfterTheManagerIsGoneGrantsNothing) {
    Harness h;
    Neighbours n(h);
    h.manager->GetUser_OnComplete(Record(R"({"login_reward":{"ids":["3"]}})"));
    h.manager->GetLoginRewardsOnComplete(
        *server::StandardJsonConverter().DeserializeObject<server::GetLoginRewardTemplatesResponse>(
            R"({"templates":[{"_id":3,"rewards":[]}]})"));
    ASSERT_EQ(h.rewardPopups.size(), 1u);
    // Popup data is shared and can outlive the manager. Its close callback must notice that the
    // manager is gone and not reach into it.
    const auto data = h.rewardPopups[0].data;
    h.manager.reset();
    data->OnClose();
    EXPECT_TRUE(n.batchService.sent.empty());
}

TEST(UserManagerServices, RecordFeedsSettingsAndWarehouseAndResumesReportTheServerTime) {
    // Keeps the very pointer it is given, so the test can compare object identity and not just
    // values.
    struct FakeSettings : server::ISettingsManager {
        std::shared_ptr<server::Settings> Settings() const override { return value; }
        void Settings(std::shared_ptr<server::Settings> v) override { value = std::move(v); }
        void SaveSettings(std::shared_ptr<server::Settings>) override {}
        std::shared_ptr<server::Settings> value;
    } settings;
    mirelon::testing::FakeProductManager products;
    Harness h;
    // Assigning the new manager directly would build it while the old one still lives, and the
    // teardown of the old one would then come last.
    h.manager.reset(); // its clock provider goes first
    h.manager = h.Build(nullptr, &settings, &products);
    // Created after the swap, so the locator gets the address of the new manager.
    Neighbours n(h);

    h.manager->GetUser_OnComplete(
        Record(R"({"settings":{"low_memory_active":true},"warehouse":[{"_id":"w1"}]})"));
    // The manager holds the player record's own object.
    ASSERT_NE(settings.value, nullptr);
    EXPECT_EQ(settings.value, h.manager->User()->Settings());
    EXPECT_TRUE(settings.value->LowMemoryActive());
    // The default of -1 tells a key that was never written apart from a stored 0;
    // low_memory_active true is stored as 1.
    EXPECT_EQ(h.store.GetInt(UserManager::LowGraphicsKey, -1), 1);
    ASSERT_EQ(products.refreshed.size(), 1u);
    // The warehouse part of the record is passed on as the JSON it arrived as.
    EXPECT_EQ(products.refreshed[0], nlohmann::json::parse(R"([{"_id":"w1"}])"));
    EXPECT_EQ(products.newListLoads, 1);

    // The stored flag is written once per device.
    h.manager->GetUser_OnComplete(Record(R"({"settings":{"low_memory_active":false}})"));
    EXPECT_EQ(h.store.GetInt(UserManager::LowGraphicsKey, -1), 1);
    // Unlike the stored flag, the product list is loaded again for each record, even for this one
    // without a warehouse key.
    EXPECT_EQ(products.newListLoads, 2);

    const kernel::MessageSender hud(&settings);
    // Settings published on the bus have to become the record's own object; the check compares
    // pointers, so a copy would fail it.
    auto changed = std::make_shared<server::Settings>();
    h.bus.Publish(server::SettingsChangedMessage(hud, changed));
    EXPECT_EQ(h.manager->User()->Settings(), changed);

    // The device clock is 90 s ahead of the server: resumes report server time.
    h.manager->ValidateLogin_OnComplete(Answer(1));
    h.bus.Publish(kernel::GameResumedMessage(hud));
    h.deviceNow += std::chrono::seconds(5);
    h.bus.Publish(kernel::GameResumedMessage(hud));
    // Both resumes wait in one batch. The device read 1700000090 and then 1700000095, which less
    // 90 gives the two client times expected here.
    const nlohmann::json payloads = n.Flush();
    EXPECT_EQ(payloads,
              nlohmann::json::parse(R"([{"command_name":"updateLoginReward","client_time":1700000000},
                                                   {"command_name":"updateLoginReward","client_time":1700000005}])"));
}

TEST(UserManagerServices, NewsWaitWhenAnyAreaHasSomething) {
    struct Lottery : server::ILotteryManager {
        bool HasChestBuilding() const override { return building; }
        // The default of 100 seconds means that no chest is due until a case sets it to 0.
        std::int64_t GetRemainingSecondsToNextChest() const override { return seconds; }
        bool building = false;
        std::int64_t seconds = 100;
    };
    struct Boosters : server::IBoosterManager {
        std::size_t AvailableFriendBoosterCount() const override { return count; }
        std::optional<kernel::MongoId> AddBooster(const std::string&) override { return std::nullopt; }
        std::vector<server::BoosterState> GetCurrentUserBooster() const override { return {}; }
        std::size_t count = 0;
    };
    struct Friends : server::IFriendManager {
        std::size_t ReceivedGiftCount() const override { return count; }
        std::size_t count = 0;
    };
    struct Breeding : server::IBreedingManager {
        std::size_t DoneSlotCount() const override { return count; }
        std::size_t count = 0;
    };
    // Reports XP for one combination alone, zookeepers asked as a team, so the case passes only if
    // the check asks for exactly that.
    struct Employees : server::IEmployeeManager {
        std::int32_t GetXpByEmployeeType(server::EmployeeType type, bool team, bool reset) override {
            // Checking for news may only look. A call with reset set would use up the XP that the
            // player has yet to collect.
            EXPECT_FALSE(reset);
            return type == server::EmployeeType::Zookeeper && team ? zookeeperTeamXp : 0;
        }
        std::int32_t GetEmployeeCount() const override { return 0; }
        std::int32_t zookeeperTeamXp = 0;
    };
    struct Case {
        const char* name;
        std::function<void(Lottery&, Boosters&, Friends&, Breeding&, Employees&, server::Balance&)> set;
        bool news;
    };
    // Each case starts from quiet fakes and changes one area, so a positive result points to that
    // area. Friend points count from ten: 9 gives no news, 10 does. A due chest needs its building
    // as well, so 0 seconds alone gives none.
    const Case cases[] = {
        {"nothing",
         [](auto&, auto&, auto&, auto&, auto&, auto& b) {
             b.UpdateBalance(server::Currency::Friend_point, 9);
         },
         false},
        {"ten friend points",
         [](auto&, auto&, auto&, auto&, auto&, auto& b) {
             b.UpdateBalance(server::Currency::Friend_point, 10);
         },
         true},
        {"a friend booster", [](auto&, Boosters& x, auto&, auto&, auto&, auto&) { x.count = 1; }, true},
        {"chest due",
         [](Lottery& l, auto&, auto&, auto&, auto&, auto&) {
             l.building = true;
             l.seconds = 0;
         },
         true},
        {"chest due without building", [](Lottery& l, auto&, auto&, auto&, auto&, auto&) { l.seconds = 0; },
         false},
        {"a gift", [](auto&, auto&, Friends& f, auto&, auto&, auto&) { f.count = 1; }, true},
        {"a finished breeding", [](auto&, auto&, auto&, Breeding& x, auto&, auto&) { x.count = 1; }, true},
        {"team XP of zookeepers",
         [](auto&, auto&, auto&, auto&, Employees& e, auto&) { e.zookeeperTeamXp = 3; }, true},
    };
    for (const auto& c : cases) {
        Harness h;
        Neighbours n(h);
        Lottery lottery;
        Boosters boosters;
        Friends friends;
        Breeding breeding;
        Employees employees;
        server::Balance balance;
        c.set(lottery, boosters, friends, breeding, employees, balance);
        // The wallet is the real payment manager. It takes the balance as it would from a player
        // record and then acts as the balance provider.
        server::PaymentManager wallet{nullptr, h.bus, nullptr};
        wallet.OnUserDataReceived(balance);
        // The areas are provided after the manager was built, which works because it looks them up
        // only when it needs them.
        n.locator.Provide<server::ILotteryManager>(&lottery);
        n.locator.Provide<server::IBoosterManager>(&boosters);
        n.locator.Provide<server::IFriendManager>(&friends);
        n.locator.Provide<server::IBreedingManager>(&breeding);
        n.locator.Provide<server::IEmployeeManager>(&employees);
        n.locator.Provide<server::IBalanceProvider>(&wallet);
        EXPECT_EQ(h.manager->CheckForNews(), c.news) << c.name;
    }
}

TEST(UserManagerRecord, CollectableCalendarWithoutItsMonthTemplateIsReportedToTheServer) {
    // Reports each feature as unlocked, so no lock can stop the calendar before the missing
    // template comes into play.
    struct AllUnlocked : server::IUnlockManager {
        bool IsFeatureUnlocked(server::UnlockFeature) const override { return true; }
        bool UnlockFeature(server::UnlockFeature) override { return false; }
        void LockFeature(server::UnlockFeature) override {}
    } unlocked;
    // Stands in for the report channel to the server and keeps type, text and stack trace. No
    // answers are simulated, so an empty subscription is enough.
    struct RecordingSink : kernel::IErrorReportSink {
        void ThrowException(platform::LogType type, const std::string& error, const std::string& stacktrace,
                            std::int32_t) override {
            reports.push_back({type, error, stacktrace});
        }
        platform::Subscription OnReportAnswered(std::function<void(const std::string&)>) override {
            return {};
        }
        struct Report {
            platform::LogType type;
            std::string error, stacktrace;
        };
        std::vector<Report> reports;
    } sink;
    kernel::ErrorLogger errorLogger{sink};
    mirelon::testing::FakeServiceLocator locator;
    locator.Provide<kernel::ErrorLogger>(&errorLogger);
    mirelon::testing::LogCapture log;

    Harness h;
    // Shares the harness's services, bus and environment but is a manager of its own, because it
    // needs the unlock area and an error logger bound directly. The late areas after the logger
    // are left at their default arguments.
    UserManager manager(*h.userService, *h.levelService, h.bus, h.env, &unlocked, nullptr, nullptr,
                        kernel::Later<kernel::ErrorLogger>(errorLogger));
    // The record has a reward to collect in month 4, while the template list that follows holds
    // only month 3.
    manager.GetUser_OnComplete(*server::StandardJsonConverter().DeserializeObject<server::User>(
        R"({"current_level":9,"tutorial_finished":true,"calendar":{"login_days":3,"month":4,"reward_collectible":true}})"));
    manager.GetCalendarRewards_OnComplete(
        *server::StandardJsonConverter().DeserializeObject<std::vector<server::VOCalendarMonth>>(
            R"([{"_id":3}])"));
    h.popups.clear();

    // With no template to show, the call has to report the gap and leave the player without a
    // popup; the same text also goes to the log.
    manager.OpenRewardCalender();
    ASSERT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(sink.reports[0].type, platform::LogType::Warning);
    EXPECT_EQ(sink.reports[0].error, "Calendar Template is missing!");
    EXPECT_EQ(sink.reports[0].stacktrace, "Calendar Template is missing!");
    EXPECT_TRUE(h.popups.empty());
    EXPECT_TRUE(log.Contains("Calendar Template is missing!"));

    // With the month's template the popup is offered and nothing is reported.
    manager.GetCalendarRewards_OnComplete(
        *server::StandardJsonConverter().DeserializeObject<std::vector<server::VOCalendarMonth>>(
            R"([{"_id":3},{"_id":4}])"));
    manager.RefreshCurrentCalendar();
    manager.OpenRewardCalender();
    // The count is still the one report from the first attempt, so the second opening added none.
    EXPECT_EQ(sink.reports.size(), 1u);
    EXPECT_EQ(h.popups.size(), 1u);
}
