/*
 * Keeps one number per map cell that says which terrain template lies there, and converts between
 * that map and the byte form of a park. Building a map needs the definitions read by Load and the
 * templates answered by the server. Whichever of Load and InitializeSelf finishes last sends the
 * template request, and a park set too early waits for the answer. SetPark then fills the map with
 * the base terrain and paints the park's rectangles over it. SetTerrainAt changes single cells,
 * and GetSerializedTerrainData scans the map to rebuild the cells of each kind.
 */
#include "park/land/TerrainManager.h"

#include "content/resources/IManifestLoader.h"
#include "content/xml/IGraphSerializer.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/values/InvariantCulture.h"
#include "park/instances/IInstanceManager.h"
#include "park/land/IExtensionManager.h"
#include "park/land/TerrainBytes.h"
#include "park/land/TerrainMessages.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"
#include "server/transport/CorvaneJsonCallImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>

namespace mirelon::park {
namespace {

const std::string GrassTerrainId = "terrain_grass";

// Takes 64-bit values so that adding Offset to a coordinate near the 32-bit limit cannot overflow
// before the test.
bool InMap(std::int64_t mapX, std::int64_t mapY) {
    return mapX >= 0 && mapY >= 0 && mapX < ITerrainManager::MapSize && mapY < ITerrainManager::MapSize;
}

std::string IdOf(const ITerrainTemplate& t) {
    return std::string(t.Id().Value().value_or(""));
}

// A required number attribute; nullopt (with the reason) when it is missing or no number.
std::optional<double> Number(const content::IGraphSerializer& node, std::string_view attribute,
                             std::optional<std::string> fallback, std::string& problem) {
    const std::optional<std::string> text = node.GetAttribute(attribute, std::move(fallback));
    if (!text) {
        problem = std::string(attribute) + " is missing";
        return std::nullopt;
    }
    const std::optional<double> value = kernel::InvariantCulture::ParseDouble(*text);
    if (!value) {
        problem = std::string(attribute) + " \"" + *text + "\" is no number";
    }
    return value;
}

} // namespace

// The map starts with every entry 0, which means no terrain. The pointers constants, manifests,
// instances and allParks may be null, and the step that needs one is then left out.
TerrainManager::TerrainManager(kernel::IMessageBus& bus, ParkService& parkService,
                               kernel::Later<IExtensionManager> extensions, kernel::IGameConstants* constants,
                               content::IManifestLoader* manifests, IInstanceManager* instances,
                               IAllParksManager* allParks)
    : InitializableService(bus), _messageBus(bus), _parkService(parkService), _extensionManager(extensions),
      _constants(constants), _instances(instances), _allParks(allParks),
      _terrainMap(static_cast<std::size_t>(MapSize) * MapSize, 0) {
    if (manifests != nullptr) {
        manifests->AddLoader("terrains", this);
    } else {
        // Without a manifest loader Load is not registered here, so the definitions count as done
        // and InitializeSelf can request the templates.
        _manifetsLoaded = true;
    }
}

TerrainManager::~TerrainManager() = default;

void TerrainManager::InitializeSelf() {
    IsInitializedSelf(true);
    if (_manifetsLoaded) {
        RequestTemplates();
    }
}

// Clearing the request flag lets a later InitializeSelf ask again. The definitions and the map
// entries stay; without templates At answers null for each entry, so the old map shows no terrain.
void TerrainManager::DeInitializeSelf() {
    _terrainSubscription.Dispose();
    _templatesRequested = false;
    _templates.reset();
    _baseTerrain.reset();
    IsInitializedSelf(false);
}

void TerrainManager::RequestTemplates() {
    if (_templatesRequested) {
        return;
    }
    _templatesRequested = true;
    _terrainSubscription = _parkService.getTerrain.OnComplete(
        [this](const std::vector<VOTerrainTemplate>& templates) { OnTemplates(templates); });
    _parkService.GetTerrain();
}

void TerrainManager::OnTemplates(const std::vector<VOTerrainTemplate>& templates) {
    _templates = templates;
    // The base is an index into the list just replaced and could now point at a different
    // template.
    _baseTerrain.reset();
    for (VOTerrainTemplate& t : *_templates) {
        const auto definition = _terrainDefinitions.find(IdOf(t));
        if (definition != _terrainDefinitions.end()) {
            t.TerrainDefinition(definition->second);
        } else {
            kernel::Logger::Log("No Terrain definition found for template " + IdOf(t),
                                kernel::LogLevel::Warning);
        }
    }
    CheckStartConditions();
}

// Builds the map once the templates are there. A waiting park goes first, without its template and
// so with the fallback base; then the park of the current instance, if there is one, is set
// together with its template, which can name a base of its own.
void TerrainManager::CheckStartConditions() {
    if (!_templates) {
        return;
    }
    // The local copy keeps the park alive: SetPark clears the member, and its parameter is only a
    // reference.
    if (std::shared_ptr<VOPark> waiting = _parkWaitingForTemplates) {
        SetPark(waiting, nullptr);
    }
    if (_instances == nullptr) {
        return;
    }
    std::shared_ptr<VOPark> park;
    try {
        park = _instances->Current().ParkManager().ParkData();
    } catch (const std::logic_error&) {
        return; // no park instance (yet or any more)
    }
    if (park == nullptr) {
        return;
    }
    const IParkTemplate* parkTemplate = nullptr;
    if (_allParks != nullptr) {
        if (_allParks->ParkTemplates() == nullptr) {
            _allParks->InitializeTemplatesAndParks();
        }
        if (const std::vector<VOParkTemplate>* templates = _allParks->ParkTemplates()) {
            const auto found =
                std::find_if(templates->begin(), templates->end(),
                             [&](const VOParkTemplate& t) { return t.Id() == park->TemplateId(); });
            if (found != templates->end()) {
                parkTemplate = &*found;
            }
        }
    }
    SetPark(park, parkTemplate);
}

// Entries are one higher than the index into the template list, so that 0 can mean no terrain:
// entry 3 is the template at index 2. An entry beyond the list gives null.
const VOTerrainTemplate* TerrainManager::At(std::size_t entry) const {
    if (entry == 0 || !_templates || entry > _templates->size()) {
        return nullptr;
    }
    return &(*_templates)[entry - 1];
}

std::optional<std::size_t> TerrainManager::IndexOf(const std::string& id) const {
    if (!_templates) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < _templates->size(); ++i) {
        if (IdOf((*_templates)[i]) == id) {
            return i;
        }
    }
    return std::nullopt;
}

const VOTerrainTemplate* TerrainManager::GetBaseTerrain() const {
    return _baseTerrain ? At(*_baseTerrain + 1) : nullptr;
}

const ITerrainTemplate* TerrainManager::GetTerrainAt(std::int32_t x, std::int32_t y) const {
    const std::int64_t mapX = std::int64_t{x} + Offset;
    const std::int64_t mapY = std::int64_t{y} + Offset;
    if (!InMap(mapX, mapY)) {
        return nullptr;
    }
    return At(Cell(static_cast<std::int32_t>(mapX), static_cast<std::int32_t>(mapY)));
}

void TerrainManager::SetTerrainAt(std::int32_t x, std::int32_t y, const ITerrainTemplate* terrain) {
    const std::int64_t mapX = std::int64_t{x} + Offset;
    const std::int64_t mapY = std::int64_t{y} + Offset;
    if (!InMap(mapX, mapY)) {
        return;
    }
    // Null clears the cell to 0, which is no terrain rather than the base terrain.
    std::size_t entry = 0;
    if (terrain != nullptr) {
        // Matched by id, not by address, so an object from elsewhere with a known id works. An
        // unknown id throws before the map is changed or a message goes out.
        const std::optional<std::size_t> index = IndexOf(IdOf(*terrain));
        if (!index) {
            throw std::invalid_argument("terrain " + IdOf(*terrain) + " is none of the server's templates");
        }
        entry = *index + 1;
    }
    Cell(static_cast<std::int32_t>(mapX), static_cast<std::int32_t>(mapY)) =
        static_cast<std::uint32_t>(entry);
    // Sent after the write, so a listener that queries the cell already reads the new terrain. The
    // coordinates are grid cells, without Offset.
    _messageBus.Publish(TerrainChangedMessage(_sender, x, y, 0, false));
}

const ITerrainTemplate* TerrainManager::GetTemplate(const std::string& id) const {
    const std::optional<std::size_t> index = IndexOf(id);
    return index ? At(*index + 1) : nullptr;
}

bool TerrainManager::IsCellWater(std::int32_t x, std::int32_t y) const {
    const ITerrainTemplate* terrain = GetTerrainAt(x, y);
    return terrain != nullptr && terrain->IsWater();
}

// Rebuilds the whole map. Before the templates arrive the park is only remembered, a later one
// replacing an earlier one, and its template is not kept. Afterwards the order matters: base fill
// first, park terrain over it, message last.
void TerrainManager::SetPark(const std::shared_ptr<VOPark>& park, const IParkTemplate* parkTemplate) {
    if (!_templates) {
        _parkWaitingForTemplates = park;
        if (_manifetsLoaded) {
            CheckStartConditions();
        }
        return;
    }
    _parkWaitingForTemplates = nullptr;
    std::vector<VOTerrainTemplate>& templates = *_templates;
    _terrain.clear();
    if (templates.empty()) {
        // No template can be the base terrain: the map stays without terrain.
        kernel::Logger::Log("[Terrain] the server sent no terrain templates; the park has no terrain",
                            kernel::LogLevel::Warning);
        _baseTerrain.reset();
        std::fill(_terrainMap.begin(), _terrainMap.end(), std::uint32_t{0});
    } else {
        std::optional<std::size_t> base;
        // The first template whose BaseForPark lists the park template's id wins; then comes the
        // grass template, and finally index 0, which exists because the list is not empty here.
        if (parkTemplate != nullptr && !parkTemplate->Id().IsNull()) {
            const std::string& parkId = parkTemplate->Id().ToString();
            for (std::size_t i = 0; i < templates.size() && !base; ++i) {
                const auto& bases = templates[i].BaseForPark();
                if (std::find(bases.begin(), bases.end(), parkId) != bases.end()) {
                    base = i;
                }
            }
        }
        if (!base) {
            base = IndexOf(GrassTerrainId);
        }
        _baseTerrain = base.value_or(0);
        VOTerrainTemplate& baseTerrain = templates[*_baseTerrain];
        // The constant only fills in a price of 0; any other price the template has stays. The
        // fraction is dropped, so 12.9 becomes 12. The change is made in the template list itself
        // and so holds for the following parks too.
        if (baseTerrain.Price().Price() == 0 && _constants != nullptr &&
            _constants->HasConstant(kernel::constkeys::BaseTerrainPrice)) {
            const float price = _constants->GetNumber(kernel::constkeys::BaseTerrainPrice);
            if (std::isfinite(price) && price >= 0 &&
                price <= static_cast<float>(std::numeric_limits<std::uint32_t>::max())) {
                server::VOPrice withPrice = baseTerrain.Price();
                withPrice.Price(static_cast<std::uint32_t>(price));
                baseTerrain.Price(withPrice);
            } else {
                kernel::Logger::Log("[Terrain] base_terrain_price " + std::to_string(price) + " is no price",
                                    kernel::LogLevel::Warning);
            }
        }
        std::fill(_terrainMap.begin(), _terrainMap.end(), static_cast<std::uint32_t>(*_baseTerrain + 1));
        if (park != nullptr) {
            ApplyParkTerrain(*park);
        }
    }
    if (!IsInitializedSelf()) {
        IsInitializedSelf(true);
    }
    _messageBus.Publish(TerrainChangedMessage(_sender, 0, 0, 0, true));
}

// Paints kind after kind in the order of the park's terrain entries; where two overlap, the later
// one keeps the cell. A kind that cannot be used is skipped and the rest goes on, and refusals are
// gathered into a single log entry.
void TerrainManager::ApplyParkTerrain(const VOPark& park) {
    // One budget for the whole park: cleanly written kinds never share a cell, so together they
    // paint the map at most once.
    std::int64_t budget = TerrainBytes::CellBudget;
    std::vector<std::string> refusals;
    std::int32_t outside = 0;
    std::int32_t overBudget = 0;
    for (const auto& [id, bytes] : park.Terrain()) {
        const std::optional<std::size_t> index = IndexOf(id);
        if (bytes.Data.empty() || !index) {
            continue;
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.Data.data());
        // The map is painted straight from the rectangles: the kind's cell set is built when the
        // terrain is serialised, and nothing reads it before.
        TerrainBytes::ReadResult read = TerrainBytes::Read(std::span(data, bytes.Data.size()), budget, false);
        if (!read.Problem.empty()) {
            refusals.push_back(id + " skipped: " + read.Problem);
            continue;
        }
        // What one kind paints is missing for the next: after 100000 cells, 162144 of the 262144
        // are left. Bytes with a Problem spend nothing.
        budget -= read.PaintedCells;
        outside += read.RefusedOutside;
        overBudget += read.RefusedOverBudget;
        if (read.RefusedOutside + read.RefusedOverBudget > 0) {
            refusals.push_back(id + " " + std::to_string(read.RefusedOutside + read.RefusedOverBudget) +
                               " rectangles refused");
        }
        const auto entry = static_cast<std::uint32_t>(*index + 1);
        for (const world::Rectangle2D& r : read.Rectangles) {
            for (std::int32_t x = r.X; x < r.X + r.Width; ++x) {
                // The rectangles are in map coordinates already, so Offset is not added. The fill
                // relies on the cells of one x lying next to each other in ascending y, and Read
                // has made sure that the run stays inside the map.
                std::uint32_t* column = &Cell(x, r.Y);
                std::fill(column, column + r.Height, entry);
            }
        }
        _terrain[id] = world::CellSet();
    }
    if (refusals.empty()) {
        return;
    }
    const std::string name =
        park.TemplateId().IsNull() ? std::string("without template") : park.TemplateId().ToString();
    std::string text = "[Terrain] park " + name + ": terrain refused (";
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        text += (i == 0 ? "" : "; ") + refusals[i];
    }
    text += ")";
    if (outside > 0) {
        text += "; " + std::to_string(outside) + " rectangles outside the 512 x 512 map";
    }
    if (overBudget > 0) {
        text += "; " + std::to_string(overBudget) + " rectangles beyond the budget of " +
                std::to_string(TerrainBytes::CellBudget) + " cells";
    }
    kernel::Logger::Log(text, kernel::LogLevel::Warning);
}

// Takes the part of the map that the park's extensions reach, groups its cells by template and
// writes each group but the base. The per-kind sets are rebuilt from the map here, so edits made
// through SetTerrainAt show up in them only afterwards.
std::map<std::string, std::vector<std::uint8_t>> TerrainManager::GetSerializedTerrainData() {
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    if (IExtensionManager* extensions = _extensionManager.Get()) {
        extensions->GetMaxParkSize(maxX, maxY);
    }
    const auto extent = [](std::int32_t max) {
        // From an exclusive grid end to an even number of map cells: 45 gives 65 and then 66, 600
        // gives 620 and is cut to 512, and -30 ends at 0.
        std::int64_t size = std::int64_t{max} + Offset;
        if (size % 2 != 0) {
            ++size;
        }
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, MapSize));
    };
    const std::int32_t width = extent(maxX);
    const std::int32_t height = extent(maxY);
    const VOTerrainTemplate* base = GetBaseTerrain();
    const std::string baseId = base != nullptr ? IdOf(*base) : std::string();

    _terrain.clear();
    // Kinds are told apart by their map entry; the id is looked at once per template, not per cell.
    const std::size_t entries = _templates ? _templates->size() + 1 : 1;
    std::vector<char> skip(entries, 1);
    for (std::size_t entry = 1; entry < entries; ++entry) {
        skip[entry] = IdOf((*_templates)[entry - 1]) == baseId ? 1 : 0;
    }
    std::vector<world::CellSet> cells(entries);
    for (std::int32_t x = 0; x < width; ++x) {
        for (std::int32_t y = 0; y < height; ++y) {
            const std::size_t entry = Cell(x, y);
            // The bound matters after DeInitializeSelf, when the map still holds entries but the
            // template list is gone.
            if (entry < entries && skip[entry] == 0) {
                cells[entry].Add(world::Cell::GetCell(x, y));
            }
        }
    }
    for (std::size_t entry = 1; entry < entries; ++entry) {
        if (!cells[entry].Empty()) {
            _terrain[IdOf((*_templates)[entry - 1])].AddSet(cells[entry]);
        }
    }
    std::map<std::string, std::vector<std::uint8_t>> result;
    for (const auto& [id, cells] : _terrain) {
        if (id != baseId) {
            result.emplace(id, TerrainBytes::Write(cells));
        }
    }
    return result;
}

// Returns nullopt, after a warning, when a number is missing, unreadable or out of range; the
// texts are optional.
std::optional<TerrainDefinition> TerrainManager::ReadDefinition(const content::IGraphSerializer& node,
                                                                const std::string& id) {
    std::string problem;
    const std::optional<double> group = Number(node, "groupId", std::nullopt, problem);
    // Each number is read only if the one before it succeeded, so the reads stop at the first
    // failure, and an empty problem text further down means that all four are present.
    const std::optional<double> yOffset =
        group ? Number(node, "yOffset", std::nullopt, problem) : std::nullopt;
    const std::optional<double> tilingX = yOffset ? Number(node, "tilingX", "2", problem) : std::nullopt;
    const std::optional<double> tilingY = tilingX ? Number(node, "tilingY", "2", problem) : std::nullopt;
    // 255 passes, 256 and 2.5 do not; a NaN is caught by the floor comparison, as it differs from
    // itself.
    if (group && (*group < 0 || *group > 255 || std::floor(*group) != *group)) {
        problem = "groupId " + std::to_string(*group) + " is no byte";
    }
    if (!problem.empty()) {
        kernel::Logger::Log("[Terrain] terrain definition " + id + " skipped: " + problem,
                            kernel::LogLevel::Warning);
        return std::nullopt;
    }
    TerrainDefinition definition;
    definition.TemplateId = id;
    definition.MaterialId = node.GetAttribute("materialId", "");
    definition.TransitionMaterialId = node.GetAttribute("transitionId", "");
    definition.GroupId = static_cast<std::uint8_t>(*group);
    definition.YOffset = static_cast<float>(*yOffset);
    definition.ColorFrom = node.GetAttribute("colorFrom", std::nullopt);
    definition.ColorTo = node.GetAttribute("colorTo", std::nullopt);
    definition.TilingX = static_cast<float>(*tilingX);
    definition.TilingY = static_cast<float>(*tilingY);
    return definition;
}

// Reads the definitions over several frames. The parameters are taken by value because the
// coroutine still uses them after it has been suspended. A null element holds no definitions but
// still ends in the callback and the loaded flag.
platform::Routine TerrainManager::Load(content::GraphNode element, std::function<void()> callbackAction,
                                       bool /*isLastManifest*/) {
    std::vector<content::IGraphSerializer::Ptr> children;
    if (element != nullptr) {
        children = element->GetChildNodes("terrain");
    }
    for (const content::IGraphSerializer::Ptr& child : children) {
        const std::string id = child->GetAttribute("id", "");
        if (id.empty()) {
            kernel::Logger::Log("[Terrain] terrain definition without an id skipped",
                                kernel::LogLevel::Warning);
            continue;
        }
        // The first definition of an id stays; a repeated one is passed over without a message.
        if (_terrainDefinitions.contains(id)) {
            continue;
        }
        std::optional<TerrainDefinition> definition = ReadDefinition(*child, id);
        if (!definition) {
            continue;
        }
        _messageBus.Publish(EnsureTerrainMatMessage(_sender, *definition));
        _terrainDefinitions.emplace(id, std::move(*definition));
        co_await platform::EndOfFrame();
    }
    if (callbackAction) {
        callbackAction();
    }
    // From here on InitializeSelf may request the templates itself. If it ran before, the request
    // was held back until now so that OnTemplates finds the definitions.
    _manifetsLoaded = true;
    if (IsInitializedSelf()) {
        RequestTemplates();
    }
}

} // namespace mirelon::park
