#pragma once

#include "movement/actors/BaseActorController.h"
#include "platform/loop/Routine.h"
#include "platform/scene/TriggerVolume.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace mirelon::movement {

// The controller of every animal in an enclosure. Animals turn by their clips alone; they stroll
// inside their enclosure's path group and away from animals they touch (giving up the escape
// after FailedAttemptLimit failed attempts since the last contact), run now and then where the
// enclosure is roomy for the species, start each with a slightly different animation speed (and
// stand still while the loading screen is up), and shiny ones glow and sparkle.
class AnimalActorController : public BaseActorController, public platform::ITriggerContactListener {
public:
    static constexpr float SHINY_PARTICLE_DENSITY = 5.0f;
    static constexpr std::int32_t MIN_PARTICLE_RATE = 4;
    static constexpr std::int32_t MAX_PARTICLE_RATE = 300;
    static constexpr int FailedAttemptLimit = 500;
    static constexpr const char* ShinyParticles = "animal_shiny_particles";

    explicit AnimalActorController(ActorServices services) : BaseActorController(std::move(services)) {}
    ~AnimalActorController() override;

    void OnDestroy() override;
    using BaseActorController::Entity;
    // Also finds the animal module; a species that runs starts the one-second timer.
    void Entity(world::GameEntity* entity) override;

    Path GetRandomPath(PathNetwork& pathNetwork, PathGroups pathGroup, int steps) override;
    // The next step from p after f; the zero step when there is none to take.
    Step NextDirection(world::Vector3 p, Step f, const Path& path);
    // The unit vector from the first avoided actor to point; zero with nobody to avoid (which
    // counts a failed attempt) or when the two coincide. A vanished actor empties the whole list.
    world::Vector3 GetAvoidanceDirection(world::Vector3 point);

    // ITriggerContactListener
    void OnTriggerEnter(platform::TriggerVolume& other) override;
    void OnTriggerExit(platform::TriggerVolume& other) override;

    void OnAnimationFinished(std::int32_t nameHash) override;
    void ModifyRendererProperties(platform::SkinnedMeshRenderer& skinnedMesh) override;

    // Playback speed = speed plus a jitter in [-0.20, 0.19] when speed > 0; nothing without an animator.
    void SetAnimationSpeed(float speed);
    void DelayedSetAnimationSpeed(float delay, float speed);

    // The particles one shiny body emits: surface area x density x scale squared, kept within
    // [MIN_PARTICLE_RATE, MAX_PARTICLE_RATE], a quarter of that in low-memory mode.
    static std::int32_t ShinyParticleCount(float meshSurfaceArea, float scale, bool lowMemoryMode);

    // Set by the body's template.
    void SetShadow(platform::SceneObject* shadow, platform::SceneObject* target);
    platform::SceneObject* ShadowObject() const { return _shadowObject.Get(); }
    struct Placement {
        world::Vector3 position;
        platform::Quaternion rotation;
        world::Vector3 scale;
    };
    // Identity placement without a shadow.
    Placement GetShadowPlacement() const;
    int ToyAnimationNumber = -1;
    float MeshSurfaceArea = 1.0f;
    bool HasToyAnimation() const { return ToyAnimationNumber != -1; }
    int GetToyAnimationNumber() const { return ToyAnimationNumber; }

    int AvoidanceTicks() const { return _avoidanceTicks; }
    int RunTimer() const { return _runTimer; }
    // Once a second for species that run (the timer calls it).
    void OnTimerTick();

protected:
    void OnAwake() override;
    void CreateParticleSystem(platform::SkinnedMeshRenderer& skinnedMesh,
                              const std::string& templateName) override;

private:
    // Placed, selected and petted animals, and those in a mini game, ignore contacts.
    bool ReactsToContact() const;
    void SetIdle(bool idle);
    // Whether the animal's enclosure is roomy for its species; none without an enclosure.
    std::optional<bool> IsRoomy() const;
    void OnLoadingScreenHidden();
    void PlaceShadow();
    void StartTimer();

    IAnimalActorData* _animalDataProvider = nullptr;
    platform::SceneRef<platform::SceneObject> _shadowObject;
    platform::SceneRef<platform::SceneObject> _shadowTarget;
    // The avoided actors' objects, beside the list, so that a vanished one is noticed.
    std::vector<std::pair<movement::IActorController*, platform::SceneRef<platform::SceneObject>>>
        _avoidedObjects;
    int _avoidanceTicks = 0;
    int _runTimer = 0;
    float _neededSpaceToRunFactor = 1.0f;
    float _timeToRun = 0.0f;
    bool _hasParticleEffect = false;
    bool _lowMemoryMode = false;
    // The escape path the driver walks after a contact.
    Path _avoidancePath;
    platform::Subscription _windowToken;
    kernel::MessageSubscriptionToken _loadingToken;
    platform::RoutineHandle _timer;
    std::vector<platform::RoutineHandle> _delays;
};

} // namespace mirelon::movement
