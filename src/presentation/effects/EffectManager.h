#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/values/RandomGenerator.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "presentation/effects/IEffect.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::platform {
class SceneGraph;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::presentation {

struct EffectEnvironment {
    kernel::IMessageBus& Bus;
    platform::TweenManager& Tweens;
    // The root of every effect object (a rectangle of the in-game canvas).
    platform::SceneObject* ParentTransform = nullptr;
};

// Queues the effects published on the bus and starts them, in publishing order, at its next
// frame once effects are visible; keeps finished effect objects per name (up to 50) so frequent
// effects reuse them. Effects become visible with the first park or the last popup closed and
// stay so.
class EffectManager : public platform::Component {
public:
    static constexpr std::size_t MaxPoolSize = 50;

    static EffectManager* Find(platform::SceneGraph& graph);

    void Configure(EffectEnvironment environment);
    bool Visible() const { return _visible; }
    // The popup queue closed a popup; with none waiting behind it effects become visible.
    void OnPopupClosed(bool hasNext);

    // A pooled object of that name, or nullptr; a destroyed entry counts as none.
    platform::SceneObject* CheckPool(const std::string& effectName);
    void PoolEffect(platform::SceneObject& effect, const std::string& effectName);
    bool CanBePooled(const std::string& effectName) const;
    std::size_t PooledCount(const std::string& effectName) const;
    std::size_t QueuedEffects() const { return _effects.size(); }

    platform::TweenManager& Tweens() const;
    platform::SceneObject* ParentTransform() const;

    // The sideways hops of the last four collect drops, shared by every flight: a drop never
    // repeats one of them.
    std::deque<float>& LastRandomOffsets() { return _lastRandomOffsets; }
    // Uniform in [0, 1); tests script it.
    double NextDouble() { return _uniform ? _uniform() : _generator.NextDouble(); }
    void SetUniform(std::function<double()> uniform) { _uniform = std::move(uniform); }

    void OnUpdate(float dt) override;

private:
    void SetVisible(bool visible);

    std::optional<EffectEnvironment> _env;
    std::deque<std::shared_ptr<IEffect>> _effects;
    bool _visible = false;
    std::map<std::string, std::deque<platform::SceneRef<platform::SceneObject>>> _effectPool;
    std::deque<float> _lastRandomOffsets;
    kernel::RandomGenerator _generator;
    std::function<double()> _uniform;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::presentation
