#pragma once

#include "content/cache/AbstractCache.h"
#include "content/cache/CacheRecordFormat.h"
#include "kernel/values/MongoId.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::content {

// An untyped table of key → text, as one chunk of the text table arrives and is cached.
struct AnnoyingIosHashtable {
    std::vector<std::pair<std::string, std::string>> Entries;

    bool operator==(const AnnoyingIosHashtable&) const = default;
};

// The value of "Loca": an object gives one entry per member (a string its characters, any other
// value its JSON text); anything else (an array, null, a number) an empty table.
struct AnnoyingIosHashtableConverter {
    static void Read(const nlohmann::json& value, AnnoyingIosHashtable& table);
    static void Write(nlohmann::json& value, const AnnoyingIosHashtable& table);
};

class GetLocalizationTableResponse : public ICacheResponse {
public:
    bool ChecksumMatches() const override { return _checksumMatches; }
    void ChecksumMatches(bool matches) override { _checksumMatches = matches; }
    const std::optional<std::string>& Checksum() const override { return _checksum; }
    void Checksum(std::optional<std::string> checksum) override { _checksum = std::move(checksum); }
    const AnnoyingIosHashtable& Loca() const { return _loca; }

    template <class V> void Visit(V& v) {
        v("checksum_matches", _checksumMatches);
        v("Checksum", _checksum);
        v("Loca", _loca, AnnoyingIosHashtableConverter{});
    }

private:
    bool _checksumMatches = false;
    std::optional<std::string> _checksum;
    AnnoyingIosHashtable _loca;
};

struct GetLocalizationResponse {
    std::string hash;  // the key
    std::string value; // its text

    template <class V> void Visit(V& v) {
        v("hash", hash);
        v("value", value);
    }
};

struct VOReplaceableKeyTemplate {
    kernel::MongoId Id;
    std::optional<std::string> Value; // the token as written in texts, "$user$"
    std::string HashKey;              // a text key, may be empty

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("Value", Value);
        v("translation_key", HashKey);
    }
};

struct ReplaceableKeyConfigResponse {
    std::vector<VOReplaceableKeyTemplate> Config;

    template <class V> void Visit(V& v) { v("templates", Config); }
};

// Readers of the three replies from the transport's JSON; each throws platform::json::JsonError
// for a reply of the wrong form.
GetLocalizationTableResponse ReadLocalizationTable(const nlohmann::json& reply);
GetLocalizationResponse ReadLocalization(const nlohmann::json& reply);
ReplaceableKeyConfigResponse ReadReplaceableKeyConfig(const nlohmann::json& reply);

template <> struct CacheDataCodec<AnnoyingIosHashtable> {
    static constexpr std::string_view Tag = "text-table";
    static void Write(CacheByteWriter& out, const AnnoyingIosHashtable& table);
    static AnnoyingIosHashtable Read(CacheByteReader& in);
};

} // namespace mirelon::content
