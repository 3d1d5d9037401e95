#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/IParticleSystem.h"
#include "platform/scene/SceneRef.h"

#include <cstdint>

namespace mirelon::platform {

class Renderer;

// An emitter: how many particles it may hold, how many it emits per second, and the mesh whose
// surface it emits from (none: its own position). Nothing is simulated here; the settings are
// what a drawing backend would read.
class ParticleSystem : public Component, public IParticleSystem {
public:
    void Play() override { _playing = true; }
    bool IsPlaying() const { return _playing; }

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
    }

private:
    bool _playing = false;
    std::int32_t _maxParticles = 1000;
    float _emissionRate = 10.0f;
    SceneRef<Renderer> _shapeMesh;
};

} // namespace mirelon::platform
