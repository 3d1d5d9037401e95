/*
 * Checks when the guild event manager adopts the guild's event and when it deletes the stored
 * active id. Adoption happens in Initialize and again when guild news brings a larger donation
 * stamp; deletion follows an events-changed message on the bus. Tests alter the shared EventState
 * between these steps and read the result from the manager or from the key-value store.
 */
#include "social/guild/events/GuildEventManager.h"

#include "kernel/services/MessageBus.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/account/BackendNotifications.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IEventManager.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildService.h"
#include "social/guild/GuildTestFakes.h"
#include "support/RecordingRemote.h"

#include <algorithm>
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

using testing::NoNotifications;

// The events service's view of the guild event: the running events and which is the guild's.
struct EventState {
    std::vector<std::string> running{"ev1"};
    std::optional<std::string> guildEvent = "ev1";
};
// Reads through a reference instead of copying, so a test can change the state after the source
// has been handed to the manager. The state therefore has to outlive this object.
class Events : public IGuildEventSource {
public:
    explicit Events(const EventState& state) : _state(state) {}
    std::optional<std::string> GuildEventId() const override { return _state.guildEvent; }
    bool IsEventActive(const std::string& id) const override {
        return std::find(_state.running.begin(), _state.running.end(), id) != _state.running.end();
    }

private:
    const EventState& _state;
};

// A guild event manager over the guild manager's bus, store and events service.
class GuildEventManagerTest : public ::testing::Test {
protected:
    GetGuildNewsResponse News(std::int64_t donations) {
        GetGuildNewsResponse news;
        news.last_donations_update = kernel::EpochTime::FromJsonInteger(donations);
        return news;
    }

    // The order of these members matters: the managers below are built from the ones above, and
    // destruction runs in reverse, so the bus, store and event state outlive them.
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    GuildService service{remote};
    NoNotifications notifications;
    platform::MemoryKeyValueStore store;
    EventState events;
    GuildManager manager{bus,
                         service,
                         kernel::Later<IGuildHistory>(),
                         notifications,
                         kernel::Later<server::IUserManager>(),
                         kernel::Later<kernel::IGameConstants>(),
                         kernel::Later<server::IPaymentManager>(),
                         kernel::Later<platform::IKeyValueStore>(store)};
    GuildEventManager guild{manager, std::make_unique<Events>(events)};
    kernel::MessageSender sender{this};
};

TEST_F(GuildEventManagerTest, TheGuildEventIsTakenAtStartAndAgainWhenTheDonationStampGrows) {
    store.SetString(GuildEventManager::PP_LAST_UPDATE, "500");
    guild.Initialize({});
    EXPECT_EQ(guild.ActiveGuildEvent(), "ev1");

    events.guildEvent = "ev2";
    // 100 is smaller than the stored 500 and is accepted all the same, because the comparison
    // after a start does not begin from the stored value. The new event is adopted although ev2 is
    // not in the running list.
    guild.OnGuildNewsReceived(News(100));
    EXPECT_EQ(guild.ActiveGuildEvent(), "ev2") << "the stored stamp is not read back after a start";
    EXPECT_EQ(store.GetString(GuildEventManager::PP_LAST_UPDATE), "100");

    events.guildEvent = std::nullopt;
    guild.OnGuildNewsReceived(News(100));
    EXPECT_EQ(guild.ActiveGuildEvent(), "ev2") << "an equal stamp changes nothing";
    // One more than the last stamp is enough. The source now names no event, and that absence
    // replaces ev2.
    guild.OnGuildNewsReceived(News(101));
    EXPECT_EQ(guild.ActiveGuildEvent(), std::nullopt);
}

TEST_F(GuildEventManagerTest, AnEventsUpdateThatEndsTheGuildEventRemovesTheActiveId) {
    guild.Initialize({});
    store.SetString(GuildEventManager::PP_ACTIVE_EVENT_ID, "ev1");
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_TRUE(store.Has(GuildEventManager::PP_ACTIVE_EVENT_ID)) << "still running";

    // The guild event is still ev1 here; emptying the running list is what makes it count as
    // ended.
    events.running.clear();
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_FALSE(store.Has(GuildEventManager::PP_ACTIVE_EVENT_ID));

    guild.DeInitialize();
    // The id is written again, and the same message that removed it a moment ago must now leave it
    // alone.
    store.SetString(GuildEventManager::PP_ACTIVE_EVENT_ID, "ev1");
    bus.Publish(server::EventsChangedMessage(sender));
    EXPECT_TRUE(store.Has(GuildEventManager::PP_ACTIVE_EVENT_ID)) << "no subscription after de-initialising";
}

} // namespace
} // namespace mirelon::social
