#pragma once

#include "platform/core/Subscription.h"
#include "presentation/ComponentFactories.h"
#include "presentation/EntityRenderComponent.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {
class ISpatialModule;
}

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
    // A visual whose actor walks its body away from the entity's base object.
    // Where a walker's boxes were last fitted; a figure standing still is not fitted again.
    struct FittedPlace {
        float X = 0.0f;
        float Y = 0.0f;
        std::int32_t Rotation = 0;
        float Scale = 0.0f;
        const platform::SceneObject* Base = nullptr;
        bool operator==(const FittedPlace&) const = default;
    };
    struct Walker {
        EntityRef Entity;
        platform::SceneRef<platform::SceneObject> Body;
        std::optional<FittedPlace> Fitted = std::nullopt;
        // The entity's spatial module tells when the place changes.
        const world::ISpatialModule* Watched = nullptr;
        platform::Subscription PlaceWatch;
        bool Due = false;
        bool Gone = false;
    };
    enum class Followed { Fitted, Waiting, Gone };

    // Whether a tap meets the entity through its base object's box, not through the ground.
    bool TappedByItsBox(const world::GameEntity& entity) const;
    // Fits the footprint and the tap target of the base object to the entity's spatial place.
    void FitToPlace(const world::GameEntity& entity, platform::SceneObject& object) const;
    // Fits the walkers told of a change since the last frame.
    void FollowWalkingBodies();
    Followed Follow(Walker& walker);
    // Its body is gone or going, or its entity is.
    static bool Left(const Walker& walker);
    void MarkDue(Walker& walker);

    std::map<std::string, std::shared_ptr<IComponentFactory>> _componentFactories;
    // Held by pointer: the place watches and the due list point at them.
    std::vector<std::unique_ptr<Walker>> _walkers;
    std::vector<Walker*> _dueWalkers;
    bool _sweepWalkers = false;
};

} // namespace mirelon::presentation
