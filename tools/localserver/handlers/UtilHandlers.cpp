#include "localserver/handlers/UtilHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <array>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

const json& Document(const ServerState& state, const char* name) {
    static const json empty = json::object();
    const auto it = state.documents.find(name);
    return it != state.documents.end() ? *it : empty;
}

const json& UtilValue(const ServerState& state, const char* key) {
    const json& util = Document(state, "util");
    if (!util.contains(key)) {
        throw RpcFault(RpcFault::InternalError, std::string("fixture util.json lacks \"") + key + "\"");
    }
    return util.at(key);
}

void ExpectParams(const json& params, std::size_t count, const char* method) {
    if (params.size() != count) {
        throw RpcFault(RpcFault::InvalidParams, std::string(method) + " expects " + std::to_string(count) +
                                                    " parameters, got " + std::to_string(params.size()));
    }
}

std::string ExpectString(const json& value, const char* what) {
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string(what) + " must be a string");
    }
    return value.get<std::string>();
}

const json& Texts(const ServerState& state, const std::string& language) {
    const json& localization = UtilValue(state, "localization");
    if (!localization.contains(language)) {
        throw RpcFault(RpcFault::InvalidParams, "unknown language: " + language);
    }
    return localization.at(language);
}

} // namespace

void RegisterUtilHandlers(RpcDispatcher& rpc) {
    rpc.Register("util", "getGameConstantsTable", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getGameConstantsTable");
        return Document(state, "constants");
    });
    rpc.Register("util", "getLocalization", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 2, "getLocalization");
        const std::string key = ExpectString(params[0], "key");
        const json& texts = Texts(state, ExpectString(params[1], "language"));
        return json{{"key", key}, {"value", texts.contains(key) ? texts.at(key) : json(key)}};
    });
    rpc.Register("util", "getLocalizationPart", [](const json& params, Session&, ServerState& state) {
        // [chunkSize, nextChunk, checksum or null, language]
        ExpectParams(params, 4, "getLocalizationPart");
        if (!params[0].is_number_integer() || params[0].get<long long>() <= 0 ||
            !params[1].is_number_integer() || params[1].get<long long>() < 0) {
            throw RpcFault(RpcFault::InvalidParams, "chunk size and next chunk must be whole numbers");
        }
        if (!params[2].is_null() && !params[2].is_string()) {
            throw RpcFault(RpcFault::InvalidParams, "checksum must be a string or null");
        }
        const auto chunkSize = static_cast<std::size_t>(params[0].get<long long>());
        const auto chunk = static_cast<std::size_t>(params[1].get<long long>());
        const json& texts = Texts(state, ExpectString(params[3], "language"));
        const std::string checksum = platform::codec::HexLower(platform::crypto::Md5(texts.dump()));
        json part = json::object();
        std::size_t index = 0;
        for (const auto& [key, value] : texts.items()) {
            if (index >= chunk * chunkSize && index < (chunk + 1) * chunkSize) {
                part[key] = value;
            }
            ++index;
        }
        const bool last = (chunk + 1) * chunkSize >= texts.size();
        return json{{"entries", std::move(part)},
                    {"next_chunk", last ? -1 : static_cast<long long>(chunk + 1)},
                    {"checksum", checksum},
                    {"unchanged", params[2].is_string() && params[2] == checksum}};
    });
    rpc.Register("util", "getLanguageSelection", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getLanguageSelection");
        return UtilValue(state, "languages");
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
        const std::string hash =
            platform::codec::HexLower(platform::crypto::Md5(type + "\n" + text)).substr(0, 12);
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
