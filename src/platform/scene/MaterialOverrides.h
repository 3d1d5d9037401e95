#pragma once

#include "platform/scene/Component.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {

// Values that one renderer's copy of its material overrides (shader floats and keywords), kept
// beside the renderer on its object.
class MaterialOverrides : public Component {
public:
    void SetFloat(const std::string& name, float value);
    // Nothing when the float was never set.
    std::optional<float> GetFloat(const std::string& name) const;
    void EnableKeyword(const std::string& name);
    bool IsKeywordEnabled(const std::string& name) const;

private:
    std::vector<std::pair<std::string, float>> _floats;
    std::vector<std::string> _keywords;
};

} // namespace mirelon::platform
