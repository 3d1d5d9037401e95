#pragma once

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::social {

// The friends: the remote service "friends" ("FriendService") and the friend manager
// ("IFriendManager"), which the news check (server::IFriendManager) and the HUD's friend
// counter and task conditions (ui::IFriendList) read too.
void AddFriendServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::social
