#pragma once

#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <string>

namespace mirelon::input {

// The remote service "user" as the settings use it: a password change and the account deletion.
// Passwords travel only as call parameters, which the transport never writes to the log.
class SettingsService : public server::BaseService {
public:
    explicit SettingsService(server::IRemoteServices& remoting);

    void ChangePassword(const std::string& oldPassword, const std::string& newPassword);
    void DeleteAccount(const std::string& password);

    server::CorvaneJsonCall<bool> changePassword;
    server::CorvaneJsonCall<bool> deleteAccount;
};

} // namespace mirelon::input
