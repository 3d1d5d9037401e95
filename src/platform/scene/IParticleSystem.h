#pragma once

namespace mirelon::platform {

// A particle system component of a scene object.
class IParticleSystem {
public:
    virtual ~IParticleSystem() = default;
    virtual void Play() = 0;
};

} // namespace mirelon::platform
