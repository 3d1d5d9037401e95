// Text-table replies and the device cache of text-table chunks. The first input byte picks what
// the rest is: a chunk reply ("getLocalizationPart"), a single-text reply ("getLocalization"), the
// token templates ("getReplaceAbleKeys"), or a chunk's cache file as a former run left it. A reply
// is read or refused with JsonError and nothing else; a chunk that was read is cached and read back
// from the cache as the same table; a cache file is read whole or refused with CacheFormatError,
// and one that was read writes back exactly the bytes it came from.

#include "FuzzSupport.h"
#include "content/cache/SerializeCache.h"
#include "content/localisation/LocalizationRecords.h"
#include "platform/json/JsonError.h"
#include "platform/json/ObjectModel.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace content = mirelon::content;
namespace json = mirelon::platform::json;
using mirelon::fuzz::Input;

namespace {

using TableCache = content::SerializeCache<content::AnnoyingIosHashtable>;

std::optional<nlohmann::json> ParseOrNothing(std::string_view text) {
    try {
        return json::Parse(text);
    } catch (const json::JsonError&) {
        return std::nullopt;
    }
}

void CheckCachedAsRead(const content::GetLocalizationTableResponse& response) {
    content::SerializedCacheData<content::AnnoyingIosHashtable> record;
    record.Identifier = "loca_en_0";
    record.Data = response.Loca();
    record.Checksum = response.Checksum();
    const std::string bytes = TableCache::Encode(record);
    const auto back = TableCache::Decode(bytes);
    FUZZ_CHECK(back.Data == response.Loca(), "a cached chunk reads back as the same table");
    FUZZ_CHECK(back.Checksum == response.Checksum(), "its checksum too");
}

void Reply(std::uint8_t kind, std::string_view text) {
    const std::optional<nlohmann::json> reply = ParseOrNothing(text);
    if (!reply) {
        return;
    }
    try {
        switch (kind % 3) {
        case 0:
            CheckCachedAsRead(content::ReadLocalizationTable(*reply));
            break;
        case 1:
            content::ReadLocalization(*reply);
            break;
        default:
            content::ReadReplaceableKeyConfig(*reply);
            break;
        }
    } catch (const json::JsonError&) {
    }
}

void CacheFile(std::string_view bytes) {
    content::SerializedCacheData<content::AnnoyingIosHashtable> record;
    try {
        record = TableCache::Decode(bytes);
    } catch (const content::CacheFormatError&) {
        return;
    }
    FUZZ_CHECK(TableCache::Encode(record) == bytes, "a cache file writes back the bytes it was read from");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    Input input(data, size);
    const std::uint8_t kind = input.Byte();
    if (kind % 4 == 3) {
        CacheFile(input.Rest());
    } else {
        Reply(kind % 4, input.Rest());
    }
    return 0;
}
