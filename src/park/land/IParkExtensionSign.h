#pragma once

namespace mirelon::park {

// An extension sign in the scene; the park's tap handling finds it among the tapped object's
// parents.
class IParkExtensionSign {
public:
    virtual ~IParkExtensionSign() = default;
    // Starts buying the sign's extension.
    virtual void OnExtensionSignClicked() = 0;
};

} // namespace mirelon::park
