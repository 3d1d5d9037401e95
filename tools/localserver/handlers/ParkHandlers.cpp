#include "localserver/handlers/ParkHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/RpcFault.h"
#include "localserver/ServerState.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"

#include <algorithm>
#include <memory>
#include <string>

namespace mirelon::localserver {
namespace {

using json = nlohmann::json;

constexpr int kNotLoggedIn = -2;

// The session's account id; RpcFault(-2) without a login.
std::string AccountId(Session& session, ServerState& state) {
    const auto it = session.data.find("account");
    json& accounts = state.documents["accounts"];
    if (it == session.data.end() || !it->is_string() || !accounts.is_object() ||
        !accounts.contains(it->get<std::string>())) {
        throw RpcFault(kNotLoggedIn, "not logged in");
    }
    return it->get<std::string>();
}

json& Account(Session& session, ServerState& state) {
    return state.documents["accounts"][AccountId(session, state)];
}

const json& Document(const ServerState& state, const char* name) {
    const auto it = state.documents.find(name);
    if (it == state.documents.end()) {
        throw RpcFault(RpcFault::InternalError, std::string("fixture missing: ") + name);
    }
    return *it;
}

std::string Text(const json& params, std::size_t index, const char* what) {
    if (index >= params.size() || !params[index].is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string(what) + " must be a text");
    }
    return params[index].get<std::string>();
}

void ExpectCount(const json& params, std::size_t count, const char* method) {
    if (!params.is_array() || params.size() != count) {
        throw RpcFault(RpcFault::InvalidParams,
                       std::string(method) + " takes " + std::to_string(count) + " parameters");
    }
}

// The id of a template as the client sends it: the text of "_id" (a plain text or {"$oid"}).
std::string IdText(const json& id) {
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_object() && id.contains("$oid") && id["$oid"].is_string()) {
        return id["$oid"].get<std::string>();
    }
    return {};
}

const json* ParkTemplate(const ServerState& state, const std::string& templateId) {
    const json& prototypes = Document(state, "game_prototypes");
    if (!prototypes.contains("parks") || !prototypes["parks"].is_array()) {
        throw RpcFault(RpcFault::InternalError, "game_prototypes.json: no park list");
    }
    for (const json& park : prototypes["parks"]) {
        if (park.contains("_id") && IdText(park["_id"]) == templateId) {
            return &park;
        }
    }
    return nullptr;
}

// The player's parks: the main park is the park store's record (the one placements change), the
// parks unlocked later are kept beside it in "other_parks" (template id -> park record).
json& OtherParks(json& account) {
    json& parks = account["other_parks"];
    if (!parks.is_object()) {
        parks = json::object();
    }
    return parks;
}

std::string ParkTemplateId(const json& park) {
    return park.contains("template_id") ? IdText(park["template_id"]) : std::string("park_main");
}

// The player's park of that template; null when they have none.
json* FindPark(ParkStore& store, json& account, const std::string& templateId) {
    json& main = store.Park();
    if (ParkTemplateId(main) == templateId) {
        return &main;
    }
    json& others = OtherParks(account);
    return others.contains(templateId) ? &others[templateId] : nullptr;
}

const json& PlayerRecord(const json& account) {
    if (!account.contains("record") || !account["record"].is_object()) {
        throw RpcFault(RpcFault::InternalError, "account without a player record");
    }
    return account["record"];
}

// Only the logged-in player's own id is accepted for the calls about the own parks.
void CheckOwnUser(const json& account, const std::string& userId) {
    const json& record = PlayerRecord(account);
    if (!record.contains("_id") || IdText(record["_id"]) != userId) {
        throw RpcFault(RpcFault::InvalidParams, "user id is not the logged-in player's");
    }
}

bool Listed(const json& record, const char* list, const std::string& templateId) {
    if (!record.contains(list) || !record[list].is_array()) {
        return false;
    }
    const json& ids = record[list];
    return std::any_of(ids.begin(), ids.end(),
                       [&](const json& id) { return id.is_string() && id.get<std::string>() == templateId; });
}

std::string PrototypesChecksum(const json& prototypes) {
    json lists = prototypes;
    lists.erase("checksum_matches");
    lists.erase("checksum");
    return platform::codec::HexLower(platform::crypto::Md5(lists.dump()));
}

json GetGamePrototypes(const json& params, Session&, ServerState& state) {
    ExpectCount(params, 1, "getGamePrototypes");
    const std::string checksum = Text(params, 0, "checksum");
    const json& prototypes = Document(state, "game_prototypes");
    const std::string current = PrototypesChecksum(prototypes);
    if (!checksum.empty() && checksum == current) {
        return {{"checksum_matches", true}, {"checksum", current}};
    }
    json answer = prototypes;
    answer["checksum_matches"] = false;
    answer["checksum"] = current;
    return answer;
}

// The park answers are written straight from the stored records: a 5,000-object park is over a
// megabyte of text, and copying it into an answer document costs more than writing it. A record's
// text is kept until a call that may change a park (a start asks for the same park twice in a row,
// a returning player's park is unchanged).
const std::string& ParkText(ServerState& state, const json& park) {
    std::shared_ptr<const std::string>& text = state.parkTexts[&park];
    if (text == nullptr) {
        try {
            auto written = std::make_shared<std::string>();
            AppendJson(*written, park);
            text = std::move(written);
        } catch (...) {
            state.parkTexts.erase(&park);
            throw;
        }
    }
    return *text;
}

std::string GetAllParksOfUser(const json& params, Session& session, ServerState& state) {
    ExpectCount(params, 1, "getAllParksOfUser");
    json& account = Account(session, state);
    CheckOwnUser(account, Text(params, 0, "user id"));
    ParkStore store(state, account);
    std::string text = "{\"Parks\":[";
    text += ParkText(state, store.Park());
    for (const auto& [id, park] : OtherParks(account).items()) {
        text += ',';
        text += ParkText(state, park);
    }
    text += "]}";
    return text;
}

// Both change-park calls: the current park must be one the player has, the wanted one unlocked.
struct ParkChange {
    json& account;
    json& current;
    json* wanted; // null when the player has no such park yet
    std::string wantedId;
};

ParkChange CheckChange(const json& params, Session& session, ServerState& state, const char* method) {
    ExpectCount(params, 3, method);
    json& account = Account(session, state);
    CheckOwnUser(account, Text(params, 0, "user id"));
    ParkStore store(state, account);
    const std::string currentId = Text(params, 1, "current template id");
    std::string wanted = Text(params, 2, "wanted template id");
    json* current = FindPark(store, account, currentId);
    if (current == nullptr) {
        throw RpcFault(RpcFault::InvalidParams, "the player has no park " + currentId);
    }
    if (ParkTemplate(state, wanted) == nullptr) {
        throw RpcFault(RpcFault::InvalidParams, "no park template " + wanted);
    }
    if (!Listed(PlayerRecord(account), "unlocked_parks", wanted)) {
        throw RpcFault(RpcFault::InvalidParams, "park " + wanted + " is not unlocked");
    }
    json* wantedPark = FindPark(store, account, wanted);
    return {account, *current, wantedPark, std::move(wanted)};
}

std::string ChangeParkOfUser(const json& params, Session& session, ServerState& state) {
    ParkChange change = CheckChange(params, session, state, "changeParkOfUser");
    if (change.wanted == nullptr) {
        throw RpcFault(RpcFault::InvalidParams, "the player has no park " + change.wantedId + " yet");
    }
    change.account["current_park"] = change.wantedId;
    // Staying in the same park names one record twice: it is written once.
    const std::string& wanted = ParkText(state, *change.wanted);
    const std::string& current = ParkText(state, change.current);
    std::string text;
    text.reserve(wanted.size() + current.size() + 32);
    text += "{\"new_park\":";
    text += wanted;
    text += ",\"park\":";
    text += current;
    text += '}';
    return text;
}

json ChangeToUnlockedParkOfUser(const json& params, Session& session, ServerState& state) {
    ParkChange change = CheckChange(params, session, state, "changeToUnlockedParkOfUser");
    if (change.wanted != nullptr) {
        throw RpcFault(RpcFault::InvalidParams, "park " + change.wantedId + " already exists");
    }
    const json& parkTemplate = *ParkTemplate(state, change.wantedId);
    // The extensions the template opens from the start are unlocked, the rest on offer.
    json unlocked = json::array();
    json available = json::array();
    for (const json& extension : parkTemplate.value("extensions", json::array())) {
        if (extension.is_object() && extension.contains("_id")) {
            (extension.value("initially_unlocked", false) ? unlocked : available)
                .push_back(IdText(extension["_id"]));
        }
    }
    json park = {{"type", parkTemplate.value("type", json("main"))},
                 {"template_id", change.wantedId},
                 {"last_sim_tick", 0},
                 {"current_food", 0},
                 {"max_food", 0},
                 {"Animals", json::array()},
                 {"Enclosures", json::array()},
                 {"enclosure_decos", json::array()},
                 {"Buildings", json::array()},
                 {"decoration", json::array()},
                 {"enclosure_objects", json::array()},
                 {"Grounds", json::array()},
                 {"unlocked_extensions", unlocked},
                 {"available_extensions", available},
                 {"terrain", json::object()}};
    // What a new park of that template starts with besides the entrance paths the client lays
    // ("new_parks" fixture, by template id): its helicopter pad, so the player can fly back.
    if (const auto starts = state.documents.find("new_parks");
        starts != state.documents.end() && starts->is_object() && starts->contains(change.wantedId)) {
        const json& start = (*starts)[change.wantedId];
        for (const char* list : {"Buildings", "decoration", "Grounds"}) {
            if (start.contains(list) && start[list].is_array()) {
                park[list] = start[list];
            }
        }
    }
    json answer = {{"park_current", change.current}, {"park_unlocked", park}};
    OtherParks(change.account)[change.wantedId] = std::move(park);
    change.account["current_park"] = change.wantedId;
    return answer;
}

std::string ParkAnswer(ServerState& state, const json& park) {
    return "{\"Park\":" + ParkText(state, park) + "}";
}

// Another player's current park: a player with an account here, or one of the fixture's.
std::string GetCompleteParkOfUser(const json& params, Session& session, ServerState& state) {
    ExpectCount(params, 1, "getCompleteParkOfUser");
    Account(session, state); // visits are for logged-in players
    const std::string userId = Text(params, 0, "user id");
    if (userId.empty()) {
        throw RpcFault(RpcFault::InvalidParams, "user id must not be empty");
    }
    const auto visitable = state.documents.find("visitable_players");
    if (visitable != state.documents.end() && visitable->contains(userId)) {
        const json& player = (*visitable)[userId];
        if (!player.contains("park") || !player["park"].is_object()) {
            throw RpcFault(RpcFault::InternalError, "visitable_players.json: " + userId + " has no park");
        }
        return ParkAnswer(state, player["park"]);
    }
    json& accounts = state.documents["accounts"];
    if (accounts.is_object()) {
        for (auto& [uid, account] : accounts.items()) {
            if (account.contains("record") && account["record"].contains("_id") &&
                IdText(account["record"]["_id"]) == userId) {
                ParkStore store(state, account);
                const std::string current = account.value("current_park", ParkTemplateId(store.Park()));
                json* park = FindPark(store, account, current);
                return ParkAnswer(state, park != nullptr ? *park : store.Park());
            }
        }
    }
    throw RpcFault(RpcFault::InvalidParams, "no player " + userId);
}

} // namespace

void RegisterParkHandlers(RpcDispatcher& rpc) {
    rpc.Register("park", "getGamePrototypes", GetGamePrototypes);
    // The answers that only read parks (a first call makes the player's park) keep the park texts.
    constexpr bool changesNoPark = true;
    rpc.RegisterText("park", "getAllParksOfUser", GetAllParksOfUser, changesNoPark);
    rpc.RegisterText("park", "changeParkOfUser", ChangeParkOfUser, changesNoPark);
    rpc.Register("park", "changeToUnlockedParkOfUser", ChangeToUnlockedParkOfUser);
    rpc.RegisterText("park", "getCompleteParkOfUser", GetCompleteParkOfUser, changesNoPark);
}

} // namespace mirelon::localserver
