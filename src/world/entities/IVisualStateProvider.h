#pragma once

#include <string_view>

namespace mirelon::world {

// A module that tells the visual which state flags hold for its entity (parts of the visual
// appear or hide by them).
class IVisualStateProvider {
public:
    virtual ~IVisualStateProvider() = default;
    virtual bool HasVisualState(std::string_view stateFlag) const = 0;
};

} // namespace mirelon::world
