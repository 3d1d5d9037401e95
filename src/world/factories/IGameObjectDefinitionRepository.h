#pragma once

#include <memory>
#include <string>

namespace mirelon::world {

class GameObjectDefinition;

// Where the definition loader hands in definitions, by definition type.
class IGameObjectDefinitionRepository {
public:
    virtual ~IGameObjectDefinitionRepository() = default;
    // Stores the definition under its Id, replacing an earlier one.
    virtual void ConditionallyAddGameObjectDefinition(std::shared_ptr<GameObjectDefinition> def) = 0;
    // Template factories throw std::out_of_range for an unknown id; character factories answer null.
    virtual std::shared_ptr<GameObjectDefinition> GetGameObjectDefinition(const std::string& id) const = 0;
};

} // namespace mirelon::world
