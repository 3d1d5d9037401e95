#pragma once

#include "kernel/services/IUpdatable.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "park/land/VOTerrainTemplate.h"
#include "platform/assets/Asset.h"
#include "platform/scene/Component.h"
#include "platform/scene/Mesh.h"
#include "presentation/ground/GroundRenderChunk.h"
#include "presentation/ground/GroundShapeCache.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mirelon::content {
class IResourceManager;
class TextureRepository;
} // namespace mirelon::content

namespace mirelon::kernel {
class IMessageBus;
class IUpdater;
} // namespace mirelon::kernel

namespace mirelon::park {
class ITerrainManager;
}

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::world {
class Cell;
class GameEntity;
} // namespace mirelon::world

namespace mirelon::presentation {

// What the ground renderer works with. It is a scene component, not built by the container: the
// running client takes these from the locator once start-up has registered them; tests hand in
// their own.
struct GroundServices {
    content::TextureRepository* Textures = nullptr;
    content::IResourceManager* Resources = nullptr;
    kernel::IMessageBus* Bus = nullptr;
    park::ITerrainManager* Terrain = nullptr;
    kernel::IUpdater* Updater = nullptr;

    // Throws std::logic_error naming the first service that is not registered.
    static GroundServices FromLocator();
    static bool Available();
};

// A template material that replaces the default one for a material id.
struct GroundMatOverrideEntry {
    std::string MaterialId;
    std::shared_ptr<platform::Material> Mat;
};

// The renderer's record of one ground definition.
struct GroundMaterialEntry {
    GroundMaterialEntry(std::uint8_t id, park::GroundDefinition definition)
        : internalId(id),
          _definition(std::move(definition)), Tiling{_definition.TilingX, _definition.TilingY} {}

    std::uint8_t internalId;
    park::GroundDefinition _definition;
    // The renderer's own copies; none until their texture is present.
    std::shared_ptr<platform::Material> material;
    std::shared_ptr<platform::Material> transitionMaterial;
    platform::Vector2 Tiling;
    // The average colour of each texture: how the scene seen from above shows the material.
    platform::Rgba Tint{0.42f, 0.64f, 0.34f, 1.0f};
    platform::Rgba TransitionTint{0.42f, 0.64f, 0.34f, 1.0f};

    const std::string& materialName() const { return _definition.MaterialId; }
    const std::string& transitionMaterialName() const { return _definition.TransitionMaterialId; }
    std::uint8_t transitionGroupId() const { return _definition.GroupId; }
    float yOffset() const { return _definition.YOffset; }
    float Margin() const { return _definition.Margin; }
};

// Draws the park's ground: a carpet of shared base tiles under the whole park area and, over it,
// one mesh per ground material per 20 x 20 chunk, with border meshes where a material meets a
// lower transition group. Edits only mark chunks dirty; the dirty ones are rebuilt at most once a
// frame, and not at all while suspended (from creation until the first park is shown).
class GroundRenderComponent : public platform::Component, public kernel::IUpdatable {
public:
    static constexpr std::int32_t chunkSize = 20;
    // Internal ids are one byte and 0 means no material.
    static constexpr std::int32_t MaxMaterials = 255;

    ~GroundRenderComponent() override;

    // Template materials, set when the scene is made. GroundMaterial is also the base tiles'.
    std::shared_ptr<platform::Material> GroundMaterial;
    std::shared_ptr<platform::Material> PathGroundMaterial;
    std::shared_ptr<platform::Material> TransitionMaterial;
    std::vector<GroundMatOverrideEntry> SpecialBaseMaterials;
    std::vector<GroundMatOverrideEntry> SpecialTransitionMaterials;

    // Used instead of the locator when set before the component starts.
    void SetServices(GroundServices services) { _services = services; }
    void Init();

    GroundRenderChunk* GetChunkFor(std::int32_t x, std::int32_t y, bool create);
    GroundRenderChunk& GetChunkFor(world::Cell cell);
    GroundRenderChunk& CreateGroundRenderChunk(const world::Rectangle2D& rect);
    // The origin of the chunk holding coordinate c: c floored to a multiple of 20.
    static std::int32_t ChunkOrigin(std::int32_t c);

    void FlagPositionAndSurroundingDirty(std::int32_t x, std::int32_t y);
    template <class Cells> void SetDirty(const Cells& cells) {
        for (const auto& cell : cells) {
            FlagPositionAndSurroundingDirty(cell.X(), cell.Y());
        }
    }
    void SetAllGroundsDirty();

    // Null when the definition's id is refused (the 256th material).
    GroundMaterialEntry* EnsureGroundMaterialEntry(const park::GroundDefinition& definition);
    void UpdateGroundMaterial(GroundMaterialEntry& entry);
    void UpdateTransitionMaterial(GroundMaterialEntry& entry);
    std::shared_ptr<platform::Material> GetMatInstanceByName(const std::string& matName,
                                                             bool isTransition) const;
    GroundMaterialEntry* FindEntry(const std::string& materialId) const;
    const std::vector<std::pair<std::string, std::unique_ptr<GroundMaterialEntry>>>& Materials() const {
        return _materials;
    }

    void AddGameEntity(const std::shared_ptr<world::GameEntity>& entity, bool setDirty);
    void RemoveEntity(const std::shared_ptr<world::GameEntity>& entity);

    platform::SceneObject* GetMaterialGo(platform::SceneObject& parent, const std::string& materialName,
                                         bool generate);
    static void SetMeshSavely(platform::SceneObject& materialGo, std::shared_ptr<platform::Mesh> newMesh);

    void SetUpdater(kernel::IUpdater* updater) override;
    bool TimedUpdate(float dtime, bool calledFromBackground) override;
    void ConditionallyRebuildGrounds();

    void RefreshMaterialIds(GroundRenderChunk& chunk);
    void RefreshTransitions(GroundRenderChunk& chunk);
    std::uint8_t CalcTransition(std::int32_t x, std::int32_t y, std::uint8_t transitionGroupId);
    std::uint8_t GetTransitionGroupAt(std::int32_t globalX, std::int32_t globalY, std::uint8_t defaultValue);

    bool Suspended() const { return _suspended; }
    // Every chunk in creation order (x outer, y inner).
    std::vector<GroundRenderChunk*> Chunks() const;

    void OnStart() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void LayBaseTiles();
    void InitChunks();
    void MoveEntity(const std::shared_ptr<world::GameEntity>& entity,
                    const std::vector<world::Cell>& oldCells);
    void RebuildChunk(GroundRenderChunk& chunk);
    static bool IsGroundEntity(const world::GameEntity& entity);

    GroundServices _services;
    bool _initialised = false;
    std::uint8_t _materialIdCounter = 1;
    std::vector<std::pair<std::string, std::unique_ptr<GroundMaterialEntry>>> _materials;
    // Outer x then inner y, both in creation order, and an index for lookups.
    std::vector<
        std::pair<std::int32_t, std::vector<std::pair<std::int32_t, std::unique_ptr<GroundRenderChunk>>>>>
        _chunksByYbyX;
    std::unordered_map<std::int64_t, GroundRenderChunk*> _chunkIndex;
    std::vector<GroundRenderChunk*> _dirtyChunks;
    bool _rebuildingGrounds = false;
    bool _suspended = true;
    bool _logRenderFail = true;
    std::shared_ptr<platform::Mesh> _baseTileMesh;
    // Chunks whose material covers the same blocks share one geometry.
    GroundShapeCache _shapes;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::presentation
