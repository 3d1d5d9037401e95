/*
 * Drives the cutsceneFinished command through a logged-in session, then reads the account's record
 * back from the server state to see which ids were kept.
 */
#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

TEST(CutsceneHandlersTest, AFinishedCutsceneIsKeptOnceAndPathsAreRefused) {
    RpcDispatcher rpc;
    RegisterGameHandlers(rpc);
    rpc.WithState([](ServerState& s) {
        s.documents["accounts"]["acc-1"] = {{"record", {{"cutscenes_finished", {"opening"}}}}};
    });
    RpcSession session{rpc};
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    const auto finish = [&](const std::string& id) {
        return session.Run({{"command_name", "cutsceneFinished"}, {"cutscene_id", id}})["success"];
    };
    // The repeated id succeeds both times but is stored once. The id with a path step and the
    // empty id are refused and leave no entry, so the list ends as the seeded "opening" plus one.
    EXPECT_EQ(finish("a_new_dino"), true);
    EXPECT_EQ(finish("a_new_dino"), true);
    EXPECT_EQ(finish("../a_new_dino"), false);
    EXPECT_EQ(finish(""), false);
    json record;
    rpc.WithState([&](ServerState& s) { record = ParkStore::ForAccount("acc-1", s)->Record(); });
    EXPECT_EQ(record["cutscenes_finished"], (json{"opening", "a_new_dino"}));
}

} // namespace
} // namespace mirelon::localserver
