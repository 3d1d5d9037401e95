#pragma once

#include <cstddef>

namespace mirelon::server {

// The friend manager (friends area); the news check needs only the count of waiting gifts.
class IFriendManager {
public:
    virtual ~IFriendManager() = default;
    virtual std::size_t ReceivedGiftCount() const = 0;
};

} // namespace mirelon::server
