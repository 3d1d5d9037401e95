#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The player's settings and account details: the commands "saveSettings" (the whole record of 24
// keys, each type and range checked), "changeAvatar" and "setLoginPassword", and the "user"
// methods "changePassword" and "deleteAccount". A password is kept only as a salted PBKDF2 key;
// the empty password of "setLoginPassword" means "no change".
void RegisterSettingsHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
