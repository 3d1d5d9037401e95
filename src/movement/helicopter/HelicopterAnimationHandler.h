#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/IMessageBus.h"
#include "movement/helicopter/HelicopterSeams.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class AudioClip;
class AudioSource;
class ComponentRegistry;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

// The scene parts of the helicopter model.
struct HelicopterParts {
    platform::SceneObject* shakePoint = nullptr; // climbs and shakes on take-off
    platform::SceneObject* centrePoint = nullptr;
    platform::SceneObject* mainRotor = nullptr;
    platform::SceneObject* tailRotor = nullptr;
    // At least two: clips alternate between the first two for gapless chains.
    std::vector<platform::AudioSource*> sources;
};

// Where a stored model keeps the parts: paths below the handler's object. Every audio source below
// it plays, in the tree's order.
struct HelicopterPartPaths {
    std::string shakePoint = "Shake";
    std::string centrePoint = "Shake/Centre";
    std::string mainRotor = "Shake/Centre/MainRotor";
    std::string tailRotor = "Shake/Centre/TailRotor";

    template <class V> void Visit(V& v) {
        v("shakePoint", shakePoint);
        v("centrePoint", centrePoint);
        v("mainRotor", mainRotor);
        v("tailRotor", tailRotor);
    }
};

// The helicopter on the transport building: spins its rotors up while the building's context
// menu is open, down when the menu closes without a trip, takes off when a destination is picked
// and then calls back so the park switches. Engine sounds are scheduled end to end on the audio
// clock over two alternating sources. In low-graphics mode it only passes the flight callback on.
class HelicopterAnimationHandler : public platform::Component {
public:
    enum class AnimationMode : std::int32_t { None = 0, Starting = 1, Stopping = 2, Flying = 3 };

    static constexpr float STARTING_DURATION = 2.0f;
    static constexpr float STOPPING_DURATION = 3.0f;
    static constexpr float FLYING_DURATION = 3.0f;
    static constexpr float MIN_VOLUME_FACTOR = 0.5f;
    static constexpr float MAIN_ROTOR_RPM = 250.0f;
    static constexpr float TAIL_ROTOR_RPM = 450.0f;
    static constexpr float FLYING_HEIGHT = 16.0f;
    static constexpr const char* TransportWindow = "TransportWindow";

    HelicopterAnimationHandler(HelicopterServices services, HelicopterParts parts);
    // A stored model's handler: the parts are looked up below its object when it wakes. Without
    // the bus or the audio clock it does nothing but pass the flight callback on.
    HelicopterAnimationHandler(HelicopterServices services, HelicopterPartPaths paths);
    ~HelicopterAnimationHandler() override;

    void PlayStartAnimation();
    // Only from Starting.
    void PlayStopAnimation();
    // Only from Starting (low graphics: calls back at once). The callback stays stored after the
    // flight, so the next reset calls it once more: the transport window takes that as a close.
    void PlayFlyAnimation(std::function<void()> callback);
    void OnOpenTransportWindow();
    // Fades the volume factor to 0 over 3 s.
    platform::RoutineHandle LowerVolumeOverTime();
    void SetVolume(float factor);
    void DeInit();

    AnimationMode Mode() const { return _mode; }
    float EngineStatus() const { return _engineStatus; }
    float VolumeFactor() const { return _volumeFactor; }
    // The audio clock time the last scheduled clip ends at.
    double SoundEndTime() const { return _soundEndTime; }
    const world::GameEntity* Entity() const { return _entity.lock().get(); }
    HelicopterPartPaths& PartPaths() { return _paths; }
    const HelicopterPartPaths& PartPaths() const { return _paths; }

    void Awake() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void TakeParts(HelicopterParts parts);
    void FindParts();
    void Reset(bool stopAudio);
    void RotorStep(float dt);
    float FrameTime() const;
    double Now() const;
    void Schedule(const std::shared_ptr<platform::AudioClip>& clip, float startFraction);
    void ScheduleLoopWhenDue();
    platform::AudioSource* Source(std::size_t index) const;
    std::shared_ptr<platform::AudioClip> Clip(const char* name) const;
    float EffectsVolume() const;

    platform::Routine FindEntity();
    platform::Routine StartingMovement();
    platform::Routine StoppingMovement();
    platform::Routine FlyingMovement();
    platform::Routine StartingSound();
    platform::Routine FlyingSound();
    platform::Routine LowerVolume();

    HelicopterServices _services;
    // Looked up at waking when the parts were not handed over.
    bool _findParts = false;
    HelicopterPartPaths _paths;
    platform::SceneRef<platform::SceneObject> _shakePoint;
    platform::SceneRef<platform::SceneObject> _centrePoint;
    platform::SceneRef<platform::SceneObject> _mainRotor;
    platform::SceneRef<platform::SceneObject> _tailRotor;
    std::vector<platform::AudioSource*> _sources;
    std::vector<platform::SceneRef<platform::SceneObject>> _sourceObjects;

    kernel::RandomGenerator _ownRandom;
    kernel::MessageSender _sender{this};
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    platform::Subscription _contextMenuShown;

    AnimationMode _mode = AnimationMode::None;
    std::weak_ptr<world::GameEntity> _entity;
    std::function<void()> _callback;
    float _engineStatus = 0.0f;
    platform::RoutineHandle _movement;
    platform::RoutineHandle _sound;

    std::size_t _currentSource = 0;
    std::shared_ptr<platform::AudioClip> _startClip;
    std::shared_ptr<platform::AudioClip> _loopClip;
    std::shared_ptr<platform::AudioClip> _stopClip;
    double _lastClipDuration = 0.0;
    double _soundEndTime = 0.0;
    float _volumeFactor = 1.0f;
    std::int32_t _randomValue = 0;
};

// Lets stored templates name "HelicopterAnimationHandler" (with the part paths as fields); each
// handler is made with the services current then.
void RegisterHelicopter(platform::ComponentRegistry& registry, std::function<HelicopterServices()> services);

} // namespace mirelon::movement
