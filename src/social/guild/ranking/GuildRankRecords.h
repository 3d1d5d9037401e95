/*
 * Holds a guild's identity, level and rank as plain values and hands them to a visitor under
 * string keys, so a member can be renamed without changing its key.
 */
#pragma once

#include "kernel/values/MongoId.h"

#include <cstdint>
#include <string>

namespace mirelon::social {

// One entry of the global guild ranking.
class VOGuildRank {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("name", Name);
        v("language_code", LanguageCode);
        v("current_level", CurrentLevel);
        v("rank", Rank);
    }

    kernel::MongoId Id;
    std::string Name;
    std::string LanguageCode;
    std::int32_t CurrentLevel = 0;
    std::int32_t Rank = 0;
};

} // namespace mirelon::social
