#include "park/managers/PrototypesCache.h"

#include "park/records/AnimalNeedInfo.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "platform/json/Writer.h"

namespace mirelon::content {

void CacheDataCodec<park::GetGamePrototypesResponse>::Write(CacheByteWriter& out,
                                                            const park::GetGamePrototypesResponse& value) {
    out.Text(platform::json::WriteText(value));
}

park::GetGamePrototypesResponse CacheDataCodec<park::GetGamePrototypesResponse>::Read(CacheByteReader& in) {
    const std::string text = in.Text();
    // A file that no longer reads as prototypes is a format error: the cache deletes it.
    try {
        return platform::json::ReadText<park::GetGamePrototypesResponse>(text);
    } catch (const std::exception& e) {
        throw CacheFormatError(std::string("cached prototypes unreadable: ") + e.what());
    }
}

} // namespace mirelon::content
