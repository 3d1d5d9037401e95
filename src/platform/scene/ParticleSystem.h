#pragma once

#include "platform/assets/HtmlColor.h"
#include "platform/core/EventFwd.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/IParticleSystem.h"
#include "platform/scene/SceneRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mirelon::platform {

class Renderer;

// What a particle system does when it has stopped by itself.
enum class ParticleStopAction { None, Disable, Destroy };

// An emitter: how many particles it may hold, how many it emits per second, and the mesh whose
// surface it emits from (none: its own position). Nothing is simulated here; the settings are
// what a drawing backend would read.
class ParticleSystem : public Component, public IParticleSystem {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    void Play() override { Play(true); }
    // From the start; withChildren also plays every particle system below the object.
    void Play(bool withChildren);
    void Stop();
    bool IsPlaying() const { return _playing; }

    // A system that does not loop stops by itself after its duration, tells its listeners and
    // applies its stop action.
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    [[nodiscard]] Subscription OnStopped(std::function<void()> listener);
    void OnUpdate(float dt) override;
    // The renderer's sorting order and material.
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    const std::string& Material() const { return _material; }
    void SetMaterial(std::string material) { _material = std::move(material); }
    // The colour new particles start with (a single-colour gradient for glow systems).
    HtmlColor StartColor() const { return _startColor; }
    void SetStartColor(HtmlColor color) { _startColor = color; }

    std::int32_t MaxParticles() const { return _maxParticles; }
    void SetMaxParticles(std::int32_t count) { _maxParticles = count < 0 ? 0 : count; }
    // Constant emission over time, particles per second.
    float EmissionRate() const { return _emissionRate; }
    void SetEmissionRate(float rate) { _emissionRate = rate < 0.0f ? 0.0f : rate; }
    // Null when the shape is not a mesh or the mesh is gone.
    Renderer* ShapeMesh() const { return _shapeMesh.Get(); }
    void SetShapeMesh(Renderer* mesh);

    template <class V> void Visit(V& v) {
        v("maxParticles", _maxParticles);
        v("emissionRate", _emissionRate);
        v("duration", _duration);
        v("loop", _loop);
        v("sortingOrder", _sortingOrder);
    }

private:
    bool _playing = false;
    std::int32_t _maxParticles = 1000;
    float _emissionRate = 10.0f;
    SceneRef<Renderer> _shapeMesh;
    float _duration = 1.0f;
    bool _loop = true;
    float _time = 0.0f;
    ParticleStopAction _stopAction = ParticleStopAction::None;
    int _sortingOrder = 0;
    std::string _material;
    HtmlColor _startColor{1, 1, 1, 1};
    // Held by pointer so that the includers of this header need not see the event machinery.
    std::unique_ptr<Event<>> _stopped;
};

} // namespace mirelon::platform
