/*
 * Runs the guild manager without a backend: its requests end in a recording remote, and the test
 * supplies the answers by calling Reply. Building the parts starts nothing; a test first calls
 * Start or StartInGuild, then sends further replies and checks the recorded calls or popups.
 * GuildParts works on a bus owned by someone else, while GuildRig brings its own. The static
 * builders produce reply bodies in the form the guild reader takes.
 */
#pragma once

#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "server/account/AccountFakes.h"
#include "server/account/BackendNotifications.h"
#include "social/guild/GuildHelperManagers.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildService.h"
#include "support/PopupRequests.h"
#include "support/RecordingRemote.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::social::testing {

class NoBackendNotifications : public server::IBackendNotificationManager {
public:
    void SetNotificationFetched(const kernel::MongoId&) override {}
    void SetNotificationFetched(const kernel::MongoId&,
                                const std::optional<std::map<std::string, nlohmann::json>>&) override {}
    // The handler is dropped without being called, so code that waits for it gets no completion
    // under this rig.
    void SetNotificationFetched(const kernel::MongoId&,
                                const std::optional<std::map<std::string, nlohmann::json>>&,
                                server::NotificationFetchedHandler) override {}
    void SetNotificationFetched_OnComplete(const kernel::MongoId&) override {}
};

class GuildConstants : public kernel::IGameConstants {
public:
    // An unset key reads as 0, the same as a stored 0; HasConstant tells the two apart. The key is
    // copied into a string because this map's default ordering cannot search by string_view.
    float GetNumber(std::string_view key) const override {
        const auto found = numbers.find(std::string(key));
        return found != numbers.end() ? found->second : 0.0f;
    }
    const std::string& GetString(std::string_view) const override { return _empty; }
    bool HasConstant(std::string_view key) const override { return numbers.count(std::string(key)) > 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> numbers;

private:
    // GetString returns a reference, so the string has to live as long as this object.
    std::string _empty;
};

inline constexpr const char* OwnUserId = "5f00000000000000000000b1";

// The guild manager with its real helpers over a recording remote, on a given bus; the player's
// user id is OwnUserId.
struct GuildParts {
    // Only a reference: the bus has to outlive this struct. It comes first because popups is
    // initialized from it.
    kernel::IMessageBus& guildBus;
    mirelon::testing::RecordingRemote remote{mirelon::testing::RecordingRemote::Answers::Latest};
    GuildService service{remote};
    NoBackendNotifications notifications;
    GuildConstants constants;
    mirelon::testing::FakeUserManager users{nlohmann::json{{"_id", OwnUserId}}};
    // Declared after the service, notifications, constants and users it is given, so it is
    // destroyed before them.
    std::unique_ptr<GuildManager> manager;
    mirelon::testing::PopupRequests popups{guildBus};

    // History, payment manager and key-value store are passed as default Later objects. Tests that
    // pay need a rig such as GuildPaidViewRig, which hands over a wallet and a store. A caller may
    // replace the helpers through the second argument.
    explicit GuildParts(kernel::IMessageBus& bus, std::unique_ptr<IGuildHelperFactory> helpers =
                                                      std::make_unique<DefaultGuildHelperFactory>())
        : guildBus(bus),
          manager(std::make_unique<GuildManager>(
              bus, service, kernel::Later<IGuildHistory>(), notifications,
              kernel::Later<server::IUserManager>(users), kernel::Later<kernel::IGameConstants>(constants),
              kernel::Later<server::IPaymentManager>(), kernel::Later<platform::IKeyValueStore>(),
              std::move(helpers))) {}

    static nlohmann::json Member(const std::string& id, const std::string& user, const std::string& name,
                                 const std::string& role, std::int64_t created) {
        return {{"_id", id},        {"user_id", user}, {"user_name", name},
                {"guild_id", "g1"}, {"Role", role},    {"created", created}};
    }
    // members has to be a JSON array, even for one member; a smaller maxMembers allows a full
    // guild with few entries.
    static nlohmann::json Guild(nlohmann::json members, std::int32_t maxMembers = 20) {
        return {{"_id", "5f00000000000000000000a1"},
                {"name", "Rangers"},
                {"max_members", maxMembers},
                {"language_code", "EN"},
                {"searching", true},
                {"guild_members", std::move(members)}};
    }
    // The player alone in the guild, in that role.
    static nlohmann::json OwnGuild(const std::string& role) {
        return Guild(nlohmann::json::array({Member("5f00000000000000000000c1", OwnUserId, "Me", role, 1)}));
    }

    void Start() { manager->Initialize(); }
    // Initializes before answering, so the guild reaches a manager that is already running. Use it
    // instead of Start, not after it, or Initialize runs twice.
    void StartInGuild(const nlohmann::json& guild) {
        manager->Initialize();
        remote.Reply("getGuild", guild);
    }
    std::size_t Count(const std::string& method) const { return remote.Params(method).size(); }
};

struct OwnBus {
    kernel::MessageBus bus;
};

// The order of the bases matters: OwnBus is constructed first, so the bus exists when GuildParts
// builds the manager on it, and it is destroyed last.
struct GuildRig : OwnBus, GuildParts {
    explicit GuildRig(
        std::unique_ptr<IGuildHelperFactory> helpers = std::make_unique<DefaultGuildHelperFactory>())
        : GuildParts(bus, std::move(helpers)) {}
};

} // namespace mirelon::social::testing
