#pragma once

#include "platform/scene/Vector3.h"
#include "presentation/effects/IEffect.h"

#include <cstdint>
#include <memory>
#include <string>

namespace mirelon::platform {
class Prefab;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::presentation {

class EffectManager;

// The base of the game's effects: a plain object that builds its scene objects under Parent.
class AbstractEffect : public IEffect, public std::enable_shared_from_this<AbstractEffect> {
public:
    platform::SceneObject* Parent() const override { return _parent; }
    void Parent(platform::SceneObject* parent) override { _parent = parent; }
    void SetOnDoneCallback(OnEffectDone onDone) override { _onDone = std::move(onDone); }
    // The manager starting the effect, for its pool and tweens.
    void SetManager(EffectManager* manager) { _manager = manager; }

protected:
    // Runs the done callback once.
    void OnDone();
    // The built-in template "Prefabs/Effects/" + name, instantiated under Parent; null when none.
    platform::SceneObject* Instantiate(const std::string& name);
    // A pooled object of that name, else the template loaded by address; then use(object). A
    // failed load shows nothing. The effect stays alive until the load completes.
    void TakeOrLoad(const std::string& address, std::function<void(platform::SceneObject&)> use);

    platform::SceneObject* _parent = nullptr;
    EffectManager* _manager = nullptr;
    OnEffectDone _onDone;
};

// A particle burst at a world point (or in the space of a parent object).
class ParticleEffect : public AbstractEffect {
public:
    // A zero scaleEffect plays at (1, 1, 1).
    ParticleEffect(platform::Vector3 worldPosition, platform::Vector3 selectedObjectSize,
                   std::string effectName, platform::Vector3 positionOffset,
                   platform::Vector3 particleSystemRotation, platform::SceneObject* parent,
                   platform::Vector3 scaleEffect);
    void Start() override;
    platform::SceneObject* EffectObject() const { return _particleEffect; }

private:
    void Play(platform::SceneObject& object);

    platform::Vector3 _worldPosition;
    platform::Vector3 _selectedObjectSize;
    std::string _effectName;
    platform::Vector3 _positionOffset;
    platform::Vector3 _particleSystemRotation;
    platform::SceneObject* _particleParent;
    platform::Vector3 _scaleEffect;
    platform::SceneObject* _particleEffect = nullptr;
};

// Icons that fly from a point of the effect root into a HUD element: up to four without numbers,
// or one carrying the amount.
class CollectEffect : public AbstractEffect {
public:
    enum class DropTypes : std::int32_t { None = 0, Event = 1, PremiumAccount = 2, Park = 3 };

    CollectEffect(std::string sprite, platform::Vector3 from, platform::Vector3 to, std::int64_t amount,
                  std::string effectPrefabString, bool drop, float duration,
                  std::string particleTrailMaterial, std::int32_t sortingOrder, DropTypes dropType);
    void Start() override;

    const std::string& Sprite() const { return _sprite; }
    platform::Vector3 From() const { return _from; }
    platform::Vector3 To() const { return _to; }
    std::int64_t Amount() const { return _amount; }
    float Duration() const { return _duration; }
    DropTypes DropType() const { return _dropType; }

private:
    void Spawn(bool multipleSpawn, bool last);
    void Fly(platform::SceneObject& object, bool multipleSpawn, bool last);

    std::string _sprite;
    platform::Vector3 _from;
    platform::Vector3 _to;
    std::int64_t _amount;
    std::string _effectPrefabString;
    bool _drop;
    float _duration;
    std::string _particleTrailMaterial;
    std::int32_t _sortingOrder;
    DropTypes _dropType;
};

} // namespace mirelon::presentation
