#pragma once

#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"

namespace mirelon::world {

// The one mapping between grid cells and world positions: one world unit per cell, grid x along
// world x, grid y along world z, world y is height. The cell (x, y) spans the world square from
// (x, 0, y) to (x + 1, 0, y + 1); its centre is (x + 0.5, 0, y + 0.5).
struct WorldCoordinates {
    static Vector3 CellCorner(Cell cell, float height = 0.0f) {
        return {static_cast<float>(cell.X()), height, static_cast<float>(cell.Y())};
    }
    static Vector3 CellCentre(Cell cell, float height = 0.0f) {
        return {static_cast<float>(cell.X()) + 0.5f, height, static_cast<float>(cell.Y()) + 0.5f};
    }
    // A grid position (x, y), such as a spatial module's X and Y, as a world point.
    static Vector3 GridPoint(float x, float y, float height = 0.0f) { return {x, height, y}; }
};

} // namespace mirelon::world
