/*
 * Derives the outlines of an entity's cells on demand and caches them. Each request first passes
 * through ValidateChunk, which rebuilds the tile chunk when the spatial module's revision has
 * changed; Get then computes just the outline asked for.
 */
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
    // Clearing the mask marks every outline stale without freeing the sets; Get overwrites each
    // one when it is next requested.
    if (_outlines) {
        _outlines->ready = 0;
    }
    // Recorded last, so a build that throws is tried again on the next call.
    _spatialRevision = spatial.StateRevision();
}

// Returns a reference to the cached set, whose contents can change when the same outline is
// requested after a revision change. Copy it to keep a snapshot.
const CellSet& BorderModule::Get(Outline which) {
    ValidateChunk();
    if (!_outlines) {
        _outlines = std::make_unique<Outlines>();
    }
    CellSet& set = _outlines->sets[which];
    // One bit per outline: number 2 has bit 4 and turns a mask of 1 into 5. The mask is one byte,
    // so numbers must stay within 0 to 7.
    const auto bit = static_cast<std::uint8_t>(1u << which);
    if ((_outlines->ready & bit) == 0) {
        switch (which) {
        case Rim:
            set = _chunk.getRimCells();
            break;
        case Inner:
            set = _chunk.getInnerCells();
            break;
        case InnerRim:
            set = _chunk.getInnerRimCells();
            break;
        case InnerInnerRim:
            set = _chunk.getInnerInnerRimCells();
            break;
        case Corner:
            set = _chunk.GetCornerCells();
            break;
        case Spot:
            set = _chunk.getSpotCells(false);
            break;
        case SpotWithCorners:
            set = _chunk.getSpotCells(true);
            break;
        case OutlineCount:
            break;
        }
        _outlines->ready = static_cast<std::uint8_t>(_outlines->ready | bit);
    }
    return set;
}

TileChunk BorderModule::GetChunk() {
    ValidateChunk();
    // The chunk's own clone shares its tiles; a caller that translates the copy must not move
    // the cached outline.
    TileChunk copy = _chunk;
    for (auto& tile : copy.tiles) {
        // Replaces the pointer in the copy only; _chunk keeps its own tiles.
        tile = std::make_shared<Tile>(*tile);
    }
    return copy;
}

const CellSet& BorderModule::InnerCells() {
    return Get(Inner);
}
const CellSet& BorderModule::SpotCells() {
    return Get(Spot);
}
const CellSet& BorderModule::SpotCellsWithCorners() {
    return Get(SpotWithCorners);
}
const CellSet& BorderModule::RimCells() {
    return Get(Rim);
}
const CellSet& BorderModule::InnerRimCells() {
    return Get(InnerRim);
}
const CellSet& BorderModule::InnerInnerRimCells() {
    return Get(InnerInnerRim);
}
const CellSet& BorderModule::CornerCells() {
    return Get(Corner);
}

} // namespace mirelon::world
