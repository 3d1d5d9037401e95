#pragma once

#include "tasks/conditions/Condition.h"

#include <memory>
#include <string>

namespace mirelon::park {
class IInstanceManager;
class ParkMessage;
} // namespace mirelon::park
namespace mirelon::world {
class EntityBuiltMessage;
class EntityRemovingMessage;
class GameEntity;
class GameEntityType;
} // namespace mirelon::world

namespace mirelon::tasks {

// Counts the entities of the own park that the member's match accepts, whatever park is shown.
// Builds and removals in the own park move the count by one; the own park's load recounts.
class BaseInParkCondition : public VOTaskCondition {
public:
    BaseInParkCondition();
    ~BaseInParkCondition() override;

protected:
    virtual void OnParkReceived(const park::ParkMessage& message);
    virtual void OnEntityBuilt(const world::EntityBuiltMessage& message);
    virtual void OnEntityRemoving(const world::EntityRemovingMessage& message);
    virtual bool CheckEntityMatch(const world::GameEntity& entity) const = 0;
    // The one kind the match can accept, so a count walks that kind's entities only; null when
    // any entity may match.
    virtual const world::GameEntityType* CountedKind() const { return nullptr; }
    // The one template id (of the entity's park object data) the match can accept, so a count
    // tests only the entities of that template; null when any template may match.
    virtual const std::string* CountedTemplateId() const { return nullptr; }

    void Init() override;
    std::int32_t CalcProgress() const override;
    void DeInit() override;

    // True for an entity of the own park's entity manager.
    bool IsOwnParkEntity(const world::GameEntity& entity) const;
    // Recounts after the current frame's handlers have run; dropped when deregistered first.
    void RefreshAtEndOfFrame();
    park::IInstanceManager* Instances() const { return _instances; }

private:
    park::IInstanceManager* _instances = nullptr;
    // Replaced on every registration, so a recount queued before a deregistration finds it gone.
    std::shared_ptr<bool> _registration;
};

} // namespace mirelon::tasks
