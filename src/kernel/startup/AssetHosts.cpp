/*
 * Reads the known asset hosts from the configuration and compares them with an asset base URL.
 */
#include "kernel/startup/AssetHosts.h"

#include "kernel/startup/IConfig.h"

namespace mirelon::kernel {

namespace {

std::string Setting(const IConfig& config, const char* key) {
    return config.HasValue(key) ? config.GetValue(key) : std::string();
}

} // namespace

AssetHosts AssetHosts::FromConfig(const IConfig& config) {
    return AssetHosts{Setting(config, DevKey), Setting(config, TestKey), Setting(config, LiveKey)};
}

bool AssetHosts::Matches(std::string_view host, std::string_view cdnUrl) {
    // Compares without building a string: "cdn/" has 4 characters and "cdn" 3, so they match. The
    // emptiness test must precede back().
    return !host.empty() && host.size() == cdnUrl.size() + 1 && host.back() == '/' &&
           host.substr(0, cdnUrl.size()) == cdnUrl;
}

} // namespace mirelon::kernel
