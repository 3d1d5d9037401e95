#pragma once

#include "content/cache/SerializeCache.h"
#include "park/records/GetGamePrototypesResponse.h"
#include "park/records/VOParkTemplate.h"

namespace mirelon::content {

// The prototypes are cached as their JSON text: the records' own field lists write and read them.
template <> struct CacheDataCodec<park::GetGamePrototypesResponse> {
    static constexpr std::string_view Tag = "prototypes";
    static void Write(CacheByteWriter& out, const park::GetGamePrototypesResponse& value);
    static park::GetGamePrototypesResponse Read(CacheByteReader& in);
};

} // namespace mirelon::content

namespace mirelon::park {

// The device cache of the prototypes: "parkobjects", one entry "prototypes" with the server's
// checksum.
class PrototypesCache : public content::SerializeCache<GetGamePrototypesResponse> {
public:
    static constexpr const char* CacheName = "parkobjects";
    static constexpr const char* Identifier = "prototypes";
    explicit PrototypesCache(const platform::DataFolder& data) : SerializeCache(data, CacheName) {}
};

} // namespace mirelon::park
