#include "social/guild/events/GuildEventManager.h"

#include "kernel/services/MessageBus.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/BackendNotifications.h"
#include "server/seams/IEventManager.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildService.h"
#include "support/RecordingRemote.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

using nlohmann::json;

class NoNotifications : public server::IBackendNotificationManager {
public:
    void SetNotificationFetched(const kernel::MongoId&) override {}
    void SetNotificationFetched(const kernel::MongoId&,
                                const std::optional<std::map<std::string, json>>&) override {}
    void SetNotificationFetched(const kernel::MongoId&, const std::optional<std::map<std::string, json>>&,
                                server::NotificationFetchedHandler) override {}
    void SetNotificationFetched_OnComplete(const kernel::MongoId&) override {}
};

// The events service: the running events and which of them is the guild's.
class Events : public server::IEventManager {
public:
    std::vector<server::ActiveEvent> ActiveEvents() const override {
        std::vector<server::ActiveEvent> active;
        for (const std::string& id : running) {
            active.push_back({id});
        }
        return active;
    }
    std::optional<std::string> GuildEventId() const override { return guildEvent; }
    bool IsPiggyBankPaymentPending() const override { return false; }

    std::vector<std::string> running{"ev1"};
    std::optional<std::string> guildEvent = "ev1";
};

// A guild event manager over the guild manager's bus, store and events service.
class GuildEventManagerTest : public ::testing::Test {
protected:
    GetGuildNewsResponse News(std::int64_t donations) {
        GetGuildNewsResponse news;
        news.last_donations_update = kernel::EpochTime::FromJsonInteger(donations);
        return news;
    }

    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    GuildService service{remote};
    NoNotifications notifications;
    platform::MemoryKeyValueStore store;
    Events events;
    GuildManager manager{bus,
                         service,
                         kernel::Later<IGuildHistory>(),
                         notifications,
                         kernel::Later<server::IUserManager>(),
                         kernel::Later<kernel::IGameConstants>(),
                         kernel::Later<server::IPaymentManager>(),
                         kernel::Later<platform::IKeyValueStore>(store),
                         kernel::Later<server::IEventManager>(events)};
    GuildEventManager guild{manager};
    kernel::MessageSender sender{this};
};

TEST_F(GuildEventManagerTest, TheGuildEventIsTakenAtStartAndAgainWhenTheDonationStampGrows) {
    store.SetString(GuildEventManager::PP_LAST_UPDATE, "500");
    guild.Initialize({});
    EXPECT_EQ(guild.ActiveGuildEvent(), "ev1");

    events.guildEvent = "ev2";
    guild.OnGuildNewsReceived(News(100));
    EXPECT_EQ(guild.ActiveGuildEvent(), "ev2") << "the stored stamp is not read back after a start";
    EXPECT_EQ(store.GetString(GuildEventManager::PP_LAST_UPDATE), "100");

    events.guildEvent = std::nullopt;
    guild.OnGuildNewsReceived(News(100));
    EXPECT_EQ(guild.ActiveGuildEvent(), "ev2") << "an equal stamp changes nothing";
    guild.OnGuildNewsReceived(News(101));
    EXPECT_EQ(guild.ActiveGuildEvent(), std::nullopt);
}

TEST_F(GuildEventManagerTest, AnEventsUpdateThatEndsTheGuildEventRemovesTheActiveId) {
    guild.Initialize({});
    store.SetString(GuildEventManager::PP_ACTIVE_EVENT_ID, "ev1");
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_TRUE(store.Has(GuildEventManager::PP_ACTIVE_EVENT_ID)) << "still running";

    events.running.clear();
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_FALSE(store.Has(GuildEventManager::PP_ACTIVE_EVENT_ID));

    guild.DeInitialize();
    store.SetString(GuildEventManager::PP_ACTIVE_EVENT_ID, "ev1");
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_TRUE(store.Has(GuildEventManager::PP_ACTIVE_EVENT_ID)) << "no subscription after de-initialising";
}

} // namespace
} // namespace mirelon::social
