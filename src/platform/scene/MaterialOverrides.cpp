/*
 * Stores one renderer's shader floats and keywords in small lists searched linearly by exact name,
 * with each name held at most once.
 */
#include "platform/scene/MaterialOverrides.h"

#include <algorithm>

namespace mirelon::platform {

void MaterialOverrides::SetFloat(const std::string& name, float value) {
    // Overwriting in place keeps names unique, which GetFloat relies on as it returns the first
    // match.
    for (auto& [key, stored] : _floats) {
        if (key == name) {
            stored = value;
            return;
        }
    }
    _floats.emplace_back(name, value);
}

std::optional<float> MaterialOverrides::GetFloat(const std::string& name) const {
    for (const auto& [key, stored] : _floats) {
        if (key == name) {
            return stored;
        }
    }
    return std::nullopt;
}

void MaterialOverrides::EnableKeyword(const std::string& name) {
    // Enabling a keyword twice leaves a single entry.
    if (!IsKeywordEnabled(name)) {
        _keywords.push_back(name);
    }
}

bool MaterialOverrides::IsKeywordEnabled(const std::string& name) const {
    return std::find(_keywords.begin(), _keywords.end(), name) != _keywords.end();
}

} // namespace mirelon::platform
