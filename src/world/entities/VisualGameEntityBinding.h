#pragma once

#include "platform/scene/Component.h"
#include "world/entities/IVisualStateProvider.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::world {

class GameEntity;
class EntityModule;

// Binds a visual to one entity's state flags: a flag holds when it was set by name on the visual
// or when one of the entity's visual-state modules reports it. A pooled visual is cleared before
// it is bound again. A scene component, so the visual-state switches of a visual find it above them.
class VisualGameEntityBinding : public platform::Component {
public:
    // Null once the entity is gone: a visual never keeps its entity alive.
    const GameEntity* Entity() const { return _entity.lock().get(); }
    // Throws std::logic_error when an entity is bound already.
    void SetEntity(std::shared_ptr<GameEntity> entity);
    void ClearEntity();

    void SetNamedFlag(std::string flagName);
    void UnsetNamedFlag(std::string_view flagName);
    bool HasStateFlag(std::string_view stateFlag) const;

private:
    void BindEntity();

    std::weak_ptr<GameEntity> _entity;
    std::vector<std::string> _namedFlags;
    // Weak like the entity: the visual asks them only while the entity lives.
    std::vector<std::weak_ptr<EntityModule>> _visualStateModules;
};

} // namespace mirelon::world
