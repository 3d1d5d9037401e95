#pragma once

#include "kernel/values/RandomGenerator.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace mirelon::platform {
class IKeyValueStore;
}

namespace mirelon::kernel {

// The login id of a player without a linked account: made once per installation and kept under
// "PlayerId". It is a credential: never write it to a log line or an error report.
class UniqueIdentifier {
public:
    static constexpr std::string_view kStoreKey = "PlayerId";

    struct DeviceFacts {
        std::string uniqueIdentifier;
        std::string model;
        std::string operatingSystem;
    };
    // The device's local wall-clock time.
    using LocalClock = std::function<std::chrono::local_time<std::chrono::seconds>()>;

    // random: the source of the two random numbers; a seeded generator of its own when empty.
    UniqueIdentifier(platform::IKeyValueStore& store, DeviceFacts device, LocalClock localNow,
                     RandomRange random = {});

    // The stored login id, or the empty text.
    std::string Identifier() const;
    void SetIdentifier(std::string_view identifier);

    // The stored id if there is a non-empty one; otherwise a new one, stored and saved.
    std::string GetUniqueDeviceIdentifier(bool hash, std::string_view salt);
    // device id|model|OS|local date and time|two random numbers|salt; hashed: SHA-512 of it as
    // 128 upper-case hex digits. The salt is agreed with the server and comes from configuration.
    std::string GenerateNewIdentifier(bool hash, std::string_view salt);
    void DeleteIdentifier();

private:
    platform::IKeyValueStore& _store;
    DeviceFacts _device;
    LocalClock _localNow;
    RandomGenerator _ownRandom;
    RandomRange _random;
};

} // namespace mirelon::kernel
