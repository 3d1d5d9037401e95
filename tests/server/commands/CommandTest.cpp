/*
 * Drives a small stock-taking command through Execute against a real BatchManager and MessageBus,
 * with a fake service at the sending end. The fixture puts the bus and the batch manager into a
 * service locator, and the command records its steps and refusals so that the tests can compare
 * order as well as results. On success the order is effect, queueing, display, then
 * OnCommandAdded; a refusal stops before the effect. Commands come from std::make_shared because
 * Execute throws for one that no shared_ptr holds.
 */
#include "server/commands/Command.h"

#include "kernel/services/MessageBus.h"
#include "platform/core/LogExcerpt.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::server {
namespace {

// What a command touches: one counter of local state, guarded by a stock it may not overdraw.
struct Store {
    std::int32_t stock = 5;
    std::int32_t taken = 0;
};

class ShownMessage : public kernel::MessageBase {
public:
    using MessageBase::MessageBase;
};

// Takes `count` from the store; its keys are declared out of alphabetical order on purpose.
class TakeCommand : public Command<TakeCommand> {
public:
    // The store is kept by reference and must outlive the command. With a null bus the display
    // publishes nothing.
    TakeCommand(Store& store, std::int32_t count, kernel::IMessageBus* bus = nullptr)
        : _store(store), _count(count), _bus(bus) {}

    std::string CommandName() const override { return "take"; }
    // The order of these calls is the order of the keys in the payload. "left" gets its value in
    // ExecuteCommand, so the payload is right only once the effect has run.
    template <class V> void Visit(V& v) {
        v("take_count", _count);
        v("left", _left);
        v("note", _note);
        v("ratio", _ratio);
        v("flags", _flags);
    }

    void MakeInstant() { _batchType = BatchType::Instant; }
    std::vector<std::string> refusals;
    std::vector<std::string> steps;

protected:
    CommandResult ValidateExecution() const override {
        if (_count > _store.stock) {
            return CommandResult::Refused("only " + std::to_string(_store.stock) + " in stock");
        }
        return CommandResult::Passed();
    }
    void OnRefused(const CommandResult& result) override { refusals.push_back(result.Reason()); }
    void ExecuteCommand() override {
        steps.push_back("effect");
        _store.stock -= _count;
        _store.taken += _count;
        // Read after the subtraction, so a take of 2 from 5 sends 3.
        _left = _store.stock;
    }
    void PublishExecutionMessages() override {
        steps.push_back("display");
        if (_bus != nullptr) {
            _bus->Publish(ShownMessage(shared_from_this()));
        }
        // Thrown after the step is recorded, so a test can tell a display that failed from one
        // that never ran.
        if (throwInDisplay) {
            throw std::runtime_error("display broke");
        }
    }
    void OnCommandAdded() override { steps.push_back("added"); }
    // A frame after the display, as a removal hands the stack back.
    platform::Routine PlayExecutionEffects() override {
        // The wait of a frame leaves the routine suspended while the batch finishes; the lines
        // after it touch members, so the command must still be alive then.
        co_await platform::NextFrame();
        steps.push_back("effects");
        ++*effectsRun;
    }

public:
    bool throwInDisplay = false;
    // Held apart from the command, so a test can keep a copy and read the count after the command
    // is gone.
    std::shared_ptr<int> effectsRun = std::make_shared<int>(0);

private:
    Store& _store;
    std::int32_t _count;
    kernel::IMessageBus* _bus;
    std::int32_t _left = 0;
    std::optional<std::string> _note;
    double _ratio = 0.5;
    std::vector<std::int32_t> _flags{1, 2};
};

class CommandTest : public ::testing::Test {
protected:
    CommandTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<IBatchManager>(&batches);
        batches.Initialize();
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    // Takes the bus and the service, so it is declared after both and destroyed before them.
    BatchManager batches{bus, &service};
    Store store;
};

TEST_F(CommandTest, PayloadIsTheDeclaredKeysInDeclarationOrderAsTheWireCarriesIt) {
    auto command = std::make_shared<TakeCommand>(store, 2);
    EXPECT_EQ(command->TransferText(), "");
    EXPECT_EQ(command->TransferData(), nlohmann::json::object());

    ASSERT_TRUE(command->Execute().Ok());
    // Values worked out by the effect ("left") are sent; absent values go as null.
    const std::string expected =
        R"({"command_name":"take","take_count":2,"left":3,"note":null,"ratio":0.5,"flags":[1,2]})";
    EXPECT_EQ(command->TransferText(), expected);
    EXPECT_EQ(command->TransferData(), nlohmann::json::parse(expected));

    batches.TimedUpdate(2.0f, false);
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].texts, std::vector<std::string>{expected});
}

TEST_F(CommandTest, ValidationChangesNothingAndARefusalQueuesNothing) {
    auto command = std::make_shared<TakeCommand>(store, 9);
    for (int i = 0; i < 2; ++i) {
        const CommandResult result = command->Validate();
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Reason(), "only 5 in stock");
    }
    EXPECT_TRUE(command->refusals.empty()) << "Validate is the check alone";

    const CommandResult refused = command->Execute();
    EXPECT_FALSE(refused);
    EXPECT_EQ(command->refusals, std::vector<std::string>{"only 5 in stock"});
    EXPECT_TRUE(command->steps.empty());
    EXPECT_EQ(store.stock, 5);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 0u);
    EXPECT_EQ(command->TransferText(), "");

    // A refused command may run once the state allows it.
    store.stock = 9;
    // The stock now equals the count, so 9 > 9 is false and the same command passes, runs and is
    // queued.
    EXPECT_TRUE(command->Validate());
    EXPECT_EQ(store.stock, 9);
    EXPECT_TRUE(command->Execute());
    EXPECT_EQ(store.stock, 0);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
}

TEST_F(CommandTest, EffectThenQueueThenDisplay) {
    auto command = std::make_shared<TakeCommand>(store, 1, &bus);
    // Values that cannot come from the handler here, so the checks below fail if it never ran.
    std::size_t queuedWhenShown = 99;
    int storeWhenShown = -1;
    // Runs during Execute and catches the state at the moment of display: one command queued and 5
    // - 1 = 4 in stock.
    auto token = bus.Subscribe<ShownMessage>([&](const ShownMessage&) {
        queuedWhenShown = batches.LazyBatch().QueuedCount();
        storeWhenShown = store.stock;
    });
    command->Execute();
    EXPECT_EQ(command->steps, (std::vector<std::string>{"effect", "display", "added"}));
    EXPECT_EQ(queuedWhenShown, 1u);
    EXPECT_EQ(storeWhenShown, 4);
}

TEST_F(CommandTest, AFailingDisplayLeavesStateAndQueueDoneAndIsReported) {
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    auto command = std::make_shared<TakeCommand>(store, 2);
    command->throwInDisplay = true;
    // Starts as a refusal, so Ok() below can come only from Execute's own answer.
    CommandResult result = CommandResult::Refused("not run");
    EXPECT_NO_THROW(result = command->Execute());
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(store.stock, 3);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);
    // OnCommandAdded still runs after the display has thrown.
    EXPECT_EQ(command->steps, (std::vector<std::string>{"effect", "display", "added"}));
    EXPECT_TRUE(log.Contains("Display of 'take' failed: display broke"));
    EXPECT_EQ(gameLog.errorPopups.size(), 1u);
}

// The game log echoes a command's answer; an answer of megabytes (a park simulation's) is cut to
// an excerpt, accepted or refused.
TEST_F(CommandTest, EchoedAnswersAreCutToAnExcerpt) {
    testing::GameLogRig gameLog(locator, bus);
    const nlohmann::json big = {{"events", std::string(1'000'000, 'x')}};
    auto command = std::make_shared<TakeCommand>(store, 1);
    for (const bool success : {true, false}) {
        // A new capture for each answer, so the excerpt of the first cannot satisfy the check on
        // the second.
        testing::LogCapture log;
        const ExecutionBatchResult result("take", success, big);
        if (success) {
            command->ActionDone(result);
        } else {
            command->ActionFailed(result);
        }
        ASSERT_TRUE(log.Contains("more bytes left out")) << log.Text().substr(0, 2000);
        for (const platform::LogEntry& entry : log.entries) {
            // The 200 bytes leave room for the words logged around the excerpt.
            EXPECT_LT(entry.text.size(), platform::LogExcerptBytes + 200) << entry.text.substr(0, 400);
        }
    }
}

TEST_F(CommandTest, MisuseIsRefusedBeforeAnythingChanges) {
    // Not held by a shared_ptr: the entry could not keep it alive.
    TakeCommand onStack(store, 1);
    EXPECT_THROW(onStack.Execute(), std::logic_error);
    EXPECT_EQ(store.stock, 5);

    auto twice = std::make_shared<TakeCommand>(store, 1);
    twice->Execute();
    EXPECT_THROW(twice->Execute(), std::logic_error);
    EXPECT_EQ(store.stock, 4);
    EXPECT_EQ(batches.LazyBatch().QueuedCount(), 1u);

    testing::FakeServiceLocator bare; // no batch manager
    auto unqueueable = std::make_shared<TakeCommand>(store, 1);
    // With no batch manager to queue in, Execute throws before the effect and the stock stays at
    // 4.
    EXPECT_THROW(unqueueable->Execute(), std::logic_error);
    EXPECT_EQ(store.stock, 4);
}

TEST_F(CommandTest, InstantCommandsGoOutAtOnceBehindTheQueue) {
    // The temporary shared_ptr ends with this statement, so from here the queue keeps the command
    // alive. It waits there until the instant command sends both in a single batch.
    std::make_shared<TakeCommand>(store, 1)->Execute();
    auto instant = std::make_shared<TakeCommand>(store, 1);
    instant->MakeInstant();
    instant->Execute();
    ASSERT_EQ(service.sent.size(), 1u);
    ASSERT_EQ(service.sent[0].payloads.size(), 2u);
    // The instant command comes second. The two texts differ in "left", 4 for the first and 3 for
    // this one, so a swapped order would show.
    EXPECT_EQ(service.sent[0].texts[1], instant->TransferText());
}

TEST_F(CommandTest, EffectsThatOutliveTheBatchKeepTheirCommandUntilTheyEnd) {
    platform::FrameLoop loop;
    platform::RoutineHost host(loop);
    locator.Provide<platform::RoutineHost>(&host);
    std::weak_ptr<TakeCommand> watched;
    std::shared_ptr<int> effectsRun;
    {
        auto command = std::make_shared<TakeCommand>(store, 1);
        effectsRun = command->effectsRun;
        command->MakeInstant();
        command->Execute();
        // A weak_ptr, so the test itself does not keep the command alive past the block.
        watched = command;
    }
    ASSERT_EQ(service.sent.size(), 1u);
    service.Reply({true}, service.sent[0].batchId);
    ASSERT_FALSE(watched.expired()) << "its effects have not run yet";
    // Three frames are more than the single one the routine waits for; the count must still be 1,
    // not one per frame.
    for (int frame = 0; frame < 3; ++frame) {
        loop.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(*effectsRun, 1);
    EXPECT_TRUE(watched.expired()) << "let go once its effects ended";
}

} // namespace
} // namespace mirelon::server
