/*
 * Converts text tables between JSON, memory and cache bytes, and turns the three localisation
 * replies into typed records. The reply readers share one helper that insists on a JSON object
 * before the record's fields are read. The cache codec's two halves must agree on the byte layout,
 * so a change to one needs the same change in the other.
 */
#include "content/localisation/LocalizationRecords.h"

#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace mirelon::content {

void AnnoyingIosHashtableConverter::Read(const nlohmann::json& value, AnnoyingIosHashtable& table) {
    // Cleared before the type check, so a value that is no object also removes what the table held
    // before.
    table.Entries.clear();
    if (!value.is_object()) {
        return;
    }
    table.Entries.reserve(value.size());
    for (const auto& [key, member] : value.items()) {
        // A string is stored without quotes, while the number 5 becomes "5" and null becomes
        // "null".
        table.Entries.emplace_back(key, member.is_string() ? member.get<std::string>() : member.dump());
    }
}

void AnnoyingIosHashtableConverter::Write(nlohmann::json& value, const AnnoyingIosHashtable& table) {
    value = nlohmann::json::object();
    for (const auto& [key, text] : table.Entries) {
        // The table may hold a key twice, a JSON object may not: the last entry with that key
        // wins.
        value[key] = text;
    }
}

namespace {

template <class T> T ReadObject(const nlohmann::json& reply, const char* what) {
    if (!reply.is_object()) {
        throw platform::json::JsonError(std::string(what) + ": expected an object, got " + reply.type_name());
    }
    T record;
    platform::json::Read(reply, record);
    return record;
}

} // namespace

GetLocalizationTableResponse ReadLocalizationTable(const nlohmann::json& reply) {
    return ReadObject<GetLocalizationTableResponse>(reply, "getLocalizationPart");
}

GetLocalizationResponse ReadLocalization(const nlohmann::json& reply) {
    return ReadObject<GetLocalizationResponse>(reply, "getLocalization");
}

ReplaceableKeyConfigResponse ReadReplaceableKeyConfig(const nlohmann::json& reply) {
    return ReadObject<ReplaceableKeyConfigResponse>(reply, "getReplaceAbleKeys");
}

// Layout: a 32-bit entry count, then key and text of each entry in table order.
void CacheDataCodec<AnnoyingIosHashtable>::Write(CacheByteWriter& out, const AnnoyingIosHashtable& table) {
    // Checked before the cast below, which would otherwise cut a larger size down to a wrong
    // count.
    if (table.Entries.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw CacheFormatError("text table too large for a cache record");
    }
    out.U32(static_cast<std::uint32_t>(table.Entries.size()));
    for (const auto& [key, text] : table.Entries) {
        out.Text(key);
        out.Text(text);
    }
}

AnnoyingIosHashtable CacheDataCodec<AnnoyingIosHashtable>::Read(CacheByteReader& in) {
    const std::uint32_t count = in.U32();
    // Each entry takes at least two length fields, so a count the bytes cannot hold is refused
    // before anything is reserved.
    if (count > in.Remaining() / 8) {
        // With 40 bytes left the limit is 5 entries, so a count of 6 ends here.
        throw CacheFormatError("text table claims " + std::to_string(count) + " entries in " +
                               std::to_string(in.Remaining()) + " bytes");
    }
    AnnoyingIosHashtable table;
    table.Entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Key and text are read in two statements because the order in which function arguments
        // are evaluated is not fixed, and the key comes first in the bytes.
        std::string key = in.Text();
        std::string text = in.Text();
        table.Entries.emplace_back(std::move(key), std::move(text));
    }
    return table;
}

} // namespace mirelon::content
