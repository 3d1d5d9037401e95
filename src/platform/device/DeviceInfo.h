#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace mirelon::platform {

enum class InternetReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

// Facts about the device and the build. Every field can be pinned by a setting (see
// FromSettings), so tests and the executable's options decide what the game sees.
struct DeviceInfo {
    std::string uniqueIdentifier;
    std::string model = "Headless";
    std::string operatingSystem;
    std::string platform = "LinuxPlayer";
    bool isPhonePlatform = false;
    std::string appVersion = "0.1.0";
    std::string systemLanguage = "English";
    std::int64_t systemMemoryMb = 0;
    InternetReachability internetReachability = InternetReachability::ReachableViaLocalAreaNetwork;
    bool developmentBuild = false;
    std::string storeName = "Sandbox";
    // The device's region as a three-letter ISO code in lower case ("usa"); empty when unknown.
    std::string regionCode;

    // Keys, each optional:
    //   "device.id"            unique identifier; default: derived from "data.folder" (below)
    //   "data.folder"          the app's data folder; only used for the default identifier
    //   "device.model", "device.os", "device.platform", "app.version", "device.language",
    //   "store.name"           texts; the OS defaults to the running kernel's name and release
    //   "device.phone"         bool; default: the platform is "Android" or "IPhonePlayer"
    //   "device.memory_mb"     integer >= 0; default: the machine's physical memory
    //   "device.reachability"  "none", "carrier" or "lan"
    //   "device.region"        three ASCII letters (any case)
    //   "app.development"      bool ("true"/"false"/"1"/"0")
    // A value that does not parse is reported as an error naming the key, and the default stays.
    static DeviceInfo FromSettings(const std::map<std::string, std::string, std::less<>>& settings);

    // The default identifier: stable for one data folder on one machine, different between
    // folders. Callers that want it to survive a move of the folder store the first one they get
    // and pass it back as "device.id".
    static std::string DefaultIdentifier(std::string_view dataFolder);
};

} // namespace mirelon::platform
