/*
 * Serves three cross-promotion requests, chosen by path and query: the endpoint address, a batch
 * of installations to confirm, and the app list. The work runs inside the dispatcher's Serve call,
 * which hands over the server state, and a failure reported by that call replaces the prepared
 * reply.
 */
#include "localserver/handlers/CrossPromotionHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <nlohmann/json.hpp>

namespace mirelon::localserver {

namespace {

using nlohmann::json;

std::string QueryValue(const std::multimap<std::string, std::string>& query, const char* name) {
    // A missing parameter and an empty one look the same to callers.
    const auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

json RegisterBatch(ServerState& state, const json& section, const std::string& batchText) {
    // With exceptions turned off, malformed text yields a discarded value, which is no object and
    // so ends in the null that the caller answers with status 400.
    const json batch = json::parse(batchText, nullptr, false);
    if (!batch.is_object() || !batch.contains("Data") || !batch["Data"].is_array()) {
        return nullptr;
    }
    const std::string secret = section.value("secret", "");
    json answer = json::array();
    // Each installation is a copy, since the status fields are added to it before it is stored and
    // returned.
    for (json installation : batch["Data"]) {
        if (!installation.is_object()) {
            continue;
        }
        // The parts are joined without separators: "u1", 7 and 9 give "u179" followed by the
        // secret.
        const std::string expected = platform::codec::HexLower(platform::crypto::Sha1(
            installation.value("UserId", "") + std::to_string(installation.value("GameId", 0)) +
            std::to_string(installation.value("TargetGameId", 0)) + secret));
        // Without a configured secret every installation is marked invalid, even if its hash
        // matches.
        const bool valid = !secret.empty() && installation.value("Hash", "") == expected;
        installation["Status"] = valid;
        installation["StatusCode"] = valid ? "OK" : "INVALID_HASH";
        if (valid) {
            state.documents["crosspromo_installs"].push_back(installation);
        }
        answer.push_back(std::move(installation));
    }
    return answer;
}

} // namespace

CrossPromotionReply HandleCrossPromotionGet(RpcDispatcher& rpc, const std::string& path,
                                            const std::multimap<std::string, std::string>& query,
                                            const std::string& apiUrl) {
    CrossPromotionReply reply;
    const auto failure = rpc.Serve([&](ServerState& state) {
        const json section =
            state.documents.contains("crosspromo") ? state.documents["crosspromo"] : json::object();
        if (path == "api/crosspromo/endpoint") {
            reply.body = json{{"endpoint", apiUrl}}.dump();
        } else if (path == "api" && QueryValue(query, "mode") == "registerinstallbatch") {
            const json answer = RegisterBatch(state, section, QueryValue(query, "batch"));
            if (answer.is_null()) {
                reply = {400, "malformed batch"};
            } else {
                reply.body = answer.dump();
            }
        } else if (path == "api" && !QueryValue(query, "pure_game").empty()) {
            reply.body = section.value("apps", json::array()).dump();
        } else {
            reply = {404, "unknown cross-promotion request"};
        }
    });
    // Confirmed installations must not be reported as accepted when they were not saved, so the
    // prepared reply is dropped here.
    if (failure) {
        return {500, "the state could not be saved: " + *failure};
    }
    return reply;
}

} // namespace mirelon::localserver
