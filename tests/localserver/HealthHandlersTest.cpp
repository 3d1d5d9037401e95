/*
 * Logs a session in against an account written straight into the server state, sends status codes
 * through it, and then reads the kept list back, so the answers and the stored result are checked
 * against each other.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

TEST(HealthHandlersTest, KnownMilestonesAreKeptAndOthersRefused) {
    RpcDispatcher rpc;
    RegisterGameHandlers(rpc);
    rpc.WithState([](ServerState& s) { s.documents["accounts"]["acc-1"] = {{"record", json::object()}}; });
    RpcSession session{rpc};
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    for (const int code : {100, 200, 300, 400}) {
        EXPECT_EQ(session.Call("HealthStats", "sendStatus", json{code})["result"], true) << code;
    }
    for (const json& bad : {json{150}, json{0}, json{500}, json{"100"}, json::array()}) {
        EXPECT_TRUE(session.Call("HealthStats", "sendStatus", bad).contains("error")) << bad.dump();
    }
    json kept;
    rpc.WithState([&](ServerState& s) { kept = s.documents["health_stats"]; });
    // Four codes were accepted and five calls refused, so a size of 4 also shows that no refused
    // call left an entry.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[3]["code"], 400);
}

} // namespace
} // namespace mirelon::localserver
