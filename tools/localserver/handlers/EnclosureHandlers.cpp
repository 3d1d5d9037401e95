#include "localserver/handlers/EnclosureHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Numbers.h"
#include "platform/codec/Codec.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr int FailureBalance = 2;
constexpr int FailureBalancePremium = 3;
constexpr int FailureInvalid = 4;
// Stored shapes are small; the server refuses to keep more.
constexpr std::size_t MaxShapeBytes = 64 * 1024;
constexpr std::int64_t MapSize = 512;

CommandOutcome PaymentFault(int errorReason, const std::string& detail) {
    return CommandOutcome{true, "",
                          json{{"Result", 1}, {"error_reason", errorReason}, {"Exception", detail}}};
}

std::int64_t FixtureNumber(const json& object, const char* key, std::int64_t fallback, std::int64_t min,
                           std::int64_t max) {
    return object.is_object() && object.contains(key)
               ? WholeNumber(object[key], key, min, max, RpcFault::InternalError)
               : fallback;
}

// Whether the text is hexadecimal DEFLATE data of a shape the server would keep.
bool IsShape(const std::string& text) {
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > MaxShapeBytes ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return false;
    }
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    try {
        return !platform::codec::InflateRaw(bytes, MaxShapeBytes * 16).empty();
    } catch (const std::exception&) {
        return false;
    }
}

CommandOutcome ExtendEnclosure(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const std::string id = ExpectString(Member(entry, "instance_id"), "instance_id");
    const std::string cells = ExpectString(Member(entry, "cells"), "cells");
    const std::int64_t x = WholeNumber(Member(entry, "cell_x"), "cell_x", INT32_MIN, INT32_MAX);
    const std::int64_t y = WholeNumber(Member(entry, "cell_y"), "cell_y", INT32_MIN, INT32_MAX);

    const ParkStore::Found found = park.FindObject(id);
    if (found.record == nullptr || std::string(found.kind->parkList) != "Enclosures") {
        return PaymentFault(FailureInvalid, "no enclosure " + id + " in the player's park");
    }
    const json* prototype = park.Prototype(*found.kind, found.record->value(found.kind->templateKey, ""));
    if (prototype == nullptr || !prototype->contains("extension_price")) {
        return PaymentFault(FailureInvalid, "enclosure " + id + " cannot be extended");
    }
    const json& priceRecord = (*prototype)["extension_price"];
    const std::int64_t price = FixtureNumber(priceRecord, "price", 0, 0, UINT32_MAX);
    if (paid != price) {
        return PaymentFault(FailureInvalid, "price_payed " + std::to_string(paid) + " is not the price " +
                                                std::to_string(price));
    }
    if (!IsShape(cells)) {
        return PaymentFault(FailureInvalid, "the cells are not a shape");
    }
    if (x < 0 || y < 0 || x >= MapSize || y >= MapSize) {
        return PaymentFault(FailureInvalid, "the cell lies outside the park");
    }
    const json currency = priceRecord.value("Currency", json(0));
    std::string name = currency.is_string() ? currency.get<std::string>() : "";
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool soft =
        (currency.is_number_integer() && currency.get<std::int64_t>() == 0) || name == "default";
    const bool premium =
        (currency.is_number_integer() && currency.get<std::int64_t>() == 1) || name == "premium";
    if (!soft && !premium) {
        return PaymentFault(FailureInvalid, "the extension is priced in a currency the shop does not take");
    }
    const char* balanceKey = soft ? "balance_default" : "balance_premium";
    json& balance = park.Record()["balance"];
    const std::int64_t held = FixtureNumber(balance, balanceKey, 0, INT64_MIN, INT64_MAX);
    if (held < price) {
        return PaymentFault(soft ? FailureBalance : FailureBalancePremium,
                            std::string(balanceKey) + " " + std::to_string(held) + " below " +
                                std::to_string(price));
    }
    balance[balanceKey] = held - price;
    json& record = *found.record;
    record["cells"] = cells;
    record["cell_x"] = x;
    record["cell_y"] = y;
    record["extensions"] = FixtureNumber(record, "extensions", 0, 0, INT32_MAX) + 1;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

} // namespace

void RegisterEnclosureHandlers(RpcDispatcher& rpc) {
    rpc.RegisterCommand("extendEnclosure", ExtendEnclosure);
}

} // namespace mirelon::localserver
