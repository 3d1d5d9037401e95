#pragma once

#include <string>

namespace mirelon::kernel {

// The system's URL opener (the browser on a phone).
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual void OpenURL(const std::string& url) = 0;
};

} // namespace mirelon::kernel
