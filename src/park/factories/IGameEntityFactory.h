#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
class GameObjectDefinition;
} // namespace mirelon::world

namespace mirelon::park {

class VOParkObject;
class VOParkObjectTemplate;

// Strings a caller hands through to the kind's record adjustment ("shiny" for animals).
using DataParams = std::vector<std::string>;

// The factory of one kind of park object: builds entities from the kind's server templates, its
// records and the local definitions.
class IGameEntityFactory {
public:
    virtual ~IGameEntityFactory() = default;
    // Builds a new object with a fresh record. Throws std::out_of_range for an unknown template;
    // null (logged) when the template has no definition.
    virtual std::shared_ptr<world::GameEntity> CreateNewEntityByTemplateId(const std::string& templateId,
                                                                           const DataParams& dataParams) = 0;
    // Builds the entity of a stored record, which must outlive it. Throws std::bad_cast for a
    // record of another kind, std::out_of_range for an unknown template; null (logged) when the
    // template has no definition.
    virtual std::shared_ptr<world::GameEntity> CreateEntity(VOParkObject& data,
                                                            const DataParams& dataParams) = 0;
    virtual std::shared_ptr<world::GameObjectDefinition>
    GetGameObjectDefinition(const std::string& id) const = 0;
    // Null when the kind has no template with that id.
    virtual const VOParkObjectTemplate* GetTemplate(const std::string& templateId) const = 0;
};

} // namespace mirelon::park
