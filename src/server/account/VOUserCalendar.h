#pragma once

#include <cstdint>

namespace mirelon::server {

// The player's login-calendar state for the current month.
class VOUserCalendar {
public:
    template <class V> void Visit(V& v) {
        v("login_days", _loginDays);
        v("month", _month);
        v("reward_collectible", _collectable);
    }

    // Days of the month with a login, today included.
    std::int32_t LoginDays() const { return _loginDays; }
    void LoginDays(std::int32_t value) { _loginDays = value; }
    // Id of the month template that applies.
    std::int32_t Month() const { return _month; }
    void Month(std::int32_t value) { _month = value; }
    // Today's reward is still to be collected.
    bool Collectable() const { return _collectable; }
    void Collectable(bool value) { _collectable = value; }

private:
    std::int32_t _loginDays = 0;
    std::int32_t _month = 0;
    bool _collectable = false;
};

} // namespace mirelon::server
