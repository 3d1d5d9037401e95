#include "localserver/handlers/ParkObjectHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Catalogue.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

const std::string& Text(const json& entry, const char* key) {
    const json& value = Member(entry, key);
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" must be a text");
    }
    return value.get_ref<const std::string&>();
}

std::int32_t Int32(const json& entry, const char* key) {
    return static_cast<std::int32_t>(WholeNumber(Member(entry, key), key, INT32_MIN, INT32_MAX));
}

std::string CellText(GridCell cell) {
    return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

// A refused entry: the client's command sees it fail and logs the reason.

// What a create entry asks for, read and type-checked before anything is looked at.
struct Placement {
    std::string prototypeId;
    GridCell cell;
    std::int32_t rotation = 0;
    std::string forcedId;
    std::string stackId;
    std::string enclosureId;
    std::string variantId;
    std::optional<std::string> gender;
};

Placement ReadPlacement(const ParkObjectKind& kind, const json& entry) {
    Placement p;
    p.prototypeId = Text(entry, "prototype_id");
    p.cell = {Int32(entry, "cell_x"), Int32(entry, "cell_y")};
    Int32(entry, "cell_z");
    Int32(entry, "scale");
    p.rotation = Int32(entry, "rotation");
    p.forcedId = Text(entry, "forced_id");
    p.stackId = Text(entry, "user_product_id");
    if (kind.layer != ParkLayer::Surface) {
        p.enclosureId = Text(entry, "enclosure_instance_id");
    }
    if (kind.layer == ParkLayer::Animals && entry.contains("variant_id")) {
        p.variantId = Text(entry, "variant_id");
    }
    if (kind.layer == ParkLayer::Animals && entry.contains("gender")) {
        p.gender = Text(entry, "gender");
    }
    return p;
}

// Why the placement cannot be made; empty when it can. Changes nothing.
std::string Refusal(const ParkObjectKind& kind, const Placement& p, ParkStore& park,
                    const ServerState& state) {
    if (park.Prototype(kind, p.prototypeId) == nullptr) {
        return "unknown prototype \"" + p.prototypeId + "\" of " + kind.prototypeList;
    }
    if (!ParkStore::IsClientMadeId(p.forcedId)) {
        return "forced_id \"" + p.forcedId + "\" is not 24 lower-case hexadecimal digits";
    }
    if (park.FindObject(p.forcedId).record != nullptr) {
        return "forced_id " + p.forcedId + " is already in use";
    }

    const json* stack = park.WarehouseStack(p.stackId);
    if (stack == nullptr) {
        return "no warehouse stack " + p.stackId;
    }
    // Products are matched by the object they make: a premium product may share its object (and so
    // the prototype the client sends) with a plain one.
    const auto productId = stack->find("product_id");
    const std::string held =
        productId != stack->end() && productId->is_string() ? productId->get<std::string>() : "";
    const json* product = CatalogueProduct(state, held);
    if (product == nullptr) {
        return "warehouse stack " + p.stackId + " holds product \"" + held +
               "\", which is not in the catalogue";
    }
    const std::string wanted = p.variantId.empty() ? p.prototypeId : p.prototypeId + " (" + p.variantId + ")";
    if (ObjectIdOf(product) != p.prototypeId || VariantIdOf(product) != p.variantId) {
        return "warehouse stack " + p.stackId + " does not hold " + wanted;
    }
    if (park.StackCount(*stack) < 1) {
        return "warehouse stack " + p.stackId + " is empty";
    }

    // The reference cell first: once it lies in the map, the footprint cannot leave the number range.
    if (!park.IsUnlocked(p.cell)) {
        return "cell " + CellText(p.cell) + " is not in an unlocked part of the park";
    }
    const std::vector<GridCell> cells = park.Footprint(p.prototypeId, p.cell, p.rotation);
    for (const GridCell& cell : cells) {
        if (!park.IsUnlocked(cell)) {
            return "cell " + CellText(cell) + " is not in an unlocked part of the park";
        }
    }
    if (kind.layer != ParkLayer::Surface) {
        const auto enclosure = park.FindObject(p.enclosureId);
        if (enclosure.record == nullptr || enclosure.kind->layer != ParkLayer::Surface ||
            std::string(enclosure.kind->parkList) != "Enclosures") {
            return "no enclosure " + p.enclosureId;
        }
        const std::vector<GridCell> inside = park.OccupiedCells(*enclosure.kind, *enclosure.record);
        for (const GridCell& cell : cells) {
            if (std::find(inside.begin(), inside.end(), cell) == inside.end()) {
                return "cell " + CellText(cell) + " is outside enclosure " + p.enclosureId;
            }
        }
        if (kind.layer == ParkLayer::Animals) {
            if (p.gender.has_value() && *p.gender != "male" && *p.gender != "female") {
                return "gender \"" + p.gender->substr(0, 32) + "\" is neither male nor female";
            }
            if (const std::string refusal = park.AnimalRefusal(p.prototypeId, *enclosure.record, "");
                !refusal.empty()) {
                return refusal;
            }
        }
    }
    if (const auto occupant = park.Occupant(kind.layer, cells)) {
        return "cells taken by " + *occupant;
    }
    return "";
}

json NewRecord(const ParkObjectKind& kind, const Placement& p, const json& stack, const json& prototype) {
    json record = {{"_id", p.forcedId},
                   {"cell_x", p.cell.x},
                   {"cell_y", p.cell.y},
                   {"Rotation", p.rotation},
                   {"upgrade_stage", 0},
                   {"Upgrades", json::array()},
                   {kind.templateKey, p.prototypeId}};
    if (!p.enclosureId.empty()) {
        record["enclosure_instance_id"] = p.enclosureId;
    }
    if (!p.variantId.empty()) {
        record["variant_id"] = p.variantId;
    }
    if (p.gender.has_value()) {
        record["gender"] = *p.gender;
    }
    // Buildings and enclosures are built first. The stack's own info says whether that was finished
    // before, not the client's "finished".
    const std::string list = kind.parkList;
    if (list != "Buildings" && list != "Enclosures") {
        return record;
    }
    const json info = stack.value("info", json::object());
    const bool completed = info.is_object() && info.value("completed", false);
    const auto duration = prototype.find("construction_time");
    if (!completed && duration != prototype.end() && duration->is_number()) {
        record["completion_time"] = SystemUnixNow() + WholeNumber(*duration, "construction_time", 0,
                                                                  INT32_MAX, RpcFault::InternalError);
    }
    return record;
}

CommandHandler CreateHandler(const ParkObjectKind& kind) {
    return [&kind](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        const Placement placement = ReadPlacement(kind, entry);
        const std::string refusal = Refusal(kind, placement, park, state);
        if (!refusal.empty()) {
            return Refused(refusal);
        }
        json& stack = *park.WarehouseStack(placement.stackId);
        json record = NewRecord(kind, placement, stack, *park.Prototype(kind, placement.prototypeId));
        park.TakeOneFromStack(stack);
        park.AddObject(kind, std::move(record));
        return CommandOutcome{true, placement.forcedId, nullptr};
    };
}

} // namespace

void RegisterParkObjectHandlers(RpcDispatcher& rpc) {
    for (const auto& kind : ParkObjectKinds()) {
        rpc.RegisterCommand(kind.createCommand, CreateHandler(kind));
    }
}

} // namespace mirelon::localserver
