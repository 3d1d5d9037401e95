#pragma once

namespace mirelon::kernel {

class IConfig;

// A service that reads the built-in configuration. The scene root configures every configurable
// object the container built, in build order, once all services exist.
class IConfigurable {
public:
    virtual ~IConfigurable() = default;
    virtual void Configure(const IConfig& config) = 0;
};

} // namespace mirelon::kernel
