#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "buyItem" with "shop_type" "product": units of a catalogue product (the "products" fixture: a
// list of {"_id", "min_level", "shop_info": {"price": {"price", "Currency"}, "min_level",
// "buy_limit_start", "buy_limit_increase", "buy_limit_increase_amount", "buy_limit_max",
// "shop_categories": [names]}}) bought into a warehouse stack, within the buy limit, at the level
// and (for guild products) the guild member level, at exactly price × amount from the balance of
// the price's currency.
// "extendBuyLimit" ("product_id"): one more step ("buy_limit_increase_amount") on the extended buy
// count of a decoration (shop category "decoration") or enclosure decoration ("construction_info":
// {"construction_type": "enclosure_deco"}) whose limit is used up, at the player's level of the
// product, for exactly the constants' "extend_buy_limit_base_price" + extended ×
// "extend_buy_limit_increase_factor" (each cut to a whole number) from the premium balance.
void RegisterShopHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
