/*
 * Runs the account services against a local server and checks how an identity is sent, replaced,
 * kept or dropped. Each test logs in first, waits for the answer, and then, where it needs the
 * player record or templates, initializes the manager and waits again. Replies arrive while
 * StepUntil steps the transport, so nothing may be checked straight after a call. Bus messages
 * feed the counters and lists of the fixture, and the key-value store carries the login record
 * from one run to the next.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "kernel/values/UniqueIdentifier.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/Help.h"
#include "server/account/LoginData.h"
#include "server/account/SystemLogManager.h"
#include "server/account/SystemLogMessages.h"
#include "server/account/User.h"
#include "server/account/UserManager.h"
#include "server/account/UserMessages.h"
#include "server/account/UserService.h"
#include "support/TransportFixture.h"

#include <nlohmann/json.hpp>

namespace mirelon::server {
namespace {

// The player service of one run of the app against the local server; the store outlives runs.
class AccountIntegrationTest : public testing::TransportFixture {
protected:
    // The subscriptions are made before StartRun, so messages sent from the first run on are
    // counted. The handlers write to members of the fixture and count across runs, which is why a
    // second login is awaited as loggedIn == 2.
    AccountIntegrationTest()
        : identifier(store, {"device-42", "Model", "OS"},
                     [] { return std::chrono::local_time<std::chrono::seconds>{}; }),
          random([] { return std::optional<std::int32_t>{}; }) {
        env.RealtimeSinceStartup = [] { return 1.0; };
        env.ReloadGame = [this](bool force) { reloads.push_back(force); };
        env.Settings.LoginSalt = "salt";
        loginToken = bus.Subscribe<UserLoggedInMessage>([this](const auto&) { ++loggedIn; });
        recordToken = bus.Subscribe<UserDataReceivedMessage>([this](const auto&) { ++records; });
        popupToken = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            popups.push_back(m.Type());
            const auto standard = std::dynamic_pointer_cast<kernel::StandardNotificationData>(m.Data());
            // A title is added for every popup, empty when the data is of another type, so popups
            // and popupTitles keep the same length and order.
            popupTitles.push_back(standard ? standard->Title : "");
        });
        StartRun();
    }

    // A new run of the app. The previous run's services stay alive for the replies still on
    // their way to them.
    void StartRun() {
        if (manager) {
            // Moving the pointers leaves the objects where they are, so the references the old
            // manager was given to its services stay valid. On the first call there is no manager
            // and nothing to keep.
            previousRuns.push_back({std::move(userService), std::move(levelService), std::move(manager)});
        }
        userService = std::make_unique<UserService>(*remote, nullptr);
        levelService = std::make_unique<LevelService>(*remote);
        manager = std::make_unique<UserManager>(*userService, *levelService, bus, env, nullptr);
    }

    // The scene root's choice: the stored login record's id, else the hashed device identity.
    void LoginAsTheSceneRootDoes() { manager->Login(LoginData::LoadFromStore(store).DeviceId()); }

    // Returns a copy, so a caller can hold the state of one moment and compare it with a later
    // one, as the first test does with the number of accounts.
    nlohmann::json Documents() {
        nlohmann::json docs;
        server.Rpc().WithState([&](localserver::ServerState& s) { docs = s.documents; });
        return docs;
    }

    platform::MemoryKeyValueStore store;
    kernel::DateUtils dates;
    kernel::UniqueIdentifier identifier;
    kernel::MirelontasticRandomNumbers random;
    // Built from the four objects above it, so it must be declared after them.
    AccountEnvironment env{store, identifier, dates, random};
    std::unique_ptr<UserService> userService;
    std::unique_ptr<LevelService> levelService;
    std::unique_ptr<UserManager> manager;
    // The manager comes last so that it is destroyed first, before the services it was built with.
    // The three fixture members above follow the same order.
    struct Run {
        std::unique_ptr<UserService> userService;
        std::unique_ptr<LevelService> levelService;
        std::unique_ptr<UserManager> manager;
    };
    std::vector<Run> previousRuns;
    int loggedIn = 0;
    int records = 0;
    std::vector<bool> reloads;
    std::vector<std::string> popups;
    std::vector<std::string> popupTitles;
    kernel::MessageSubscriptionToken loginToken, recordToken, popupToken;
};

TEST_F(AccountIntegrationTest, FirstAndSecondStartKeepOneAccountUnderTheServersIdentifier) {
    LoginAsTheSceneRootDoes();
    ASSERT_TRUE(StepUntil([&] { return loggedIn == 1; }));
    const auto logins = server.Rpc().Calls("user", "loginAction");
    ASSERT_EQ(logins.size(), 1u);
    // The store holds no login record yet, so the manager falls back to the hashed identity. It is
    // also saved under its own key, which the check on the store confirms.
    const std::string sent = logins[0].params[0];
    EXPECT_EQ(sent.size(), 128u) << "the hashed device identity";
    EXPECT_EQ(sent, store.GetString(kernel::UniqueIdentifier::kStoreKey));

    manager->Initialize();
    ASSERT_TRUE(StepUntil([&] { return manager->IsInitialized() && records == 1; }));
    const nlohmann::json docs = Documents();
    // The server keeps a map from the device identity to its own identifier. That identifier must
    // replace the hash in both the stored login record and the user object, because the next start
    // logs in with it.
    const std::string uid = docs["devices"][sent];
    EXPECT_FALSE(uid.empty());
    EXPECT_NE(uid, sent);
    EXPECT_EQ(LoginData::LoadFromStore(store).DeviceId(), uid);
    EXPECT_EQ(manager->User()->DeviceId(), uid);
    EXPECT_FALSE(manager->LevelTemplates().empty());

    // The next start logs in with the server's identifier and finds the same account.
    StartRun();
    LoginAsTheSceneRootDoes();
    ASSERT_TRUE(StepUntil([&] { return loggedIn == 2; }));
    EXPECT_EQ(server.Rpc().Calls("user", "loginAction").back().params[0], uid);
    // An unchanged number of accounts shows that the second login found the account instead of
    // creating another one.
    EXPECT_EQ(Documents()["accounts"].size(), docs["accounts"].size());
}

TEST_F(AccountIntegrationTest, TheEventLogAndTheHelpTipsComeFromTheServer) {
    SystemLogManager log(*userService, bus);
    int received = 0;
    auto token = bus.Subscribe<SystemLogReceivedMessage>([&](const auto&) { ++received; });
    LoginAsTheSceneRootDoes();
    ASSERT_TRUE(StepUntil([&] { return loggedIn == 1; }));
    manager->Initialize();
    ASSERT_TRUE(StepUntil([&] { return manager->IsInitialized(); }));

    // Emptied before the request, so the entries checked below can only come from this answer.
    log.ClearSystemlog();
    log.GetSystemlog(1767007200, 15);
    ASSERT_TRUE(StepUntil([&] { return received == 1; }));
    std::vector<std::string> types;
    for (const SystemLogEntry& entry : log.Entries()) {
        // The subtype is optional and joined with a colon: type task with subtype redeemed reads
        // "task:redeemed", while level_up stands alone.
        types.push_back(entry.Type() + (entry.SubType ? ":" + *entry.SubType : ""));
    }
    EXPECT_EQ(types, (std::vector<std::string>{"premium_account_level_up", "task:redeemed", "level_up"}))
        << "newest first, none after the timestamp";
    // Index 2 is the level_up entry in the order checked above, so its data is read as the
    // level-up type.
    EXPECT_EQ(log.Entries()[2].GetData<LevelUpLogEntryData>()->Level, 2);

    const std::vector<VOHelp> tips = ReadHelpTemplates(manager->HelpTemplates());
    EXPECT_EQ(OfferedHelpCategories(tips),
              (std::vector<HelpCategory>{HelpCategory::Animals, HelpCategory::General, HelpCategory::Guild}));
}

TEST_F(AccountIntegrationTest, ReloadLogsInAgainWithTheSameServices) {
    // Everything a record sets off has been answered: the counts below are final.
    const auto settled = [&] { return remote->Queue().PendingCalls() == 0; };
    LoginAsTheSceneRootDoes();
    ASSERT_TRUE(StepUntil([&] { return loggedIn == 1; }));
    manager->Initialize();
    ASSERT_TRUE(StepUntil([&] { return records == 1 && manager->IsInitialized(); }));
    // The record itself triggers further calls, among them the one for the links. Counting before
    // the queue is empty could miss a call still on its way.
    ASSERT_TRUE(StepUntil(settled));
    ASSERT_EQ(server.Rpc().Calls("user", "getImportantLinks").size(), 1u);

    UserManager* const before = manager.get();
    // DeInitialize resets IsInitialized, so the wait after the second Initialize cannot be met by
    // the state of the first run. StartRun is not called here: the same manager has to work twice.
    manager->DeInitialize();
    EXPECT_FALSE(manager->IsInitialized());
    LoginAsTheSceneRootDoes();
    ASSERT_TRUE(StepUntil([&] { return loggedIn == 2; }));
    manager->Initialize();
    ASSERT_TRUE(StepUntil([&] { return records == 2 && manager->IsInitialized(); }));
    ASSERT_TRUE(StepUntil(settled));
    EXPECT_EQ(manager.get(), before);
    EXPECT_EQ(server.Rpc().Calls("user", "getLevels").size(), 2u);
    EXPECT_EQ(server.Rpc().Calls("user", "getImportantLinks").size(), 2u)
        << "links come with the first record of each run, and a reload starts a run";
}

TEST_F(AccountIntegrationTest, AnswerCodesOfTheServer) {
    server.Rpc().WithState([](localserver::ServerState& s) {
        s.documents["accounts"]["acc-banned"] = {{"banned", true}, {"record", nlohmann::json::object()}};
        s.documents["accounts"]["acc-deleted"] = {{"deleted", true}, {"record", nlohmann::json::object()}};
        s.documents["accounts"]["acc-ok"] = {{"record", nlohmann::json::object()}};
    });
    // The two defaulted fields come last so that most rows can leave them out. Refused accounts
    // and an outdated client bring a popup and keep the identity; an unknown account brings a
    // reload without force and loses it.
    const struct {
        const char* identity;
        int logins;
        std::vector<std::string> popups;
        std::vector<bool> reloads;
        bool identityKept;
        const char* minClientVersion = "0";
        const char* popupTitle = nullptr;
    } cases[] = {
        {"acc-ok", 1, {}, {}, true},
        {"acc-ok", 0, {"ErrorNotification"}, {}, true, "999.0", "Update required"}, // client too old
        {"acc-banned", 0, {"ErrorNotification"}, {}, true},
        {"acc-deleted", 0, {"ErrorNotification"}, {}, true},
        {"no-such-account", 0, {}, {false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.identity) + " min " + c.minClientVersion);
        loggedIn = 0;
        popups.clear();
        popupTitles.clear();
        reloads.clear();
        // Written for each row, so the "999.0" of the second row does not carry over and block the
        // accounts after it.
        server.Rpc().WithState([&](localserver::ServerState& s) {
            s.documents["server"]["min_client_version"] = c.minClientVersion;
        });
        // The saved record makes the login use this row's identity instead of the hash. The
        // identifier is filled as well, so that its loss in the last row can be seen at the end.
        LoginData(c.identity, "", false, false).SaveToStore(store);
        (void)identifier.GetUniqueDeviceIdentifier(true, "salt");
        LoginAsTheSceneRootDoes();
        // Each row expects at least one login, popup or reload, so the condition is false at first
        // and cannot pass before the server has answered.
        ASSERT_TRUE(StepUntil([&] {
            return loggedIn == c.logins && popups == c.popups && reloads == c.reloads;
        })) << "logins "
            << loggedIn << ", popups " << popups.size() << ", reloads " << reloads.size();
        if (c.popupTitle != nullptr) {
            ASSERT_EQ(popupTitles.size(), 1u);
            EXPECT_EQ(popupTitles[0], c.popupTitle);
        }
        // The identity lives in two places, the identifier and the stored login record, and both
        // must be kept or dropped together. If one stayed behind, the next login could still send
        // the unknown account.
        EXPECT_EQ(!identifier.Identifier().empty(), c.identityKept);
        EXPECT_EQ(LoginData::LoadFromStore(store).DeviceId().empty(), !c.identityKept);
    }
}

} // namespace
} // namespace mirelon::server
