#pragma once

#include <functional>
#include <optional>
#include <string>

namespace mirelon::platform {
class IKeyValueStore;
}
namespace mirelon::kernel {
class DateUtils;
class ILoca;
class MirelontasticRandomNumbers;
class UniqueIdentifier;
} // namespace mirelon::kernel

namespace mirelon::server {

// Values agreed with the server; they come from the configuration, never from code.
struct AccountSettings {
    std::string LoginSalt;
    // The parameter of "deleteOwnAccount". The server authorises the deletion by the logged-in
    // session; the token is kept only because the call carries it.
    std::string DeleteAccountToken;
    std::string SupportLink;
    std::string ImprintLink;
    std::string TermsLink;
    std::string PrivacyLink;
};

// What the player service needs of the platform and the scene root. The store, identity, clock
// and random numbers are always there; the texts may be missing before localisation is up, and an
// unset function does nothing.
struct AccountEnvironment {
    AccountEnvironment(platform::IKeyValueStore& store, kernel::UniqueIdentifier& identifier,
                       kernel::DateUtils& clock, kernel::MirelontasticRandomNumbers& random)
        : Store(store), Identifier(identifier), Clock(clock), Random(random) {}

    platform::IKeyValueStore& Store;
    kernel::UniqueIdentifier& Identifier;
    // The player service installs its ClientServerTimeDiff here.
    kernel::DateUtils& Clock;
    // Reset to the record's seed on every player record.
    kernel::MirelontasticRandomNumbers& Random;
    // Optional: keys stand in for their texts without it.
    const kernel::ILoca* Loca = nullptr;
    // Real-time seconds since the app started.
    std::function<double()> RealtimeSinceStartup;
    // The scene root's ReloadGame, run at the end of the frame.
    std::function<void(bool forceDeinitialize)> ReloadGame;
    // Opens a web address (the store page of the client-too-old popup).
    std::function<void(const std::string& url)> OpenUrl;
    // The scene root's OpenLink (checked links: the support page).
    std::function<void(const std::string& link)> OpenLink;
    std::string StoreUrl;
    // The game constant "max_user_level", once the constants are known.
    std::function<std::optional<std::int32_t>()> MaxUserLevel;
    AccountSettings Settings;
};

} // namespace mirelon::server
