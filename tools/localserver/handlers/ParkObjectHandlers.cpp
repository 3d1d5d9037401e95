/*
 * Places objects from a player's warehouse into their park, with one create command registered for
 * each object kind. An entry is first read into a typed Placement, then checked against the
 * catalogue, the warehouse stack and the park's cells, and only then turned into a stored record.
 * Malformed entries throw an RpcFault, while well-formed but impossible ones come back as a
 * refused outcome with a reason. The handler relies on that order: the checks change nothing, and
 * the stack is read for rewards and build state before one item is taken from it.
 */
#include "localserver/handlers/ParkObjectHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Catalogue.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// Returns a reference into `entry` instead of a copy, so the result must not outlive the entry.
const std::string& Text(const json& entry, const char* key) {
    const json& value = Member(entry, key);
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" must be a text");
    }
    return value.get_ref<const std::string&>();
}

// Accepts 3 and 3.0; a fraction such as 2.5 or a value such as 3000000000 faults instead of being
// cut to fit.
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
    // Stays empty for Surface kinds; NewRecord then leaves the key out of the record.
    std::string enclosureId;
    // Empty means the plain animal without a variant, and is compared as such with the stack's
    // product.
    std::string variantId;
    // Unset when the entry names no gender, which is accepted; a text that is present must pass
    // the check in Refusal.
    std::optional<std::string> gender;
};

// Checks types and number ranges only; whether ids exist and cells are free is left to Refusal. A
// missing or mistyped required key throws, so no half-read placement reaches the later steps.
Placement ReadPlacement(const ParkObjectKind& kind, const json& entry) {
    Placement p;
    p.prototypeId = Text(entry, "prototype_id");
    p.cell = {Int32(entry, "cell_x"), Int32(entry, "cell_y")};
    // Height and scale are required and range-checked like the other numbers, but their values are
    // dropped: neither the checks nor the stored record use them.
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
    // The handler dereferences the prototype and the stack without a null check of its own, so
    // both lookups have to stay among these refusals.
    if (park.Prototype(kind, p.prototypeId) == nullptr) {
        return "unknown prototype \"" + p.prototypeId + "\" of " + kind.prototypeList;
    }
    if (!ParkStore::IsClientMadeId(p.forcedId)) {
        return "forced_id \"" + p.forcedId + "\" is not 24 lower-case hexadecimal digits";
    }
    // The client's id becomes the record's "_id", so it must not name an object that is already in
    // the park.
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
    // Used for the message only: prototype "a" with variant "b" reads as "a (b)".
    const std::string wanted = p.variantId.empty() ? p.prototypeId : p.prototypeId + " (" + p.variantId + ")";
    // Both ids must agree, so a request without a variant cannot use up a stack holding a variant,
    // nor the other way round.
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
    // The reference cell alone is not enough: a rotated or larger object may reach into a locked
    // part, so each covered cell is checked again.
    const std::vector<GridCell> cells = park.Footprint(p.prototypeId, p.cell, p.rotation);
    for (const GridCell& cell : cells) {
        if (!park.IsUnlocked(cell)) {
            return "cell " + CellText(cell) + " is not in an unlocked part of the park";
        }
    }
    if (kind.layer != ParkLayer::Surface) {
        const auto enclosure = park.FindObject(p.enclosureId);
        // The record is tested before the kind is read. The layer alone does not single out
        // enclosures, so the list name is compared too, as a std::string to compare the text and
        // not the pointers.
        if (enclosure.record == nullptr || enclosure.kind->layer != ParkLayer::Surface ||
            std::string(enclosure.kind->parkList) != "Enclosures") {
            return "no enclosure " + p.enclosureId;
        }
        // The whole footprint must lie within the enclosure: if one of four cells sticks out, the
        // placement is refused and the message names that cell.
        const std::vector<GridCell> inside = park.OccupiedCells(*enclosure.kind, *enclosure.record);
        for (const GridCell& cell : cells) {
            if (std::find(inside.begin(), inside.end(), cell) == inside.end()) {
                return "cell " + CellText(cell) + " is outside enclosure " + p.enclosureId;
            }
        }
        if (kind.layer == ParkLayer::Animals) {
            if (p.gender.has_value() && *p.gender != "male" && *p.gender != "female") {
                // The client's text is cut to 32 characters, so an overlong value cannot swell the
                // message.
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

// Builds the record without touching the park or the stack. It can still throw on a bad
// construction time, so it has to run before the item is taken.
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
    // The stored "info" may be something other than an object, and value() throws on such a value,
    // hence the test before it.
    const bool completed = info.is_object() && info.value("completed", false);
    const auto duration = prototype.find("construction_time");
    if (!completed && duration != prototype.end() && duration->is_number()) {
        // The end of construction is an absolute time: with the clock at 1000 and a
        // construction_time of 60 it is 1060. A negative or fractional duration is reported as a
        // broken fixture. Finished items and prototypes without a numeric duration get no
        // completion_time.
        record["completion_time"] = SystemUnixNow() + WholeNumber(*duration, "construction_time", 0,
                                                                  INT32_MAX, RpcFault::InternalError);
    }
    return record;
}

std::string Lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Unlike Text, a missing or mistyped key gives an empty text instead of a fault.
std::string TextOf(const json& prototype, const char* key) {
    const auto it = prototype.find(key);
    return it != prototype.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An enumeration member of a prototype, lower case, from its name or its number.
template <std::size_t N>
std::string EnumText(const json& prototype, const char* key, const std::array<const char*, N>& names) {
    // A missing key counts as the first name. With the enclosure object types, 2 gives "toy", 9
    // gives "9" because it is out of range, and the text "Toy" gives "toy" without being looked up
    // in the list.
    const auto it = prototype.find(key);
    if (it == prototype.end()) {
        return Lower(names[0]);
    }
    if (it->is_number_integer()) {
        const auto index = it->get<std::int64_t>();
        return index >= 0 && index < static_cast<std::int64_t>(N)
                   ? Lower(names[static_cast<std::size_t>(index)])
                   : std::to_string(index);
    }
    return it->is_string() ? Lower(it->get<std::string>()) : Lower(names[0]);
}

// The position is the number a prototype may use, so reordering the names changes both the
// statistics keys and which objects start charged.
constexpr std::array<const char*, 4> EnclosureObjectTypes{"drinking", "feeding", "toy", "lair"};

// The "_built" statistics of a placement from a stack whose item still earned its reward, keyed
// as the client keys them.
void CountBuilt(json& player, const ParkObjectKind& kind, const std::string& templateId,
                const json& prototype, const json& stack) {
    // Counted for each kind; the branches below add the keys of the kind's own list, from specific
    // to general.
    RaiseStatistic(player, templateId + "_built");
    const std::string list = kind.parkList;
    if (list == "Grounds") {
        RaiseStatistic(player, "ground_built");
    } else if (list == "decoration") {
        static constexpr std::array<const char*, 7> SubTypes{"flower", "bush",    "tree",  "event",
                                                             "toilet", "special", "border"};
        // A subtype of 2 raises "decoration_tree_built", then the total over all decorations
        // follows.
        RaiseStatistic(player, "decoration_" + EnumText(prototype, "subtype", SubTypes) + "_built");
        RaiseStatistic(player, "decoration_built");
    } else if (list == "Enclosures") {
        RaiseStatistic(player, "enclosure_built");
    } else if (list == "Buildings") {
        RaiseStatistic(player, "building_type_" + Lower(TextOf(prototype, "building_type")) + "_built");
        RaiseStatistic(player, "building_built");
    } else if (list == "enclosure_objects") {
        const std::string type = EnumText(prototype, "Type", EnclosureObjectTypes);
        // The enclosure type keeps the prototype's own case here, while the branches for enclosure
        // decorations and animals lower it. Unifying them would count under different keys.
        const std::string ground = TextOf(prototype, "allowed_enclosure_type");
        RaiseStatistic(player, "enclosure_object_" + type + "_built");
        RaiseStatistic(player, "enclosure_object_" + ground + "_built");
        RaiseStatistic(player, "enclosure_object_" + ground + "_" + type + "_built");
        RaiseStatistic(player, "enclosure_object_built");
    } else if (list == "enclosure_decos") {
        RaiseStatistic(player,
                       "enclosure_deco_" + Lower(TextOf(prototype, "allowed_enclosure_type")) + "_built");
        RaiseStatistic(player, "enclosure_deco_built");
    } else if (list == "Animals") {
        const std::string ground = Lower(TextOf(prototype, "allowed_enclosure_type"));
        RaiseStatistic(player, "animal_" + ground + "_built");
        RaiseStatistic(player, "animal_built");
        const json info = stack.value("info", json::object());
        // The flag belongs to the stack's item, not to the prototype. These three counts come on
        // top of the ordinary animal ones.
        if (info.is_object() && info.value("eisprinz", false)) {
            RaiseStatistic(player, "animal_frozen_" + templateId + "_built");
            RaiseStatistic(player, "animal_frozen_" + ground + "_built");
            RaiseStatistic(player, "animal_frozen_built");
        }
    }
}

// A whole constant of the fixtures; 0 when absent, a fault when it is no number.
std::int64_t WholeConstant(const ServerState& state, const char* key) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object() || !constants->contains(key)) {
        return 0;
    }
    const json& value = (*constants)[key];
    if (value.is_number()) {
        return static_cast<std::int64_t>(value.get<double>());
    }
    try {
        // Constants may also be stored as text. The fraction is cut off, so "7.9" gives 7; a value
        // that is neither number nor text gives 0.
        return value.is_string() ? static_cast<std::int64_t>(std::stod(value.get<std::string>())) : 0;
    } catch (const std::exception&) {
        throw RpcFault(RpcFault::InternalError, std::string("constant ") + key + " is not a number");
    }
}

// The returned handler holds `kind` by reference, so the kind must live as long as the dispatcher
// may call it.
CommandHandler CreateHandler(const ParkObjectKind& kind) {
    return [&kind](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        const Placement placement = ReadPlacement(kind, entry);
        const std::string refusal = Refusal(kind, placement, park, state);
        if (!refusal.empty()) {
            return Refused(refusal);
        }
        // Refusal has already found both under the same ids, so neither pointer is null here.
        json& stack = *park.WarehouseStack(placement.stackId);
        const json& prototype = *park.Prototype(kind, placement.prototypeId);
        json record = NewRecord(kind, placement, stack, prototype);
        // Read before the item leaves the stack: only an item that still counted as new counts.
        const json xpCount = stack.value("xp_count", json(0));
        if (xpCount.is_number() && xpCount.get<double>() > 0) {
            json& player = park.Record();
            // The client grants the product's placement XP for the same item, unless the player
            // stands at the top level.
            const std::int64_t xp = PlacementXpOf(CatalogueProduct(state, stack.value("product_id", "")));
            // Read ahead of CountBuilt because it faults on a malformed experience value, which
            // must happen before any statistic is raised.
            const double held = HeldPlayerXp(player);
            CountBuilt(player, kind, placement.prototypeId, prototype, stack);
            // At the top level only the experience is withheld; the statistics above are still
            // raised. Otherwise 12.5 held plus 10 granted becomes 22.5.
            if (xp > 0 && !player.value("MaxLevelReached", false)) {
                AddPlayerXp(player, held, xp);
            }
            // A water hole, toy or lair placed new comes charged, as the client charges it; its
            // first use follows at once when a need is due.
            if (std::string(kind.parkList) == "enclosure_objects" &&
                EnumText(prototype, "Type", EnclosureObjectTypes) != "feeding") {
                record["Charges"] = WholeConstant(state, "enclosure_object_charge_gain");
                record["xp_factor"] = 1;
            }
        }
        // The stack is not read after this: its build state is already in `record` and its reward
        // already granted.
        park.TakeOneFromStack(stack);
        park.AddObject(kind, std::move(record));
        // The id comes from the placement because `record` has been moved into the park.
        return CommandOutcome{true, placement.forcedId, nullptr};
    };
}

} // namespace

void RegisterParkObjectHandlers(RpcDispatcher& rpc) {
    // Iterates by reference, since each handler keeps the address of its kind; a copy local to the
    // loop would be gone by the first call.
    for (const auto& kind : ParkObjectKinds()) {
        rpc.RegisterCommand(kind.createCommand, CreateHandler(kind));
    }
}

} // namespace mirelon::localserver
