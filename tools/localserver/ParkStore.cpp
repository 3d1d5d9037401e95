/*
 * Reads and edits one account's park and warehouse, which are JSON inside the server state, and
 * answers what stands where, whether a cell is open and whether an animal fits. Look-ups go
 * through Index(), which keeps a ParkIndex per account in the server state and brings it up to
 * date before use. Records are handed out as mutable pointers, so each one is noted as changed and
 * its cells are worked out again at the next Index(). Where the index cannot represent the park,
 * the ByWalk methods search the JSON itself. Ids are compared through IdText, so differently
 * stored forms of one id match.
 */
#include "localserver/ParkStore.h"

#include "localserver/RpcFault.h"
#include "localserver/handlers/Numbers.h"
#include "platform/codec/Codec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

// The map is a square with coordinates 0 to 511. The same number is the upper bound of a
// footprint's sides.
constexpr std::int32_t MapSize = 512;

// A missing key, a null and a non-object all give `fallback`, which is not itself checked against
// the range. Other values go through WholeNumber with the internal error code, since the number
// comes from stored data and not from the caller's request. `min` and `max` must lie within 32
// bits, because the result is narrowed to that.
std::int32_t FixtureInt(const json& object, const char* key, std::int32_t fallback, std::int64_t min,
                        std::int64_t max) {
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    return static_cast<std::int32_t>(WholeNumber(*it, key, min, max, RpcFault::InternalError));
}

// Compares every pair of cells, so the cost is the product of both sizes; only the walk uses it,
// the index looks cells up directly.
bool Overlaps(const std::vector<GridCell>& a, const std::vector<GridCell>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](const GridCell& cell) { return std::find(b.begin(), b.end(), cell) != b.end(); });
}

} // namespace

// Per park: every object's place in its list and, per layer, which objects cover each cell.
struct ParkIndex {
    // Zero, so that a freshly assigned layer reads as empty ground; this is why a layer stores
    // slot + 1 and slot 0 can still be told from no object.
    static constexpr std::uint32_t None = 0;
    static constexpr std::uint32_t Several = std::numeric_limits<std::uint32_t>::max();

    // A slot is the position of an Entry in `entries`. `kind` is a position in ParkObjectKinds(),
    // `position` one in the park's list of that kind.
    struct Entry {
        std::string id;
        std::size_t kind = 0;
        std::size_t position = 0;
        std::vector<GridCell> cells; // none for animals, which hold no ground
    };
    // `array` and `size` are what Index() compares with the park to notice a list that was
    // replaced, grown or shrunk elsewhere.
    struct List {
        const json::array_t* array = nullptr; // the list the index was made of; null when absent
        std::size_t size = 0;
        std::vector<std::uint32_t> slots; // per position the entry's slot, None for a non-object
    };
    struct Layer {
        // Per map cell: None, the slot + 1 of the one object covering it, or Several (see `shared`).
        std::vector<std::uint32_t> cells;
        // Slots covering a cell off the map or shared by several objects.
        std::unordered_map<std::int64_t, std::vector<std::uint32_t>> shared;
    };

    // Compared by address only. Null matches no park, so setting it makes the next Index() build
    // everything anew.
    const json* park = nullptr;
    // False when an object has an empty or repeated id or its cells cannot be worked out; callers
    // then search the park's JSON.
    bool usable = false;
    // Entries are not taken out when an object is removed, so the slot numbers held by the lists
    // and layers keep their meaning. A removed object leaves an entry without cells that `slotOf`
    // no longer names.
    std::vector<Entry> entries;
    std::unordered_map<std::string, std::uint32_t> slotOf;
    std::vector<List> lists;
    std::array<Layer, 2> layers; // Surface, EnclosureContents
    // Ids whose cells may be out of date; Index() empties this and covers the ground of those
    // objects afresh.
    std::unordered_set<std::string> changed;

    // Packs x into the high and y into the low 32 bits. The unsigned cast keeps a negative y from
    // spreading its sign over x: (1, -1) gives 0x00000001FFFFFFFF. Cells off the map need this, as
    // they have no place in the dense array.
    static std::int64_t Key(GridCell cell) {
        return (static_cast<std::int64_t>(cell.x) << 32) | static_cast<std::uint32_t>(cell.y);
    }
    static bool OnMap(GridCell cell) {
        return cell.x >= 0 && cell.y >= 0 && cell.x < MapSize && cell.y < MapSize;
    }
    // Row by row, so (3, 2) is 2 * 512 + 3 = 1027. Valid only for a cell that passes OnMap.
    static std::size_t MapIndex(GridCell cell) {
        return static_cast<std::size_t>(cell.y) * MapSize + static_cast<std::size_t>(cell.x);
    }
    // Null for animals, which hold no ground; callers take that as nothing to cover or uncover.
    static Layer* LayerOf(ParkIndex& index, ParkLayer layer) {
        switch (layer) {
        case ParkLayer::Surface:
            return &index.layers[0];
        case ParkLayer::EnclosureContents:
            return &index.layers[1];
        case ParkLayer::Animals:
            break;
        }
        return nullptr;
    }

    // Enters the cells of an entry, which must already be in `entries`. A free cell takes slot +
    // 1. A second object turns it into Several and moves both slots to `shared`: with slot 4 there
    // and slot 9 arriving, the cell goes from 5 to Several and its holders are 4 and 9. A cell off
    // the map goes straight to `shared`.
    void Cover(Layer& layer, std::uint32_t slot) {
        // Allocated at the first object, so a layer without objects costs no 512 by 512 array.
        if (layer.cells.empty()) {
            layer.cells.assign(static_cast<std::size_t>(MapSize) * MapSize, None);
        }
        for (const GridCell& cell : entries[slot].cells) {
            std::uint32_t* dense = OnMap(cell) ? &layer.cells[MapIndex(cell)] : nullptr;
            if (dense != nullptr && *dense == None) {
                *dense = slot + 1;
                continue;
            }
            std::vector<std::uint32_t>& holders = layer.shared[Key(cell)];
            if (dense != nullptr && *dense != Several) {
                holders.push_back(*dense - 1);
                *dense = Several;
            }
            // Keeps a slot from being listed twice for one cell, should its cells repeat.
            if (std::find(holders.begin(), holders.end(), slot) == holders.end()) {
                holders.push_back(slot);
            }
        }
    }
    // Undoes Cover and must see the same cells Cover saw, so it has to run before an entry's cells
    // are replaced or cleared; otherwise the old ground would stay taken.
    void Uncover(Layer& layer, std::uint32_t slot) {
        for (const GridCell& cell : entries[slot].cells) {
            std::uint32_t* dense = OnMap(cell) ? &layer.cells[MapIndex(cell)] : nullptr;
            if (dense != nullptr && *dense == slot + 1) {
                *dense = None;
                continue;
            }
            const auto found = layer.shared.find(Key(cell));
            if (found == layer.shared.end()) {
                continue;
            }
            // A cell left with one holder stays Several with that holder in `shared`; it becomes
            // None only when the last one leaves. Occupant reads both forms, so there is no need
            // to turn it back.
            std::erase(found->second, slot);
            if (found->second.empty()) {
                layer.shared.erase(found);
                if (dense != nullptr) {
                    *dense = None;
                }
            }
        }
    }
};

// The order matters: the walks search the kinds in it, Occupant uses it to choose between several
// objects, and ParkIndex stores kinds as positions in this list. The vector is static, so pointers
// to its elements stay valid.
const std::vector<ParkObjectKind>& ParkObjectKinds() {
    static const std::vector<ParkObjectKind> kinds = {
        {"createGround", "Grounds", "grounds", "ground_id", ParkLayer::Surface},
        {"createBuilding", "Buildings", "buildings", "building_id", ParkLayer::Surface},
        {"createDecoration", "decoration", "decorations", "decoration_id", ParkLayer::Surface},
        {"createEnclosure", "Enclosures", "enclosures", "enclosure_id", ParkLayer::Surface},
        {"createEnclosureDeco", "enclosure_decos", "enclosure_decos", "enclosure_deco_id",
         ParkLayer::EnclosureContents},
        {"createEnclosureObject", "enclosure_objects", "enclosure_objects", "enclosure_object_id",
         ParkLayer::EnclosureContents},
        {"createAnimalInEnclosure", "Animals", "animals", "animal_id", ParkLayer::Animals},
    };
    return kinds;
}

// Null for a command that creates no park object.
const ParkObjectKind* KindByCreateCommand(std::string_view command) {
    for (const auto& kind : ParkObjectKinds()) {
        if (command == kind.createCommand) {
            return &kind;
        }
    }
    return nullptr;
}

// Keeps references, not copies: edits go straight into the state, and the store must not outlive
// the account's JSON.
ParkStore::ParkStore(ServerState& state, json& account) : _state(state), _account(account) {}

// A session without an account and one whose account no longer exists get the same fault, so a
// caller need not tell them apart.
ParkStore ParkStore::ForSession(Session& session, ServerState& state) {
    const auto account = session.data.find("account");
    if (account == session.data.end() || !account->is_string()) {
        throw RpcFault(-2, "not logged in");
    }
    auto store = ForAccount(account->get<std::string>(), state);
    if (!store) {
        throw RpcFault(-2, "not logged in");
    }
    return *store;
}

// Checks for the id first, because operator[] on a mutable JSON object would otherwise create an
// account for an unknown id.
std::optional<ParkStore> ParkStore::ForAccount(const std::string& accountId, ServerState& state) {
    auto& accounts = state.documents["accounts"];
    if (!accounts.is_object() || !accounts.contains(accountId)) {
        return std::nullopt;
    }
    return ParkStore(state, accounts[accountId]);
}

// Gives an account its park at first use: a copy of the "complete_park" document, or an empty
// object when there is none. The result is an object in every case, so callers can search it
// without checking. Edits touch the account's copy and leave the fixture as it is.
json& ParkStore::Park() {
    json& park = _account["park"];
    if (!park.is_object()) {
        const auto fixture = _state.documents.find("complete_park");
        const bool fromFixture = fixture != _state.documents.end() && fixture->is_object();
        park = fromFixture ? *fixture : json::object();
        if (fromFixture && _state.fixtureParkText != nullptr) {
            // Until a call may have changed it (the dispatcher then drops every text), the copy
            // reads as the fixture does.
            _state.parkTexts[&park] = _state.fixtureParkText;
        }
    }
    return park;
}

// Replaces anything that is not an array, a missing entry included, so callers can iterate and
// append at once.
json& ParkStore::Warehouse() {
    json& warehouse = _account["record"]["warehouse"];
    if (!warehouse.is_array()) {
        warehouse = json::array();
    }
    return warehouse;
}

// Searches the kind's prototype list from the front and gives the first match; null covers a
// missing document, a missing list and an unknown id alike.
const json* ParkStore::Prototype(const ParkObjectKind& kind, const std::string& id) const {
    const auto prototypes = _state.documents.find("game_prototypes");
    if (prototypes == _state.documents.end() || !prototypes->is_object()) {
        return nullptr;
    }
    const auto list = prototypes->find(kind.prototypeList);
    if (list == prototypes->end() || !list->is_array()) {
        return nullptr;
    }
    for (const json& prototype : *list) {
        if (prototype.is_object() && prototype.contains("_id") && IdText(prototype["_id"]) == id) {
            return &prototype;
        }
    }
    return nullptr;
}

// The template is found by the park's "template_id". An id that reads as empty gives null at once;
// else it would match a template whose own id is unreadable.
const json* ParkStore::ParkTemplate() {
    const json& park = Park();
    const std::string templateId = park.contains("template_id") ? IdText(park["template_id"]) : "";
    const auto prototypes = _state.documents.find("game_prototypes");
    if (templateId.empty() || prototypes == _state.documents.end() || !prototypes->is_object() ||
        !prototypes->contains("parks") || !(*prototypes)["parks"].is_array()) {
        return nullptr;
    }
    for (const json& templ : (*prototypes)["parks"]) {
        if (templ.is_object() && templ.contains("_id") && IdText(templ["_id"]) == templateId) {
            return &templ;
        }
    }
    return nullptr;
}

namespace {

// The address of the array inside the JSON value. It changes when the list is replaced but not
// when elements are added, which is why Index() compares the size too.
const json::array_t* ListOf(const json& park, const ParkObjectKind& kind) {
    const auto list = park.find(kind.parkList);
    return list != park.end() && list->is_array() ? &list->get_ref<const json::array_t&>() : nullptr;
}

} // namespace

// Brings the account's index up to date and returns it, or null when the caller has to walk the
// park. A changed park address, list address or list length leads to a full build; otherwise only
// the objects in `changed` are worked out again. The pointer is good for the call at hand: a later
// Index() may rebuild its contents.
ParkIndex* ParkStore::Index() {
    // Held in the state rather than in this object, so the index outlasts the short-lived store
    // and serves the account's next one.
    std::shared_ptr<ParkIndex>& held = _state.parkIndexes.For(_account);
    if (!held) {
        held = std::make_shared<ParkIndex>();
    }
    ParkIndex& index = *held;
    const json& park = Park();
    const auto& kinds = ParkObjectKinds();
    bool stale = index.park != &park || index.lists.size() != kinds.size();
    for (std::size_t k = 0; k < kinds.size() && !stale; ++k) {
        const json::array_t* list = ListOf(park, kinds[k]);
        stale = list != index.lists[k].array || (list != nullptr ? list->size() : 0) != index.lists[k].size;
    }
    if (stale) {
        BuildIndex(index);
        return index.usable ? &index : nullptr;
    }
    if (!index.usable) {
        return nullptr;
    }
    // Objects handed out or noted since may have moved, turned or changed shape.
    const std::unordered_set<std::string> changed = std::move(index.changed);
    // A moved-from set has no specified content, so it is emptied explicitly.
    index.changed.clear();
    for (const std::string& id : changed) {
        const auto slot = index.slotOf.find(id);
        // The object was removed or given another id since it was noted.
        if (slot == index.slotOf.end()) {
            continue;
        }
        ParkIndex::Entry& entry = index.entries[slot->second];
        const ParkObjectKind& kind = kinds[entry.kind];
        ParkIndex::Layer* layer = ParkIndex::LayerOf(index, kind.layer);
        if (layer == nullptr) {
            continue;
        }
        // Within bounds, because the list lengths were compared above.
        const json& record = (*index.lists[entry.kind].array)[entry.position];
        if (!record.is_object() || !record.contains("_id") || IdText(record["_id"]) != entry.id) {
            BuildIndex(index); // renamed or moved in its list behind the index's back
            return index.usable ? &index : nullptr;
        }
        // The old cells must go while the entry still lists them; only then may they be replaced
        // by the new ones.
        index.Uncover(*layer, slot->second);
        try {
            entry.cells = OccupiedCells(kind, record);
        } catch (const std::exception&) {
            // The object's old cells are already uncovered and its new ones unknown, so the layer
            // no longer matches the park. The walk takes over from here.
            index.usable = false;
            return nullptr;
        }
        index.Cover(*layer, slot->second);
    }
    return &index;
}

// Turns a slot into its record, checking the id because an equal list length does not prove the
// order is unchanged. Call it right after Index(), which makes sure that the list exists and the
// position is within it.
json* ParkStore::IndexedRecord(ParkIndex& index, std::uint32_t slot) {
    const ParkIndex::Entry& entry = index.entries[slot];
    json& list = *Park().find(ParkObjectKinds()[entry.kind].parkList);
    json& record = list[entry.position];
    if (!record.is_object() || !record.contains("_id") || IdText(record["_id"]) != entry.id) {
        // Renamed or moved in its list behind the index's back: the next look-up builds it anew.
        index.park = nullptr;
        return nullptr;
    }
    return &record;
}

// Starts from an empty index, which also drops the pending changes, as every object's cells are
// read afresh here. It stops at the first object it cannot represent and leaves `usable` false.
void ParkStore::BuildIndex(ParkIndex& index) {
    index = ParkIndex();
    const json& park = Park();
    index.park = &park;
    index.usable = true;
    const auto& kinds = ParkObjectKinds();
    index.lists.resize(kinds.size());
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        ParkIndex::List& list = index.lists[k];
        list.array = ListOf(park, kinds[k]);
        if (list.array == nullptr) {
            continue;
        }
        list.size = list.array->size();
        ParkIndex::Layer* layer = ParkIndex::LayerOf(index, kinds[k].layer);
        for (std::size_t position = 0; position < list.size; ++position) {
            const json& record = (*list.array)[position];
            if (!record.is_object()) {
                // The placeholder keeps `slots` in step with the list, one element for each
                // position.
                list.slots.push_back(ParkIndex::None);
                continue;
            }
            const std::string id = record.contains("_id") ? IdText(record["_id"]) : "";
            const auto slot = static_cast<std::uint32_t>(index.entries.size());
            // With a repeated id one name would stand for two objects, and an empty one cannot be
            // looked up, so such a park is left to the walk.
            if (id.empty() || !index.slotOf.emplace(id, slot).second) {
                index.usable = false;
                return;
            }
            ParkIndex::Entry entry{id, k, position, {}};
            if (layer != nullptr) {
                try {
                    entry.cells = OccupiedCells(kinds[k], record);
                } catch (const std::exception&) {
                    index.usable = false;
                    return;
                }
            }
            // The entry must be in place before Cover, which reads the cells through the slot.
            index.entries.push_back(std::move(entry));
            list.slots.push_back(slot);
            if (layer != nullptr) {
                index.Cover(*layer, slot);
            }
        }
    }
}

// Returns the kind and a mutable record, or an empty result for an unknown id. Since the caller
// may move or turn the object through the pointer, it is noted as changed at once, even if nothing
// is written in the end. The pointer lasts only until the list it points into changes.
ParkStore::Found ParkStore::FindObject(const std::string& id) {
    ParkIndex* index = Index();
    if (index == nullptr) {
        return FindObjectByWalk(id);
    }
    const auto slot = index->slotOf.find(id);
    if (slot == index->slotOf.end()) {
        return {};
    }
    json* record = IndexedRecord(*index, slot->second);
    // The list was reordered or the object renamed; the walk still finds it where it now stands.
    if (record == nullptr) {
        return FindObjectByWalk(id);
    }
    const ParkObjectKind& kind = ParkObjectKinds()[index->entries[slot->second].kind];
    NoteChanged(kind, *record);
    return {&kind, record};
}

// Gives the first match in the order of the kinds and then of the list, and notes it as changed
// just as the indexed look-up does.
ParkStore::Found ParkStore::FindObjectByWalk(const std::string& id) {
    json& park = Park();
    for (const auto& kind : ParkObjectKinds()) {
        const auto list = park.find(kind.parkList);
        if (list == park.end() || !list->is_array()) {
            continue;
        }
        for (json& record : *list) {
            if (record.is_object() && record.contains("_id") && IdText(record["_id"]) == id) {
                NoteChanged(kind, record);
                return {&kind, &record};
            }
        }
    }
    return {};
}

// Appends the record and extends the index by one entry, which saves a full build for each object
// placed. It checks neither free ground nor a repeated id; those only decide whether the index
// stays usable.
void ParkStore::AddObject(const ParkObjectKind& kind, json record) {
    // Fetched before the list grows. Afterwards the length would differ from the indexed one and
    // the whole index would be built again.
    ParkIndex* index = Index();
    json& list = Park()[kind.parkList];
    if (!list.is_array()) {
        list = json::array();
    }
    // Noted before the move in the next step, which leaves `record` without its content.
    NoteChanged(kind, record);
    list.push_back(std::move(record));
    const auto& kinds = ParkObjectKinds();
    std::size_t k = 0;
    while (k < kinds.size() && std::string_view(kinds[k].parkList) != kind.parkList) {
        ++k;
    }
    if (index == nullptr || k == kinds.size()) {
        return; // the next look-up finds the list grown and builds the index anew
    }
    ParkIndex::List& indexed = index->lists[k];
    const json& added = list.back();
    const std::string id = added.is_object() && added.contains("_id") ? IdText(added["_id"]) : "";
    const auto slot = static_cast<std::uint32_t>(index->entries.size());
    ParkIndex::Layer* layer = ParkIndex::LayerOf(*index, kind.layer);
    ParkIndex::Entry entry{id, k, list.size() - 1, {}};
    try {
        if (layer != nullptr) {
            entry.cells = OccupiedCells(kind, added);
        }
    } catch (const std::exception&) {
        // The record stays in the park all the same; only the index gives up.
        index->usable = false;
    }
    if (!added.is_object() || id.empty() || !index->slotOf.emplace(id, slot).second) {
        index->usable = false;
    }
    // Recorded even when the index has become unusable, so that it matches the list as it now is.
    // The address is taken anew because the list may just have been created.
    indexed.array = &list.get_ref<const json::array_t&>();
    indexed.size = list.size();
    if (!index->usable) {
        return;
    }
    index->entries.push_back(std::move(entry));
    indexed.slots.push_back(slot);
    if (layer != nullptr) {
        index->Cover(*layer, slot);
    }
}

// False when no object has the id. Without an index, or when the record is not where the index
// says, the list is searched; the shorter list then makes the next Index() build anew.
bool ParkStore::RemoveObject(const std::string& id) {
    ParkIndex* index = Index();
    if (index != nullptr) {
        const auto found = index->slotOf.find(id);
        if (found == index->slotOf.end()) {
            return false;
        }
        if (IndexedRecord(*index, found->second) != nullptr) {
            RemoveIndexed(*index, found->second);
            return true;
        }
    }
    json& park = Park();
    for (const auto& kind : ParkObjectKinds()) {
        const auto list = park.find(kind.parkList);
        if (list == park.end() || !list->is_array()) {
            continue;
        }
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->is_object() && it->contains("_id") && IdText((*it)["_id"]) == id) {
                // Before the erase, while the record can still be read for its key.
                NoteChanged(kind, *it);
                list->erase(it);
                return true;
            }
        }
    }
    return false;
}

// Removes the object from the park and the index together, so the next look-up needs no rebuild.
// Pointers to records in the same list are not valid afterwards.
void ParkStore::RemoveIndexed(ParkIndex& index, std::uint32_t slot) {
    ParkIndex::Entry& entry = index.entries[slot];
    const ParkObjectKind& kind = ParkObjectKinds()[entry.kind];
    json& list = *Park().find(kind.parkList);
    NoteChanged(kind, list[entry.position]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(entry.position));
    ParkIndex::List& indexed = index.lists[entry.kind];
    indexed.slots.erase(indexed.slots.begin() + static_cast<std::ptrdiff_t>(entry.position));
    for (std::size_t position = entry.position; position < indexed.slots.size(); ++position) {
        if (indexed.slots[position] != ParkIndex::None) {
            index.entries[indexed.slots[position]].position = position;
        }
    }
    // Without the new length the next Index() would take the list for changed elsewhere and build
    // everything again.
    indexed.size = list.size();
    if (ParkIndex::Layer* layer = ParkIndex::LayerOf(index, kind.layer)) {
        index.Uncover(*layer, slot);
    }
    // Only after Uncover, which reads these cells to know what to free.
    entry.cells.clear();
    // NoteChanged above has just queued this id, and there is nothing left to work out for it.
    index.changed.erase(entry.id);
    index.slotOf.erase(entry.id);
}

// Reports a change twice over: to the state's list, by account, park list and key, and to the
// index, by id. An index that is missing or unusable needs no note, since it takes a build before
// it can be used again.
void ParkStore::NoteChanged(const ParkObjectKind& kind, const json& record) {
    _state.changedObjects.push_back({&_account, kind.parkList, ObjectKey(record)});
    if (const std::shared_ptr<ParkIndex>& index = _state.parkIndexes.For(_account);
        index && index->usable && record.is_object() && record.contains("_id")) {
        index->changed.insert(IdText(record["_id"]));
    }
}

// Names a record in the change list. An id that IdText cannot read is given as its JSON text
// behind a "#", so 1.5 becomes "#1.5" and does not look like a missing id, which gives an empty
// key.
std::string ParkStore::ObjectKey(const json& record) {
    const auto id = record.is_object() ? record.find("_id") : record.end();
    if (!record.is_object() || id == record.end()) {
        return "";
    }
    std::string text = IdText(*id);
    return text.empty() ? "#" + id->dump() : text;
}

// A rectangle with `reference` as its lowest x and y. A template without an entry in "footprints"
// takes a single cell, and so does a missing width or height count as 1.
std::vector<GridCell> ParkStore::Footprint(const std::string& templateId, GridCell reference,
                                           std::int64_t rotation) const {
    std::int32_t width = 1;
    std::int32_t height = 1;
    const auto footprints = _state.documents.find("footprints");
    if (footprints != _state.documents.end() && footprints->is_object() && footprints->contains(templateId)) {
        const json& size = (*footprints)[templateId];
        width = FixtureInt(size, "width", 1, 1, MapSize);
        height = FixtureInt(size, "height", 1, 1, MapSize);
    }
    // An odd number of quarter turns, in either direction, swaps the sides: 2 by 3 at 270 has 270
    // / 90 = 3 and becomes 3 by 2, while 180 leaves it as it is. Degrees short of a full quarter
    // are dropped.
    if ((std::llabs(rotation) / 90) % 2 == 1) {
        std::swap(width, height);
    }
    std::vector<GridCell> cells;
    cells.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t dy = 0; dy < height; ++dy) {
        for (std::int32_t dx = 0; dx < width; ++dx) {
            cells.push_back({reference.x + dx, reference.y + dy});
        }
    }
    return cells;
}

// Reads a shape stored as hex digits of raw deflate data. Inflated, it is a count byte and four
// bytes for each rectangle: signed x and y, then unsigned width and height. The bytes 01 FF 00 02
// 01 are one rectangle at (-1, 0), two wide and one high, so the cells (-1, 0) and (0, 0).
// Malformed text and a shape without cells give nullopt, and the caller uses the footprint
// instead.
std::optional<std::vector<GridCell>> ParkStore::DecodeShape(const std::string& text) {
    // The largest payload the count byte allows: 255 rectangles, 1021 bytes.
    constexpr std::size_t MaxCompactBytes = 1 + 255 * 4;
    // The hex check also means that std::stoi below cannot fail on a pair of digits.
    if (text.empty() || text.size() % 2 != 0 || text.size() / 2 > 64 * 1024 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
        return std::nullopt;
    }
    std::string packed;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        packed.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    std::string bytes;
    try {
        bytes = platform::codec::InflateRaw(packed, MaxCompactBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (bytes.empty()) {
        return std::nullopt;
    }
    const auto count = static_cast<std::size_t>(static_cast<unsigned char>(bytes[0]));
    // The length must match the count exactly, which keeps the reads below inside `bytes`.
    if (bytes.size() != 1 + count * 4) {
        return std::nullopt;
    }
    std::vector<GridCell> cells;
    for (std::size_t r = 0; r < count; ++r) {
        const char* rect = bytes.data() + 1 + r * 4;
        const std::int32_t x = static_cast<signed char>(rect[0]);
        const std::int32_t y = static_cast<signed char>(rect[1]);
        const std::int32_t width = static_cast<unsigned char>(rect[2]);
        const std::int32_t height = static_cast<unsigned char>(rect[3]);
        for (std::int32_t j = 0; j < height; ++j) {
            for (std::int32_t i = 0; i < width; ++i) {
                const GridCell cell{x + i, y + j};
                // Rectangles may overlap; each cell is kept once.
                if (std::find(cells.begin(), cells.end(), cell) == cells.end()) {
                    cells.push_back(cell);
                }
            }
        }
    }
    if (cells.empty()) {
        return std::nullopt;
    }
    return cells;
}

// The map cells a record covers. Enclosures with a readable "cells" text use that shape, turned
// and moved to the record's position; everything else uses the template's rectangle. It throws
// when a stored number is refused, which the index answers by becoming unusable.
std::vector<GridCell> ParkStore::OccupiedCells(const ParkObjectKind& kind, const json& record) const {
    // Stored cells stay within the grid's coordinate range, so a footprint added to them cannot wrap.
    const GridCell reference{FixtureInt(record, "cell_x", 0, -32768, 32767),
                             FixtureInt(record, "cell_y", 0, -32768, 32767)};
    const std::string templateId = record.contains(kind.templateKey) ? IdText(record[kind.templateKey]) : "";
    const std::int32_t rotation = FixtureInt(record, "Rotation", 0, INT32_MIN, INT32_MAX);
    const auto stored = record.is_object() ? record.find("cells") : record.end();
    if (std::string(kind.parkList) != "Enclosures" || stored == record.end() || !stored->is_string()) {
        return Footprint(templateId, reference, rotation);
    }
    std::optional<std::vector<GridCell>> shape = DecodeShape(stored->get<std::string>());
    if (!shape) {
        return Footprint(templateId, reference, rotation);
    }
    // Quarter turns counter-clockwise; the client turns its shapes the same way.
    const std::int32_t quarters = ((rotation / 90) % 4 + 4) % 4;
    for (GridCell& cell : *shape) {
        for (std::int32_t q = 0; q < quarters; ++q) {
            cell = GridCell{-cell.y, cell.x};
        }
    }
    // The anchor is the cell with the smallest x + y, and on a tie the one with the smaller x. It
    // is a cell of the shape, not the corner of its bounding box: for (1, 0) and (0, 1) it is (0,
    // 1), so with the reference at (10, 5) the cells are (11, 4) and (10, 5).
    GridCell bottomLeft = shape->front();
    for (const GridCell& cell : *shape) {
        const std::int64_t sum = std::int64_t{cell.x} + cell.y;
        const std::int64_t best = std::int64_t{bottomLeft.x} + bottomLeft.y;
        if (sum < best || (sum == best && cell.x < bottomLeft.x)) {
            bottomLeft = cell;
        }
    }
    // Done after turning, since the turn changes which cell is the anchor. A row (0, 0), (1, 0),
    // (2, 0) turned by 180 has its anchor at (-2, 0); with the reference at (10, 5) it covers x 10
    // to 12 again.
    for (GridCell& cell : *shape) {
        cell = GridCell{cell.x - bottomLeft.x + reference.x, cell.y - bottomLeft.y + reference.y};
    }
    return *shape;
}

// Says why an animal may not live in an enclosure, or gives an empty text when it may. The checks
// run in order: known prototypes, enclosure type, a single species, head count, space. The animal
// named by `animalId` is left out of the count, so one that already lives there is not held
// against itself.
std::string ParkStore::AnimalRefusal(const std::string& animalTemplateId, const json& enclosure,
                                     const std::string& animalId) {
    const ParkObjectKind* animals = nullptr;
    const ParkObjectKind* enclosures = nullptr;
    for (const auto& kind : ParkObjectKinds()) {
        if (std::string(kind.parkList) == "Animals") {
            animals = &kind;
        } else if (std::string(kind.parkList) == "Enclosures") {
            enclosures = &kind;
        }
    }
    const json* species = Prototype(*animals, animalTemplateId);
    const std::string enclosureTemplate =
        enclosure.contains(enclosures->templateKey) ? IdText(enclosure[enclosures->templateKey]) : "";
    const json* enclosureType = Prototype(*enclosures, enclosureTemplate);
    if (species == nullptr || enclosureType == nullptr) {
        return "unknown animal or enclosure prototype";
    }
    const std::string allowed = species->value("allowed_enclosure_type", "");
    const std::string type = enclosureType->value("type", "");
    if (allowed != type) {
        return animalTemplateId + " lives in " + allowed + " enclosures, not in " + type;
    }
    const std::string enclosureId = enclosure.contains("_id") ? IdText(enclosure["_id"]) : "";
    std::int64_t othersSpace = 0;
    std::int32_t others = 0;
    const json& list = Park()[animals->parkList];
    for (const json& other : list.is_array() ? list : json::array()) {
        if (!other.is_object() || other.value("enclosure_instance_id", "") != enclosureId ||
            (other.contains("_id") && IdText(other["_id"]) == animalId)) {
            continue;
        }
        const std::string otherTemplate = other.contains("animal_id") ? IdText(other["animal_id"]) : "";
        if (otherTemplate != animalTemplateId) {
            return "enclosure " + enclosureId + " holds " + otherTemplate + ", not " + animalTemplateId;
        }
        // Those counted here share the new animal's template, so its own "needed_space" holds for
        // each. The sum has 64 bits and does not wrap for large values.
        othersSpace += FixtureInt(*species, "needed_space", 0, 0, INT32_MAX);
        ++others;
    }
    const std::int32_t maxMates = FixtureInt(*species, "max_mates", 0, 0, INT32_MAX);
    // `others` excludes the new animal, so "max_mates" works as the total: with 3, two others
    // still leave room and three do not. A species without the number is refused everywhere.
    if (others >= maxMates) {
        return "enclosure " + enclosureId + " is full: " + std::to_string(others) + " of " +
               std::to_string(maxMates) + " room mates";
    }
    const std::int64_t space = FixtureInt(enclosure, "Space", 0, INT32_MIN, INT32_MAX);
    const std::int64_t needed = FixtureInt(*species, "needed_space", 0, 0, INT32_MAX);
    // With a space of 20 and 6 needed for each, two others leave 8 and the animal fits; three
    // leave 2 and it does not.
    if (space - othersSpace < needed) {
        return "enclosure " + enclosureId + " is full: " + std::to_string(space - othersSpace) +
               " space left, " + std::to_string(needed) + " needed";
    }
    return "";
}

// A cell is open when it lies in an extension of the park's template that is unlocked from the
// start or listed in the park's "unlocked_extensions". Off the map, or without a template, nothing
// is open.
bool ParkStore::IsUnlocked(GridCell cell) {
    if (cell.x < 0 || cell.y < 0 || cell.x >= MapSize || cell.y >= MapSize) {
        return false;
    }
    const json* templ = ParkTemplate();
    if (templ == nullptr || !templ->contains("extensions") || !(*templ)["extensions"].is_array()) {
        return false;
    }
    const json& owned =
        Park().contains("unlocked_extensions") ? Park()["unlocked_extensions"] : json::array();
    for (const json& extension : (*templ)["extensions"]) {
        if (!extension.is_object()) {
            continue;
        }
        const std::string id = extension.contains("_id") ? IdText(extension["_id"]) : "";
        const bool open =
            extension.value("initially_unlocked", false) ||
            (owned.is_array() && std::find(owned.begin(), owned.end(), json(id)) != owned.end());
        if (!open) {
            continue;
        }
        const std::int64_t x = FixtureInt(extension, "cell_x", 0, INT32_MIN, INT32_MAX);
        const std::int64_t y = FixtureInt(extension, "cell_y", 0, INT32_MIN, INT32_MAX);
        const std::int64_t w = FixtureInt(extension, "width", 0, 0, INT32_MAX);
        const std::int64_t h = FixtureInt(extension, "height", 0, 0, INT32_MAX);
        // The far edges are exclusive: x 64 with width 32 covers 64 to 95. The 64-bit values keep
        // x + w from overflowing.
        if (cell.x >= x && cell.x < x + w && cell.y >= y && cell.y < y + h) {
            return true;
        }
    }
    return false;
}

// The id of an object on `layer` that covers one of `cells`, or nullopt when they are free.
// `ignoreId` lets an object be moved onto ground it partly holds itself; an empty one ignores
// nothing.
std::optional<std::string> ParkStore::Occupant(ParkLayer layer, const std::vector<GridCell>& cells,
                                               const std::string& ignoreId) {
    if (layer == ParkLayer::Animals) {
        return std::nullopt;
    }
    ParkIndex* index = Index();
    if (index == nullptr) {
        return OccupantByWalk(layer, cells, ignoreId);
    }
    ParkIndex::Layer& covered = *ParkIndex::LayerOf(*index, layer);
    // Of the objects covering one of the cells, the one a walk of the park meets first.
    std::optional<std::uint32_t> first;
    const auto consider = [&](std::uint32_t slot) {
        const ParkIndex::Entry& entry = index->entries[slot];
        if (!ignoreId.empty() && entry.id == ignoreId) {
            return;
        }
        const ParkIndex::Entry* best = first ? &index->entries[*first] : nullptr;
        // Lowest kind first, then lowest position in the list, so the answer does not depend on
        // the order of `cells` or of the holders.
        if (best == nullptr || entry.kind < best->kind ||
            (entry.kind == best->kind && entry.position < best->position)) {
            first = slot;
        }
    };
    for (const GridCell& cell : cells) {
        // Cells off the map are treated like shared ones, as their holders are found only in
        // `shared`. A layer not yet allocated has nothing there either, and so reads as free.
        const std::uint32_t dense = ParkIndex::OnMap(cell) && !covered.cells.empty()
                                        ? covered.cells[ParkIndex::MapIndex(cell)]
                                        : ParkIndex::Several;
        if (dense == ParkIndex::None) {
            continue;
        }
        if (dense != ParkIndex::Several) {
            consider(dense - 1);
            continue;
        }
        if (const auto shared = covered.shared.find(ParkIndex::Key(cell)); shared != covered.shared.end()) {
            for (const std::uint32_t slot : shared->second) {
                consider(slot);
            }
        }
    }
    if (!first) {
        return std::nullopt;
    }
    return index->entries[*first].id;
}

// Works out the cells of each record on the layer until one overlaps, so an exception from
// OccupiedCells reaches the caller here. An object without a readable id is reported as an empty
// text, which still means occupied.
std::optional<std::string> ParkStore::OccupantByWalk(ParkLayer layer, const std::vector<GridCell>& cells,
                                                     const std::string& ignoreId) {
    json& park = Park();
    for (const auto& kind : ParkObjectKinds()) {
        const auto list = park.find(kind.parkList);
        if (kind.layer != layer || list == park.end() || !list->is_array()) {
            continue;
        }
        for (const json& record : *list) {
            if (!record.is_object()) {
                continue;
            }
            const std::string id = record.contains("_id") ? IdText(record["_id"]) : "";
            if ((ignoreId.empty() || id != ignoreId) && Overlaps(OccupiedCells(kind, record), cells)) {
                return id;
            }
        }
    }
    return std::nullopt;
}

// Null when no stack has the id. The pointer leads into the warehouse array and lasts only until
// that array changes.
json* ParkStore::WarehouseStack(const std::string& stackId) {
    for (json& stack : Warehouse()) {
        if (stack.is_object() && stack.contains("_id") && IdText(stack["_id"]) == stackId) {
            return &stack;
        }
    }
    return nullptr;
}

std::int32_t ParkStore::StackCount(const json& stack) const {
    return FixtureInt(stack, "count", 0, INT32_MIN, INT32_MAX);
}

// Lowers the count without checking it and leaves a stack that reaches zero in place; checking
// beforehand and removing it are up to the caller. The subtraction is done in 64 bits, so the
// lowest count does not wrap.
void ParkStore::TakeOneFromStack(json& stack) {
    stack["count"] = static_cast<std::int64_t>(StackCount(stack)) - 1;
    const std::int32_t xp = FixtureInt(stack, "xp_count", 0, INT32_MIN, INT32_MAX);
    // Touched only where it exists, and it stops at 0, so it may reach zero before the count does.
    if (stack.contains("xp_count")) {
        stack["xp_count"] = std::max(xp - 1, 0);
    }
}

// One text for the forms an id is stored in: "17" and 17 both give "17", and {"$oid": "ab"} gives
// "ab". Anything else, such as a fraction or null, gives an empty text, which callers treat as no
// id.
std::string ParkStore::IdText(const json& id) {
    if (id.is_string()) {
        return id.get<std::string>();
    }
    if (id.is_number_integer()) {
        return id.dump();
    }
    if (id.is_object()) {
        for (const char* key : {"$oid", "$id"}) {
            if (id.contains(key) && id[key].is_string()) {
                return id[key].get<std::string>();
            }
        }
    }
    // The fixtures' older records carry plain numbers, which the client names in decimal.
    if (id.is_number_integer()) {
        return id.dump();
    }
    return "";
}

// Tests the form only: 24 digits of lower-case hex. Upper-case letters fail.
bool ParkStore::IsClientMadeId(const std::string& id) {
    return id.size() == 24 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace mirelon::localserver
