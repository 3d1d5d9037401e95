/*
 * Keeps the ground data of one rectangle of the map: a material, a transition group and a
 * transition id per cell, plus the entities registered with it. The cell arrays share one index
 * computed from global coordinates, and a count per material is kept along with each write, so
 * asking for a material needs no scan.
 */
#include "presentation/ground/GroundRenderChunk.h"

#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace mirelon::presentation {

GroundRenderChunk::GroundRenderChunk(world::Rectangle2D chunkRect,
                                     platform::SceneRef<platform::SceneObject> object)
    : _rect(chunkRect), _object(std::move(object)), _materialIds(static_cast<std::size_t>(chunkRect.Area())),
      _transitionGroupIds(static_cast<std::size_t>(chunkRect.Area())),
      _transitionIds(static_cast<std::size_t>(chunkRect.Area())) {}

std::size_t GroundRenderChunk::Index(std::int32_t globalX, std::int32_t globalY) const {
    // The check comes first because a coordinate left of or below the rectangle would turn into a
    // huge index when cast. Cells are stored row by row: in a chunk at (10, 20) of width 8, cell
    // (12, 21) has index 2 + 8 * 1 = 10.
    if (!_rect.Contains(globalX, globalY)) {
        throw std::out_of_range("cell (" + std::to_string(globalX) + ", " + std::to_string(globalY) +
                                ") is not in the ground chunk " + _rect.ToString());
    }
    return static_cast<std::size_t>(globalX - _rect.X) +
           static_cast<std::size_t>(_rect.Width) * static_cast<std::size_t>(globalY - _rect.Y);
}

void GroundRenderChunk::AddEntity(const std::shared_ptr<world::GameEntity>& entity) {
    // Entities are held weakly, so the chunk doesn't keep them alive; adding one twice has no
    // effect.
    const bool known =
        std::any_of(_entities.begin(), _entities.end(),
                    [&](const std::weak_ptr<world::GameEntity>& e) { return e.lock() == entity; });
    if (!known) {
        _entities.push_back(entity);
    }
}

void GroundRenderChunk::RemoveEntity(const world::GameEntity& entity) {
    std::erase_if(_entities, [&](const std::weak_ptr<world::GameEntity>& e) {
        const auto held = e.lock();
        // Entries whose entity has already died are swept out on the same pass.
        return !held || held.get() == &entity;
    });
}

void GroundRenderChunk::ResetMaterialIds() {
    std::fill(_materialIds.begin(), _materialIds.end(), 0);
    std::fill(_transitionGroupIds.begin(), _transitionGroupIds.end(), 0);
    // The counts must go together with the ids they were built from. Transition ids are not
    // touched here.
    _materialCount.clear();
}

void GroundRenderChunk::SetMaterialAt(std::int32_t globalX, std::int32_t globalY, std::uint8_t matId,
                                      std::uint8_t transitionGroupId) {
    const std::size_t i = Index(globalX, globalY);
    // The old id has to be read before it is overwritten, or its count could not be lowered.
    // Changing a cell from 2 to 5 takes one from the count of 2 and adds one to that of 5. The
    // test for a positive count keeps it from going below zero.
    if (auto old = _materialCount.find(_materialIds[i]); old != _materialCount.end() && old->second > 0) {
        --old->second;
    }
    _materialIds[i] = matId;
    _transitionGroupIds[i] = transitionGroupId;
    ++_materialCount[matId];
}

bool GroundRenderChunk::HasMaterial(std::uint8_t matId) const {
    return MaterialCount(matId) > 0;
}

std::int32_t GroundRenderChunk::MaterialCount(std::uint8_t matId) const {
    const auto it = _materialCount.find(matId);
    return it == _materialCount.end() ? 0 : it->second;
}

void GroundRenderChunk::SetTransitionIdAt(std::int32_t globalX, std::int32_t globalY, std::uint8_t value) {
    _transitionIds[Index(globalX, globalY)] = value;
}

std::uint8_t GroundRenderChunk::GetTransitionGroupIdAt(std::int32_t globalX, std::int32_t globalY) const {
    return _transitionGroupIds[Index(globalX, globalY)];
}

std::int32_t GroundRenderChunk::GetTransitionIdCount(std::uint8_t materialId) const {
    std::int32_t count = 0;
    for (std::size_t i = 0; i < _transitionIds.size(); ++i) {
        // Counts cells of the material whose transition id is not zero. Unlike MaterialCount, this
        // goes through the whole chunk on each call.
        count += (_transitionIds[i] != 0 && _materialIds[i] == materialId) ? 1 : 0;
    }
    return count;
}

std::uint8_t GroundRenderChunk::GetMaterialIdAt(std::int32_t globalX, std::int32_t globalY) const {
    return _materialIds[Index(globalX, globalY)];
}

std::uint8_t GroundRenderChunk::GetTransitionIdAt(std::int32_t globalX, std::int32_t globalY) const {
    return _transitionIds[Index(globalX, globalY)];
}

} // namespace mirelon::presentation
