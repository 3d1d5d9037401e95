#pragma once

#include <cstdint>
#include <string>

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::presentation {

// The fence pieces of every fence type, by walking direction. Each call makes a new instance
// without parent; a fence type it does not know throws std::invalid_argument.
class IEnclosureVisualSource {
public:
    virtual ~IEnclosureVisualSource() = default;
    virtual platform::SceneObject* GetEdge(std::int32_t dx, std::int32_t dy, const std::string& type) = 0;
    virtual platform::SceneObject* GetOuterCorner(std::int32_t dx, std::int32_t dy,
                                                  const std::string& type) = 0;
    virtual platform::SceneObject* GetInnerCorner(std::int32_t dx, std::int32_t dy,
                                                  const std::string& type) = 0;
};

// The input mode of an enclosure extension, as far as the fences need it: a shape that falls
// apart into separate outlines breaks the enclosure's integrity.
class IEnclosureIntegrityMode {
public:
    virtual ~IEnclosureIntegrityMode() = default;
    virtual void SetInvalidIntegrity() = 0;
};

} // namespace mirelon::presentation
