/*
 * Collects effects from bus messages in one queue, starts them once effects are visible, and
 * stores idle effect objects by name. Configure sets up the subscriptions; ready effects are
 * queued as they come, while server messages are first turned into effect objects. OnUpdate then
 * gives an effect its parent and, for an AbstractEffect, this manager, through which it reaches
 * the pool. Configure has to run before Tweens is used or visibility can change.
 */
#include "presentation/effects/EffectManager.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IMessageBus.h"
#include "park/spawning/ParkMessages.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "presentation/effects/Effects.h"
#include "server/seams/EffectMessage.h"

#include <algorithm>

namespace mirelon::presentation {

// Effects pooled and taken back change the scene's structure every frame: the manager is kept
// until it goes.
EffectManager* EffectManager::Find(platform::SceneGraph& graph) {
    return platform::FindKeptComponent<EffectManager>(graph);
}

void EffectManager::Configure(EffectEnvironment environment) {
    // Built in place because the struct holds references, which cannot be reassigned.
    _env.emplace(environment);
    _tokens.clear();
    kernel::IMessageBus& bus = _env->Bus;
    _tokens.push_back(bus.Subscribe<park::ParkMessage>([this](const auto&) { SetVisible(true); }));
    _tokens.push_back(bus.Subscribe<EffectMessage>([this](const EffectMessage& m) {
        // OnUpdate calls the queued effects without a null check, so empty ones are kept out here.
        if (m.Effect) {
            _effects.push_back(m.Effect);
        }
    }));
    // Lower layers describe a flying-icon effect as data; it becomes the effect here.
    _tokens.push_back(bus.Subscribe<server::EffectMessage>([this](const server::EffectMessage& m) {
        const server::CollectEffect& e = m.Effect;
        // The flight is flat, so z is 0 at both ends; a message without a drop type counts as type
        // 0.
        auto effect = std::make_shared<CollectEffect>(
            e.Sprite, platform::Vector3{e.Start.X, e.Start.Y, 0},
            platform::Vector3{e.Target.X, e.Target.Y, 0}, e.Amount, e.EffectName, e.Drop, e.Duration,
            e.TrailMaterial, e.SortingOrder, static_cast<CollectEffect::DropTypes>(e.DropType.value_or(0)));
        if (e.Done) {
            // Held by the effect: dropping it unplayed completes it as well.
            effect->SetOnDoneCallback([done = e.Done] { done->Complete(); });
        }
        _effects.push_back(std::move(effect));
    }));
    _tokens.push_back(
        bus.Subscribe<server::ParticleEffectMessage>([this](const server::ParticleEffectMessage& m) {
            const server::ParticleEffectRequest& e = m.Effect;
            _effects.push_back(std::make_shared<ParticleEffect>(
                platform::Vector3{e.X, e.Y, e.Z}, platform::Vector3{}, e.EffectName,
                platform::Vector3{e.OffsetX, e.OffsetY, e.OffsetZ}, platform::Vector3{}, nullptr,
                platform::Vector3{e.Scale, e.Scale, e.Scale}));
        }));
    _tokens.push_back(bus.Subscribe<kernel::DeInitializeApplicationMessage>([this](const auto&) {
        // Effects not yet started are dropped first, then the objects of those already running go
        // with the root's children.
        _effects.clear();
        if (platform::SceneObject* root = ParentTransform()) {
            root->DestroyChildren();
        }
    }));
}

platform::TweenManager& EffectManager::Tweens() const {
    // Requires Configure to have run; there is no fallback.
    return _env->Tweens;
}

platform::SceneObject* EffectManager::ParentTransform() const {
    return _env && _env->ParentTransform ? _env->ParentTransform : &Owner();
}

void EffectManager::OnPopupClosed(bool hasNext) {
    if (!hasNext) {
        SetVisible(true);
    }
}

void EffectManager::SetVisible(bool visible) {
    // Before Configure the request is ignored and _visible stays as it was, so a later request
    // still takes effect and is published.
    if (_visible == visible || !_env) {
        return;
    }
    // Changed before publishing, so a receiver asking Visible() gets the new value.
    _visible = visible;
    _env->Bus.Publish(ToggleEffectsMessage(_sender, visible));
}

void EffectManager::OnUpdate(float /*dt*/) {
    // The queue is checked again after each start, so an effect added by a starting one runs in
    // the same frame.
    while (_visible && !_effects.empty()) {
        // Taken off the queue before Start, which may therefore change the queue. From here on the
        // effect lives only as long as something else, such as a load callback, holds it.
        std::shared_ptr<IEffect> effect = std::move(_effects.front());
        _effects.pop_front();
        effect->Parent(ParentTransform());
        if (auto* own = dynamic_cast<AbstractEffect*>(effect.get())) {
            own->SetManager(this);
        }
        effect->Start();
    }
}

// Hands out the entry waiting longest and removes it from the pool. Only that entry is looked at:
// if its object is destroyed, the result is nullptr even when usable ones wait behind it. The
// object is still inactive.
platform::SceneObject* EffectManager::CheckPool(const std::string& effectName) {
    auto it = _effectPool.find(effectName);
    if (it == _effectPool.end() || it->second.empty()) {
        return nullptr;
    }
    platform::SceneRef<platform::SceneObject> entry = it->second.front();
    it->second.pop_front();
    return entry.Destroyed() || entry->DestroyRequested() ? nullptr : entry.Get();
}

void EffectManager::PoolEffect(platform::SceneObject& effect, const std::string& effectName) {
    auto it = _effectPool.find(effectName);
    if (it == _effectPool.end()) {
        _effectPool[effectName].push_back(effect.Ref());
        return;
    }
    auto& queue = it->second;
    if (queue.size() >= MaxPoolSize) {
        effect.Graph().Destroy(effect);
        return;
    }
    // An object can be returned by its particle system and by the end of its flight. A second
    // entry would hand the same object to two effects at once.
    if (std::none_of(queue.begin(), queue.end(), [&](const auto& ref) { return ref.Get() == &effect; })) {
        queue.push_back(effect.Ref());
    }
}

bool EffectManager::CanBePooled(const std::string& effectName) const {
    auto it = _effectPool.find(effectName);
    // A name not pooled before has room; 49 stored objects leave room for one more, 50 do not.
    return it == _effectPool.end() || it->second.size() < MaxPoolSize;
}

std::size_t EffectManager::PooledCount(const std::string& effectName) const {
    auto it = _effectPool.find(effectName);
    return it == _effectPool.end() ? 0 : it->second.size();
}

} // namespace mirelon::presentation
