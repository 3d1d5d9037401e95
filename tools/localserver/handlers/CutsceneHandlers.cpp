/*
 * Keeps the list of cutscenes a player has finished in the player's own record, refusing unusable
 * ids before the store is opened and leaving the list alone when the id is already there.
 */
#include "localserver/handlers/CutsceneHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

bool PlainId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
}

CommandOutcome CutsceneFinished(const json& entry, Session& session, ServerState& state) {
    const std::string id = ExpectString(Member(entry, "cutscene_id"), "cutscene_id");
    if (!PlainId(id)) {
        return CommandOutcome{false, "", json{{"message", "no cutscene " + id}}};
    }
    ParkStore park = ParkStore::ForSession(session, state);
    // Indexing adds a null member when the record has no such list yet; the check below turns
    // that, or another non-array value, into an empty list before it is searched.
    json& finished = park.Record()["cutscenes_finished"];
    if (!finished.is_array()) {
        finished = json::array();
    }
    if (std::find(finished.begin(), finished.end(), json(id)) == finished.end()) {
        finished.push_back(id);
    }
    return CommandOutcome{};
}

} // namespace

void RegisterCutsceneHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("cutsceneFinished", CutsceneFinished);
}

} // namespace mirelon::localserver
