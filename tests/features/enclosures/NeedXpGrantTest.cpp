/*
 * Checks how an XP grant changes a player's XP and level, what it announces on the bus, which
 * command it queues and when all this happens. The fixture's fakes hold the player and the level
 * table, and Grant builds the object under test with or without a routine host. Without a host the
 * XP is there as soon as GrantXp returns; with one it arrives when the frame loop steps. Queued
 * commands become visible only after QueuedCommands has flushed the batch manager.
 */
#include "features/enclosures/NeedXpGrant.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/MongoIdGenerator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/UserMessages.h"
#include "server/account/VOLevelTemplate.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/IAttributionService.h"
#include "server/transport/StandardJsonConverter.h"
#include "support/FakeServiceLocator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::features {
namespace {

// Level-ups may be reported through this interface; the empty bodies keep the tests free of such
// effects.
class NoAttribution : public server::IAttributionService {
public:
    void SendLevel10LevelUp() override {}
    void SendLevel12LevelUp() override {}
    void SendLevel15LevelUp() override {}
    void SendLevelUp(std::int32_t) override {}
};

class KeyLoca : public kernel::ILoca {
public:
    // Returns the key itself, so no text table is needed and a missing translation cannot occur.
    std::string Get(std::string_view key) const override { return std::string(key); }
};

// Builds the template by way of the JSON converter, with an id made from the level: Level(2, 100)
// gets the id "l2".
server::VOLevelTemplate Level(std::int32_t level, std::int64_t neededXp) {
    server::StandardJsonConverter converter;
    return converter
        .DeserializeObject<server::VOLevelTemplate>(nlohmann::json{
            {"_id", "l" + std::to_string(level)},
            {"level", level},
            {"needed_xp", neededXp}}.dump())
        .value();
}

// The grant against a player at level 1 with 90 XP and the level table 2: 100, 3: 150, 4: 500.
class NeedXpGrantTest : public ::testing::Test {
protected:
    NeedXpGrantTest() : users({{"current_level", 1}, {"current_xp", 90}}) {
        // The levels are listed out of order. With 160 XP, a search that stopped at the first
        // level not reached would meet 500 straight away and take none.
        users.levels = {Level(4, 500), Level(2, 100), Level(3, 150)};
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IActionFactory>(&actions);
        locator.Provide<server::IProductManager>(&products);
        locator.Provide<server::IAttributionService>(&attribution);
        locator.Provide<kernel::ILoca>(&loca);
        locator.Provide<kernel::MongoIdGenerator>(&ids);
        batches.Initialize();
        token = bus.Subscribe<server::UpdatedUserDataMessage>(
            [this](const server::UpdatedUserDataMessage& m) { announcedXp.push_back(m.User().CurrentXP()); });
    }

    // Without a host the Routines service stays empty, which is what makes the grant take effect
    // at once.
    NeedXpGrant Grant(platform::RoutineHost* host = nullptr) {
        NeedXpGrant::Services services{
            kernel::Later<server::IUserManager>(users), kernel::Later<kernel::IMessageBus>(bus), {}, {}};
        if (host != nullptr) {
            services.Routines = kernel::Later<platform::RoutineHost>(*host);
        }
        return NeedXpGrant(services);
    }

    // The names of the commands queued in the lazy batch, sent by a flush.
    std::vector<std::string> QueuedCommands() {
        // The flush must come first, since the loop below reads only batches that have already
        // reached the service.
        batches.TimedUpdate(2.0f, false);
        std::vector<std::string> names;
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                // A payload may be a JSON object or a string that contains one; both are turned
                // into an object before the name is read. An entry without a name counts as an
                // empty string.
                const nlohmann::json e =
                    entry.is_string() ? nlohmann::json::parse(entry.get<std::string>()) : entry;
                names.push_back(e.value("command_name", ""));
            }
        }
        return names;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    testing::FakeUserManager users;
    testing::FakeActionFactory actions;
    testing::FakeProductManager products;
    NoAttribution attribution;
    KeyLoca loca;
    // The clock returns the same time at every call, so the ids do not depend on when the test
    // runs.
    kernel::MongoIdGenerator ids{[] { return std::int64_t{1'700'000'000'000}; }, "device"};
    std::vector<double> announcedXp;
    kernel::MessageSubscriptionToken token;
};

TEST_F(NeedXpGrantTest, TheXpIsAddedAndEveryLevelReachedIsTakenInOneLevelUp) {
    NeedXpGrant grant = Grant();
    // 90 + 70 = 160 passes the 100 of level 2 and the 150 of level 3, but not the 500 of level 4.
    grant.GrantXp(70, std::nullopt, false);

    EXPECT_EQ(users.User()->CurrentXP(), 160.0);
    EXPECT_EQ(users.User()->CurrentLevel(), 3) << "levels 2 and 3 reached, 4 not";
    ASSERT_FALSE(announcedXp.empty());
    // The first announcement must already carry the full sum. More may follow with the level-up,
    // so only the front is compared.
    EXPECT_EQ(announcedXp.front(), 160.0);
    const std::vector<std::string> queued = QueuedCommands();
    // Two levels are gained, yet only one command may be queued.
    EXPECT_EQ(std::count(queued.begin(), queued.end(), "levelUp"), 1);

    // Below the next level: the XP only.
    announcedXp.clear();
    grant.GrantXp(10, std::nullopt, false);
    EXPECT_EQ(users.User()->CurrentXP(), 170.0);
    EXPECT_EQ(users.User()->CurrentLevel(), 3);
    EXPECT_EQ(announcedXp, std::vector<double>{170.0});
}

TEST_F(NeedXpGrantTest, AtTheMaximumLevelNothingIsAdded) {
    // Assigning to the same object keeps the address known to the locator valid, but replaces the
    // levels, which are therefore set again. 90 + 70 would reach level 2, so the flag alone holds
    // the grant back.
    users = testing::FakeUserManager({{"current_level", 1}, {"current_xp", 90}, {"MaxLevelReached", true}});
    users.levels = {Level(2, 100)};
    Grant().GrantXp(70, std::nullopt, false);
    EXPECT_EQ(users.User()->CurrentXP(), 90.0);
    EXPECT_EQ(users.User()->CurrentLevel(), 1);
    EXPECT_TRUE(announcedXp.empty());
}

TEST_F(NeedXpGrantTest, WithARoutineHostTheXpComesAtTheEndOfTheFrame) {
    platform::FrameLoop loop;
    platform::RoutineHost host(loop);
    NeedXpGrant grant = Grant(&host);
    grant.GrantXp(5, std::nullopt, false);
    EXPECT_EQ(users.User()->CurrentXP(), 90.0);
    // One step is one frame. The new sum of 95 stays below the 100 of level 2, so the test sees
    // the delay without a level-up.
    loop.Step(1.0f / 30.0f);
    EXPECT_EQ(users.User()->CurrentXP(), 95.0);
}

} // namespace
} // namespace mirelon::features
