/*
 * Executes a PathConnectionChangedCommand against a real bus and batch manager with a fake
 * service, and checks its three effects: the record's flag, the announcement on the bus and the
 * sent batch. The fixture subscribes before a command runs and keeps the latest announcement for
 * the tests to read. A record without a server id must lead to none of the three effects.
 */
#include "park/paths/PathConnectionChangedCommand.h"

#include "kernel/services/MessageBus.h"
#include "park/paths/PathMessages.h"
#include "park/records/VOParkObject.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntity.h"

#include <gtest/gtest.h>
#include <memory>

namespace mirelon::park {
namespace {

class PathConnectionChangedCommandTest : public ::testing::Test {
protected:
    PathConnectionChangedCommandTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        announced = bus.Subscribe<EntranceConnectionChangedMessage>(
            [this](const EntranceConnectionChangedMessage& m) {
                announcedFlag = m.ConnectionData().ConnectedToEntrance();
                announcedEntity = m.Entity().get();
            });
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    kernel::MessageSubscriptionToken announced;
    // Empty means that nothing was announced, which differs from an announced false.
    std::optional<bool> announcedFlag;
    // Kept for comparing addresses; it does not keep the entity alive.
    const world::GameEntity* announcedEntity = nullptr;
};

TEST_F(PathConnectionChangedCommandTest, StoresTheFlagAnnouncesItAndSendsItAtOnce) {
    VOBuilding record;
    record.InstanceId = kernel::MongoId("b-7");
    const auto entity = world::GameEntity::Create();
    auto command = std::make_shared<PathConnectionChangedCommand>(record, true, entity);

    ASSERT_TRUE(command->Execute().Ok());

    EXPECT_TRUE(record.ConnectedToEntrance());
    EXPECT_EQ(announcedFlag, true);
    EXPECT_EQ(announcedEntity, entity.get());
    EXPECT_EQ(command->GetBatchType(), server::AbstractCommand::BatchType::Instant);
    EXPECT_EQ(command->TransferText(),
              R"({"command_name":"pathConnectionChanged","instance_id":"b-7","connected":true})");
    // No tick or flush comes between Execute() and this count.
    ASSERT_EQ(service.sent.size(), 1u) << "sent without waiting for the lazy batch";
}

TEST_F(PathConnectionChangedCommandTest, ARecordWithoutServerIdIsRefusedUnchanged) {
    VOEnclosure record;
    // The record starts with true and the command asks for false, so a write despite the refusal
    // would show.
    record.IsConnectedToEntrance = true;
    auto command = std::make_shared<PathConnectionChangedCommand>(record, false, world::GameEntity::Create());

    EXPECT_FALSE(command->Execute().Ok());

    EXPECT_TRUE(record.ConnectedToEntrance());
    EXPECT_FALSE(announcedFlag.has_value());
    EXPECT_TRUE(service.sent.empty());
}

} // namespace
} // namespace mirelon::park
