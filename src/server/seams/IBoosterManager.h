#pragma once

#include <cstddef>

namespace mirelon::server {

// The booster manager (boosters and offers area); the news check needs only the count of friend boosters.
class IBoosterManager {
public:
    virtual ~IBoosterManager() = default;
    virtual std::size_t AvailableFriendBoosterCount() const = 0;
};

} // namespace mirelon::server
