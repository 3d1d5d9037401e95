/*
 * Handles the commands that move, store and replace objects already placed in the player's park.
 * RegisterPlacementHandlers builds an update and a removal handler for each row of the Commands
 * table and adds the bulldozer's commands, the path tile swap and the path link report. Apart from
 * moveMultiple, which only charges Fuel, the handlers work on the session's park through
 * ParkStore. They check the whole request before they write, so a refusal changes no object, stack
 * or balance. The checking helpers return a reason, empty when there is none; malformed entries
 * throw RpcFault.
 */
#include "localserver/handlers/PlacementHandlers.h"

#include "localserver/ParkStore.h"
#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/Catalogue.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/Numbers.h"
#include "localserver/handlers/PlayerStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The update and removal command of each kind, by the park record's list.
struct KindCommands {
    // Must equal a parkList of ParkObjectKinds, letter case included: KindOfList looks it up at
    // registration and throws when no kind has it.
    const char* parkList;
    const char* update;
    const char* removal;
};

constexpr KindCommands Commands[] = {
    {"Grounds", "updateGround", "removeGround"},
    {"Buildings", "updateBuilding", "removeBuilding"},
    {"decoration", "updateDecoration", "removeDecoration"},
    {"Enclosures", "updateEnclosure", "removeEnclosure"},
    {"enclosure_decos", "updateEnclosureDeco", "removeEnclosureDeco"},
    {"enclosure_objects", "updateEnclosureObject", "removeEnclosureObject"},
    {"Animals", "updateAnimal", "collectAnimalFromEnclosure"},
};

// Returns a reference to the entry of ParkObjectKinds, not a copy. The handlers keep it beyond
// this call and OwnObject compares kinds by address, so a copied kind would match no object.
const ParkObjectKind& KindOfList(const std::string& list) {
    for (const auto& kind : ParkObjectKinds()) {
        if (list == kind.parkList) {
            return kind;
        }
    }
    throw RpcFault(RpcFault::InternalError, "no park object kind of list " + list);
}

// The reference points at the entry's own text and holds only as long as the entry does; the
// handlers use it within one call.
const std::string& Text(const json& entry, const char* key) {
    const json& value = Member(entry, key);
    if (!value.is_string()) {
        throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" must be a text");
    }
    return value.get_ref<const std::string&>();
}

// The limits handed to WholeNumber are those of the target type, so that the cast loses nothing.
std::int32_t Int32(const json& entry, const char* key) {
    return static_cast<std::int32_t>(WholeNumber(Member(entry, key), key, INT32_MIN, INT32_MAX));
}

// A paid command's failure, as the payment answer carries it.

constexpr int PaymentBalance = 3; // any currency but coins
// For a price that is itself too low; PaymentBalance is for a sufficient price that the Fuel
// balance does not cover.
constexpr int PaymentInvalid = 4;

std::string CellText(GridCell cell) {
    return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")";
}

// The object of that kind in the player's own park, or none: objects of other parks are never found.
json* OwnObject(ParkStore& park, const ParkObjectKind& kind, const std::string& id) {
    // An id of another kind gives null too, so removeDecoration with a building's id is refused.
    // The pointer leads into the park's own data and must not be used after RemoveObject.
    const ParkStore::Found found = park.FindObject(id);
    return found.record != nullptr && found.kind == &kind ? found.record : nullptr;
}

std::string TemplateOf(const ParkObjectKind& kind, const json& record) {
    const auto it = record.find(kind.templateKey);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Names the warehouse product the object turns back into. A variant goes before the template: with
// variant_id "oak_red" on template "oak" it is product_oak_red, without a variant product_oak.
std::string ProductOf(const ParkObjectKind& kind, const json& record) {
    const auto variant = record.find("variant_id");
    if (variant != record.end() && variant->is_string() && !variant->get<std::string>().empty()) {
        return "product_" + variant->get<std::string>();
    }
    return "product_" + TemplateOf(kind, record);
}

// Why the object cannot go back into that stack; empty when it can. The client names the stack that
// took the item: an existing one of the same product, or a new one under an id it made.
std::string StackRefusal(ParkStore& park, const std::string& stackId, const std::string& product) {
    if (const json* stack = park.WarehouseStack(stackId)) {
        if (stack->value("product_id", "") != product) {
            return "warehouse stack " + stackId + " does not hold " + product;
        }
        return "";
    }
    if (!ParkStore::IsClientMadeId(stackId)) {
        return "no warehouse stack " + stackId;
    }
    return "";
}

// Adds one item to the stack, or creates the stack under the given id. It does not compare
// products, so StackRefusal has to pass first. The push_back can move the stored stacks, after
// which pointers got from WarehouseStack no longer hold.
void ReturnToStack(ParkStore& park, const std::string& stackId, const std::string& product,
                   json info = nullptr) {
    // A stack of 4 goes to 5. Its xp_count stays as it is, and the info is dropped, since it is
    // written to a new stack only.
    if (json* stack = park.WarehouseStack(stackId)) {
        (*stack)["count"] = static_cast<std::int64_t>(park.StackCount(*stack)) + 1;
        return;
    }
    // With an xp_count of 0, a path tile that was taken up and is laid again through ReplaceGround
    // earns no placement XP.
    json stack = {{"_id", stackId}, {"product_id", product}, {"count", 1}, {"xp_count", 0}};
    if (!info.is_null()) {
        stack["info"] = std::move(info);
    }
    park.Warehouse().push_back(std::move(stack));
}

// A record's time in Unix seconds (a number or a number's text); nullopt when unset.
std::optional<std::int64_t> RecordTime(const json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end()) {
        return std::nullopt;
    }
    // Fractions are cut off: 12.9 gives 12, as a number or as text.
    if (it->is_number()) {
        return static_cast<std::int64_t>(it->get<double>());
    }
    if (it->is_string()) {
        char* end = nullptr;
        const double value = std::strtod(it->get_ref<const std::string&>().c_str(), &end);
        // strtod leaves end at the start when it read no number. The finite test turns away "inf"
        // and "nan", which strtod does accept.
        if (end != it->get_ref<const std::string&>().c_str() && std::isfinite(value)) {
            return static_cast<std::int64_t>(value);
        }
    }
    return std::nullopt;
}

// What the warehouse keeps of a stored animal, as the client describes it when it stores one: a
// frozen animal only its frost; a cooling one its level and the cooldown left; a baby its level
// and the youth left; a grown one of level 2 or more its level; otherwise nothing. The level
// decides the XP of freeing it and the price of selling it.
json AnimalStackInfo(const json& animal, std::int64_t now) {
    json info = {{"type", "AnimalUserProductInfo"}};
    // The first case that fits returns, so their order matters: a completion_time is looked at
    // before the level, and a running cooldown before the age.
    if (RecordTime(animal, "completion_time")) {
        info["eisprinz"] = true;
        return info;
    }
    // A missing or non-integer level counts as 1.
    const std::int64_t level = animal.value("level", json(1)).is_number_integer()
                                   ? animal.value("level", json(1)).get<std::int64_t>()
                                   : 1;
    info["level"] = level;
    info["shiny"] = animal.value("shiny", json(false)).is_boolean() && animal["shiny"].get<bool>();
    // With now at 1000, a cooldown until 1300 leaves 300. One that ends at 1000 or earlier leaves
    // less than a second, and the animal goes on to the next case.
    if (const auto cooldown = RecordTime(animal, "breeding_cooldown"); cooldown && *cooldown - now >= 1) {
        info["breeding_cooldown_left"] = *cooldown - now;
        return info;
    }
    // The mark is set even when adult_time has passed: with now at 1000 and adult_time at 900, the
    // difference of -100 becomes 0 and is_baby is still true.
    if (const auto adult = RecordTime(animal, "adult_time")) {
        info["is_baby"] = true;
        info["adult_time_left"] = std::max<std::int64_t>(0, *adult - now);
        return info;
    }
    // Null makes ReturnToStack create the stack without any info.
    return level < 2 ? json() : info;
}

// The cells of `record` at a new cell and rotation are unlocked and free of others of the layer; for
// contents also inside the named enclosure. Empty when they are.
std::string PositionRefusal(ParkStore& park, const ParkObjectKind& kind, const json& record,
                            const std::string& id, const std::string& enclosureId) {
    // The record is the caller's copy, with the new cell and rotation already set but still with
    // its old enclosure id. The reference cell is tested by itself, then each cell the object
    // covers.
    const GridCell reference{record.value("cell_x", 0), record.value("cell_y", 0)};
    if (!park.IsUnlocked(reference)) {
        return "cell " + CellText(reference) + " is not in an unlocked part of the park";
    }
    const std::vector<GridCell> cells = park.OccupiedCells(kind, record);
    for (const GridCell& cell : cells) {
        if (!park.IsUnlocked(cell)) {
            return "cell " + CellText(cell) + " is not in an unlocked part of the park";
        }
    }
    // Contents must lie inside the enclosure with every cell: if it covers x 4 to 7, an object on
    // x 7 and 8 is refused because of the 8.
    if (kind.layer != ParkLayer::Surface) {
        const ParkStore::Found enclosure = park.FindObject(enclosureId);
        if (enclosure.record == nullptr || std::string(enclosure.kind->parkList) != "Enclosures") {
            return "no enclosure " + enclosureId;
        }
        const std::vector<GridCell> inside = park.OccupiedCells(*enclosure.kind, *enclosure.record);
        for (const GridCell& cell : cells) {
            if (std::find(inside.begin(), inside.end(), cell) == inside.end()) {
                return "cell " + CellText(cell) + " is outside enclosure " + enclosureId;
            }
        }
        // An animal moving to another enclosure must suit it; within its own it takes no new room.
        if (kind.layer == ParkLayer::Animals && record.value("enclosure_instance_id", "") != enclosureId) {
            if (const std::string refusal =
                    park.AnimalRefusal(TemplateOf(kind, record), *enclosure.record, id);
                !refusal.empty()) {
                return refusal;
            }
        }
    }
    // The object's own id goes along so that it does not count as an occupant: moved by one cell,
    // it may overlap the cells it still holds.
    if (const auto occupant = park.Occupant(kind.layer, cells, id)) {
        return "cells taken by " + *occupant;
    }
    return "";
}

// Why the contents' positions an enclosure update reports cannot be; empty when they can. Each
// lies inside the enclosure as it now stands, and no list names more contents than the park holds.
std::string ContentPositionRefusal(ParkStore& park, const json& entry, const json& moved,
                                   const std::string& enclosureId) {
    // The inside is taken from the moved copy, since UpdateHandler has not stored the new cell
    // yet. The reported positions are only checked and not stored; MoveContents later shifts the
    // stored ones by the enclosure's own step.
    const std::vector<GridCell> inside = park.OccupiedCells(KindOfList("Enclosures"), moved);
    constexpr std::pair<const char*, const char*> Lists[] = {
        {"animal_positions", "Animals"},
        {"enclosure_object_positions", "enclosure_objects"},
        {"enclosure_decoration_positions", "enclosure_decos"},
    };
    for (const auto& [key, list] : Lists) {
        // A list may be left out, and its contents are then not checked.
        if (!entry.contains(key)) {
            continue;
        }
        const json& positions = entry[key];
        if (!positions.is_array()) {
            throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" must be a list");
        }
        std::size_t held = 0;
        const json& records = park.Park()[list];
        for (const json& record : records.is_array() ? records : json::array()) {
            held += record.is_object() && record.value("enclosure_instance_id", "") == enclosureId ? 1 : 0;
        }
        // Fewer positions than contents pass: with two animals held, three positions are refused
        // and one is not. A park list that is no array counts as holding none.
        if (positions.size() > held) {
            return std::string(key) + " names " + std::to_string(positions.size()) + " contents, enclosure " +
                   enclosureId + " holds " + std::to_string(held);
        }
        for (const json& position : positions) {
            if (!position.is_object()) {
                throw RpcFault(RpcFault::InvalidParams, std::string("\"") + key + "\" holds a non-object");
            }
            const GridCell cell{Int32(position, "X"), Int32(position, "Y")};
            if (std::find(inside.begin(), inside.end(), cell) == inside.end()) {
                return std::string(key) + ": " + CellText(cell) + " is outside enclosure " + enclosureId;
            }
        }
    }
    return "";
}

// The contents of a moved enclosure move with it.
void MoveContents(ParkStore& park, const std::string& enclosureId, std::int32_t dx, std::int32_t dy) {
    // Contents have park cells, not offsets within the enclosure, so they need the same shift. An
    // enclosure moved from x 5 to x 8 gives dx 3, and an animal at x 6 goes to x 9.
    for (const char* list : {"Animals", "enclosure_objects", "enclosure_decos"}) {
        json& records = park.Park()[list];
        if (!records.is_array()) {
            continue;
        }
        for (json& record : records) {
            if (record.value("enclosure_instance_id", "") == enclosureId) {
                record["cell_x"] = record.value("cell_x", 0) + dx;
                record["cell_y"] = record.value("cell_y", 0) + dy;
                // Called after both cells are written, so that the record handed over has its new
                // place.
                park.NoteChanged(KindOfList(list), record);
            }
        }
    }
}

// Builds the update command of one kind. The handler holds the kind by reference and relies on the
// kind table living as long as the handler does. It sets the new position on a copy, checks that,
// and puts it in place of the record once the checks have passed.
CommandHandler UpdateHandler(const ParkObjectKind& kind) {
    return [&kind](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string& id = Text(entry, "instance_id");
        const std::string& prototype = Text(entry, "prototype_id");
        const GridCell cell{Int32(entry, "cell_x"), Int32(entry, "cell_y")};
        const std::int32_t rotation = Int32(entry, "rotation");
        if (Text(entry, "scale") != "1") {
            throw RpcFault(RpcFault::InvalidParams, "\"scale\" must be \"1\"");
        }
        std::string enclosureId;
        if (kind.layer != ParkLayer::Surface) {
            enclosureId = Text(entry, "enclosure_instance_id");
        }
        json* record = OwnObject(park, kind, id);
        if (record == nullptr) {
            return Refused("no " + std::string(kind.parkList) + " object " + id + " in the player's park");
        }
        if (TemplateOf(kind, *record) != prototype) {
            return Refused("object " + id + " is no " + prototype);
        }
        // A full copy keeps the fields the command does not name, and the refusals below can
        // return with the record untouched.
        json moved = *record;
        moved["cell_x"] = cell.x;
        moved["cell_y"] = cell.y;
        moved["Rotation"] = rotation;
        if (const std::string refusal = PositionRefusal(park, kind, moved, id, enclosureId);
            !refusal.empty()) {
            return Refused(refusal);
        }
        if (std::string(kind.parkList) == "Enclosures") {
            if (const std::string refusal = ContentPositionRefusal(park, entry, moved, id);
                !refusal.empty()) {
                return Refused(refusal);
            }
        }
        // Taken before the copy replaces the record, as the old cell is lost after that.
        const std::int32_t dx = cell.x - record->value("cell_x", 0);
        const std::int32_t dy = cell.y - record->value("cell_y", 0);
        // Set only now, because PositionRefusal reads the old id from the copy to see whether an
        // animal changes its enclosure.
        if (!enclosureId.empty()) {
            moved["enclosure_instance_id"] = enclosureId;
        }
        *record = std::move(moved);
        if (std::string(kind.parkList) == "Enclosures") {
            MoveContents(park, id, dx, dy);
        }
        return CommandOutcome{true, "", nullptr};
    };
}

// Builds the removal command of one kind: the object becomes one item of a warehouse stack and
// leaves the park. The clock is copied into the handler and asked only for animals, whose
// remaining times depend on it.
CommandHandler RemovalHandler(const ParkObjectKind& kind, ServerClock clock) {
    return [&kind, clock](const json& entry, Session& session, ServerState& state) {
        ParkStore park = ParkStore::ForSession(session, state);
        const std::string& id = Text(entry, "instance_id");
        const std::string& stackId = Text(entry, "user_product_id");
        const json* record = OwnObject(park, kind, id);
        if (record == nullptr) {
            return Refused("no " + std::string(kind.parkList) + " object " + id + " in the player's park");
        }
        const std::string product = ProductOf(kind, *record);
        if (const std::string refusal = StackRefusal(park, stackId, product); !refusal.empty()) {
            return Refused(refusal);
        }
        const bool animal = std::string(kind.parkList) == "Animals";
        // Has to come before RemoveObject, because AnimalStackInfo still reads the record.
        ReturnToStack(park, stackId, product, animal ? AnimalStackInfo(*record, clock()) : json());
        park.RemoveObject(id);
        return CommandOutcome{true, "", nullptr};
    };
}

// The logged-in player's balance.
json& SessionBalance(Session& session, ServerState& state) {
    // The result is a reference to the stored balance, so writing to it charges the player. A
    // session whose account is not in "accounts" throws.
    const auto account = session.data.find("account");
    auto& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object() ||
        !accounts.contains(account->get<std::string>())) {
        throw RpcFault(-2, "not logged in");
    }
    return accounts[account->get<std::string>()]["record"]["balance"];
}

// A missing balance or balance_fuel counts as 0. The balance is the server's own data and not the
// client's, so a bad value is reported as InternalError and not as InvalidParams.
std::int64_t Fuel(const json& balance) {
    const auto it = balance.is_object() ? balance.find("balance_fuel") : balance.end();
    return it == balance.end()
               ? 0
               : WholeNumber(*it, "balance balance_fuel", INT64_MIN, INT64_MAX, RpcFault::InternalError);
}

// Why the bulldozer's price cannot be paid; empty when it can. At least one Fuel per object.
std::string FuelRefusal(const json& balance, std::int64_t paid, std::size_t objects) {
    // For 5 objects a price of 4 is too low whatever the balance, and a price of 5 goes on to the
    // balance test. The separate test for 1 stops a price of 0 for an empty list.
    if (paid < 1 || paid < static_cast<std::int64_t>(objects)) {
        return "price_payed " + std::to_string(paid) + " does not pay for " + std::to_string(objects) +
               " objects";
    }
    if (Fuel(balance) < paid) {
        return "fuel balance " + std::to_string(Fuel(balance)) + " below " + std::to_string(paid);
    }
    return "";
}

// Charges the Fuel for a bulldozer move. The entry's object count is not read, so FuelRefusal gets
// 1 and the price need only be 1 or more. A price of 4 takes a balance of 10 to 6.
CommandOutcome MoveMultiple(const json& entry, Session& session, ServerState& state) {
    json& balance = SessionBalance(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    // The moves themselves arrive as the objects' own update entries.
    if (const std::string refusal = FuelRefusal(balance, paid, 1); !refusal.empty()) {
        return PaymentFault(paid < 1 ? PaymentInvalid : PaymentBalance, refusal);
    }
    balance["balance_fuel"] = Fuel(balance) - paid;
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// Stores the decorations of deco_list, which maps each object id to the stack that takes it, and
// charges one price for all. The first loop only checks and the second carries out, so one bad id
// refuses the whole list.
CommandOutcome RemoveMultiple(const json& entry, Session& session, ServerState& state) {
    json& balance = SessionBalance(session, state);
    ParkStore park = ParkStore::ForSession(session, state);
    const std::int64_t paid = WholeNumber(Member(entry, "price_payed"), "price_payed", INT32_MIN, INT32_MAX);
    const json& decos = Member(entry, "deco_list");
    const json& grounds = Member(entry, "ground_list");
    if (!decos.is_object() || !grounds.is_object()) {
        throw RpcFault(RpcFault::InvalidParams, "\"deco_list\" and \"ground_list\" must be objects");
    }
    if (!grounds.empty()) {
        return Refused("the bulldozer removes no path tiles");
    }
    const ParkObjectKind& decoration = KindOfList("decoration");
    // Everything is checked before anything changes.
    for (const auto& [id, stack] : decos.items()) {
        if (!stack.is_string()) {
            throw RpcFault(RpcFault::InvalidParams, "deco_list values must be texts");
        }
        const json* record = OwnObject(park, decoration, id);
        if (record == nullptr) {
            return Refused("no decoration " + id + " in the player's park");
        }
        if (const std::string refusal =
                StackRefusal(park, stack.get<std::string>(), ProductOf(decoration, *record));
            !refusal.empty()) {
            return Refused(refusal);
        }
    }
    if (const std::string refusal = FuelRefusal(balance, paid, decos.size()); !refusal.empty()) {
        // Repeats the price test of FuelRefusal to choose the code, so the two have to change
        // together.
        return PaymentFault(paid < 1 || paid < static_cast<std::int64_t>(decos.size()) ? PaymentInvalid
                                                                                       : PaymentBalance,
                            refusal);
    }
    balance["balance_fuel"] = Fuel(balance) - paid;
    for (const auto& [id, stack] : decos.items()) {
        // The object is looked up again, because RemoveObject can invalidate pointers found
        // earlier. The ids are keys of a JSON object and thus distinct, so no earlier round has
        // removed this one.
        const std::string product = ProductOf(decoration, *OwnObject(park, decoration, id));
        ReturnToStack(park, stack.get<std::string>(), product);
        park.RemoveObject(id);
    }
    return CommandOutcome{true, "", json{{"Result", 0}}};
}

// Swaps the template of a path tile in place: the tile keeps its id and cell, one item leaves the
// stack of the new product, and the old tile goes into the stack named for it.
CommandOutcome ReplaceGround(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& id = Text(entry, "instance_id");
    const std::string& prototype = Text(entry, "prototype_id");
    const std::string& newStackId = Text(entry, "user_product_id");
    const std::string& oldStackId = Text(entry, "remove_user_product_id");
    const ParkObjectKind& ground = KindOfList("Grounds");
    json* record = OwnObject(park, ground, id);
    if (record == nullptr) {
        return Refused("no path tile " + id + " in the player's park");
    }
    if (park.Prototype(ground, prototype) == nullptr) {
        return Refused("unknown prototype \"" + prototype + "\" of grounds");
    }
    if (TemplateOf(ground, *record) == prototype) {
        return Refused("path tile " + id + " is already " + prototype);
    }
    json* newStack = park.WarehouseStack(newStackId);
    if (newStack == nullptr || newStack->value("product_id", "") != "product_" + prototype) {
        return Refused("warehouse stack " + newStackId + " does not hold product_" + prototype);
    }
    if (park.StackCount(*newStack) < 1) {
        return Refused("warehouse stack " + newStackId + " is empty");
    }
    // Worked out while the record still has its old template, which is overwritten at the end.
    const std::string oldProduct = ProductOf(ground, *record);
    if (const std::string refusal = StackRefusal(park, oldStackId, oldProduct); !refusal.empty()) {
        return Refused(refusal);
    }
    // Only a tile that was never placed counts and earns its placement XP, as the client grants it.
    const json xpCount = newStack->value("xp_count", json(0));
    if (xpCount.is_number() && xpCount.get<double>() > 0) {
        json& player = park.Record();
        const std::int64_t xp = PlacementXpOf(CatalogueProduct(state, "product_" + prototype));
        const double held = HeldPlayerXp(player);
        // The statistic rises even when no XP is granted, be it for a product without XP or for a
        // player with MaxLevelReached.
        RaiseStatistic(player, prototype + "_built");
        if (xp > 0 && !player.value("MaxLevelReached", false)) {
            AddPlayerXp(player, held, xp);
        }
    }
    // The item is taken first, because ReturnToStack may add a stack and move the others in
    // memory, which would leave newStack dangling.
    park.TakeOneFromStack(*newStack);
    ReturnToStack(park, oldStackId, oldProduct);
    (*record)[ground.templateKey] = prototype;
    return CommandOutcome{true, "", nullptr};
}

// A building or enclosure of the player's park is linked to the entrance by paths, or no longer.
CommandOutcome PathConnectionChanged(const json& entry, Session& session, ServerState& state) {
    ParkStore park = ParkStore::ForSession(session, state);
    const std::string& id = Text(entry, "instance_id");
    const json& connected = Member(entry, "connected");
    if (!connected.is_boolean()) {
        throw RpcFault(RpcFault::InvalidParams, "\"connected\" must be a boolean");
    }
    // The entry does not say which kind it means, so both are tried; once the object is found, the
    // other is skipped.
    json* record = nullptr;
    for (const char* list : {"Buildings", "Enclosures"}) {
        if (record == nullptr) {
            record = OwnObject(park, KindOfList(list), id);
        }
    }
    if (record == nullptr) {
        return Refused("no building or enclosure " + id + " in the player's park");
    }
    (*record)["connected_to_entrance"] = connected.get<bool>();
    return CommandOutcome{true, "", nullptr};
}

} // namespace

// An empty clock is replaced first, since each removal handler takes its own copy. The 7 rows of
// the table then give 14 commands, and the 4 registered by name make 18.
void RegisterPlacementHandlers(RpcDispatcher& rpc, ServerClock clock) {
    if (!clock) {
        clock = SystemUnixNow;
    }
    for (const KindCommands& commands : Commands) {
        const ParkObjectKind& kind = KindOfList(commands.parkList);
        rpc.RegisterCommand(commands.update, UpdateHandler(kind));
        rpc.RegisterCommand(commands.removal, RemovalHandler(kind, clock));
    }
    rpc.RegisterCommand("moveMultiple", MoveMultiple);
    rpc.RegisterCommand("removeMultiple", RemoveMultiple);
    rpc.RegisterCommand("replaceGround", ReplaceGround);
    rpc.RegisterCommand("pathConnectionChanged", PathConnectionChanged);
}

} // namespace mirelon::localserver
