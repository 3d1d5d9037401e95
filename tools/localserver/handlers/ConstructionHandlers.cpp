#include "localserver/handlers/ConstructionHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// Payment failures as the client reads them.
constexpr int FailureLevel = 1;
constexpr int FailureBalance = 2;
constexpr int FailureBalancePremium = 3;
constexpr int FailureInvalid = 4;

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

CommandOutcome Refused(const std::string& reason) {
    return CommandOutcome{false, "", json{{"message", reason}}};
}

CommandOutcome PaymentFault(int errorReason, const std::string& detail) {
    return CommandOutcome{true, "",
                          json{{"Result", 1}, {"error_reason", errorReason}, {"Exception", detail}}};
}

const std::string& StringMember(const json& entry, const char* key) {
    const json& value = Member(entry, key);
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string(key) + " must be a string");
    }
    return value.get_ref<const std::string&>();
}

// The logged-in player's record; RpcFault -2 without a login.
json& SessionRecord(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    auto& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    return accounts[account->get<std::string>()]["record"];
}

// "finish<Kind>": the object must be the player's, of that kind, and its construction time over.
CommandHandler FinishHandler(const char* parkList) {
    return [parkList](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string& id = StringMember(entry, "instance_id");
        bool baby = false;
        if (entry.contains("baby")) {
            if (!entry["baby"].is_boolean()) {
                throw RpcFault(RpcFault::InvalidParams, "baby must be a boolean");
            }
            baby = entry["baby"].get<bool>();
        }
        const ParkStore::Found found = park.FindObject(id);
        if (found.record == nullptr || std::string(found.kind->parkList) != parkList) {
            return Refused("no " + std::string(parkList) + " object " + id + " in the park");
        }
        json& record = *found.record;
        const auto completion = record.find("completion_time");
        if (completion == record.end() || completion->is_null()) {
            return Refused(id + " is not under construction");
        }
        if (WholeNumber(*completion, "completion_time", INT64_MIN, INT64_MAX, RpcFault::InternalError) >
            UnixNow()) {
            return Refused(id + " is still under construction");
        }
        record.erase("completion_time");
        if (baby) {
            const std::string templateId = record.value(found.kind->templateKey, "");
            const json* prototype = park.Prototype(*found.kind, templateId);
            const std::int64_t grow = prototype != nullptr && prototype->contains("grow_duration")
                                          ? WholeNumber((*prototype)["grow_duration"], "grow_duration", 0,
                                                        INT32_MAX, RpcFault::InternalError)
                                          : 0;
            record["adult_time"] = UnixNow() + grow;
        }
        return CommandOutcome{true, "", nullptr};
    };
}

// "buyPark": a park the player has not unlocked, at exactly its template's price, paid from the
// balance of its currency, at the template's level or above.
CommandOutcome BuyPark(const json& entry, Session& session, ServerState& state) {
    json& record = SessionRecord(session, state);
    const auto paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string& templateId = StringMember(entry, "template_id");

    const json* park = nullptr;
    const auto prototypes = state.documents.find("game_prototypes");
    if (prototypes != state.documents.end() && prototypes->contains("parks")) {
        for (const json& candidate : (*prototypes)["parks"]) {
            if (candidate.contains("_id") && ParkStore::IdText(candidate["_id"]) == templateId) {
                park = &candidate;
            }
        }
    }
    if (park == nullptr) {
        return PaymentFault(FailureInvalid, "no park template " + templateId);
    }
    json& unlocked = record["unlocked_parks"];
    if (!unlocked.is_array()) {
        unlocked = json::array();
    }
    if (std::find(unlocked.begin(), unlocked.end(), json(templateId)) != unlocked.end()) {
        return PaymentFault(FailureInvalid, templateId + " is already unlocked");
    }
    const auto price = park->contains("price")
                           ? WholeNumber((*park)["price"], "price", 0, INT32_MAX, RpcFault::InternalError)
                           : 0;
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    const auto needed = park->contains("level") ? WholeNumber((*park)["level"], "level", INT32_MIN, INT32_MAX,
                                                              RpcFault::InternalError)
                                                : 0;
    const auto level = record.contains("current_level")
                           ? WholeNumber(record["current_level"], "current_level", INT32_MIN, INT32_MAX,
                                         RpcFault::InternalError)
                           : 0;
    if (level < needed) {
        return PaymentFault(FailureLevel,
                            "level " + std::to_string(level) + " below " + std::to_string(needed));
    }
    const bool premium = park->value("currency", "Default") != "Default";
    const char* balanceKey = premium ? "balance_premium" : "balance_default";
    json& balance = record["balance"];
    const std::int64_t held =
        balance.is_object() && balance.contains(balanceKey)
            ? WholeNumber(balance[balanceKey], balanceKey, INT64_MIN, INT64_MAX, RpcFault::InternalError)
            : 0;
    if (held < price) {
        return PaymentFault(premium ? FailureBalancePremium : FailureBalance,
                            std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }
    balance[balanceKey] = held - price;
    unlocked.push_back(templateId);
    json& available = record["available_parks"];
    if (!available.is_array()) {
        available = json::array();
    }
    if (std::find(available.begin(), available.end(), json(templateId)) == available.end()) {
        available.push_back(templateId);
    }
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// "fetchSupportReward": a reward the staff granted this player ("support_rewards" of the record),
// claimed once.
CommandOutcome FetchSupportReward(const json& entry, Session& session, ServerState& state) {
    json& record = SessionRecord(session, state);
    const std::string& id = StringMember(entry, "support_reward_id");
    if (!Member(entry, "action_params").is_array()) {
        throw RpcFault(RpcFault::InvalidParams, "action_params must be a list");
    }
    json& rewards = record["support_rewards"];
    if (rewards.is_array()) {
        for (json& reward : rewards) {
            if (reward.contains("_id") && ParkStore::IdText(reward["_id"]) == id) {
                if (reward.value("fetched", false)) {
                    return Refused("support reward " + id + " was already fetched");
                }
                reward["fetched"] = true;
                return CommandOutcome{true, "", nullptr};
            }
        }
    }
    return Refused("no support reward " + id + " for this player");
}

} // namespace

void RegisterConstructionHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("finishAnimal", FinishHandler("Animals"));
    rpc.RegisterCommand("finishBuilding", FinishHandler("Buildings"));
    rpc.RegisterCommand("finishEnclosure", FinishHandler("Enclosures"));
    rpc.RegisterCommand("buyPark", BuyPark);
    rpc.RegisterCommand("fetchSupportReward", FetchSupportReward);
}

} // namespace mirelon::localserver
