#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The cutscenes' server side: the command "cutsceneFinished" appends "cutscene_id" to the
// record's "cutscenes_finished" once; an empty id or one with path characters is refused.
void RegisterCutsceneHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
