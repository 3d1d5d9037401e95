#include "localserver/handlers/GameHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "platform/codec/Codec.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// The game methods driven through the dispatcher, without HTTP.
class GameHandlersTest : public ::testing::Test {
protected:
    GameHandlersTest() { RegisterGameHandlers(rpc); }

    json Call(const std::string& source, const std::string& method, const json& params) {
        IncomingRequest request;
        request.body =
            json{{"source", source}, {"method", method}, {"params", params}, {"id", 1}, {"resend", false}}
                .dump();
        request.target = "/";
        const OutgoingReply reply = rpc.Handle(request);
        return json::parse(reply.gzip ? platform::codec::GzipDecompressOrPassThrough(reply.body)
                                      : reply.body);
    }

    static json Infos(const std::string& version) {
        return {{"client_version", version}, {"language", "en"},  {"platform", "linux"},
                {"hardware", "Model"},       {"client_os", "OS"}, {"client_store", "none"}};
    }

    void SetDocument(const std::string& name, json document) {
        rpc.WithState([&](ServerState& s) { s.documents[name] = std::move(document); });
    }

    RpcDispatcher rpc{ServerState{}};
};

TEST_F(GameHandlersTest, LoginRefusesClientsOlderThanTheServersMinimum) {
    SetDocument("accounts", {{"acc-ok", {{"record", json::object()}}}});
    SetDocument("login_texts", {{"loadingscreen_version_title", "Update required"}});
    const struct {
        const char* minimum;
        const char* client;
        int auth;
    } cases[] = {
        {"1.10.0", "1.9.9", -8}, // numeric, not text order
        {"1.9.0", "1.10.0", 1},
        {"1.2", "1.2.0", 1}, // missing parts count as 0
        {"1.2.0.1", "1.2", -8},
        {"2.0.0", "2.0.0", 1},
        {"007.1", "7.1", 1},                     // leading zeros
        {"1.1", "1.x", -8},                      // a part that is no number counts as 0
        {"1.0", "99999999999999999999999.0", 1}, // no overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minimum) + " vs " + c.client);
        SetDocument("server", {{"min_client_version", c.minimum}});
        const json reply = Call("user", "loginAction", json::array({"acc-ok", Infos(c.client)}));
        ASSERT_TRUE(reply.contains("result")) << reply.dump();
        const json& answer = reply["result"];
        EXPECT_EQ(answer["Auth"], c.auth);
        EXPECT_EQ(answer["loca"]["loadingscreen_version_title"], "Update required");
        // The portal login checks the version before the token.
        const json portal =
            Call("loginPortal", "login", json::array({"token", "secret", Infos(c.client)}))["result"];
        EXPECT_EQ(portal["Auth"], c.auth == -8 ? -8 : -3);
    }
}

TEST_F(GameHandlersTest, LoginAcceptsEveryVersionWithoutAMinimumAndRejectsABadOne) {
    SetDocument("accounts", {{"acc-ok", {{"record", json::object()}}}});
    EXPECT_EQ(Call("user", "loginAction", json::array({"acc-ok", Infos("0")}))["result"]["Auth"], 1);

    for (const json& bad : {json("1..2"), json("v1"), json(""), json(3)}) {
        SCOPED_TRACE(bad.dump());
        SetDocument("server", {{"min_client_version", bad}});
        const json reply = Call("user", "loginAction", json::array({"acc-ok", Infos("1.0")}));
        EXPECT_EQ(reply["error"]["code"], RpcFault::InternalError);
        EXPECT_NE(reply["error"]["message"].get<std::string>().find("min_client_version"), std::string::npos);
    }
}

TEST_F(GameHandlersTest, PlatformTicketLoginIsRefusedWithoutTouchingTheIdentity) {
    const json reply = Call("user", "loginActionSteam", json::array({"ticket", Infos("1.0"), "name"}));
    EXPECT_EQ(reply["result"]["Auth"], 0);
    EXPECT_FALSE(reply["result"].contains("user_unique_identifier"));
    EXPECT_EQ(Call("user", "getUser", json::array())["error"]["code"], -2) << "no session was logged in";
    EXPECT_EQ(Call("user", "loginActionSteam", json::array({"ticket"}))["error"]["code"],
              RpcFault::InvalidParams);
}

TEST_F(GameHandlersTest, SpecialOffersComeFromTheFixture) {
    EXPECT_EQ(Call("payment", "getSpecialOffers", json::array())["result"], json::array());

    const json offers = json::array({{{"_id", "offer-1"}, {"price", 3}}});
    SetDocument("special_offers", offers);
    EXPECT_EQ(Call("payment", "getSpecialOffers", json::array())["result"], offers);

    EXPECT_EQ(Call("payment", "getSpecialOffers", json::array({1}))["error"]["code"],
              RpcFault::InvalidParams);
    SetDocument("special_offers", {{"not", "a list"}});
    EXPECT_EQ(Call("payment", "getSpecialOffers", json::array())["error"]["code"], RpcFault::InternalError);
}

} // namespace
} // namespace mirelon::localserver
