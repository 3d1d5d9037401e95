#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "buyItem" with "shop_type" "product": units of a catalogue product (the "products" fixture: a
// list of {"_id", "min_level", "shop_info": {"price": {"price", "Currency"}, "min_level",
// "buy_limit_start", "buy_limit_increase", "buy_limit_increase_amount", "buy_limit_max",
// "shop_categories": [names]}}) bought into a warehouse stack, within the buy limit, at the level
// and (for guild products) the guild member level, at exactly price × amount from the balance of
// the price's currency.
void RegisterShopHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
