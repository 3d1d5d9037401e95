#pragma once

#include "presentation/ComponentFactories.h"
#include "presentation/EntityRenderComponent.h"

#include <map>
#include <memory>
#include <string>

namespace mirelon::presentation {

// The park's entity renderer: once the definition manifest is read it chooses each entity's
// visual from its game-object definition and hands it to the factory named by the component's
// type; it drives the visual-state switches of the visuals it built every frame.
class ParkRenderComponent : public EntityRenderComponent, public IVisualElementFactory {
public:
    using EntityRenderComponent::EntityRenderComponent;

    void Init() override;
    bool TimedUpdate(float dtime, bool calledFromBackground) override;
    void CreateComponent(platform::SceneObject& gameObject, const EntityPtr& entity,
                         const VisualComponent& component,
                         const std::optional<std::string>& material) override;
    // A type without a factory gives no visual.
    void PrepareToCreateComponent(platform::SceneObject& gameObject, const EntityPtr& entity,
                                  const VisualComponent& component,
                                  const std::optional<std::string>& material);

    // Also fits the renderer of the entity's base object to its footprint, for the view from above.
    void UpdateTransformOfEntity(const EntityPtr& entity, platform::SceneObject& object) override;

protected:
    platform::Routine RecreateVisuals(platform::SceneRef<platform::SceneObject> object,
                                      EntityRef entity) override;
    // Hooks a walking character's job queue to the actor of its new visual, before that actor
    // receives the entity.
    void CustomizePrefab(platform::SceneObject& instance, const EntityPtr& entity) override;

private:
    std::map<std::string, std::shared_ptr<IComponentFactory>> _componentFactories;
};

} // namespace mirelon::presentation
