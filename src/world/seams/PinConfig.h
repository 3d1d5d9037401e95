#pragma once

namespace mirelon::world {

class IPinProvider;

// The description of one pin, as far as the entity's pin provider uses it. Feature modules own
// their configurations and hand them to the provider by reference.
class PinConfig {
public:
    virtual ~PinConfig() = default;

    // Set by the provider before the pin manager is asked about the pin.
    IPinProvider* PinProvider = nullptr;
    bool ShowInForeignPark = false;
    bool RemoveOnClick = true;
};

} // namespace mirelon::world
