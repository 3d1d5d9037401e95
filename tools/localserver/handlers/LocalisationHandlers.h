#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The text table from the fixture "localization": "util" getLanguageSelection,
// getLocalizationPart (chunks by key offset, each with the checksum of its content),
// getLocalization (one text) and "config" getReplaceAbleKeys (the token templates).
void RegisterLocalisationHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
