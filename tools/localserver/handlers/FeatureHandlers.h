#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "unlockFeature" ("feature": a lockable feature's name): a locked feature the game itself opened
// joins the record's "unlocked_objects"; an unknown or already unlocked one fails the entry and
// changes nothing. "buyFeature": the same for a purchase with a feature buy option, its price
// checked and charged.
void RegisterFeatureHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
