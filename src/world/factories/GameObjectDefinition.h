#pragma once

#include "world/entities/EntityModule.h"
#include "world/grid/CellSet.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {

// The local definition of a kind of object or character, read from the definition manifest: its
// footprint and visual components. Every entity made from it carries it as a module, so other
// modules find it with GetModule; a replaced definition stays with the entities made before.
class GameObjectDefinition : public EntityModule {
public:
    struct Component {
        std::string Skin;
        // None: the entity's variants choose the state (animals).
        std::optional<std::string> State;
        std::string Type;
        // The local scale of a baby animal's visual.
        float BabyScale = 1.0f;
    };

    std::string Id;
    // The definition-type key ("animal", "building", "visitor" ...).
    std::string Type;
    CellSet Occupation;
    CellSet BabyOccupation;
    std::vector<Component> Components;
    std::vector<std::string> ColorVariants;
    std::vector<std::string> ModelVariants;
};

} // namespace mirelon::world
