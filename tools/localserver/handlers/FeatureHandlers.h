#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "unlockFeature" ("feature": a lockable feature's name): the feature the game itself opened joins
// the record's "unlocked_objects" (once); an unknown name fails the entry and changes nothing.
void RegisterFeatureHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
