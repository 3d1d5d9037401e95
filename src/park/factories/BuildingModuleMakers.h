#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::world {
class EntityModule;
class GameEntity;
class PinModule;
} // namespace mirelon::world

namespace mirelon::park {

class BuildingDataProvider;

// Makers of building modules whose behaviour sits in a layer above the park (the guild building's
// module), by module name. Those layers register theirs at start-up; the building factory asks by
// name and keeps the pending stand-in when none is registered or a maker answers null.
class BuildingModuleMakers {
public:
    using Maker = std::function<std::shared_ptr<world::EntityModule>(
        world::GameEntity& owner, BuildingDataProvider& building, world::PinModule& pin)>;

    // A second maker for the same name replaces the first.
    void Register(const std::string& moduleName, Maker maker);
    std::shared_ptr<world::EntityModule> Make(const std::string& moduleName, world::GameEntity& owner,
                                              BuildingDataProvider& building, world::PinModule& pin) const;

private:
    std::vector<std::pair<std::string, Maker>> _makers;
};

} // namespace mirelon::park
