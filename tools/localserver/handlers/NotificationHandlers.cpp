/*
 * Answers which notifications an account has still to see and records those it has fetched. The
 * list itself is never changed: marks are kept in a separate document, by account and then by
 * notification id, and reading filters the list against them. Both commands need a logged-in
 * session.
 */
#include "localserver/handlers/NotificationHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <string>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

std::string Account(const Session& session) {
    const auto account = session.data.find("account");
    if (account == session.data.end() || !account->is_string()) {
        throw RpcFault(-2, "not logged in");
    }
    return account->get<std::string>();
}

const json& Fixture(ServerState& state) {
    // A missing document reads as null, which loops as an empty list, so a server without
    // notifications answers with none.
    const json& notifications = state.documents["notifications"];
    if (!notifications.is_null() && !notifications.is_array()) {
        throw RpcFault(RpcFault::InternalError, "notifications.json must hold a list");
    }
    return notifications;
}

bool Fetched(ServerState& state, const std::string& account, const std::string& id) {
    // An account without marks gets a null entry through the index, and that counts as nothing
    // fetched.
    const json& fetched = state.documents["notifications_fetched"][account];
    return fetched.is_object() && fetched.contains(id);
}

std::string IdOf(const json& notification) {
    if (!notification.is_object() || !notification.contains("_id") || !notification["_id"].is_string()) {
        throw RpcFault(RpcFault::InternalError, "notifications.json: every entry needs a text \"_id\"");
    }
    return notification["_id"].get<std::string>();
}

CommandOutcome GetNotifications(const json&, Session& session, ServerState& state) {
    const std::string account = Account(session);
    json list = json::array();
    for (const json& notification : Fixture(state)) {
        if (!Fetched(state, account, IdOf(notification))) {
            list.push_back(notification);
        }
    }
    return CommandOutcome{true, "", std::move(list)};
}

CommandOutcome SetNotificationFetched(const json& entry, Session& session, ServerState& state) {
    const std::string account = Account(session);
    const std::string id = ExpectString(Member(entry, "notification_id"), "notification_id");
    const json& param = Member(entry, "param");
    if (!param.is_null() && !param.is_object()) {
        throw RpcFault(RpcFault::InvalidParams, "param must be an object or null");
    }
    bool known = false;
    for (const json& notification : Fixture(state)) {
        // Once a match is found, the later entries are no longer checked for a valid id.
        known = known || IdOf(notification) == id;
    }
    if (!known) {
        throw RpcFault(RpcFault::InvalidParams, "no notification " + id);
    }
    // The presence of the key is the mark, so a null param counts too. Marking the same id again
    // replaces its param.
    state.documents["notifications_fetched"][account][id] = param;
    return CommandOutcome{true, "", json(id)};
}

} // namespace

void RegisterNotificationHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("getNotifications", GetNotifications);
    rpc.RegisterCommand("setNotificationFetched", SetNotificationFetched);
}

} // namespace mirelon::localserver
