#pragma once

#include "platform/scene/SceneRef.h"
#include "presentation/ground/IGroundRenderChunk.h"
#include "world/grid/Rectangle2D.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::presentation {

// One square block of the ground: the material, transition group and border byte of each cell,
// the cell count of every material, the ground-layer entities with a cell in it and its scene
// object. Every accessor takes global cells; a cell outside the block throws std::out_of_range.
class GroundRenderChunk : public IGroundRenderChunk {
public:
    GroundRenderChunk(world::Rectangle2D chunkRect, platform::SceneRef<platform::SceneObject> object);

    const world::Rectangle2D& ChunkRect() const { return _rect; }
    std::int32_t X() const { return _rect.X; }
    std::int32_t Y() const { return _rect.Y; }
    platform::SceneObject* Object() const { return _object.Get(); }

    bool Dirty() const { return _dirty; }
    void SetDirty(bool dirty) { _dirty = dirty; }

    // Weakly held, in the order they came; the park's entity manager owns them.
    std::vector<std::weak_ptr<world::GameEntity>>& Entities() { return _entities; }
    void AddEntity(const std::shared_ptr<world::GameEntity>& entity);
    void RemoveEntity(const world::GameEntity& entity);

    void ResetMaterialIds();
    void SetMaterialAt(std::int32_t globalX, std::int32_t globalY, std::uint8_t matId,
                       std::uint8_t transitionGroupId);
    bool HasMaterial(std::uint8_t matId) const;
    std::int32_t MaterialCount(std::uint8_t matId) const;
    void SetTransitionIdAt(std::int32_t globalX, std::int32_t globalY, std::uint8_t value);
    std::uint8_t GetTransitionGroupIdAt(std::int32_t globalX, std::int32_t globalY) const;
    // Cells of matId whose border byte is not 0.
    std::int32_t GetTransitionIdCount(std::uint8_t materialId) const;

    std::span<const std::uint8_t> MaterialIds() const override { return _materialIds; }
    std::uint8_t GetMaterialIdAt(std::int32_t globalX, std::int32_t globalY) const override;
    std::uint8_t GetTransitionIdAt(std::int32_t globalX, std::int32_t globalY) const override;
    std::int32_t CellSize() const override { return 2; }

private:
    std::size_t Index(std::int32_t globalX, std::int32_t globalY) const;

    world::Rectangle2D _rect;
    platform::SceneRef<platform::SceneObject> _object;
    std::vector<std::weak_ptr<world::GameEntity>> _entities;
    std::vector<std::uint8_t> _materialIds;
    std::vector<std::uint8_t> _transitionGroupIds;
    std::vector<std::uint8_t> _transitionIds;
    std::map<std::uint8_t, std::int32_t> _materialCount;
    bool _dirty = false;
};

} // namespace mirelon::presentation
