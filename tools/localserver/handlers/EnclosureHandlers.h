#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "extendEnclosure": one extension piece for an enclosure of the player's own park, at exactly
// its template's "extension_price" ({"price", "Currency"}) from the balance of that currency; the
// new shape ("cells": hexadecimal text of raw-DEFLATE bytes) and the bottom-left cell ("cell_x",
// "cell_y", inside the 512 x 512 map) are stored and "extensions" counts up. A stored shape must
// grow by one 4 x 4 piece, and the shape is sent unrotated with its bottom-left cell at (0, 0).
// "removeEnclosureExtension": one piece less, refused at 0 extensions or when the rest (space less
// the constant "enclosure_extension_space_added", decoration space less one
// "deco_space_increase") cannot hold the animals and decorations; it refunds the template's
// "extension_sell_price" coins.
void RegisterEnclosureHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
