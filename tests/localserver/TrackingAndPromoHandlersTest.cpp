/*
 * Checks two separate handlers against state that each test seeds itself. Attribution data goes
 * through a logged-in session and is read back from the account, while the cross-promotion GET
 * handler is called directly with a path, query parameters and the API address, and is judged by
 * its reply.
 */
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/CrossPromotionHandlers.h"
#include "localserver/handlers/GameHandlers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

const json Infos = {{"client_version", "1"}, {"language", "en"}, {"platform", "linux"},
                    {"hardware", "pc"},      {"client_os", "x"}, {"client_store", "none"}};

TEST(AttributionHandlerTest, KeepsTheLatestRecordWithTheAccountAndRefusesOtherShapes) {
    RpcDispatcher rpc;
    RegisterGameHandlers(rpc);
    rpc.WithState([](ServerState& s) { s.documents["accounts"]["acc-1"] = {{"record", json::object()}}; });
    RpcSession session{rpc};
    ASSERT_EQ(session.LogIn("acc-1")["result"]["Auth"], 1);
    // Campaign has to be text; the number 5 brings an error reply.
    EXPECT_TRUE(
        session.Call("user", "adjustData", json::array({{{"Campaign", 5}}, Infos})).contains("error"));
    session.Call("user", "adjustData", json::array({{{"Campaign", "spring"}, {"AdId", "a1"}}, Infos}));
    session.Call("user", "adjustData", json::array({{{"Campaign", "summer"}, {"AdId", "a2"}}, Infos}));
    json kept;
    // The attribution sits beside the account's record, not inside it. at() throws if nothing was
    // stored, where operator[] on const JSON would be undefined for a missing key.
    rpc.ReadState(
        [&](const ServerState& s) { kept = s.documents.at("accounts").at("acc-1").at("attribution"); });
    EXPECT_EQ(kept, (json{{"Campaign", "summer"}, {"AdId", "a2"}}));
}

TEST(CrossPromotionHandlerTest, AnswersEndpointAppListAndChecksEachInstallHash) {
    RpcDispatcher rpc;
    rpc.WithState([](ServerState& s) {
        s.documents["crosspromo"] = {{"secret", "s3cret"}, {"apps", json::array({{{"id", 2}}})}};
    });
    const std::string api = "http://127.0.0.1:1/crosspromo/api";
    EXPECT_EQ(json::parse(HandleCrossPromotionGet(rpc, "api/crosspromo/endpoint", {}, api).body)["endpoint"],
              api);
    EXPECT_EQ(json::parse(HandleCrossPromotionGet(rpc, "api", {{"pure_game", "1"}}, api).body)[0]["id"], 2);

    // The hash covers UserId, GameId, TargetGameId and the secret joined without separators: "7",
    // "1", "2" and "s3cret".
    const std::string good = platform::codec::HexLower(platform::crypto::Sha1("712s3cret"));
    // The second entry reuses that hash for target 3, whose text would be "713s3cret", so it no
    // longer matches. Each entry gets its own status, in the order sent.
    const json batch = {
        {"Data", json::array({{{"UserId", "7"}, {"GameId", 1}, {"TargetGameId", 2}, {"Hash", good}},
                              {{"UserId", "7"},
                               {"GameId", 1},
                               {"TargetGameId", 3},
                               {"Hash", good},
                               {"TriesToRegister", 2}}})}};
    const CrossPromotionReply reply =
        HandleCrossPromotionGet(rpc, "api", {{"mode", "registerinstallbatch"}, {"batch", batch.dump()}}, api);
    const json answer = json::parse(reply.body);
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0]["Status"], true);
    EXPECT_EQ(answer[1]["Status"], false);
    EXPECT_EQ(answer[1]["TriesToRegister"], 2);
    // A batch that is not JSON fails as a whole with status 400, unlike a bad hash inside a
    // readable batch.
    EXPECT_EQ(HandleCrossPromotionGet(rpc, "api", {{"mode", "registerinstallbatch"}, {"batch", "nope"}}, api)
                  .status,
              400);
}

} // namespace
} // namespace mirelon::localserver
