/*
 * Runs the settings manager and the user manager, without the rest of the client, against the
 * local server. The fixture builds the services by hand, logs a device in and waits for its player
 * record. The tests then change settings, the login name or the password and compare three places:
 * the client's objects, the server's account and the local key-value store. The last test also
 * searches the captured log lines for the passwords it used.
 */
#include "input/settings/SettingsCommands.h"
#include "input/settings/SettingsManager.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "kernel/values/UniqueIdentifier.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/LoginData.h"
#include "server/account/SetLoginPasswordResultMessage.h"
#include "server/account/User.h"
#include "server/account/UserManager.h"
#include "server/account/UserMessages.h"
#include "server/account/UserService.h"
#include "support/LogCapture.h"
#include "support/TransportFixture.h"

#include <nlohmann/json.hpp>

namespace mirelon::input {
namespace {

// The settings service beside the player service of one run, against the local server.
class SettingsIntegrationTest : public testing::BatchFixture {
protected:
    // The local time and the start-up time are fixed values, so nothing here depends on when the
    // test runs.
    SettingsIntegrationTest()
        : identifier(store, {"device-7", "Model", "OS"},
                     [] { return std::chrono::local_time<std::chrono::seconds>{}; }),
          random([] { return std::optional<std::int32_t>{}; }) {
        env.RealtimeSinceStartup = [] { return 1.0; };
        env.Settings.LoginSalt = "salt";
        recordToken = bus.Subscribe<server::UserDataReceivedMessage>([this](const auto&) { ++records; });
        resultToken = bus.Subscribe<server::SetLoginPasswordResultMessage>(
            [this](const server::SetLoginPasswordResultMessage& m) {
                results.push_back({m.Success(), m.Text()});
            });
    }

    // The order matters: the user manager takes pointers to the settings manager and both
    // services, so those are built first, and it is put in the locator before the login starts. An
    // ASSERT that fails in here ends only this helper, not the test that called it.
    void StartAndLoadThePlayer() {
        settings = std::make_unique<SettingsManager>(*remote, bus, &store);
        userService = std::make_unique<server::UserService>(*remote, nullptr);
        levelService = std::make_unique<server::LevelService>(*remote);
        users = std::make_unique<server::UserManager>(*userService, *levelService, bus, env, nullptr,
                                                      settings.get());
        locator.Provide<server::IUserManager>(users.get());
        users->Login(server::LoginData::LoadFromStore(store).DeviceId());
        users->Initialize();
        // Waits for exactly one player record. If two arrived within one step, the count would
        // jump to 2 and the wait would fail.
        ASSERT_TRUE(StepUntil([&] { return users->IsInitialized() && records == 1; }));
    }

    // Reads the server's copy of the settings, not the client's. The account is looked up by the
    // loaded user's device id, so the player must be loaded first.
    nlohmann::json StoredSettings() { return ServerAccount(users->User()->DeviceId())["record"]["settings"]; }

    // Declared ahead of the identifier and the environment because both are built from it; members
    // are built in this order and destroyed in reverse.
    platform::MemoryKeyValueStore store;
    kernel::DateUtils dates;
    kernel::UniqueIdentifier identifier;
    kernel::MirelontasticRandomNumbers random;
    server::AccountEnvironment env{store, identifier, dates, random};
    std::unique_ptr<SettingsManager> settings;
    std::unique_ptr<server::UserService> userService;
    std::unique_ptr<server::LevelService> levelService;
    // Declared after the settings and the two services, so it is destroyed before the objects it
    // was given pointers to.
    std::unique_ptr<server::UserManager> users;
    int records = 0;
    std::vector<std::pair<bool, std::string>> results;
    kernel::MessageSubscriptionToken recordToken, resultToken;
    testing::LogCapture log;
};

TEST_F(SettingsIntegrationTest, ANewPlayerGetsTheDefaultsAndASaveAfterAVolumeChangeSendsAll24Keys) {
    StartAndLoadThePlayer();
    const auto record = settings->Settings();
    ASSERT_NE(record, nullptr);
    // Both sides must hand out the same object, so that a change made through one is seen through
    // the other without copying.
    EXPECT_EQ(record, users->User()->Settings()) << "one shared record";
    EXPECT_EQ(record->AutoZoomStrength(), server::AutomaticZoomStrength::Disabled);
    EXPECT_FALSE(record->HideAdvisorHints());
    EXPECT_EQ(record->MusicVolume(), 0.0f);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(store.GetInt(LowGraphicsKey, -1), 0) << "written at the first login";

    record->MusicVolume(40);
    record->LowMemoryActive(true);
    settings->SaveSettings(record);
    ASSERT_TRUE(StepUntilBatchesAnswered());

    const auto batches = server.Rpc().Calls("commands", "executeBatch");
    ASSERT_EQ(batches.size(), 1u) << "an instant save goes at once";
    const nlohmann::json& entries = batches[0].params[0];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["command_name"], "saveSettings");
    // Only two values were changed, yet the command carries the whole record, not just the
    // differences.
    EXPECT_EQ(entries[0]["settings"].size(), 24u);
    const nlohmann::json stored = StoredSettings();
    EXPECT_EQ(stored.size(), 24u);
    EXPECT_EQ(stored["sound_music_volume"], 40);
    EXPECT_EQ(stored["low_memory_active"], true);
    // Saving also brings the device's own key up to date: it was 0 after the login and is 1 now
    // that low memory is active.
    EXPECT_EQ(store.GetInt(LowGraphicsKey, -1), 1);
    EXPECT_TRUE(FailedCommands().empty());
}

TEST_F(SettingsIntegrationTest, TheDevicesOwnLowGraphicsChoiceSurvivesTheLogin) {
    // Set before the login, because the login writes 0 when the store has no value, as the test
    // above shows. Here the server's record says false while the device keeps its 1.
    store.SetInt(LowGraphicsKey, 1);
    StartAndLoadThePlayer();
    EXPECT_FALSE(settings->Settings()->LowMemoryActive());
    EXPECT_EQ(store.GetInt(LowGraphicsKey, -1), 1);
}

TEST_F(SettingsIntegrationTest, ANewLoginNameRenamesThePlayerAndNoPasswordReachesTheLog) {
    StartAndLoadThePlayer();
    std::make_shared<SetLoginPasswordCommand>("Rex_Keeper")->Execute();
    ASSERT_TRUE(StepUntil([&] { return results.size() == 1; }));
    EXPECT_EQ(results[0], (std::pair<bool, std::string>{true, ""}));
    EXPECT_EQ(users->User()->Username(), "Rex_Keeper");
    // Takes the first command of the latest batch. The command was made with a name only, so its
    // password goes out as an empty string.
    const auto sent = server.Rpc().Calls("commands", "executeBatch").back().params[0][0];
    EXPECT_EQ(sent["password"], "");
    EXPECT_FALSE(ServerAccount(users->User()->DeviceId()).contains("password")) << "empty means no change";

    // A name that does not pass leaves the player's name alone.
    std::make_shared<SetLoginPasswordCommand>("x")->Execute();
    ASSERT_TRUE(StepUntil([&] { return results.size() == 2; }));
    EXPECT_FALSE(results[1].first);
    EXPECT_EQ(results[1].second, "login_invalid");
    // The refused name must not be put in place on the client, not even after the first rename
    // succeeded.
    EXPECT_EQ(users->User()->Username(), "Rex_Keeper");

    // A password change needs the old one; neither ever shows in a log line.
    bool changed = true;
    bool answered = false;
    // The result starts as true, so reading false afterwards proves that the callback ran and
    // wrote it.
    settings->Service().changePassword.Call([&](bool ok) { changed = ok, answered = true; }, {}, "wrong-old",
                                            "n3w-secret-pw");
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    EXPECT_FALSE(changed) << "an account without a password accepts only the empty one";
    // Both calls share this flag; without the reset the second wait would end at once, before the
    // server's answer.
    answered = false;
    settings->Service().changePassword.Call([&](bool ok) { changed = ok, answered = true; }, {}, "",
                                            "n3w-secret-pw");
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    EXPECT_TRUE(changed);
    const nlohmann::json stored = ServerAccount(users->User()->DeviceId())["password"];
    // The stored value is turned into text as a whole, so the search covers nested fields whatever
    // the shape of the value.
    EXPECT_FALSE(stored.dump().find("n3w-secret-pw") != std::string::npos) << "kept as a derived key only";
    for (const auto& entry : log.entries) {
        EXPECT_EQ(entry.text.find("n3w-secret-pw"), std::string::npos) << entry.text;
        EXPECT_EQ(entry.text.find("wrong-old"), std::string::npos) << entry.text;
    }
    for (const auto& line : gameLog_) {
        EXPECT_EQ(line.message.find("n3w-secret-pw"), std::string::npos) << line.message;
    }
}

} // namespace
} // namespace mirelon::input
