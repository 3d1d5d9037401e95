#pragma once

#include "world/entities/EntityModule.h"
#include "world/grid/CellSet.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {

// The local definition of a kind of object or character, read from the definition manifest: its
// footprint, visual components, variants and a few presentation numbers. Every entity made from
// it carries it as a module, so other modules find it with GetModule; a replaced definition stays
// with the entities made before.
class GameObjectDefinition : public EntityModule {
public:
    struct Component {
        std::string Skin;
        // None: the entity's variants choose the state (animals).
        std::optional<std::string> State;
        std::string Type;
        float BabyScale = 1.0f;
    };

    std::string Id;
    // The definition-type key ("animal", "building", "visitor" ...).
    std::string Type;
    // Distances an animal stands back from a feeding or a play spot.
    float EatOffset = 0;
    float PlayOffset = 0;
    // The camera zoom when the entity is focused.
    float ZoomFactor = 1;
    // None when the manifest gives no footprint (not the same as an empty one).
    std::optional<CellSet> Occupation;
    std::optional<CellSet> BabyOccupation;
    // The shared components of one manifest element are the same objects in each of its
    // definitions.
    std::vector<std::shared_ptr<const Component>> Components;
    std::vector<std::string> ColorVariants;
    std::vector<std::string> ModelVariants;
};

} // namespace mirelon::world
