#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The boosters: "booster"."getBoosterTemplates" answers the "booster_templates" fixture, and the
// commands change the player record's "boosters" ({"_id", "template_id", "level", "opened",
// "items"}) as an authoritative server would:
// - "buyBooster": a known template, "price_payed" = its base price (times the player's level in the
//   default currency) within the balance; one closed booster with the client's new id.
// - "openBooster": a closed booster of the player; the server draws its 8 cards (products whose
//   include categories name the template) and answers the booster with them.
// - "revealBoosterItem": a face-down card of an opened booster; the first "booster_free_cards_amount"
//   cards are free, each later one takes a key of the "product_booster_key" stack (keys are
//   counted here, not believed).
// - "redeemBoosterItems": one stack id per turned card, in card order (repeats for one product
//   allowed); each turned card's product joins that stack, and the booster leaves the record.
// - "buyBoosterKeys": a pack of the buy option "booster_key_price_<amount>_keys", paid once.
// - "claimFriendBooster": ten hearts (balance_friend_point) for a friend booster of the new id.
// - "buyEventBooster": an offer ("booster_item") of a running booster event of "user_events", paid
//   at the offer's price, for its "booster_amount" closed boosters under the new "booster_ids".
// "booster"."getBoosterConfig" answers the "booster_configs" fixture.
void RegisterBoosterHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
