#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "extendEnclosure": one extension piece for an enclosure of the player's own park, at exactly
// its template's "extension_price" ({"price", "Currency"}) from the balance of that currency; the
// new shape ("cells": hexadecimal text of raw-DEFLATE bytes) and the bottom-left cell ("cell_x",
// "cell_y", inside the 512 x 512 map) are stored and "extensions" counts up.
void RegisterEnclosureHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
