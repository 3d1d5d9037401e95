#pragma once

#include "platform/json/FieldRule.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

// The player record's "login_reward": which login-reward templates are due.
class LoginReward {
public:
    template <class V> void Visit(V& v) {
        v("last_login", _lastLogin, platform::json::OrDefault);
        v("ids", _ids, platform::json::EachItemOrLeftOut);
    }
    // An empty id, or one listed again, names no reward to grant: it is left out with a warning.
    void AfterRead();

    std::int64_t LastLogin() const { return _lastLogin; }
    // Decimal texts of template ids; emptied once the rewards have been granted.
    const std::vector<std::string>& Ids() const { return _ids; }
    void Ids(std::vector<std::string> ids) { _ids = std::move(ids); }

private:
    std::int64_t _lastLogin = 0;
    std::vector<std::string> _ids;
};

} // namespace mirelon::server
