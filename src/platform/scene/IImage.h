#pragma once

#include <string>

namespace mirelon::platform {

// An image component of a scene object.
class IImage {
public:
    virtual ~IImage() = default;
    virtual void SetSprite(const std::string& spriteName) = 0;
    virtual void SetNativeSize() = 0;
};

} // namespace mirelon::platform
