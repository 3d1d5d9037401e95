/*
 * Hands out the texts of the "localization" fixture: the language list, a language's texts in
 * chunks, single texts and the replaceable keys. Every handler goes through Fixture and Section,
 * so a missing document or section is reported as InternalError. Those that take a language pass
 * it through LanguageOf, which refuses an unknown one before any text is looked up.
 */
#include "localserver/handlers/LocalisationHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <cctype>
#include <string>

namespace mirelon::localserver {
namespace {

using nlohmann::json;

// Returns a reference into state.documents, as Section does, so the result is valid only while
// that document stays unchanged.
const json& Fixture(const ServerState& state) {
    const auto it = state.documents.find("localization");
    if (it == state.documents.end()) {
        throw RpcFault(RpcFault::InternalError, "fixture localization.json is missing");
    }
    return *it;
}

const json& Section(const ServerState& state, const char* name) {
    const json& fixture = Fixture(state);
    if (!fixture.contains(name)) {
        throw RpcFault(RpcFault::InternalError,
                       std::string("fixture localization.json lacks \"") + name + "\"");
    }
    return fixture.at(name);
}

// Codes are matched without regard to letter case; an unknown one is refused.
std::string LanguageOf(const ServerState& state, const json& value) {
    std::string code = ExpectString(value, "language");
    // The keys under "texts" must be upper case to be found: "en" is looked up as "EN". The cast
    // to unsigned char is needed because toupper is undefined for negative values.
    for (char& c : code) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!Section(state, "texts").contains(code)) {
        throw RpcFault(RpcFault::InvalidParams, "unknown language: " + value.get<std::string>());
    }
    return code;
}

} // namespace

void RegisterLocalisationHandlers(RpcDispatcher& rpc) {
    rpc.Register("util", "getLanguageSelection", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, "getLanguageSelection");
        return Section(state, "languages");
    });
    rpc.Register("util", "getLocalizationPart", [](const json& params, Session&, ServerState& state) {
        // [chunkSize, offset, checksum or null, language]
        ExpectParams(params, 4, "getLocalizationPart");
        if (!params[2].is_null() && !params[2].is_string()) {
            throw RpcFault(RpcFault::InvalidParams, "checksum must be a string or null");
        }
        const auto size = static_cast<std::size_t>(WholeNumber(params[0], "chunk size", 1, 10000));
        const auto offset = static_cast<std::size_t>(WholeNumber(params[1], "offset", 0, 100'000'000));
        const json& texts = Section(state, "texts").at(LanguageOf(state, params[3]));
        json chunk = json::object();
        long long empty = 0;
        std::size_t index = 0;
        // The json object iterates in sorted key order, so the same offset gives the same keys
        // while the texts are unchanged. Size 100 at offset 200 takes indexes 200 to 299; an
        // offset past the end gives an empty chunk.
        for (const auto& [key, value] : texts.items()) {
            if (index >= offset && index < offset + size) {
                chunk[key] = value;
                empty += value == "" ? 1 : 0;
            }
            ++index;
        }
        // The checksum covers only this chunk's texts, so it must be taken before "empty_count" is
        // added. A client that sends back the checksum of an unchanged chunk is answered without
        // the texts.
        const std::string checksum = platform::codec::HexLower(platform::crypto::Md5(chunk.dump()));
        if (params[2].is_string() && params[2] == checksum) {
            return json{{"checksum_matches", true}, {"Checksum", checksum}};
        }
        chunk["empty_count"] = empty;
        return json{{"checksum_matches", false}, {"Checksum", checksum}, {"Loca", std::move(chunk)}};
    });
    rpc.Register("util", "getLocalization", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 2, "getLocalization");
        const std::string key = ExpectString(params[0], "key");
        const std::string language = LanguageOf(state, params[1]);
        const json& texts = Section(state, "texts").at(language);
        // An entry in "single_texts" takes precedence over the same key in "texts"; the section is
        // optional, unlike "texts".
        const json& singles = Fixture(state).value("single_texts", json::object());
        if (singles.contains(language) && singles.at(language).contains(key)) {
            return json{{"hash", key}, {"value", singles.at(language).at(key)}};
        }
        // An unknown key is answered with the key itself as its value, not with a fault.
        return json{{"hash", key}, {"value", texts.contains(key) ? texts.at(key) : json(key)}};
    });
    rpc.Register("config", "getReplaceAbleKeys", [](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 1, "getReplaceAbleKeys");
        ExpectString(params[0], "the filter");
        return json{{"templates", Section(state, "replaceable_keys")}};
    });
}

} // namespace mirelon::localserver
