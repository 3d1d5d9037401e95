#pragma once

#include <string>

namespace mirelon::server {

class IUserManager;

// After the server refused a trade the client had already applied (a purchase, sale or limit
// extension), the player record is read again, so the wallet and the warehouse are what the
// server holds. Without a player service the refusal is only logged.
void RereadPlayerRecord(IUserManager* users, const std::string& commandName);

} // namespace mirelon::server
