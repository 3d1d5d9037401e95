#pragma once

#include "kernel/services/ServiceManager.h"
#include "kernel/values/EpochTime.h"

#include <optional>
#include <string>

namespace mirelon::platform {
class IKeyValueStore;
}

namespace mirelon::social {

// A news stamp a guild helper has taken over, kept in memory and in the device key-value store as
// decimal Unix seconds. Text that is no whole number means no stamp.
class GuildStamp {
public:
    GuildStamp(std::string key, kernel::Later<platform::IKeyValueStore> store);

    // Reads the stored stamp again.
    void Load();
    // Takes the news stamp when none is kept or it is strictly later than the kept one, and
    // stores it; whether it was taken. A missing news stamp is never taken.
    bool Offer(const std::optional<kernel::EpochTime>& news);
    const std::optional<std::int64_t>& Kept() const { return _kept; }

    // The stamp a text stands for, none for text that is no whole number.
    static std::optional<std::int64_t> Parse(const std::string& text);

private:
    std::string _key;
    kernel::Later<platform::IKeyValueStore> _store;
    std::optional<std::int64_t> _kept;
};

} // namespace mirelon::social
