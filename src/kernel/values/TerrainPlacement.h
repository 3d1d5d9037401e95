#pragma once

#include "platform/scene/Vector3.h"

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::kernel {

// The terrain's surface height (world y) at a ground-plane point (x, z).
class ITerrainHeight {
public:
    virtual ~ITerrainHeight() = default;
    virtual float SampleHeight(float x, float z) const = 0;
};

struct TerrainPlacement {
    // How far above the surface placed objects stand, so they never sink into it.
    static constexpr float HeightAboveTerrain = 0.025f;

    // The position with its height moved to HeightAboveTerrain above the surface below it.
    static platform::Vector3 PositionOnTerrain(platform::Vector3 position, const ITerrainHeight& terrain);
    // Moves the object's world position there.
    static void PlaceOnTerrain(platform::SceneObject& object, const ITerrainHeight& terrain);
};

} // namespace mirelon::kernel
