/*
 * Draws the park ground as square chunks, where each chunk's scene object holds one child per
 * material and one more for that material's border. Bus messages drive it: terrain and entity
 * changes set dirty flags, ground definitions add material entries, and arriving textures give
 * those entries materials and mark every chunk. Each updater call then takes the dirty chunks
 * through three passes: material ids from the terrain manager, border bytes from neighbouring
 * cells, then meshes. Rebuilding is suspended from Init until a park message arrives, and again
 * after the application's shutdown message.
 */
#include "presentation/ground/GroundRenderComponent.h"

#include "content/resources/IResourceManager.h"
#include "content/resources/Repositories.h"
#include "content/resources/ResourceMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/services/ServiceLocator.h"
#include "park/land/ITerrainManager.h"
#include "park/land/TerrainMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/core/Log.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ground/MeshBuilder.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::presentation {
namespace {

// Compared with the layer of an entity's render module; entities on other layers are ignored by
// the add, move and remove handlers.
constexpr const char* GroundLayer = "Ground";
// Cells of this material get border byte 0 without a look at their neighbours, and
// RefreshTransitions throws while it has no entry.
constexpr const char* BaseMaterialId = "terrain.base";
constexpr const char* WaterMaterialId = "terrain.water";
// A key into SpecialTransitionMaterials, needed as soon as a chunk with water gets its border.
constexpr const char* WaveMaterialId = "transitions.ground_water_waves";

// The base tiles cover cells x -20 .. 399 and y -20 .. 299; the chunks x -20 .. 379, y -20 .. 279.
constexpr std::int32_t TilesFromX = -20, TilesToX = 399, TilesFromY = -20, TilesBeforeY = 300;
// The x limit is inclusive and the y limit exclusive, which is why the loops compare with <= for x
// and < for y.
constexpr std::int32_t ChunksFromX = -20, ChunksToX = 379, ChunksFromY = -20, ChunksBeforeY = 280;

// The y half passes through an unsigned cast because a negative y would otherwise be sign-extended
// and flip the bits of the x half. For x 0 and y -20 the key is 0x00000000FFFFFFEC, so different
// origins have different keys.
std::int64_t ChunkKey(std::int32_t x, std::int32_t y) {
    return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(y);
}

template <class T> T* Required(kernel::IServiceLocator& locator, const char* name) {
    T* service = locator.GetService<T>();
    if (!service) {
        throw std::logic_error(std::string("the ground renderer needs ") + name);
    }
    return service;
}

// The average colour of a texture, from at most 16 x 16 samples.
platform::Rgba AverageColour(const platform::Texture& texture) {
    // The division rounds down: a width of 256 gives step 16 and 16 samples in a row, a width of
    // 40 gives step 2 and 20 samples. Below 16 it yields 0, which is raised to 1 because the loops
    // would otherwise never advance.
    const int stepX = std::max(1, texture.Width() / 16);
    const int stepY = std::max(1, texture.Height() / 16);
    platform::Rgba sum{};
    int n = 0;
    for (int y = 0; y < texture.Height(); y += stepY) {
        for (int x = 0; x < texture.Width(); x += stepX) {
            const platform::Rgba p = texture.GetPixel(x, y);
            sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
            ++n;
        }
    }
    // Only a texture with no width or no height gets here; mid grey stands in and the division by
    // zero below is avoided.
    if (n == 0) {
        return {0.5f, 0.5f, 0.5f, 1.0f};
    }
    const float k = 1.0f / static_cast<float>(n);
    return {sum.r * k, sum.g * k, sum.b * k, sum.a * k};
}

// False for a missing material as well as for one marked destroyed, so RebuildChunk gives a new
// material both to fresh renderers and to those still holding a replaced one.
bool IsLive(const std::shared_ptr<platform::Material>& material) {
    return material && !material->Destroyed();
}

} // namespace

// Checks the same five services that FromLocator requires. Keep the two lists equal: a service
// required there but not checked here would let the wait in OnStart end too early, and FromLocator
// would throw.
bool GroundServices::Available() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator && locator->HasService<content::TextureRepository>() &&
           locator->HasService<content::IResourceManager>() && locator->HasService<kernel::IMessageBus>() &&
           locator->HasService<park::ITerrainManager>() && locator->HasService<kernel::IUpdater>();
}

GroundServices GroundServices::FromLocator() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    if (!locator) {
        throw std::logic_error("the ground renderer needs the service locator");
    }
    GroundServices services;
    services.Textures = Required<content::TextureRepository>(*locator, "TextureRepository");
    services.Resources = Required<content::IResourceManager>(*locator, "IResourceManager");
    services.Bus = Required<kernel::IMessageBus>(*locator, "IMessageBus");
    services.Terrain = Required<park::ITerrainManager>(*locator, "ITerrainManager");
    services.Updater = Required<kernel::IUpdater>(*locator, "IUpdater");
    return services;
}

// Leaving the updater happens in OnDestroy: when the whole graph is torn down (no hooks run) the
// container that owns the updater may already be gone.
GroundRenderComponent::~GroundRenderComponent() = default;

void GroundRenderComponent::OnStart() {
    // A bus that is already set means the services were supplied from outside, and the locator is
    // not consulted at all. Terrain must then be supplied too, since RefreshMaterialIds uses it
    // without a null check.
    if (_services.Bus) {
        Init();
        return;
    }
    // The park scene is made with the application; its services are registered during start-up.
    const auto waitForServices = [](GroundRenderComponent* self) -> platform::Routine {
        auto ready = platform::WaitUntil([] { return GroundServices::Available(); });
        co_await ready;
        self->Init();
    };
    if (GroundServices::Available()) {
        Init();
    } else {
        // The lambda object is gone once OnStart returns while the routine may still be waiting.
        // The component is therefore passed as a parameter, which lives in the coroutine frame,
        // and not captured.
        StartRoutine(waitForServices(this));
    }
}

void GroundRenderComponent::OnDestroy() {
    // The handlers capture this component, so their subscriptions must not outlive it.
    _subscriptions.clear();
    // The component joins the updater only at the end of Init, so there is nothing to leave if the
    // services never became available.
    if (_initialised && _services.Updater) {
        _services.Updater->RemoveUpdatable(this);
    }
    _initialised = false;
}

// Runs once; a repeated call returns at the guard. The order matters: Subscribe dereferences the
// bus, LayBaseTiles hands the shared mesh to its tiles, and the updater comes last so that its
// first call finds the chunk grid complete.
void GroundRenderComponent::Init() {
    if (_initialised) {
        return;
    }
    if (!_services.Bus) {
        _services = GroundServices::FromLocator();
    }
    Subscribe();
    _baseTileMesh = MeshBuilder::CreateGroundMesh();
    LayBaseTiles();
    // Holds back rebuilding until the park message; chunks marked before then keep their flag and
    // are built on the first update after it.
    _suspended = true;
    InitChunks();
    _initialised = true;
    if (_services.Updater) {
        SetUpdater(_services.Updater);
    }
}

void GroundRenderComponent::Subscribe() {
    kernel::IMessageBus& bus = *_services.Bus;
    _subscriptions.push_back(
        bus.Subscribe<world::EntitiesAddedMessage>([this](const world::EntitiesAddedMessage& m) {
            for (const auto& entity : m.Entities()) {
                AddGameEntity(entity, true);
            }
        }));
    _subscriptions.push_back(
        bus.Subscribe<world::EntityMovedMessage>([this](const world::EntityMovedMessage& m) {
            if (m.Entity()) {
                // A move message without old cells becomes an empty list: the entity is then added
                // at its new cells but not taken out of any chunk.
                MoveEntity(m.Entity(), m.OldOccupiedCells().value_or(std::vector<world::Cell>{}));
            }
        }));
    _subscriptions.push_back(
        bus.Subscribe<world::EntityRotatedMessage>([this](const world::EntityRotatedMessage& m) {
            if (m.Entity()) {
                MoveEntity(m.Entity(), m.OldOccupiedCells());
            }
        }));
    _subscriptions.push_back(
        bus.Subscribe<world::EntitiesRemovedMessage>([this](const world::EntitiesRemovedMessage& m) {
            for (const auto& entity : m.Entities()) {
                RemoveEntity(entity);
            }
        }));
    _subscriptions.push_back(
        bus.Subscribe<park::TerrainChangedMessage>([this](const park::TerrainChangedMessage& m) {
            if (m.RebuildAll) {
                SetAllGroundsDirty();
            } else {
                FlagPositionAndSurroundingDirty(m.X, m.Y);
            }
        }));
    _subscriptions.push_back(
        bus.Subscribe<content::ResourceMessage>([this](const content::ResourceMessage& m) {
            // Only textures make materials; other repositories announce their names too.
            if (!_services.Textures || !_services.Textures->Contains(m.SpriteName())) {
                return;
            }
            for (auto& [id, entry] : _materials) {
                // Both names are tested without an else because one texture may serve as ground
                // and border of the same entry, and the loop runs on because several entries may
                // use it.
                if (entry->materialName() == m.SpriteName()) {
                    UpdateGroundMaterial(*entry);
                }
                if (entry->transitionMaterialName() == m.SpriteName()) {
                    UpdateTransitionMaterial(*entry);
                }
            }
        }));
    _subscriptions.push_back(bus.Subscribe<park::EnsureTerrainMatMessage>(
        [this](const park::EnsureTerrainMatMessage& m) { EnsureGroundMaterialEntry(m.GroundDefinition); }));
    _subscriptions.push_back(bus.Subscribe<park::ParkMessage>([this](const park::ParkMessage&) {
        // A new park also re-arms the failure warning, which is otherwise logged once and then
        // kept quiet.
        _suspended = false;
        _logRenderFail = true;
    }));
    _subscriptions.push_back(bus.Subscribe<kernel::DeInitializeApplicationMessage>(
        [this](const kernel::DeInitializeApplicationMessage&) { _suspended = true; }));
}

void GroundRenderComponent::LayBaseTiles() {
    platform::SceneGraph& graph = Owner().Graph();
    // Tiles stand 4 cells apart, so x runs from -20 to 396 and y from -20 to 296: 105 by 80, or
    // 8400 objects sharing one mesh and one material. The grid's y becomes the scene's z axis.
    for (std::int32_t x = TilesFromX; x <= TilesToX; x += 4) {
        for (std::int32_t y = TilesFromY; y < TilesBeforeY; y += 4) {
            platform::SceneObject& tile =
                graph.CreateObject("GroundTile_" + std::to_string(x) + "_" + std::to_string(y), &Owner());
            tile.SetLocalPosition({static_cast<float>(x), 0, static_cast<float>(y)});
            tile.SetStatic(true);
            tile.AddComponent<platform::MeshFilter>().SetSharedMesh(_baseTileMesh);
            auto& renderer = tile.AddComponent<platform::MeshRenderer>();
            renderer.SetSharedMaterial(GroundMaterial);
            renderer.SetCastShadows(false);
            renderer.SetReceiveShadows(false);
            renderer.SetUseLightProbes(false);
            renderer.SetUseReflectionProbes(false);
            renderer.SetColour({0.36f, 0.55f, 0.3f, 1.0f});
        }
    }
}

void GroundRenderComponent::InitChunks() {
    // Creates the chunks of the usual area up front. Cells outside it get their chunk on demand,
    // when an entity or a terrain change touches them.
    for (std::int32_t x = ChunksFromX; x <= ChunksToX; x += chunkSize) {
        for (std::int32_t y = ChunksFromY; y < ChunksBeforeY; y += chunkSize) {
            GetChunkFor(x, y, true);
        }
    }
}

std::int32_t GroundRenderComponent::ChunkOrigin(std::int32_t c) {
    // Rounds down to a multiple of the chunk size, for negative cells too, where % alone gives a
    // negative remainder. With a chunk size of 20, cell 25 gives 25 - 5 = 20, and cell -3 gives
    // (20 - 3) % 20 = 17, so -3 - 17 = -20. The outer % keeps exact multiples in place: -20 gives
    // 0 and stays -20.
    return c - ((chunkSize + c % chunkSize) % chunkSize);
}

// Accepts any cell, not just an origin. With create false a missing chunk yields null, which
// callers must check; with create true the result is never null.
GroundRenderChunk* GroundRenderComponent::GetChunkFor(std::int32_t x, std::int32_t y, bool create) {
    const std::int32_t originX = ChunkOrigin(x);
    const std::int32_t originY = ChunkOrigin(y);
    if (const auto it = _chunkIndex.find(ChunkKey(originX, originY)); it != _chunkIndex.end()) {
        return it->second;
    }
    if (!create) {
        return nullptr;
    }
    return &CreateGroundRenderChunk(world::Rectangle2D(originX, originY, chunkSize, chunkSize));
}

GroundRenderChunk& GroundRenderComponent::GetChunkFor(world::Cell cell) {
    return *GetChunkFor(cell.X(), cell.Y(), true);
}

// Does not look for an existing chunk with this origin, so call it only after a failed lookup, as
// GetChunkFor does. A second chunk would take over the index entry while the first stayed in its
// column and was still drawn.
GroundRenderChunk& GroundRenderComponent::CreateGroundRenderChunk(const world::Rectangle2D& rect) {
    platform::SceneObject& object =
        Owner().Graph().CreateObject(std::to_string(rect.X) + "_" + std::to_string(rect.Y), &Owner());
    object.SetLocalPosition({static_cast<float>(rect.X), 0, static_cast<float>(rect.Y)});
    object.SetStatic(true);
    auto column = std::find_if(_chunksByYbyX.begin(), _chunksByYbyX.end(),
                               [&](const auto& entry) { return entry.first == rect.X; });
    if (column == _chunksByYbyX.end()) {
        _chunksByYbyX.emplace_back(
            rect.X, std::vector<std::pair<std::int32_t, std::unique_ptr<GroundRenderChunk>>>{});
        // The emplace may have moved the vector's storage and invalidated the old iterator, so it
        // is fetched again.
        column = std::prev(_chunksByYbyX.end());
    }
    column->second.emplace_back(rect.Y, std::make_unique<GroundRenderChunk>(rect, object.Ref()));
    GroundRenderChunk& chunk = *column->second.back().second;
    // The index holds plain pointers while the columns own the chunks. They stay valid when the
    // vectors grow, because each chunk sits in its own allocation behind a unique_ptr.
    _chunkIndex[ChunkKey(rect.X, rect.Y)] = &chunk;
    return chunk;
}

std::vector<GroundRenderChunk*> GroundRenderComponent::Chunks() const {
    std::vector<GroundRenderChunk*> chunks;
    for (const auto& [x, column] : _chunksByYbyX) {
        for (const auto& [y, chunk] : column) {
            chunks.push_back(chunk.get());
        }
    }
    return chunks;
}

// A cell's border byte depends on the groups of its eight neighbours, so a change can alter
// borders across a chunk edge. With a chunk size of 20, a change at x 20, y 5 also marks the chunk
// at x 0 through the cells at x 19.
void GroundRenderComponent::FlagPositionAndSurroundingDirty(std::int32_t x, std::int32_t y) {
    // The four diagonals reach every chunk that touches the cell's 8-neighbourhood.
    const std::int32_t cells[5][2] = {{x, y}, {x - 1, y + 1}, {x + 1, y + 1}, {x + 1, y - 1}, {x - 1, y - 1}};
    for (const auto& cell : cells) {
        GetChunkFor(cell[0], cell[1], true)->SetDirty(true);
    }
}

void GroundRenderComponent::SetAllGroundsDirty() {
    for (GroundRenderChunk* chunk : Chunks()) {
        chunk->SetDirty(true);
    }
}

GroundMaterialEntry* GroundRenderComponent::FindEntry(const std::string& materialId) const {
    const auto it = std::find_if(_materials.begin(), _materials.end(),
                                 [&](const auto& entry) { return entry.first == materialId; });
    return it == _materials.end() ? nullptr : it->second.get();
}

GroundMaterialEntry*
GroundRenderComponent::EnsureGroundMaterialEntry(const park::GroundDefinition& definition) {
    // The first definition for a material id wins; a later one with the same id changes nothing.
    if (GroundMaterialEntry* known = FindEntry(definition.MaterialId)) {
        return known;
    }
    if (_materials.size() >= static_cast<std::size_t>(MaxMaterials)) {
        // A one-byte id would wrap to 0, the id of no material.
        platform::EngineLog::Error("ground renderer: no material id left for '" + definition.MaterialId +
                                   "' (" + std::to_string(MaxMaterials) + " in use)");
        return nullptr;
    }
    const std::uint8_t id = _materialIdCounter++;
    // Stored before any texture is requested, so that a resource message finds the entry even if
    // it arrives during LoadResource. The entry sits behind a unique_ptr, which keeps pointers
    // from FindEntry valid as the list grows.
    _materials.emplace_back(definition.MaterialId, std::make_unique<GroundMaterialEntry>(id, definition));
    GroundMaterialEntry& entry = *_materials.back().second;
    if (!entry.materialName().empty()) {
        if (_services.Textures && _services.Textures->Contains(entry.materialName())) {
            UpdateGroundMaterial(entry);
        } else if (_services.Resources) {
            _services.Resources->LoadResource(entry.materialName());
        }
    }
    if (!entry.transitionMaterialName().empty()) {
        if (_services.Textures && _services.Textures->Contains(entry.transitionMaterialName())) {
            UpdateTransitionMaterial(entry);
        } else if (_services.Resources) {
            _services.Resources->LoadResource(entry.transitionMaterialName());
        }
    }
    return &entry;
}

std::shared_ptr<platform::Material> GroundRenderComponent::GetMatInstanceByName(const std::string& matName,
                                                                                bool isTransition) const {
    // An override for the exact name comes first, then the border template, then the path template
    // for ground names containing "path" anywhere, then the plain one. The result is a copy, so
    // the texture set on it, or marking it destroyed later, leaves the template alone.
    const auto& overrides = isTransition ? SpecialTransitionMaterials : SpecialBaseMaterials;
    std::shared_ptr<platform::Material> chosen;
    const auto special =
        std::find_if(overrides.begin(), overrides.end(),
                     [&](const GroundMatOverrideEntry& e) { return e.MaterialId == matName; });
    if (special != overrides.end()) {
        chosen = special->Mat;
    } else if (isTransition) {
        chosen = TransitionMaterial;
    } else if (matName.find("path") != std::string::npos) {
        chosen = PathGroundMaterial;
    } else {
        chosen = GroundMaterial;
    }
    if (!chosen) {
        throw std::logic_error("the ground renderer has no template material for '" + matName + "'");
    }
    return chosen->Copy();
}

void GroundRenderComponent::UpdateGroundMaterial(GroundMaterialEntry& entry) {
    if (entry.material) {
        // Chunk renderers may still share the old material. The mark is what makes IsLive fail for
        // them, so the next rebuild hands them the new one.
        entry.material->MarkDestroyed();
        entry.material.reset();
    }
    const auto& textures = _services.Textures->GetEntry(entry.materialName()).Textures;
    // The old material is already dropped here, so the entry stays without one and RebuildChunk
    // passes over it until a usable texture arrives.
    if (textures.empty() || !textures.front()) {
        platform::EngineLog::Warning("ground renderer: the texture '" + entry.materialName() +
                                     "' holds no image");
        return;
    }
    auto material = GetMatInstanceByName(entry.materialName(), false);
    material->SetMainTexture(textures.front());
    material->SetMainTextureScale(entry.Tiling);
    entry.Tint = AverageColour(*textures.front());
    entry.material = std::move(material);
    SetAllGroundsDirty();
}

void GroundRenderComponent::UpdateTransitionMaterial(GroundMaterialEntry& entry) {
    // Without the general border template no border material is made, not even for a name that has
    // an override.
    if (!TransitionMaterial) {
        return;
    }
    if (entry.transitionMaterial) {
        entry.transitionMaterial->MarkDestroyed();
        entry.transitionMaterial.reset();
    }
    const auto& textures = _services.Textures->GetEntry(entry.transitionMaterialName()).Textures;
    if (textures.empty() || !textures.front()) {
        platform::EngineLog::Warning("ground renderer: the texture '" + entry.transitionMaterialName() +
                                     "' holds no image");
        return;
    }
    auto material = GetMatInstanceByName(entry.transitionMaterialName(), true);
    material->SetMainTexture(textures.front());
    entry.TransitionTint = AverageColour(*textures.front());
    entry.transitionMaterial = std::move(material);
    SetAllGroundsDirty();
}

bool GroundRenderComponent::IsGroundEntity(const world::GameEntity& entity) {
    const world::IRenderModule* renderer = entity.Renderer();
    return renderer && renderer->Layer() == GroundLayer;
}

void GroundRenderComponent::AddGameEntity(const std::shared_ptr<world::GameEntity>& entity, bool setDirty) {
    if (!entity || !IsGroundEntity(*entity) || !entity->Spatial()) {
        return;
    }
    const world::CellSet& cells = entity->Spatial()->OccupiedCells();
    for (const world::Cell& cell : cells) {
        GetChunkFor(cell).AddEntity(entity);
    }
    // The ground module carries no ground definitions, so such entities bring no material entry
    // and paint no cell; they still mark their cells for a rebuild.
    if (setDirty) {
        SetDirty(cells);
    }
}

void GroundRenderComponent::RemoveEntity(const std::shared_ptr<world::GameEntity>& entity) {
    if (!entity || !IsGroundEntity(*entity) || !entity->Spatial()) {
        return;
    }
    const world::CellSet& cells = entity->Spatial()->OccupiedCells();
    // Relies on the entity still reporting the cells it stood on when the removal message arrives.
    SetDirty(cells);
    for (const world::Cell& cell : cells) {
        if (GroundRenderChunk* chunk = GetChunkFor(cell.X(), cell.Y(), false)) {
            chunk->RemoveEntity(*entity);
        }
    }
}

void GroundRenderComponent::MoveEntity(const std::shared_ptr<world::GameEntity>& entity,
                                       const std::vector<world::Cell>& oldCells) {
    if (!IsGroundEntity(*entity) || !entity->Spatial()) {
        return;
    }
    // The old cells must be cleared before the new ones are added. An entity moving from x 18 to x
    // 19 usually stays in one chunk, and clearing afterwards would take out the entry just added.
    for (const world::Cell& cell : oldCells) {
        if (GroundRenderChunk* chunk = GetChunkFor(cell.X(), cell.Y(), false)) {
            chunk->RemoveEntity(*entity);
        }
    }
    const world::CellSet& cells = entity->Spatial()->OccupiedCells();
    for (const world::Cell& cell : cells) {
        GetChunkFor(cell).AddEntity(entity);
    }
    SetDirty(oldCells);
    SetDirty(cells);
}

platform::SceneObject* GroundRenderComponent::GetMaterialGo(platform::SceneObject& parent,
                                                            const std::string& materialName, bool generate) {
    for (platform::SceneObject* child : parent.Children()) {
        // A child whose destruction is already requested may still be listed under its parent;
        // reusing it would lose the new mesh along with it, so a fresh child is made beside it.
        if (child->Name() == materialName && !child->DestroyRequested()) {
            return child;
        }
    }
    if (!generate) {
        return nullptr;
    }
    platform::SceneObject& child = Owner().Graph().CreateObject(materialName, &parent);
    child.SetStatic(true);
    // RebuildChunk dereferences the renderer without a check, so every child made here must have
    // one.
    child.AddComponent<platform::MeshFilter>();
    child.AddComponent<platform::MeshRenderer>();
    return &child;
}

void GroundRenderComponent::SetMeshSavely(platform::SceneObject& materialGo,
                                          std::shared_ptr<platform::Mesh> newMesh) {
    if (auto* filter = materialGo.GetComponent<platform::MeshFilter>()) {
        filter->ReplaceMesh(std::move(newMesh));
    }
}

void GroundRenderComponent::SetUpdater(kernel::IUpdater* updater) {
    if (updater) {
        updater->AddUpdatable(this);
    }
}

bool GroundRenderComponent::TimedUpdate(float /*dtime*/, bool /*calledFromBackground*/) {
    ConditionallyRebuildGrounds();
    return true;
}

void GroundRenderComponent::ConditionallyRebuildGrounds() {
    // The first flag stops a nested call from clearing the dirty list while an outer call walks
    // it.
    if (_rebuildingGrounds || _suspended) {
        return;
    }
    _rebuildingGrounds = true;
    try {
        _dirtyChunks.clear();
        for (GroundRenderChunk* chunk : Chunks()) {
            if (chunk->Dirty()) {
                _dirtyChunks.push_back(chunk);
            }
        }
        // Every material id first, so the borders of each chunk see current neighbours.
        for (GroundRenderChunk* chunk : _dirtyChunks) {
            RefreshMaterialIds(*chunk);
        }
        for (GroundRenderChunk* chunk : _dirtyChunks) {
            RefreshTransitions(*chunk);
        }
        for (GroundRenderChunk* chunk : _dirtyChunks) {
            RebuildChunk(*chunk);
        }
    } catch (const std::exception& e) {
        // A throw ends all three passes for this update. Chunks not yet finished keep their dirty
        // flag and are tried again on the next one, so without this switch a lasting fault would
        // log on every update.
        if (_logRenderFail) {
            _logRenderFail = false;
            platform::EngineLog::Warning(std::string("failed to rebuild chunks \n exception:") + e.what() +
                                         " \n stacktrace:");
        }
    }
    _rebuildingGrounds = false;
}

void GroundRenderComponent::RebuildChunk(GroundRenderChunk& chunk) {
    platform::SceneObject* object = chunk.Object();
    if (!object) {
        // With its scene object gone the chunk has nothing to draw on; clearing the flag keeps it
        // from coming back on every update.
        chunk.SetDirty(false);
        return;
    }
    for (auto& [id, entryPtr] : _materials) {
        GroundMaterialEntry& entry = *entryPtr;
        if (!entry.material) {
            continue;
        }
        if (chunk.HasMaterial(entry.internalId)) {
            platform::SceneObject& ground = *GetMaterialGo(*object, entry.materialName(), true);
            // The ground lies 0.01 below its border so that the two surfaces are not coplanar and
            // do not flicker. For a yOffset of 0.05 the ground is at 0.04 and the border at 0.05.
            ground.SetLocalPosition({0, entry.yOffset() - 0.01f, 0});
            auto& renderer = *ground.GetComponent<platform::MeshRenderer>();
            if (!IsLive(renderer.SharedMaterial())) {
                renderer.SetSharedMaterial(entry.material);
            }
            renderer.SetColour(entry.Tint);
            SetMeshSavely(ground, MeshBuilder::CreateGroundMesh(
                                      chunk.X(), chunk.Y(), chunkSize, chunkSize, chunk, entry.internalId,
                                      chunk.MaterialCount(entry.internalId), &_shapes));
            if (entry.transitionMaterial) {
                platform::SceneObject& border =
                    *GetMaterialGo(*object, entry.materialName() + ".border", true);
                border.SetLocalPosition({0, entry.yOffset(), 0});
                auto& borderRenderer = *border.GetComponent<platform::MeshRenderer>();
                if (!IsLive(borderRenderer.SharedMaterial())) {
                    borderRenderer.SetSharedMaterial(entry.transitionMaterial);
                }
                borderRenderer.SetColour(entry.TransitionTint);
                if (entry.materialName() == WaterMaterialId) {
                    const auto waves = std::find_if(
                        SpecialTransitionMaterials.begin(), SpecialTransitionMaterials.end(),
                        [](const GroundMatOverrideEntry& e) { return e.MaterialId == WaveMaterialId; });
                    if (waves == SpecialTransitionMaterials.end()) {
                        throw std::logic_error(std::string("no override material '") + WaveMaterialId +
                                               "' for the water border");
                    }
                    // The whole list is set anew, border first and waves second, so repeated
                    // rebuilds do not pile up wave materials. The wave material is shared by all
                    // chunks and not copied.
                    borderRenderer.SetSharedMaterials({borderRenderer.SharedMaterial(), waves->Mat});
                }
                SetMeshSavely(border, MeshBuilder::CreateGroundBorderMesh(
                                          chunk.X(), chunk.Y(), chunkSize, chunkSize, chunk, entry.internalId,
                                          chunk.GetTransitionIdCount(entry.internalId)));
            }
        } else {
            // The material has left this chunk, so both its objects go. The lookup does not
            // create, which makes this a no-op for materials the chunk never showed.
            for (const std::string& name : {entry.materialName(), entry.materialName() + ".border"}) {
                if (platform::SceneObject* child = GetMaterialGo(*object, name, false)) {
                    SetMeshSavely(*child, nullptr);
                    Owner().Graph().Destroy(*child);
                }
            }
        }
    }
    chunk.SetDirty(false);
}

void GroundRenderComponent::RefreshMaterialIds(GroundRenderChunk& chunk) {
    chunk.ResetMaterialIds();
    const world::Rectangle2D& rect = chunk.ChunkRect();
    for (std::int32_t x = rect.X; x < rect.X2(); ++x) {
        for (std::int32_t y = rect.Y; y < rect.Y2(); ++y) {
            // Cells outside the terrain map have none: the chunk ends here, empty from this cell on,
            // and is not tried again until something marks it.
            const park::ITerrainTemplate* terrain = _services.Terrain->GetTerrainAt(x, y);
            if (!terrain) {
                return;
            }
            const park::TerrainDefinition* definition = terrain->TerrainDefinition();
            if (!definition) {
                throw std::logic_error("the terrain '" + std::string(terrain->Id().Value().value_or("")) +
                                       "' has no definition");
            }
            const GroundMaterialEntry* entry = FindEntry(definition->MaterialId);
            // Happens when terrain uses a material whose definition has not been announced yet.
            // The chunk stays dirty, so it recovers on an update after the entry is made.
            if (!entry) {
                throw std::logic_error("no ground material entry for '" + definition->MaterialId + "'");
            }
            chunk.SetMaterialAt(x, y, entry->internalId, entry->transitionGroupId());
        }
    }
}

void GroundRenderComponent::RefreshTransitions(GroundRenderChunk& chunk) {
    const GroundMaterialEntry* base = FindEntry(BaseMaterialId);
    if (!base) {
        throw std::logic_error(std::string("no ground material entry for '") + BaseMaterialId + "'");
    }
    const world::Rectangle2D& rect = chunk.ChunkRect();
    for (std::int32_t x = rect.X; x < rect.X2(); ++x) {
        for (std::int32_t y = rect.Y; y < rect.Y2(); ++y) {
            const std::uint8_t value = chunk.GetMaterialIdAt(x, y) == base->internalId
                                           ? 0
                                           : CalcTransition(x, y, chunk.GetTransitionGroupIdAt(x, y));
            chunk.SetTransitionIdAt(x, y, value);
        }
    }
}

// Packs the neighbours of a lower group into one byte: 1, 2, 4, 8 for the sides at x-1, y-1, x+1,
// y+1, and 16 to 128 for the corners. With g 3, a group 1 at x-1 and a group 2 at y+1 give 1 + 8 =
// 9. The comparison is strict, so equal groups have no border and only the higher cell of a pair
// draws one; group 0 always yields 0.
std::uint8_t GroundRenderComponent::CalcTransition(std::int32_t x, std::int32_t y, std::uint8_t g) {
    const auto lower = [&](std::int32_t nx, std::int32_t ny) { return GetTransitionGroupAt(nx, ny, g) < g; };
    std::uint8_t sides = 0;
    sides |= lower(x - 1, y) ? 1 : 0;
    sides |= lower(x, y - 1) ? 2 : 0;
    sides |= lower(x + 1, y) ? 4 : 0;
    sides |= lower(x, y + 1) ? 8 : 0;
    // Corners count only when no side is lower, so side and corner bits never mix: results are 0,
    // 1 to 15, or a multiple of 16 up to 240.
    if (sides != 0) {
        return sides;
    }
    std::uint8_t corners = 0;
    corners |= lower(x - 1, y - 1) ? 16 : 0;
    corners |= lower(x + 1, y - 1) ? 32 : 0;
    corners |= lower(x + 1, y + 1) ? 64 : 0;
    corners |= lower(x - 1, y + 1) ? 128 : 0;
    return corners;
}

std::uint8_t GroundRenderComponent::GetTransitionGroupAt(std::int32_t globalX, std::int32_t globalY,
                                                         std::uint8_t defaultValue) {
    const GroundRenderChunk* chunk = GetChunkFor(globalX, globalY, false);
    // CalcTransition passes its own group as the default, and since g < g is false, a cell next to
    // a missing chunk gets no border on that side. The lookup must not create chunks, or each
    // rebuild at the rim would add more.
    return chunk ? chunk->GetTransitionGroupIdAt(globalX, globalY) : defaultValue;
}

} // namespace mirelon::presentation
