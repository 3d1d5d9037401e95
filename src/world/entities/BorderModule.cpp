#include "world/entities/BorderModule.h"

#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <memory>
#include <stdexcept>

namespace mirelon::world {

void BorderModule::ValidateChunk() {
    GameEntity* owner = Owner();
    if (owner == nullptr || owner->Spatial() == nullptr) {
        throw std::logic_error("BorderModule needs an owner with a spatial module");
    }
    const ISpatialModule& spatial = *owner->Spatial();
    if (_spatialRevision == spatial.StateRevision()) {
        return;
    }
    _chunk = TileChunk::buildFromSet(spatial.LocalCells());
    _rimCells = _chunk.getRimCells();
    _innerCells = _chunk.getInnerCells();
    _spotCells = _chunk.getSpotCells(false);
    _spotCellsWithCorners = _chunk.getSpotCells(true);
    _innerRimCells = _chunk.getInnerRimCells();
    _innerInnerRimCells = _chunk.getInnerInnerRimCells();
    _cornerCells = _chunk.GetCornerCells();
    _spatialRevision = spatial.StateRevision();
}

TileChunk BorderModule::GetChunk() {
    ValidateChunk();
    // The chunk's own clone shares its tiles; a caller that translates the copy must not move
    // the cached outline.
    TileChunk copy = _chunk;
    for (auto& tile : copy.tiles) {
        tile = std::make_shared<Tile>(*tile);
    }
    return copy;
}

const CellSet& BorderModule::InnerCells() {
    ValidateChunk();
    return _innerCells;
}
const CellSet& BorderModule::SpotCells() {
    ValidateChunk();
    return _spotCells;
}
const CellSet& BorderModule::SpotCellsWithCorners() {
    ValidateChunk();
    return _spotCellsWithCorners;
}
const CellSet& BorderModule::RimCells() {
    ValidateChunk();
    return _rimCells;
}
const CellSet& BorderModule::InnerRimCells() {
    ValidateChunk();
    return _innerRimCells;
}
const CellSet& BorderModule::InnerInnerRimCells() {
    ValidateChunk();
    return _innerInnerRimCells;
}
const CellSet& BorderModule::CornerCells() {
    ValidateChunk();
    return _cornerCells;
}

} // namespace mirelon::world
