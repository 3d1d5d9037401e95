#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"
#include "platform/tween/Ease.h"
#include "presentation/effects/IEffect.h"

#include <functional>
#include <string>

namespace mirelon::platform {
class CanvasGroup;
class Image;
class ParticleSystem;
class SceneGraph;
class SceneObject;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::presentation {

class EffectManager;

// Gives an effect object back to the effect manager's pool, or destroys it when the pool of its
// name is full. RealParent, when set, is the object pooled instead of this one's.
class PoolingExtension : public platform::Component {
public:
    std::string EffectName;
    platform::SceneObject* RealParent = nullptr;
    void ReturnToPool();
};

// Returns its object when the particle system on it stops (or a collect flight ends).
class PartParticleSystemPoolingExtension : public PoolingExtension {
public:
    void OnStart() override;

private:
    platform::Subscription _stopped;
};

// Returned when the mood animation on its object reports its end.
class PartAnimatorPoolingExtension : public PoolingExtension {
public:
    void OnAnimationFinished() { ReturnToPool(); }
};

// Runs onDestroy when its object is destroyed (the particle system's own settings destroy it).
class ParticleSystemAutoDestroy : public platform::Component {
public:
    std::function<void()> onDestroy;
    void OnDestroy() override;
    template <class V> void Visit(V&) {}
};

// Moves a UI element: optionally a drop with a random sideways hop, then along a curved path to a
// world target, then a shake and shrink.
class RandomMoveTo : public platform::Component {
public:
    // The horizontal hops a drop chooses from (local units).
    static constexpr float RandomOffsets[] = {-200, -160, -120, -80, 80, 120, 160, 200};

    virtual void StartMove(platform::Vector3 target, bool useRandomXOffset,
                           OnMoveTargetReached onTargetReached, bool showDropAnimation, bool shake,
                           float moveDuration, float shakeDuration, float shakeRotation);
    float ChosenOffset() const { return _chosenOffset; }

private:
    void PathFlight();
    void ShakeAndEnd();
    void End();

    platform::Vector3 _target;
    bool _shake = false;
    OnMoveTargetReached _onTargetReached;
    float _duration = 0.0f;
    float _shakeRotation = 0.0f;
    float _shakeDuration = 0.0f;
    float _chosenOffset = 0.0f;
    EffectManager* _manager = nullptr;
};

// The root of a collect effect template: the icon, a number and an optional trail.
class CollectEffectComponent : public RandomMoveTo {
public:
    platform::Image* _icon = nullptr;
    platform::ParticleSystem* _trailParticle = nullptr;

    CollectEffectComponent& PrepareEffect(platform::Vector3 position, const std::string& iconSprite,
                                          const std::string& particleTrailMaterial, int canvasSortingOrder,
                                          const std::string& text);
    template <class V> void Visit(V& v) {
        v("icon", _icon);
        v("trailParticle", _trailParticle);
    }
};

// Scales its object from StartScale to TargetScale.
class ScaleToEffect : public platform::Component {
public:
    float StartScale = 0.0f;
    float TargetScale = 1.0f;
    std::function<void()> TweenComplete;

    // Without one, the effect manager's tweens.
    void SetTweens(platform::TweenManager* tweens) { _tweens = tweens; }
    void Run(float time, platform::Ease easeType);

protected:
    platform::TweenManager* Tweens();

private:
    platform::TweenManager* _tweens = nullptr;
};

// Pops an element in (bouncing) and out again, optionally after a time limit.
class AppearingEffects : public ScaleToEffect {
public:
    float PopInTime = 1.0f;
    float PopOutTime = 0.5f;
    bool DestroyAfterwards = true;
    float AppeareanceTimeLimit = -1.0f; // -1: none
    std::function<void(AppearingEffects&)> DisappearedDelegate;

    void Awake() override;
    void PopIn(bool animate);
    void PopOut(bool destroyAfterwards, bool animate);
    bool IsClosing() const { return _isClosing; }
    // Stops a running pop-out where it is, without its end or the disappeared callback.
    void CancelPopOut();
    void OnUpdate(float dt) override;

private:
    void Disappear(bool destroy);
    void CountDown(float seconds);

    bool _isClosing = false;
    platform::CanvasGroup* _canvasGroup = nullptr;
    float _timeLeft = -1.0f;
};

// The icon the collect effects fly ("CollectEffect"): without it no fly-in starts, and none
// reports its landing to whoever waits for it.
void RegisterCollectEffectTemplate(platform::SceneGraph& graph);

} // namespace mirelon::presentation
