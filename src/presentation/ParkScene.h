#pragma once

#include "platform/assets/Asset.h"

#include <memory>
#include <string>

namespace mirelon::platform {
class IAssetCatalogue;
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::presentation {

// The park scene of the client: the object "Park" with one park renderer per render layer
// ("Path", "GameObject", "Agent"), the path tile renderer ("Paths"), the ground renderer ("Ground"),
// the base template of entity objects, the enclosure visuals by address with their floor and fence,
// and the fence pieces. The base objects carry a renderer sized to the entity's footprint, so the
// scene seen from above shows the park the client holds. Addresses the graph does not know are
// loaded from the catalogue when one is given.
platform::SceneObject& CreateParkScene(platform::SceneGraph& graph, platform::IAssetCatalogue* catalogue);

// The tint of an entity's footprint in the scene seen from above, by render layer and kind.
platform::Rgba FootprintColour(const world::GameEntity& entity);

} // namespace mirelon::presentation
