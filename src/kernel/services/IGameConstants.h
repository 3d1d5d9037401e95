#pragma once

#include <string>
#include <string_view>

namespace mirelon::kernel {

// The server's table of named game constants (snake_case keys).
class IGameConstants {
public:
    virtual ~IGameConstants() = default;
    // Throw std::out_of_range "Game Constant not found <key>" for a key the table lacks.
    virtual float GetNumber(std::string_view key) const = 0;
    virtual const std::string& GetString(std::string_view key) const = 0;
    virtual bool HasConstant(std::string_view key) const = 0;
    virtual bool HasStringConstant(std::string_view key) const = 0;
};

} // namespace mirelon::kernel
