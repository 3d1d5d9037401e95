#pragma once

namespace mirelon::world {

// An input mode of the park input, carried by messages only.
class IInputMode {
public:
    virtual ~IInputMode() = default;
};

} // namespace mirelon::world
