#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// "util" (constants, texts, languages, random numbers, push templates), "Util" throwException
// (error reports, kept in documents["error_reports"]) and "configversion" getAssetHash.
void RegisterUtilHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
