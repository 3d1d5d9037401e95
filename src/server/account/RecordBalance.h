#pragma once

#include <cstdint>

namespace mirelon::server {

// The player record's "balance": one amount per currency, kept in 64 bits so an overspent
// currency stays visible instead of wrapping or reading as 0.
class RecordBalance {
public:
    template <class V>
    void Visit(V& v) {
        v("balance_default", _default);
        v("balance_premium", _premium);
        v("balance_amber", _amber);
        v("balance_friend_point", _friendPoint);
        v("balance_event", _event);
        v("balance_fuel", _fuel);
    }

    std::int64_t Default() const { return _default; }
    std::int64_t Premium() const { return _premium; }
    std::int64_t Amber() const { return _amber; }
    std::int64_t FriendPoint() const { return _friendPoint; }
    std::int64_t Event() const { return _event; }
    std::int64_t Fuel() const { return _fuel; }

private:
    std::int64_t _default = 0;
    std::int64_t _premium = 0;
    std::int64_t _amber = 0;
    std::int64_t _friendPoint = 0;
    std::int64_t _event = 0;
    std::int64_t _fuel = 0;
};

} // namespace mirelon::server
