#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

class RpcDispatcher;
struct ServerState;

// The friend gift commands over the player record's "pending_friend_gifts" ({"_id", "level",
// "product_ids"}) and the products friends sent, held on the player's side of a relation
// ("received_products": template ids; the news names each product by the relation's id).
// "rerollFriendGifts": a pending gift's new offer for 1 premium currency ("price_payed" 1), up to
// three decorations of the catalogue drawn anew, answered under "data" beside the payment result.
// "chooseFriendGift": only while the gift is pending and only a product of its offer; the unit
// goes into the stack "user_product_id" (a stack of that product, or a new client-made id) and
// the gift leaves the record. "collectFriendGifts": every listed product must be waiting in the
// named relation; each adds one unit to the player's stack of its template (made when missing),
// and the answer maps every template to its stack id.
void RegisterFriendGiftHandlers(RpcDispatcher& rpc);

// The received gifts of the friend news: one entry per accepted relation with products waiting
// on the player's side, named by the friend's login from `profileLogin`.
nlohmann::json ReceivedFriendGiftsNews(nlohmann::json& relations, const std::string& playerId,
                                       const std::function<std::string(const std::string&)>& profileLogin);

} // namespace mirelon::localserver
