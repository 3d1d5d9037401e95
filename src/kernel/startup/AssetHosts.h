#pragma once

#include "kernel/startup/ConfigKeys.h"

#include <string>
#include <string_view>

namespace mirelon::kernel {

class IConfig;

// The known asset hosts, named by the settings "cdn/devurl", "cdn/testurl" and "cdn/liveurl"
// (each a base URL ending with "/"). The asset base URL ("cdn/baseurl", written without its final
// "/") is a known host when it plus "/" equals the setting exactly, case included. A setting that
// is absent or empty names no host.
struct AssetHosts {
    static constexpr const char* DevKey = configkeys::CdnDevUrl;
    static constexpr const char* TestKey = configkeys::CdnTestUrl;
    static constexpr const char* LiveKey = configkeys::CdnLiveUrl;

    std::string Dev;
    std::string Test;
    std::string Live;

    static AssetHosts FromConfig(const IConfig& config);
    static bool Matches(std::string_view host, std::string_view cdnUrl);

    bool IsDev(std::string_view cdnUrl) const { return Matches(Dev, cdnUrl); }
    bool IsTest(std::string_view cdnUrl) const { return Matches(Test, cdnUrl); }
    bool IsLive(std::string_view cdnUrl) const { return Matches(Live, cdnUrl); }
};

} // namespace mirelon::kernel
