#pragma once

#include <string>

namespace mirelon::park {

// One visual component of a game-object definition.
struct GameObjectComponentDefinition {
    std::string Skin;  // name of the visual template
    std::string State; // render state
    float BabyScale = 0;
    std::string Type; // key of the component factory

    // A variant: the skin with the suffix, the given state unless it is empty.
    GameObjectComponentDefinition Clone(const std::string& skinSuffix, const std::string& state) const {
        return {Skin + skinSuffix, state.empty() ? State : state, BabyScale, Type};
    }
};

} // namespace mirelon::park
