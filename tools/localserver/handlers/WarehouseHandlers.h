#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "sellItem": units of one of the player's warehouse stacks sold for the product's sell price
// (the "products" fixture: a list of {"_id", "shop_info": {"sell_price"}}), credited in the soft
// currency.
void RegisterWarehouseHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
