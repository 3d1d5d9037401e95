/*
 * Supplies the player record a test's user manager hands out, either default-made or parsed from
 * JSON, along with the members that need more than the header's forward declarations. Login
 * rewards and calendar come back empty, while asking for the user service throws.
 */
#include "support/FakeUserManager.h"

#include "server/account/RewardTemplates.h"
#include "server/account/User.h"
#include "server/account/VOLevelTemplate.h"
#include "server/transport/StandardJsonConverter.h"

#include <stdexcept>

namespace mirelon::testing {

FakeUserManager::FakeUserManager() : _user(std::make_shared<server::User>()) {}

// The record goes through the converter as text; a parse that yields no user throws, so _user is
// non-null once construction succeeds.
FakeUserManager::FakeUserManager(const nlohmann::json& record) {
    server::StandardJsonConverter converter;
    auto user = converter.DeserializeObject<server::User>(record.dump());
    if (!user) {
        throw std::invalid_argument("bad record");
    }
    _user = std::make_shared<server::User>(std::move(*user));
}

FakeUserManager::~FakeUserManager() = default;

server::IUser* FakeUserManager::User() const {
    return _user.get();
}

server::UserService& FakeUserManager::GetUserService() {
    throw std::logic_error("no user service");
}

const std::vector<server::VOLoginRewardTemplate>& FakeUserManager::LoginRewards() const {
    // Static, because the caller receives a reference that must outlive this call.
    static const std::vector<server::VOLoginRewardTemplate> none;
    return none;
}

const std::optional<server::VOCalendarMonth>& FakeUserManager::CurrentCalendar() const {
    static const std::optional<server::VOCalendarMonth> none;
    return none;
}

} // namespace mirelon::testing
