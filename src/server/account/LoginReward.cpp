/*
 * Tidies the list of due reward ids after a read, keeping the first of each id in its order.
 */
#include "server/account/LoginReward.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <set>
#include <string>

namespace mirelon::server {

void LoginReward::AfterRead() {
    // Captured by reference, so copies of the predicate share it: "7", "", "7", "9" becomes "7",
    // "9".
    std::set<std::string> seen;
    std::erase_if(_ids, [&](const std::string& id) {
        if (id.empty()) {
            platform::EngineLog::Warning(
                "[LoginReward] field login_reward.ids refused: an empty id; it is left out");
            return true;
        }
        if (!seen.insert(id).second) {
            platform::EngineLog::Warning("[LoginReward] field login_reward.ids refused: " + id.substr(0, 64) +
                                         " is listed twice; the second is left out");
            return true;
        }
        return false;
    });
}

} // namespace mirelon::server
