#pragma once

#include "world/entities/IGameEntityModule.h"

#include <optional>
#include <string>

namespace mirelon::world {

// What the entity's scene object is built from and which render layer it lives in. The entity
// becomes its owner when the module is set as its renderer.
class IRenderModule : public virtual IGameEntityModule {
public:
    virtual const std::string& PrefabName() const = 0;
    virtual void SetPrefabName(std::string prefabName) = 0;
    virtual const std::string& Layer() const = 0;
    virtual void SetLayer(std::string layer) = 0;
    // The current render state; none until one has been set.
    virtual const std::optional<std::string>& State() const = 0;
    virtual void SetState(std::optional<std::string> state) = 0;
};

} // namespace mirelon::world
