#pragma once

#include <string>
#include <string_view>

namespace mirelon::kernel {

// The localised texts. A key without a text yields the key itself, so callers can detect a
// missing text by comparing the result with the key.
class ILoca {
public:
    virtual ~ILoca() = default;
    virtual std::string Get(std::string_view key) const = 0;
};

} // namespace mirelon::kernel
