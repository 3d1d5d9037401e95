#pragma once

// The nested records of park records and templates that belong to areas above the park
// (buildings, animals, events, park areas). They sit here because the park records carry them;
// each holds only what the park records need of it.

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "platform/json/Adapter.h"
#include "server/wallet/Currency.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

// The till of a store: soft currency waiting to be collected (fractional, as visitors pay
// fractions of a coin) and its capacity.
struct StoreInfo {
    double Money = 0;
    std::int64_t MoneyCap = 0;
    template <class V> void Visit(V& v) {
        v("money", Money);
        v("money_cap", MoneyCap);
    }
};

// Treasure-chest state of a building.
struct LotteryInfo {
    std::int32_t TreasureChestsOpened = 0;
    std::optional<kernel::EpochTime> LastTreasureChest;
    template <class V> void Visit(V& v) {
        v("treasure_chests_opened", TreasureChestsOpened);
        v("last_treasure_chest", LastTreasureChest);
    }
};

// The till of a ticket office: entrance fees waiting to be collected and its capacity.
struct TicketOfficeInfo {
    double Money = 0;
    std::int64_t MaxMoney = 0;
    template <class V> void Visit(V& v) {
        v("money", Money);
        v("max_money", MaxMoney);
    }
};

// Shop data of a store template; its fields belong to the building kinds, so it keeps the object.
struct StoreInfoTemplate {
    nlohmann::json Data;
};

// Event data of an event decoration template, kept whole for the event area.
struct VOEventDecorationInfo {
    nlohmann::json Data;
};

// The visitors' purchase tuning of a park, kept whole for the visitor area.
struct PurchaseInfo {
    nlohmann::json PurchaseTypes;
    template <class V> void Visit(V& v) { v("purchase_types", PurchaseTypes); }
};

// One row of the server's popularity-level table.
struct VOPopularityLevelTemplate {
    // The visitors this level grants.
    std::int32_t Level = 0;
    // The total popularity from which the level is reached.
    std::int32_t NeededPopularity = 0;
    template <class V> void Visit(V& v) {
        v("visitors", Level);
        v("needed_popularity", NeededPopularity);
    }
};

} // namespace mirelon::park

namespace mirelon::platform::json {

// Kept whole: the readers of these parts take the document as it came.
template <> struct Adapter<park::StoreInfoTemplate> {
    static void Read(const nlohmann::json& j, park::StoreInfoTemplate& out) { out.Data = j; }
    static void Write(nlohmann::json& j, const park::StoreInfoTemplate& value) { j = value.Data; }
};

template <> struct Adapter<park::VOEventDecorationInfo> {
    static void Read(const nlohmann::json& j, park::VOEventDecorationInfo& out) { out.Data = j; }
    static void Write(nlohmann::json& j, const park::VOEventDecorationInfo& value) { j = value.Data; }
};

} // namespace mirelon::platform::json
