#pragma once

#include <string>

namespace mirelon::server {

// An image of a popup's scene object.
class IImage {
public:
    virtual ~IImage() = default;
    virtual void SetSprite(const std::string& spriteName) = 0;
    virtual void SetNativeSize() = 0;
};

// A particle system of a popup's scene object.
class IParticleSystem {
public:
    virtual ~IParticleSystem() = default;
    virtual void Play() = 0;
};

} // namespace mirelon::server
