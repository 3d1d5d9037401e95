#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "products"."getProductCollections": the "product_collections" fixture. The command
// "redeemProductCollectionReward" ({"id", "action_params": [{"user_product_id"}]}) grants a
// collection's product reward only when the player record lists it as available and not redeemed
// and the account's park holds every product of it: an animal of the product's template and
// variant at the collection's "animal_level", or a decoration of its template. The reward goes
// into the stack the client names (one of that product, or a new id); the collection moves from
// "available_collections" to "redeemed_collections".
void RegisterCollectionHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
