#include "kernel/values/TerrainPlacement.h"

namespace mirelon::kernel {

platform::Vector3 TerrainPlacement::PositionOnTerrain(platform::Vector3 position,
                                                      const ITerrainHeight& terrain) {
    position.y = terrain.SampleHeight(position.x, position.z) + HeightAboveTerrain;
    return position;
}

} // namespace mirelon::kernel
