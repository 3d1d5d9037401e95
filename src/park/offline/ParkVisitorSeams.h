#pragma once

#include <cstdint>

namespace mirelon::park {

// The visitor service's counts that the park simulation command reads and seeds.
class IParkVisitors {
public:
    virtual ~IParkVisitors() = default;
    virtual std::int32_t CurrentMaxVisitorCount() const = 0;
    virtual void CurrentMaxVisitorCount(std::int32_t value) = 0;
    virtual std::int32_t CalcMaxVisitors(bool ignoreNeed) = 0;
    // The visitor count shown while a friend's park is visited.
    virtual std::int32_t OnFriendVisitorCount() const = 0;
};

// The popularity service's current level.
class IParkPopularity {
public:
    virtual ~IParkPopularity() = default;
    // The current popularity level's visitor count; 0 while there is no level.
    virtual std::int32_t CurrentPopularityLevel() const = 0;
};

} // namespace mirelon::park
