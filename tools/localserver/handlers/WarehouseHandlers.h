#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "sellItem": units of one of the player's warehouse stacks sold for the product's sell price
// (the "products" fixture: a list of {"_id", "shop_info": {"sell_price"}}), credited in the soft
// currency. An animal stack (the product's only main shop category "animal") with kept data sells
// for sell_price + floor(F × (level − 1) × (sell_price div 100)), F the "animal_level_sell_factor"
// constant, the level at least 1.
// "completeParts" and "millCraftable": a DNA part stack completed into its result for the missing
// parts' price in amber or premium, or milled into amber (WarehouseHandlers.cpp tells the rules).
void RegisterWarehouseHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
