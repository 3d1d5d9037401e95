#include "localserver/handlers/LandHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <cctype>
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

CommandOutcome PaymentFault(int errorReason, const std::string& detail) {
    return CommandOutcome{true, "",
                          json{{"Result", 1}, {"error_reason", errorReason}, {"Exception", detail}}};
}

// A template table the server hands every client: a fixture holding a list.
MethodHandler Table(const char* method, const char* fixture) {
    return [method, fixture](const json& params, Session&, ServerState& state) {
        ExpectParams(params, 0, method);
        const auto it = state.documents.find(fixture);
        if (it == state.documents.end() || !it->is_array()) {
            throw RpcFault(RpcFault::InternalError, std::string(fixture) + ".json must hold a list");
        }
        return *it;
    };
}

bool Listed(const json& list, const std::string& id) {
    return list.is_array() && std::find(list.begin(), list.end(), json(id)) != list.end();
}

bool IsSoftCurrency(const json& currency) {
    if (!currency.is_string()) {
        return false;
    }
    std::string text = currency.get<std::string>();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "default";
}

std::int64_t FixtureNumber(const json& object, const char* key, std::int64_t fallback, std::int64_t min,
                           std::int64_t max) {
    return object.contains(key) ? WholeNumber(object[key], key, min, max, RpcFault::InternalError) : fallback;
}

// "buyExtension": an extension of the park's template that the park offers ("available_extensions")
// and does not own yet, not one only a task opens, at exactly its price, from the balance of its
// currency, at its level or above.
CommandOutcome BuyExtension(const json& entry, Session& session, ServerState& state) {
    ParkStore store = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string id = ExpectString(Member(entry, "extension_id"), "extension_id");

    const json* parkTemplate = store.ParkTemplate();
    const json* extension = nullptr;
    if (parkTemplate != nullptr && parkTemplate->contains("extensions") &&
        (*parkTemplate)["extensions"].is_array()) {
        for (const json& candidate : (*parkTemplate)["extensions"]) {
            if (candidate.contains("_id") && ParkStore::IdText(candidate["_id"]) == id) {
                extension = &candidate;
                break;
            }
        }
    }
    if (extension == nullptr) {
        return PaymentFault(FailureInvalid, "the park has no extension " + id);
    }
    json& park = store.Park();
    if (extension->value("initially_unlocked", false) || Listed(park["unlocked_extensions"], id)) {
        return PaymentFault(FailureInvalid, id + " is already owned");
    }
    if (extension->value("unlocked_by_action", false)) {
        return PaymentFault(FailureInvalid, id + " is opened by a task, not bought");
    }
    if (!Listed(park["available_extensions"], id)) {
        return PaymentFault(FailureInvalid, id + " is not offered");
    }
    json& record = store.Record();
    const std::int64_t needed = FixtureNumber(*extension, "level", 0, INT32_MIN, INT32_MAX);
    const std::int64_t level = FixtureNumber(record, "current_level", 0, INT32_MIN, INT32_MAX);
    if (level < needed) {
        return PaymentFault(FailureLevel,
                            "level " + std::to_string(level) + " below " + std::to_string(needed));
    }
    const std::int64_t price = FixtureNumber(*extension, "price", 0, 0, INT32_MAX);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    const bool soft = IsSoftCurrency(extension->value("currency", json("default")));
    const char* balanceKey = soft ? "balance_default" : "balance_premium";
    json& balance = record["balance"];
    const std::int64_t held =
        balance.is_object() ? FixtureNumber(balance, balanceKey, 0, INT64_MIN, INT64_MAX) : 0;
    if (held < price) {
        return PaymentFault(soft ? FailureBalance : FailureBalancePremium,
                            std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }
    balance[balanceKey] = held - price;
    json& unlocked = park["unlocked_extensions"];
    if (!unlocked.is_array()) {
        unlocked = json::array();
    }
    unlocked.push_back(id);
    json& available = park["available_extensions"];
    available.erase(std::remove(available.begin(), available.end(), json(id)), available.end());
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

void RegisterLandHandlers(RpcDispatcher& rpc) {
    rpc.Register("park", "getTerrain", Table("getTerrain", "terrain_templates"));
    rpc.Register("park", "getEmployeeTeams", Table("getEmployeeTeams", "employee_teams"));
    rpc.Register("park", "getPopularityTemplates", Table("getPopularityTemplates", "popularity_levels"));
    rpc.RegisterCommand("buyExtension", BuyExtension);
}

} // namespace mirelon::localserver
