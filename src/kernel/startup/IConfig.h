#pragma once

#include <string>
#include <string_view>

namespace mirelon::kernel {

// Configuration read by slash-separated paths ("remote/endpoint"). Values are texts: numbers are
// read through their text form, so 20 and "20" are the same.
class IConfig {
public:
    virtual ~IConfig() = default;
    // The value at the path; throws ConfigValueNotFound ("couldn't find config value") when the
    // path is missing or leads to an object or array.
    virtual std::string GetValue(std::string_view identifier) const = 0;
    virtual bool HasValue(std::string_view identifier) const = 0;
};

} // namespace mirelon::kernel
