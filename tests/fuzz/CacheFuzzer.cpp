// Device cache files (one record file per identifier in the data folder): a file is read whole or
// refused with CacheFormatError, and the layout is fixed, so a record that was read writes back
// exactly the bytes it came from.

#include "FuzzSupport.h"
#include "content/cache/SerializeCache.h"

#include <string>

namespace content = mirelon::content;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using Cache = content::SerializeCache<std::string>;
    content::SerializedCacheData<std::string> record;
    try {
        record = Cache::Decode(bytes);
    } catch (const content::CacheFormatError&) {
        return 0;
    }
    FUZZ_CHECK(Cache::Encode(record) == bytes, "a record writes back the bytes it was read from");
    return 0;
}
