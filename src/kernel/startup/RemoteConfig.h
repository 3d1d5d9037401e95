#pragma once

#include "kernel/startup/IConfig.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mirelon::kernel {

// A configuration path that leads to no plain value.
class ConfigValueNotFound : public std::runtime_error {
public:
    ConfigValueNotFound() : std::runtime_error("couldn't find config value") {}
};

// The built-in configuration: the text asset "configdev" with "config" merged over it. It holds
// no defaults of its own. A text that is not a JSON object throws platform::json::JsonError.
class RemoteConfig final : public IConfig {
public:
    // Parses the base text (the "configdev" asset).
    explicit RemoteConfig(std::string_view configdevText);
    ~RemoteConfig() override;
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;
    RemoteConfig(RemoteConfig&&) noexcept;
    RemoteConfig& operator=(RemoteConfig&&) noexcept;

    // Merges a JSON object over the tree: new keys are added, objects merge recursively, arrays
    // are united, a null never replaces anything, any other value replaces.
    void Override(std::string_view overrideString);
    // Replaces the whole tree.
    void Load(std::string_view configString);

    std::string GetValue(std::string_view identifier) const override;
    bool HasValue(std::string_view identifier) const override;

private:
    std::unique_ptr<nlohmann::json> _tree;
};

} // namespace mirelon::kernel
