/*
 * Runs the whole client against the in-process server and checks the order of its start-up, the
 * identity it logs in with and the calls the server receives. Bus subscriptions write a journal of
 * messages, which the tests compare with one expected sequence. The server and the data folder
 * outlive a client, so a second start or a reload can be checked against what the first one left
 * behind. StartRun has to come first in a test, as it creates the client that the other helpers
 * step.
 */
#include "app/GameClient.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/LoginMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/InitPriority.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/UniqueIdentifier.h"
#include "localserver/RpcDispatcher.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/KeyValueStore.h"
#include "server/account/IUserManager.h"
#include "server/commands/IBatchManager.h"
#include "server/transport/IRemoteServices.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client, headless, against the local server in this process; the data folder
// outlives the runs, as the device's storage does.
class StartupTest : public testing::ClientFixture {
protected:
    StartupTest() { pace.limit = std::chrono::seconds(15); }

    // Begins a run with a new client. The tokens are dropped before the client, because the bus
    // they were taken from belongs to it. The server's call log and simTicks are not reset, so
    // both go on counting when a test starts a second run.
    void StartRun() {
        tokens.clear();
        client.reset();
        journal.clear();
        kernel::IMessageBus& bus = *StartClient().Root().Services().GetService<kernel::IMessageBus>();
        // The number of logins is read when the message arrives, so the entry shows how many the
        // server had received by then: 1 on a first start, 2 after a reload.
        tokens.push_back(bus.Subscribe<kernel::UserLoggedInMessage>([this](const auto&) {
            journal.push_back("logged in (" +
                              std::to_string(server.Rpc().Calls("user", "loginAction").size()) +
                              " logins sent)");
        }));
        tokens.push_back(
            bus.Subscribe<kernel::PhaseInitializedMessage>([this](const kernel::PhaseInitializedMessage& m) {
                journal.push_back("phase " + kernel::InitPriorityName(m.Phase()));
            }));
        tokens.push_back(bus.Subscribe<kernel::MirelonCoreInitializedMessage>(
            [this](const auto&) { journal.push_back("core"); }));
        tokens.push_back(bus.Subscribe<kernel::AllCoresInitializedMessage>(
            [this](const auto&) { journal.push_back("all cores"); }));
        tokens.push_back(bus.Subscribe<kernel::DeInitializeApplicationMessage>(
            [this](const auto&) { journal.push_back("deinit"); }));
        tokens.push_back(bus.Subscribe<park::SimTickMessage>([this](const auto&) { ++simTicks; }));
    }

    // The count belongs to the client object: a reload takes it from 1 to 2, while a new StartRun
    // begins again with a new client.
    bool StepUntilAllCores(int count) {
        return StepUntil([&] { return client->AllCoresInitializedCount() >= count; });
    }

    // The last log lines, for a failure message.
    static std::string LogTail(const testing::LogCapture& log, std::size_t count = 40) {
        std::string text;
        // With 50 entries and a count of 40 the text starts at entry 10. With 12 entries it starts
        // at 0; the comparison keeps the unsigned subtraction from wrapping around.
        const std::size_t from = log.entries.size() > count ? log.entries.size() - count : 0;
        for (std::size_t i = from; i < log.entries.size(); ++i) {
            text += log.entries[i].text + "\n";
        }
        return text;
    }

    // The journal from the first occurrence of `from` on.
    std::vector<std::string> JournalFrom(const std::string& from) const {
        // If the entry was never written, the result is empty, and a comparison with an expected
        // sequence fails.
        auto it = std::find(journal.begin(), journal.end(), from);
        return {it, journal.end()};
    }

    // Reads through a separate store opened on the data folder, without asking the running client.
    std::string Stored(const std::string& key) {
        platform::KeyValueStore store{platform::DataFolder(folder)};
        return store.GetString(key);
    }

    // Returns a copy taken while the state is held, so a test can keep it as a baseline and
    // compare it with a later one.
    nlohmann::json Documents() {
        nlohmann::json docs;
        server.Rpc().WithState([&](localserver::ServerState& s) { docs = s.documents; });
        return docs;
    }

    // One full walk of the phases after a login, up to the game being ready. The scene root,
    // subscribed before this test, publishes AllCoresInitializedMessage from inside its handler
    // of MirelonCoreInitializedMessage, so this journal sees "all cores" before "core".
    static std::vector<std::string> StartupRoad() {
        // The entries are compared by exact text and order. The phase Done is expected twice in a
        // row, so neither of the two lines is a slip to be removed.
        return {"logged in (1 logins sent)",
                "phase PreInit1",
                "phase PreInit2",
                "phase PreInit3",
                "phase PreInit4",
                "phase Init",
                "phase PostInit",
                "phase Done",
                "phase Done",
                "all cores",
                "core"};
    }

    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<std::string> journal;
    // Every park simulation tick asks for the asset hash again, after the start-up's one call.
    std::size_t simTicks = 0;
};

TEST_F(StartupTest, FirstStartLogsInWithTheHashedIdentityAndWalksEveryPhaseToAllCores) {
    testing::LogCapture log;
    StartRun();
    ASSERT_TRUE(StepUntilAllCores(1)) << "journal size " << journal.size() << "\n" << LogTail(log);

    // The whole journal is compared, so a missing phase, a repeated one or an unexpected
    // deinitialisation fails as well as a wrong order.
    EXPECT_EQ(journal, StartupRoad()) << LogTail(log);
    const auto logins = server.Rpc().Calls("user", "loginAction");
    ASSERT_EQ(logins.size(), 1u) << LogTail(log);
    // On a first start there is no account id to send, so the login carries the 128 hexadecimal
    // digits that are also kept in the store.
    const std::string sent = logins[0].params[0];
    EXPECT_EQ(sent.size(), 128u);
    EXPECT_TRUE(std::all_of(sent.begin(), sent.end(),
                            [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
    EXPECT_EQ(sent, Stored(std::string(kernel::UniqueIdentifier::kStoreKey)));
    EXPECT_FALSE(log.Contains(sent)) << "the identity is a credential";

    // Every call of the start-up was answered by the server, and nothing failed on the way. Some
    // calls do not gate the phases, so they may still be on their way when all cores are up.
    const std::vector<const char*> userCalls = {"getLevels",
                                                "getTips",
                                                "getUser",
                                                "getImportantLinks",
                                                "getLoginRewardTemplates",
                                                "getCalendarRewardTemplates"};
    // The result is ignored on purpose: this only gives late calls up to five seconds to arrive,
    // and the counts below decide. A call that never came shows up there as 0 instead of 1.
    StepUntil(
        [&] {
            return std::all_of(userCalls.begin(), userCalls.end(),
                               [&](const char* m) { return !server.Rpc().Calls("user", m).empty(); }) &&
                   !server.Rpc().Calls("configversion", "getAssetHash").empty() &&
                   !server.Rpc().Calls("Util", "throwException").empty();
        },
        testing::Pace{.limit = std::chrono::seconds(5)});
    for (const char* method : userCalls) {
        EXPECT_EQ(server.Rpc().Calls("user", method).size(), 1u) << method << "\n" << LogTail(log);
    }
    const std::size_t hashCalls = server.Rpc().Calls("configversion", "getAssetHash").size();
    EXPECT_GE(hashCalls, 1u);
    // With two ticks seen, for example, up to three hash calls are accepted. An exact number would
    // depend on how many ticks fell within the wait.
    EXPECT_LE(hashCalls, 1u + simTicks) << "one start-up call besides the ticks' own";
    EXPECT_EQ(server.Rpc().Calls("Util", "throwException").size(), 1u) << "the start report";
    EXPECT_EQ(log.Count(platform::LogType::Error), 0u) << LogTail(log);
    EXPECT_EQ(log.Count(platform::LogType::Exception), 0u) << LogTail(log);

    // The registered services are the built ones, under the list's interfaces and seams.
    kernel::ServiceManager& services = client->Root().Services();
    auto* wallet = services.GetService<server::IPaymentManager>();
    ASSERT_NE(wallet, nullptr);
    // Both interfaces must lead to one object. The null check above matters, because a cast of a
    // null pointer gives null and would match a balance provider that is also absent.
    EXPECT_EQ(dynamic_cast<server::IBalanceProvider*>(wallet),
              services.GetService<server::IBalanceProvider>());
    EXPECT_NE(services.GetService<server::IUserManager>()->User(), nullptr) << "the player record arrived";
}

// The park layer tells the scene root of the first park and the first simulation tick, which the
// entrance checks wait for before they report; its services are built after the park's own parts.
TEST_F(StartupTest, TheSceneRootHearsTheFirstParkAndTheFirstSimulationTick) {
    StartRun();
    // The loop has not been stepped by the test yet, so both flags must still be down; otherwise
    // the checks after the wait would prove nothing.
    EXPECT_FALSE(client->Root().ParkReady());
    EXPECT_FALSE(client->Root().FirstSimTick());
    ASSERT_TRUE(StepUntil([&] { return simTicks > 0; }));
    EXPECT_TRUE(client->Root().ParkReady());
    EXPECT_TRUE(client->Root().FirstSimTick());
}

TEST_F(StartupTest, SecondStartWithTheSameDataFolderSendsTheStoredIdentity) {
    StartRun();
    ASSERT_TRUE(StepUntilAllCores(1));
    const std::string hashed = server.Rpc().Calls("user", "loginAction").at(0).params[0];
    // Taken before the second start, as the baseline for the number of accounts. Its devices entry
    // maps the hashed identity to the account id the server gave out.
    const nlohmann::json docs = Documents();
    const std::string uid = docs["devices"][hashed];
    ASSERT_FALSE(uid.empty());

    StartRun();
    ASSERT_TRUE(StepUntilAllCores(1));
    const auto logins = server.Rpc().Calls("user", "loginAction");
    // The same server took both logins, so index 0 is the first run's and index 1 the second's.
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].params[0], uid) << "the server's identifier from the stored login record";
    EXPECT_EQ(Documents()["accounts"].size(), docs["accounts"].size()) << "no second account";
}

TEST_F(StartupTest, ReloadWithDeinitialisationLogsInAgainAndKeepsTheServiceObjects) {
    StartRun();
    ASSERT_TRUE(StepUntilAllCores(1));
    kernel::ServiceManager& services = client->Root().Services();
    // Holds addresses, so the later comparison asks for the very same objects and not merely for
    // equal services.
    const std::vector<const void*> before{
        services.GetService<server::IUserManager>(), services.GetService<server::IRemoteServices>(),
        services.GetService<server::IBatchManager>(), services.GetService<server::IPaymentManager>()};
    const std::size_t entries = services.Entries().size();

    // Reloads within the same client. The subscriptions stay in place, and the journal goes on
    // after the first start's entries.
    client->Root().ReloadGame(true);
    ASSERT_TRUE(StepUntilAllCores(2)) << "journal size " << journal.size();

    // The second walk is the first one with two changes: the login count is now 2, and "deinit"
    // comes before it. The journal is cut at "deinit" to leave the first walk out.
    std::vector<std::string> expected = StartupRoad();
    expected.front() = "logged in (2 logins sent)";
    expected.insert(expected.begin(), "deinit");
    EXPECT_EQ(JournalFrom("deinit"), expected);
    const auto logins = server.Rpc().Calls("user", "loginAction");
    ASSERT_EQ(logins.size(), 2u);
    // The first login sent the hashed identity; the reload must send the account id that the
    // server keeps for it under devices.
    EXPECT_EQ(logins[1].params[0], Documents()["devices"][logins[0].params[0].get<std::string>()])
        << "the reload logs in with the stored login record";
    EXPECT_EQ(server.Rpc().Calls("user", "getUser").size(), 2u) << "the record is fetched anew";

    const std::vector<const void*> after{
        services.GetService<server::IUserManager>(), services.GetService<server::IRemoteServices>(),
        services.GetService<server::IBatchManager>(), services.GetService<server::IPaymentManager>()};
    EXPECT_EQ(after, before);
    // A reload that registered its services again would make this number grow.
    EXPECT_EQ(services.Entries().size(), entries);
}

} // namespace
} // namespace mirelon::app
