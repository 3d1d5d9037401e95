/*
 * Builds a DeviceInfo in two layers: values taken from the machine or the field defaults come
 * first, then settings replace them. A missing key leaves the field as it was. Plain texts are
 * taken as written, even when empty, while an empty identifier or a value that does not parse goes
 * to BadSetting and changes nothing. Fields derived from other settings are computed after those
 * settings are read and before their own override.
 */
#include "platform/device/DeviceInfo.h"

#include "platform/core/Log.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <sys/utsname.h>
#include <unistd.h>

namespace mirelon::platform {
namespace {

using Settings = std::map<std::string, std::string, std::less<>>;

// Returns a pointer into the map, or null for a missing key, so that a missing setting and an
// empty one stay distinct. The pointer is good only while the map keeps that entry.
const std::string* Lookup(const Settings& settings, std::string_view key) {
    auto it = settings.find(key);
    return it == settings.end() ? nullptr : &it->second;
}

void BadSetting(std::string_view key, const std::string& value, std::string_view expected) {
    EngineLog::Error("DeviceInfo: setting \"" + std::string(key) + "\" = \"" + value + "\" is not " +
                     std::string(expected) + "; the default is kept");
}

void ReadText(const Settings& settings, std::string_view key, std::string& field) {
    if (const auto* value = Lookup(settings, key)) {
        field = *value;
    }
}

void ReadBool(const Settings& settings, std::string_view key, bool& field) {
    const auto* value = Lookup(settings, key);
    if (!value) {
        return;
    }
    if (*value == "true" || *value == "1") {
        field = true;
    } else if (*value == "false" || *value == "0") {
        field = false;
    } else {
        BadSetting(key, *value, "a boolean");
    }
}

std::string RunningOperatingSystem() {
    utsname name{};
    if (uname(&name) != 0) {
        return "Unknown";
    }
    return std::string(name.sysname) + " " + name.release;
}

std::int64_t PhysicalMemoryMb() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // The product is formed in 64 bits before dividing: 4,194,304 pages of 4,096 bytes give 16,384
    // MB.
    return static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
}

std::string HostName() {
    char buffer[256] = {};
    // The last byte is held back and stays zero, so the name is terminated even if the call fills
    // the rest.
    if (gethostname(buffer, sizeof(buffer) - 1) != 0) {
        return {};
    }
    return buffer;
}

} // namespace

std::string DeviceInfo::DefaultIdentifier(std::string_view dataFolder) {
    // FNV-1a over host and folder: stable across runs and builds, unlike std::hash.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&](std::string_view text) {
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 0x100000001b3ull;
        }
        // Closes each text with a byte that valid UTF-8 never contains, so host "ab" with folder
        // "c" feeds the hash differently from host "a" with folder "bc". Changing this step or the
        // constants changes the default identifier of every existing folder.
        hash ^= 0xff;
        hash *= 0x100000001b3ull;
    };
    mix(HostName());
    mix(dataFolder);
    // Sixteen zero-padded hex digits for 64 bits, plus the terminator.
    char hex[17];
    std::snprintf(hex, sizeof(hex), "%016llx", static_cast<unsigned long long>(hash));
    return std::string("headless-") + hex;
}

DeviceInfo DeviceInfo::FromSettings(const Settings& settings) {
    DeviceInfo info;
    info.operatingSystem = RunningOperatingSystem();
    info.systemMemoryMb = PhysicalMemoryMb();

    const auto* folder = Lookup(settings, "data.folder");
    info.uniqueIdentifier = DefaultIdentifier(folder ? std::string_view(*folder) : std::string_view{});
    if (const auto* id = Lookup(settings, "device.id")) {
        if (id->empty()) {
            BadSetting("device.id", *id, "a non-empty identifier");
        } else {
            info.uniqueIdentifier = *id;
        }
    }
    ReadText(settings, "device.model", info.model);
    ReadText(settings, "device.os", info.operatingSystem);
    ReadText(settings, "device.platform", info.platform);
    ReadText(settings, "app.version", info.appVersion);
    ReadText(settings, "device.language", info.systemLanguage);
    ReadText(settings, "store.name", info.storeName);

    // Must follow the reading of "device.platform": a pinned "Android" makes this true, and
    // "device.phone" can still overrule it.
    info.isPhonePlatform = info.platform == "Android" || info.platform == "IPhonePlayer";
    ReadBool(settings, "device.phone", info.isPhonePlatform);
    ReadBool(settings, "app.development", info.developmentBuild);

    if (const auto* memory = Lookup(settings, "device.memory_mb")) {
        std::int64_t mb = 0;
        const auto* end = memory->data() + memory->size();
        const auto [ptr, ec] = std::from_chars(memory->data(), end, mb);
        // The whole text has to be consumed, so "2048" is taken but "2048MB", " 2048" and an empty
        // text are refused. Zero is allowed.
        if (ec != std::errc{} || ptr != end || mb < 0) {
            BadSetting("device.memory_mb", *memory, "a whole number of megabytes");
        } else {
            info.systemMemoryMb = mb;
        }
    }
    if (const auto* region = Lookup(settings, "device.region")) {
        std::string code;
        for (const char c : *region) {
            if (std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) {
                code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
        }
        // Both lengths are needed. "U1A" leaves only two letters, and "US-A" leaves three but is
        // four characters long; "USA" passes and is stored as "usa".
        if (code.size() != 3 || region->size() != 3) {
            BadSetting("device.region", *region, "a three-letter region code");
        } else {
            info.regionCode = code;
        }
    }
    if (const auto* reach = Lookup(settings, "device.reachability")) {
        if (*reach == "none") {
            info.internetReachability = InternetReachability::NotReachable;
        } else if (*reach == "carrier") {
            info.internetReachability = InternetReachability::ReachableViaCarrierDataNetwork;
        } else if (*reach == "lan") {
            info.internetReachability = InternetReachability::ReachableViaLocalAreaNetwork;
        } else {
            BadSetting("device.reachability", *reach, "one of none, carrier, lan");
        }
    }
    return info;
}

} // namespace mirelon::platform
