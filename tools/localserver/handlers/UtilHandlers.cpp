/*
 * Answers parameterless calls from the documents in the server state and files error reports into
 * that same state. Each handler checks its parameter count first and then reads the state at call
 * time, so nothing is cached between calls. Absence is treated in two ways: a missing document
 * reads as an empty object, while a missing entry of the "util" document is an internal fault.
 * Only throwException writes to the state.
 */
#include "localserver/handlers/UtilHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <array>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

const json& Document(const ServerState& state, const char* name) {
    // Static, so the reference handed out for a missing document stays valid after the return.
    static const json empty = json::object();
    const auto it = state.documents.find(name);
    return it != state.documents.end() ? *it : empty;
}

const json& UtilValue(const ServerState& state, const char* key) {
    // A missing "util" document arrives here as the empty object and so fails the same key test,
    // with a fault that names the wanted key.
    const json& util = Document(state, "util");
    if (!util.contains(key)) {
        throw RpcFault(RpcFault::InternalError, std::string("fixture util.json lacks \"") + key + "\"");
    }
    return util.at(key);
}

} // namespace

void RegisterUtilHandlers(RpcDispatcher& rpc) {
    rpc.Register("util", "getGameConstantsTable", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getGameConstantsTable");
        return Document(state, "constants");
    });
    rpc.Register("util", "getRandomNumbersConfig", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getRandomNumbersConfig");
        return UtilValue(state, "random_numbers_config");
    });
    rpc.Register("util", "getRandomSeed", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getRandomSeed");
        return UtilValue(state, "random_seed");
    });
    rpc.Register("util", "getPushNotificationConfig", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getPushNotificationConfig");
        return UtilValue(state, "push_notifications");
    });
    rpc.Register("util", "getClientVersion", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getClientVersion");
        return UtilValue(state, "client_version");
    });
    rpc.Register("util", "isIntern", [](const json& params, Session&, ServerState&) {
        ExpectParams(params, 0, "isIntern");
        return json(false);
    });
    rpc.Register("Util", "throwException", [](const json& params, Session& session, ServerState& state) {
        ExpectParams(params, 2, "throwException");
        static const std::array<const char*, 5> types{"Error", "Assert", "Warning", "Log", "Exception"};
        const std::string type = ExpectString(params[0], "report type");
        bool known = false;
        for (const char* t : types) {
            known = known || type == t;
        }
        if (!known) {
            throw RpcFault(RpcFault::InvalidParams, "unknown report type: " + type);
        }
        const std::string text = ExpectString(params[1], "report text");
        // The first 12 hex digits of the MD5 over type, newline and text. The session is left out,
        // so equal reports from different sessions share a hash.
        const std::string hash =
            platform::codec::HexLower(platform::crypto::Md5(type + "\n" + text)).substr(0, 12);
        // The first report creates the list: indexing a missing key gives null, and push_back
        // turns null into an array. Repeated reports are appended again, not merged.
        state.documents["error_reports"].push_back(
            json{{"type", type}, {"text", text}, {"session", session.id}, {"hash", hash}});
        return json{{"Hash", hash}};
    });
    rpc.Register("configversion", "getAssetHash", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getAssetHash");
        return UtilValue(state, "asset_hash");
    });
}

} // namespace mirelon::localserver
