#pragma once

namespace mirelon::localserver {

class RpcDispatcher;

// The story's server side. "Triggers"/"getTriggers" answers the fixture "triggers" as
// {"templates"}; "dialogues"/"getDialogues" (one parameter, the empty text) the fixture
// "dialogues" as {"dialogues"}. Commands: "setTriggerExecuted" for an active trigger of the record
// (once unless it repeats, "repeating" as the trigger says) grants the trigger's rewards and moves a
// non-repeating one to "executed_triggers"; "removeTrigger" drops an active trigger;
// "dialogueFinished" adds a known dialogue to "dialogues_finished".
void RegisterStoryHandlers(RpcDispatcher& rpc);

} // namespace mirelon::localserver
