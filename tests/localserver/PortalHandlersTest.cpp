/*
 * Drives the portal sign-in from the posted web form to the game account it ends up linked to. A
 * form post yields a token pair, and the pair then goes through an RPC session either to
 * "validate", which links the logged-in account, or to "login", which opens the linked one. Both
 * paths share one dispatcher, so a link made by one client is seen by the next. A separate test
 * covers what a device gets after its account is deleted.
 */
#include "localserver/handlers/PortalHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/RpcSession.h"
#include "localserver/handlers/GameHandlers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

const json Infos = {{"client_version", "1"}, {"language", "en"}, {"platform", "linux"},
                    {"hardware", "pc"},      {"client_os", "x"}, {"client_store", "none"}};

struct PortalServerRig : ::testing::Test {
    RpcDispatcher rpc;
    RpcSession session{rpc};
    void SetUp() override {
        RegisterGameHandlers(rpc);
        rpc.WithState([](ServerState& s) {
            // The logged-in account starts unlinked: no portal entry below names it as its
            // game_account, while "taken" already points at the other account.
            s.documents["accounts"]["own-account"] = {{"record", {{"username", "Me"}, {"type", "default"}}}};
            s.documents["accounts"]["other-account"] = {
                {"record", {{"username", "Other"}, {"current_level", 12}, {"type", "portal"}}}};
            s.documents["portal_accounts"] = {
                {"app_key", "key-1"},
                {"accounts",
                 {{"free", {{"password", "secret1"}}},
                  {"taken", {{"password", "secret2"}, {"game_account", "other-account"}}}}}};
        });
        // ASSERT returns from the function on failure, which a constructor does not allow, so the
        // login is done in SetUp.
        ASSERT_EQ(session.LogIn("own-account")["result"]["Auth"], 1);
    }
    json Portal(const std::string& form) {
        // The form goes to the handler directly, not through the session, so no cookie ties the
        // pair to an account until it is validated. Refusals also arrive with status 200 and carry
        // their code in the body.
        const PortalReply reply = HandlePortalPost(rpc, form);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return json::parse(reply.body, nullptr, false);
    }
    json Validate(const json& pair) {
        // The pair must come from an accepted form: reading a missing key of a const json is
        // undefined.
        return session.Call("loginPortal", "validate",
                            json::array({pair["token"], pair["token_secret"]}))["result"];
    }
};

TEST_F(PortalServerRig, PortalFormAnswersPairsOrCodes) {
    struct Case {
        std::string form;
        int code; // 0: a token pair
    };
    // The cases share one server state, so their order counts. The short password for "new" is
    // refused with 14 before the same name registers; had the refusal created the account, the
    // last case would answer 12 as the taken name "free" does.
    const Case cases[] = {
        {"action=login&username=free&password=secret1&key=key-1", 0},
        {"action=login&username=free&password=secret1&key=wrong", 10},
        {"action=login&username=free&password=nope&key=key-1", 102},
        {"action=login&username=&password=x&key=key-1", 100},
        {"action=register&username=free&password=secret9&email=a%40b.c&key=key-1", 12},
        {"action=register&username=new&password=short&email=a%40b.c&key=key-1", 14},
        {"action=register&username=new&password=secret9&email=a%40b.c&key=key-1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const json reply = Portal(c.form);
        if (c.code == 0) {
            EXPECT_FALSE(reply.value("token", "").empty());
            EXPECT_FALSE(reply.value("token_secret", "").empty());
        } else {
            EXPECT_EQ(reply.value("code", 0), c.code);
        }
    }
    // A body that is no form at all is the one refused by HTTP status instead of a code.
    EXPECT_EQ(HandlePortalPost(rpc, "not a form").status, 400);
}

TEST_F(PortalServerRig, ValidateLinksOnceAndTellsWhoOwnsATakenAccount) {
    EXPECT_EQ(Validate({{"token", "forged"}, {"token_secret", "x"}})["Result"], 401);
    const json taken = Validate(Portal("action=login&username=taken&password=secret2&key=key-1"));
    EXPECT_EQ(taken["Result"], 409);
    EXPECT_EQ(taken["userName"], "Other");
    EXPECT_EQ(taken["userLevel"], 12);

    const json pair = Portal("action=login&username=free&password=secret1&key=key-1");
    EXPECT_EQ(Validate(pair)["Result"], 200);
    // The pair is spent for linking after the first 200, yet it still works for the login below.
    EXPECT_EQ(Validate(pair)["Result"], 410);

    // The linked pair now logs in to this account from a fresh client.
    RpcSession other{rpc};
    const json login =
        other.Call("loginPortal", "login", json::array({pair["token"], pair["token_secret"], Infos}));
    EXPECT_EQ(login["result"]["Auth"], 1);
}

// A linked account's record carries the portal mark in its identifier, which the client keeps
// and logs in with later; a made-up identifier with the mark reaches no account.
TEST_F(PortalServerRig, ALinkedAccountsIdentifierCarriesThePortalMarkAndStillLogsIn) {
    const auto identifier = [this](RpcSession& s) {
        return s.Call("user", "getUser", json::array())["result"].value("user_unique_identifier", "");
    };
    EXPECT_EQ(identifier(session).find("@@PORTAL@@"), std::string::npos) << "not linked yet";
    ASSERT_EQ(Validate(Portal("action=login&username=free&password=secret1&key=key-1"))["Result"], 200);
    const std::string linked = identifier(session);
    EXPECT_EQ(linked, "own-account@@PORTAL@@");

    struct Case {
        std::string identity;
        int auth;
    };
    // The last two would reach existing accounts if the server merely cut the text at the mark, so
    // they show that the whole identifier has to match.
    const Case cases[] = {{linked, 1}, {"own-account@@PORTAL@@17", -1}, {"other-account@@PORTAL@@", -1}};
    for (const Case& c : cases) {
        RpcSession device{rpc};
        EXPECT_EQ(device.LogIn(c.identity)["result"]["Auth"], c.auth) << c.identity;
    }
    RpcSession device{rpc};
    ASSERT_EQ(device.LogIn(linked)["result"]["Auth"], 1);
    EXPECT_EQ(device.Call("user", "getUser", json::array())["result"]["username"], "Me")
        << "the same account";

    // The account that owns a taken portal account is made with the mark too.
    rpc.WithState([](ServerState& s) {
        // No account named "fresh" exists yet, so the login below has to create it.
        s.documents["portal_accounts"]["accounts"]["taken"]["game_account"] = "fresh";
    });
    const json pair = Portal("action=login&username=taken&password=secret2&key=key-1");
    RpcSession other{rpc};
    ASSERT_EQ(other.Call("loginPortal", "login",
                         json::array({pair["token"], pair["token_secret"], Infos}))["result"]["Auth"],
              1);
    EXPECT_EQ(identifier(other), "fresh@@PORTAL@@");
}

TEST_F(PortalServerRig, ValidateNeedsALoggedInSession) {
    RpcSession anonymous{rpc};
    const json pair = Portal("action=login&username=free&password=secret1&key=key-1");
    // The pair itself is valid, so the missing login alone causes the refusal, and it comes as an
    // RPC error rather than a Result code.
    EXPECT_TRUE(anonymous.Call("loginPortal", "validate", json::array({pair["token"], pair["token_secret"]}))
                    .contains("error"));
}

TEST(AccountDeletionHandlerTest, TheDeletedPlayersDeviceStartsAsANewPlayer) {
    RpcDispatcher rpc;
    RegisterGameHandlers(rpc);
    const std::string device(128, 'A');
    RpcSession session{rpc};
    const json first = session.LogIn(device)["result"];
    ASSERT_EQ(first["Auth"], 1);
    EXPECT_EQ(session.Call("user", "deleteOwnAccount", json::array({"token"}))["result"], true);
    RpcSession again{rpc};
    const json second = again.LogIn(device)["result"];
    ASSERT_EQ(second["Auth"], 1);
    json accounts;
    json deleted;
    // The documents are copied out so the checks can run after the callback. The state is const
    // here, hence at(), which throws on a missing key.
    rpc.ReadState([&](const ServerState& s) {
        accounts = s.documents.at("accounts");
        deleted = s.documents.at("deleted_accounts");
    });
    EXPECT_EQ(accounts.size(), 1u) << "a fresh account";
    EXPECT_EQ(deleted.size(), 1u) << "the deleted one kept as its ids";
    // The deleted entry is keyed by the old account id, so the same device string must now lead to
    // a different id.
    EXPECT_FALSE(accounts.contains(deleted.begin().key()));
}

} // namespace
} // namespace mirelon::localserver
