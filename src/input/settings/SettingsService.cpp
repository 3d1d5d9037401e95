/*
 * Binds two calls of the remote "user" service and forwards the passwords to them as parameters.
 */
#include "input/settings/SettingsService.h"

#include "server/transport/CorvaneJsonCallImpl.h"

namespace mirelon::input {

// The base is constructed before the calls, which take this service as their owner and show a
// waiting cursor.
SettingsService::SettingsService(server::IRemoteServices& remoting)
    : BaseService(remoting, "user"), changePassword(*this, "changePassword", {.ShowWaitingCursor = true}),
      deleteAccount(*this, "deleteAccount", {.ShowWaitingCursor = true}) {}

void SettingsService::ChangePassword(const std::string& oldPassword, const std::string& newPassword) {
    server::SendRequest(changePassword, oldPassword, newPassword);
}

void SettingsService::DeleteAccount(const std::string& password) {
    server::SendRequest(deleteAccount, password);
}

} // namespace mirelon::input
