#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The player's server notifications (fixture "notifications": news, adverts and other types):
// "getNotifications" answers those the logged-in account has not marked fetched;
// "setNotificationFetched" marks one, checking that the id is one of them and "param" is an
// object or null.
void RegisterNotificationHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
