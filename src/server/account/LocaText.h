#pragma once

#include "kernel/seams/ILoca.h"

#include <string>
#include <string_view>

namespace mirelon::server {

// The localised text of key with every "$token$" replaced by value; the key itself without a
// localisation or without a text.
inline std::string LocaText(const kernel::ILoca* loca, std::string_view key, std::string_view token = {},
                            std::string_view value = {}) {
    std::string text = loca != nullptr ? loca->Get(key) : std::string(key);
    if (token.empty()) {
        return text;
    }
    const std::string marker = "$" + std::string(token) + "$";
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

} // namespace mirelon::server
