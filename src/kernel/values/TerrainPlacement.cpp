#include "kernel/values/TerrainPlacement.h"

#include "platform/scene/SceneObject.h"

namespace mirelon::kernel {

platform::Vector3 TerrainPlacement::PositionOnTerrain(platform::Vector3 position,
                                                      const ITerrainHeight& terrain) {
    position.y = terrain.SampleHeight(position.x, position.z) + HeightAboveTerrain;
    return position;
}

void TerrainPlacement::PlaceOnTerrain(platform::SceneObject& object, const ITerrainHeight& terrain) {
    object.SetPosition(PositionOnTerrain(object.Position(), terrain));
}

} // namespace mirelon::kernel
