/*
 * Plays particle effects and flying collect icons on objects taken from the manager's pool or
 * loaded on demand. Start asks TakeOrLoad for an object and passes a callback that sets it up,
 * either at once for a pooled object or later when loading ends. Since the manager lets go of an
 * effect after starting it, the load and flight callbacks carry shared pointers that keep it
 * alive. While setting up, objects with particles get a pooling component under the same name
 * TakeOrLoad looks up, so they can be reused.
 */
#include "presentation/effects/Effects.h"

#include "platform/scene/AsyncInstantiation.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "presentation/effects/EffectManager.h"

#include <string>

namespace mirelon::presentation {
namespace {

constexpr platform::HtmlColor DefaultColor{1, 1, 1, 1};
constexpr platform::HtmlColor EventColor{0.8f, 0.32f, 0.94f, 1};
constexpr platform::HtmlColor PremiumColor{1, 0.58f, 0.9f, 1};
constexpr platform::HtmlColor ParkColor{0.47f, 0.95f, 0.53f, 1};

// The first particle system on the object, else on its first descendant that has one.
platform::ParticleSystem* FindParticles(platform::SceneObject& object) {
    return object.GetComponentInChildren<platform::ParticleSystem>(true);
}

} // namespace

void AbstractEffect::OnDone() {
    // Moved out first, so completion is reported at most once for a callback that was set.
    if (auto done = std::exchange(_onDone, {})) {
        done();
    }
}

platform::SceneObject* AbstractEffect::Instantiate(const std::string& name) {
    if (_parent == nullptr) {
        return nullptr;
    }
    return _parent->Graph().Instantiate("Prefabs/Effects/" + name, _parent);
}

// Callers must not count on use being called: without a parent, or when loading fails, it is
// dropped. With a pooled object it runs before this method returns.
void AbstractEffect::TakeOrLoad(const std::string& address, std::function<void(platform::SceneObject&)> use) {
    if (_manager != nullptr) {
        if (platform::SceneObject* pooled = _manager->CheckPool(address)) {
            use(*pooled);
            return;
        }
    }
    if (_parent == nullptr) {
        return;
    }
    // The manager may hold no reference by the time the object arrives; this one keeps the effect
    // until then.
    auto self = shared_from_this();
    _parent->Graph().Extension<platform::AsyncInstantiator>().InstantiateAsync(
        address, _parent, [self, use = std::move(use)](const platform::InstantiateOperation& operation) {
            if (operation.Status == platform::AsyncStatus::Succeeded && operation.Result != nullptr) {
                use(*operation.Result);
            }
        });
}

ParticleEffect::ParticleEffect(platform::Vector3 worldPosition, platform::Vector3 selectedObjectSize,
                               std::string effectName, platform::Vector3 positionOffset,
                               platform::Vector3 particleSystemRotation, platform::SceneObject* parent,
                               platform::Vector3 scaleEffect)
    : _worldPosition(worldPosition), _selectedObjectSize(selectedObjectSize),
      _effectName(std::move(effectName)), _positionOffset(positionOffset),
      _particleSystemRotation(particleSystemRotation), _particleParent(parent),
      _scaleEffect(scaleEffect == platform::Vector3{} ? platform::Vector3::One() : scaleEffect) {}

void ParticleEffect::Start() {
    auto self = std::static_pointer_cast<ParticleEffect>(shared_from_this());
    TakeOrLoad(_effectName, [self](platform::SceneObject& object) { self->Play(object); });
}

void ParticleEffect::Play(platform::SceneObject& object) {
    // Pooled objects come back hidden and with the placement of their last use, so activity,
    // scale, position and rotation are all set anew.
    object.SetActive(true);
    _particleEffect = &object;
    object.SetLocalScale(_scaleEffect);
    // Lifts the effect by the height of the selected object: world y 10, size y 4 and offset y 1
    // give 15.
    object.SetLocalPosition(_worldPosition + platform::Vector3{0, _selectedObjectSize.y, 0} +
                            _positionOffset);
    object.SetLocalRotation(platform::Quaternion::Euler(_particleSystemRotation.x, _particleSystemRotation.y,
                                                        _particleSystemRotation.z));
    object.SetParent(_particleParent); // keeps the local values: world space without a parent
    platform::ParticleSystem* particles = FindParticles(object);
    if (particles != nullptr) {
        particles->Play(true);
    }
    if (auto* autoDestroy = object.GetComponentInChildren<ParticleSystemAutoDestroy>(true)) {
        // A weak pointer, so the object does not keep the effect alive; if the effect is gone by
        // then, nothing is reported.
        std::weak_ptr<AbstractEffect> weak = shared_from_this();
        autoDestroy->onDestroy = [weak] {
            if (auto effect = weak.lock()) {
                static_cast<ParticleEffect&>(*effect).OnDone();
            }
        };
    }
    // Added only once: a reused object already carries the component from its first play. It is
    // also left out when the pool of this name is full at this moment.
    if (particles != nullptr && _manager != nullptr && _manager->CanBePooled(_effectName) &&
        particles->Owner().GetComponent<PartParticleSystemPoolingExtension>() == nullptr) {
        auto& pooling = particles->Owner().AddComponent<PartParticleSystemPoolingExtension>();
        pooling.EffectName = _effectName;
    }
}

CollectEffect::CollectEffect(std::string sprite, platform::Vector3 from, platform::Vector3 to,
                             std::int64_t amount, std::string effectPrefabString, bool drop, float duration,
                             std::string particleTrailMaterial, std::int32_t sortingOrder, DropTypes dropType)
    : _sprite(std::move(sprite)), _from(from), _to(to), _amount(amount),
      _effectPrefabString(std::move(effectPrefabString)), _drop(drop), _duration(duration),
      _particleTrailMaterial(std::move(particleTrailMaterial)), _sortingOrder(sortingOrder),
      _dropType(dropType) {}

// Amounts from 1 to 4 fly as that many icons without a number; other non-zero amounts fly as one
// icon with the number on it. For 3, the last flags are false, false, true, so only the third
// reports completion; 5 gives one icon labelled 5.
void CollectEffect::Start() {
    if (_amount == 0) {
        return; // nothing shown, and no done callback: callers publish none for 0
    }
    if (_amount >= 1 && _amount <= 4) {
        for (std::int64_t i = 1; i <= _amount; ++i) {
            Spawn(true, i == _amount);
        }
        return;
    }
    Spawn(false, true);
}

void CollectEffect::Spawn(bool multipleSpawn, bool last) {
    // The shared pointer goes into the callback because the object may come frames later.
    auto self = std::static_pointer_cast<CollectEffect>(shared_from_this());
    // Each icon keeps the flags it was spawned with, also when its object arrives later.
    TakeOrLoad(_effectPrefabString, [self, multipleSpawn, last](platform::SceneObject& object) {
        self->Fly(object, multipleSpawn, last);
    });
}

void CollectEffect::Fly(platform::SceneObject& object, bool multipleSpawn, bool last) {
    // An object without this component cannot fly: it is left as it is, and completion is not
    // reported for it.
    auto* component = object.GetComponent<CollectEffectComponent>();
    if (component == nullptr) {
        return;
    }
    // The 125 upwards matches the 125 a drop falls in StartMove: from (100, 200) the icon starts
    // at (125, 325) and lands at height 200. The empty text clears a number left from an earlier
    // use, so the amount must be written after this call.
    component->PrepareEffect(_from + platform::Vector3{25, 125, 0}, _sprite, _particleTrailMaterial,
                             _sortingOrder, "");
    // Stays empty for the other icons, whose arrival then reports nothing.
    OnMoveTargetReached reached;
    if (last) {
        std::weak_ptr<AbstractEffect> weak = shared_from_this();
        reached = [weak] {
            if (auto effect = weak.lock()) {
                static_cast<CollectEffect&>(*effect).OnDone();
            }
        };
    }
    // The flight's callbacks hold the effect until the last icon has arrived.
    auto keep = shared_from_this();
    // The random hop takes effect only together with _drop, since StartMove goes straight to the
    // flight without it. The shake tilts by 40 degrees and back in 0.1 s each way, done before the
    // icon starts to vanish at 0.2 s.
    component->StartMove(
        _to, true,
        [keep, reached] {
            if (reached) {
                reached();
            }
        },
        _drop, true, _duration, 0.1f, 40.0f);
    if (!multipleSpawn) {
        if (auto* label = object.GetComponentInChildren<platform::TextLabel>(true)) {
            // The three types tested below have their own colour; any other keeps the default.
            // Setting it for each use also replaces the colour a reused label had.
            platform::HtmlColor colour = DefaultColor;
            if (_dropType == DropTypes::Park) {
                colour = ParkColor;
            } else if (_dropType == DropTypes::PremiumAccount) {
                colour = PremiumColor;
            } else if (_dropType == DropTypes::Event) {
                colour = EventColor;
            }
            label->SetColor(colour);
            label->SetText(std::to_string(_amount));
        }
    }
    platform::ParticleSystem* particles = FindParticles(object);
    if (particles != nullptr) {
        particles->Play(true);
        if (_manager != nullptr && _manager->CanBePooled(_effectPrefabString) &&
            particles->Owner().GetComponent<PartParticleSystemPoolingExtension>() == nullptr) {
            auto& pooling = particles->Owner().AddComponent<PartParticleSystemPoolingExtension>();
            // The particle system may sit on a child, so the whole icon is named as the object to
            // pool. RandomMoveTo::End finds this component and returns the icon instead of
            // destroying it.
            pooling.RealParent = &object;
            pooling.EffectName = _effectPrefabString;
        }
    }
}

} // namespace mirelon::presentation
