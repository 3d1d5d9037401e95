/*
 * Covers the account commands behind a settings screen: saving the settings record, choosing an
 * avatar gender, setting a login name, changing the password and deleting the account. Batch
 * commands go through the session's Run, while password change and deletion are plain RPC calls
 * that answer with a boolean. After each step the tests read the stored account back, because a
 * refusal must leave it as it was. The password test is one long sequence in which each call
 * depends on the password stored before it.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/ServerState.h"
#include "localserver/handlers/GameHandlers.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The whole record as the client sends it.
json FullSettings() {
    // These two keys, the 17 toggles and the 5 volumes make up the 24 that a save must contain; a
    // key added or dropped here makes the unchanged record fail.
    json s = {{"avatar_id", nullptr}, {"placement_zoom_strength", 2}};
    for (const char* toggle :
         {"invite_enabled", "username_validated", "notification_breeding_complete_enabled",
          "notification_building_finished_enabled", "notification_upgrade_finished_enabled",
          "notification_task_expired_enabled", "notification_ticket_office_enabled",
          "notification_event_deco_enabled", "notification_pma_task_received_enabled",
          "notification_pma_expired_enabled", "notification_pma_daily_bonus_enabled", "hide_advisor_hints",
          "hide_upgrade_pins", "hide_recharge_confirmation", "hide_collect_ticket_office_bonus_money_popup",
          "show_visitor_notification", "low_memory_active"}) {
        s[toggle] = false;
    }
    for (const char* volume : {"sound_master_volume", "sound_music_volume", "sound_ui_volume",
                               "sound_animals_volume", "sound_sfx_volume"}) {
        s[volume] = 100;
    }
    return s;
}

class SettingsHandlersTest : public ::testing::Test {
protected:
    SettingsHandlersTest() {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            s.documents["accounts"]["acc-1"] = {
                {"record", {{"settings", json::object()}, {"username", "Ranger"}}}};
            s.documents["accounts"]["acc-2"] = {{"record", {{"username", "TakenName"}}}};
        });
        EXPECT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    }
    json Account() {
        json account;
        // The whole account is copied and not just its record, since the password and the deleted
        // mark are stored beside the record.
        rpc.WithState([&](ServerState& s) { account = s.documents["accounts"]["acc-1"]; });
        return account;
    }
    // For calls that answer with a plain boolean. A reply without a result fails the check and
    // counts as false, so a call expected to end in an RPC error has to use the session directly.
    bool Call(const char* method, const json& params) {
        const json reply = session.Call("user", method, params);
        EXPECT_TRUE(reply.contains("result")) << reply.dump();
        return reply.value("result", false);
    }

    // Starts from the fixture documents, unlike a default dispatcher, and the constructor then
    // adds its accounts on top. The macro has to be defined when this is compiled.
    RpcDispatcher rpc{ServerState::FromFixtures(MIRELON_LOCALSERVER_FIXTURES)};
    RpcSession session{rpc};
};

TEST_F(SettingsHandlersTest, ASaveNeedsExactlyThe24KeysEachOfItsTypeAndRange) {
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        bool accepted;
    };
    // Each change edits a complete, valid record in one place, so a refusal can be traced to that
    // single key. 100.5 lies just above the volume range, while 1.5 lies between two whole zoom
    // strengths and fails for its fraction.
    const Case cases[] = {
        {"the whole record", [](json&) {}, true},
        {"an avatar name", [](json& s) { s["avatar_id"] = "trex_skin"; }, true},
        {"a key missing", [](json& s) { s.erase("sound_sfx_volume"); }, false},
        {"a key beside the 24", [](json& s) { s["music"] = true; }, false},
        {"a volume above 100", [](json& s) { s["sound_ui_volume"] = 100.5; }, false},
        {"a negative volume", [](json& s) { s["sound_music_volume"] = -1; }, false},
        {"a zoom strength of 4", [](json& s) { s["placement_zoom_strength"] = 4; }, false},
        {"a zoom strength with a fraction", [](json& s) { s["placement_zoom_strength"] = 1.5; }, false},
        {"a toggle as text", [](json& s) { s["hide_upgrade_pins"] = "yes"; }, false},
        {"an avatar as a number", [](json& s) { s["avatar_id"] = 3; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each case; otherwise the record saved by an accepted case would remain
        // and hide whether a later refusal stored anything.
        rpc.WithState(
            [](ServerState& s) { s.documents["accounts"]["acc-1"]["record"]["settings"] = json::object(); });
        json settings = FullSettings();
        c.change(settings);
        const json answer = session.Run({{"command_name", "saveSettings"}, {"settings", settings}});
        EXPECT_EQ(answer["success"], c.accepted);
        // Settings are replaced as a whole or not at all: an accepted save is stored exactly as
        // sent, and a refused one leaves the empty object.
        EXPECT_EQ(Account()["record"]["settings"], c.accepted ? settings : json::object());
    }
    EXPECT_EQ(session.Run({{"command_name", "saveSettings"}, {"settings", json::array()}})["success"], false);
}

TEST_F(SettingsHandlersTest, TheAvatarGenderIsMaleOrFemale) {
    EXPECT_EQ(session.Run({{"command_name", "changeAvatar"}, {"gender", "female"}})["success"], true);
    EXPECT_EQ(Account()["record"]["avatar"]["gender"], "female");
    EXPECT_EQ(session.Run({{"command_name", "changeAvatar"}, {"gender", "robot"}})["success"], false);
    // The refused value must not clear or replace the gender stored before.
    EXPECT_EQ(Account()["record"]["avatar"]["gender"], "female");
}

TEST_F(SettingsHandlersTest, ALoginNameMustBePlainAndFreeAndAnEmptyPasswordChangesNothing) {
    struct Case {
        const char* login;
        bool success;
        const char* message;
    };
    // The order matters for the last two: the first sets the name and the second sends it again,
    // which must not count as taken because the player already owns it.
    const Case cases[] = {
        {"ab", false, "login_invalid"},
        {"no spaces", false, "login_invalid"},
        {"TakenName", false, "login_taken"},
        {"Rex_Keeper", true, ""},
        {"Rex_Keeper", true, ""}, // the player's own name again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        const json answer =
            session.Run({{"command_name", "setLoginPassword"}, {"login", c.login}, {"password", ""}});
        // Two levels of success: the outer one says the command was well formed, the inner one in
        // data whether the name was accepted. A name that is taken is therefore still an outer
        // success.
        EXPECT_EQ(answer["success"], true) << "the entry itself is answered";
        EXPECT_EQ(answer["data"], (json{{"success", c.success}, {"message", c.message}}));
    }
    EXPECT_EQ(Account()["record"]["username"], "Rex_Keeper");
    EXPECT_FALSE(Account().contains("password"));
    // An empty password is valid and leaves the password alone, but a missing key makes the
    // command malformed, so here the outer success is false.
    EXPECT_EQ(session.Run({{"command_name", "setLoginPassword"}, {"login", "Rex"}})["success"], false)
        << "the password key is part of the command";
}

TEST_F(SettingsHandlersTest, PasswordChangeAndDeletionCheckTheStoredPassword) {
    // With no password stored yet, the current password to give is the empty one; a guess is
    // refused.
    EXPECT_FALSE(Call("changePassword", json::array({"guess", "new-password"})));
    EXPECT_FALSE(Call("changePassword", json::array({"", "short"}))) << "six characters at least";
    EXPECT_TRUE(Call("changePassword", json::array({"", "new-password"})));
    const json stored = Account()["password"];
    // The search runs over the whole dumped entry, so the plain text would be found under any key.
    // The derived key has 64 characters.
    EXPECT_EQ(stored.dump().find("new-password"), std::string::npos) << "kept as a derived key";
    EXPECT_EQ(stored["key"].get<std::string>().size(), 64u);

    // Once a password is stored the empty one no longer passes, so the first-time path cannot be
    // used to replace it.
    EXPECT_FALSE(Call("changePassword", json::array({"", "other-password"})));
    EXPECT_TRUE(Call("changePassword", json::array({"new-password", "other-password"})));
    EXPECT_NE(Account()["password"]["salt"], stored["salt"]) << "a fresh salt per password";

    // The replaced password must stop working at once. Until a deletion succeeds the mark may be
    // absent, so it is read with a default of false.
    EXPECT_FALSE(Call("deleteAccount", json::array({"new-password"})));
    EXPECT_FALSE(Account().value("deleted", false));
    EXPECT_TRUE(Call("deleteAccount", json::array({"other-password"})));
    EXPECT_TRUE(Account().value("deleted", false));
    // Even the correct password gets an RPC error now, because the deletion ended the session that
    // the cookie still names.
    EXPECT_EQ(session.Call("user", "deleteAccount", json::array({"other-password"}))["error"]["code"], -2)
        << "the session is logged out";
}

} // namespace
} // namespace mirelon::localserver
