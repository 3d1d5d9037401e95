#pragma once

#include <string_view>

namespace mirelon::platform {

// The project's named physics layers, fixed as an engine's project settings fix them; a ray mask
// names the layers it tests.
class LayerMask {
public:
    // The layer's number, -1 for a name the project does not know.
    static int NameToLayer(std::string_view name);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::string_view name);
};

} // namespace mirelon::platform
