#include "localserver/ParkStore.h"

#include "localserver/RpcFault.h"
#include "localserver/handlers/Numbers.h"
#include "platform/codec/Codec.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr std::int32_t MapSize = 512;

std::int32_t FixtureInt(const json& object, const char* key, std::int32_t fallback, std::int64_t min,
                        std::int64_t max) {
    const auto it = object.is_object() ? object.find(key) : object.end();
    if (it == object.end() || it->is_null()) {
        return fallback;
    }
    return static_cast<std::int32_t>(WholeNumber(*it, key, min, max, RpcFault::InternalError));
}

bool Overlaps(const std::vector<GridCell>& a, const std::vector<GridCell>& b) {
    return std::any_of(a.begin(), a.end(),
                       [&](const GridCell& cell) { return std::find(b.begin(), b.end(), cell) != b.end(); });
}

} // namespace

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

const ParkObjectKind* KindByCreateCommand(std::string_view command) {
    for (const auto& kind : ParkObjectKinds()) {
        if (command == kind.createCommand) {
            return &kind;
        }
    }
    return nullptr;
}

ParkStore::ParkStore(ServerState& state, json& account) : _state(state), _account(account) {}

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

std::optional<ParkStore> ParkStore::ForAccount(const std::string& accountId, ServerState& state) {
    auto& accounts = state.documents["accounts"];
    if (!accounts.is_object() || !accounts.contains(accountId)) {
        return std::nullopt;
    }
    return ParkStore(state, accounts[accountId]);
}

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

json& ParkStore::Warehouse() {
    json& warehouse = _account["record"]["warehouse"];
    if (!warehouse.is_array()) {
        warehouse = json::array();
    }
    return warehouse;
}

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

ParkStore::Found ParkStore::FindObject(const std::string& id) {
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

void ParkStore::AddObject(const ParkObjectKind& kind, json record) {
    json& list = Park()[kind.parkList];
    if (!list.is_array()) {
        list = json::array();
    }
    NoteChanged(kind, record);
    list.push_back(std::move(record));
}

bool ParkStore::RemoveObject(const std::string& id) {
    json& park = Park();
    for (const auto& kind : ParkObjectKinds()) {
        const auto list = park.find(kind.parkList);
        if (list == park.end() || !list->is_array()) {
            continue;
        }
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->is_object() && it->contains("_id") && IdText((*it)["_id"]) == id) {
                NoteChanged(kind, *it);
                list->erase(it);
                return true;
            }
        }
    }
    return false;
}

void ParkStore::NoteChanged(const ParkObjectKind& kind, const json& record) {
    _state.changedObjects.push_back({&_account, kind.parkList, ObjectKey(record)});
}

std::string ParkStore::ObjectKey(const json& record) {
    const auto id = record.is_object() ? record.find("_id") : record.end();
    if (!record.is_object() || id == record.end()) {
        return "";
    }
    std::string text = IdText(*id);
    return text.empty() ? "#" + id->dump() : text;
}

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

std::optional<std::vector<GridCell>> ParkStore::DecodeShape(const std::string& text) {
    constexpr std::size_t MaxCompactBytes = 1 + 255 * 4;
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
    GridCell bottomLeft = shape->front();
    for (const GridCell& cell : *shape) {
        const std::int64_t sum = std::int64_t{cell.x} + cell.y;
        const std::int64_t best = std::int64_t{bottomLeft.x} + bottomLeft.y;
        if (sum < best || (sum == best && cell.x < bottomLeft.x)) {
            bottomLeft = cell;
        }
    }
    for (GridCell& cell : *shape) {
        cell = GridCell{cell.x - bottomLeft.x + reference.x, cell.y - bottomLeft.y + reference.y};
    }
    return *shape;
}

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
        othersSpace += FixtureInt(*species, "needed_space", 0, 0, INT32_MAX);
        ++others;
    }
    const std::int32_t maxMates = FixtureInt(*species, "max_mates", 0, 0, INT32_MAX);
    if (others >= maxMates) {
        return "enclosure " + enclosureId + " is full: " + std::to_string(others) + " of " +
               std::to_string(maxMates) + " room mates";
    }
    const std::int64_t space = FixtureInt(enclosure, "Space", 0, INT32_MIN, INT32_MAX);
    const std::int64_t needed = FixtureInt(*species, "needed_space", 0, 0, INT32_MAX);
    if (space - othersSpace < needed) {
        return "enclosure " + enclosureId + " is full: " + std::to_string(space - othersSpace) +
               " space left, " + std::to_string(needed) + " needed";
    }
    return "";
}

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
        if (cell.x >= x && cell.x < x + w && cell.y >= y && cell.y < y + h) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ParkStore::Occupant(ParkLayer layer, const std::vector<GridCell>& cells,
                                               const std::string& ignoreId) {
    if (layer == ParkLayer::Animals) {
        return std::nullopt;
    }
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

void ParkStore::TakeOneFromStack(json& stack) {
    stack["count"] = static_cast<std::int64_t>(StackCount(stack)) - 1;
    const std::int32_t xp = FixtureInt(stack, "xp_count", 0, INT32_MIN, INT32_MAX);
    if (stack.contains("xp_count")) {
        stack["xp_count"] = std::max(xp - 1, 0);
    }
}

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

bool ParkStore::IsClientMadeId(const std::string& id) {
    return id.size() == 24 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace mirelon::localserver
