#pragma once

#include <string>

namespace mirelon::localserver {

class RpcDispatcher;

struct PortalReply {
    int status = 200;
    std::string body;
};

// The maker's portal, on its own path beside the game server ("/portal/..."), over the fixture
// "portal_accounts" ({"app_key", "accounts": {name: {"password", "email", "game_account"}}}):
// a form POST with "action" login or register and the app key answers a token pair
// {"token", "token_secret", "language"} or a portal error {"code", "error"}. Each pair is kept
// in "portal_logins" for the game server's "loginPortal"."login"; a portal account whose game
// account does not exist yet gets a fresh one there.
PortalReply HandlePortalPost(RpcDispatcher& rpc, const std::string& body);

// "loginPortal"."validate" [token, secret]: links the session's game account to the portal
// account behind the pair. 401 for an unknown pair, 409 (with that account's name and level)
// when the portal account belongs to another game account, 410 when this game account is
// linked already, else 200 and the link.
void RegisterPortalHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
