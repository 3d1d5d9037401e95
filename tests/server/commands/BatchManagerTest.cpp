/*
 * Drives a BatchManager through its timer, the message bus and faked service answers, and checks
 * when queued commands leave, who gets each result and what survives a failure. In normal running
 * one batch at a time is on its way; a queue leaves on the two-second tick, at thirty entries or
 * on a flush message, and results are matched to entries by position. The later tests cover the
 * ends of that cycle, where a refusal, a reload or a stop decides whether waiting entries are
 * sent, kept or dropped.
 */
#include "server/commands/BatchManager.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/MessageBus.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/PendingBatchMessage.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::server {
namespace {

using testing::FakeBatchService;
using testing::RecordingTarget;

class BatchManagerTest : public ::testing::Test {
protected:
    BatchManagerTest() { manager.Initialize(); }

    // Queues one entry and returns its target, so a test can later read the counts. The name goes
    // into the payload as {"command_name": name} and is what the log lines quote.
    std::shared_ptr<RecordingTarget> Add(const std::string& name = "cmd", bool throwOnDone = false) {
        auto target = std::make_shared<RecordingTarget>(throwOnDone);
        auto data = std::make_shared<nlohmann::json>(nlohmann::json{{"command_name", name}});
        ExecutionBatchEntry entry;
        entry.Target = target;
        entry.Data = data;
        manager.LazyBatch().AddBatchAction(std::move(entry));
        return target;
    }
    std::vector<std::shared_ptr<RecordingTarget>> AddMany(int n) {
        std::vector<std::shared_ptr<RecordingTarget>> targets;
        for (int i = 0; i < n; ++i) {
            targets.push_back(Add("cmd" + std::to_string(i)));
        }
        return targets;
    }
    bool InFlight() { return manager.LazyBatch().ExecutingBatch().has_value(); }

    // Declaration order matters: the bus and the service are built before the manager that is
    // given them, and destroyed after it.
    kernel::MessageBus bus;
    FakeBatchService service;
    BatchManager manager{bus, &service};
    kernel::MessageSender sender{this};
};

TEST_F(BatchManagerTest, TimerSendsQueueEveryTwoSecondsAndResetsEvenWhenEmpty) {
    // The first tick comes with nothing queued, and the timer must still go back to 0. Were the
    // 2.0 kept, the update by 1.0 below would already send.
    manager.TimedUpdate(2.0f, false);
    EXPECT_TRUE(service.sent.empty());
    EXPECT_EQ(manager.LazyBatchTimer(), 0.0f);

    Add("a");
    Add("b");
    manager.TimedUpdate(1.0f, false);
    manager.TimedUpdate(0.9f, false);
    EXPECT_TRUE(service.sent.empty());
    manager.TimedUpdate(0.1f, false);
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].batchId, "batch_lazy");
    EXPECT_EQ(service.sent[0].payloads, (nlohmann::json{{{"command_name", "a"}}, {{"command_name", "b"}}}));
    EXPECT_TRUE(manager.BatchesPending());
    EXPECT_EQ(manager.LazyBatchTimer(), 0.0f);
}

TEST_F(BatchManagerTest, ThirtiethEntrySendsAtOnceButNotWhileABatchIsOnItsWay) {
    AddMany(29);
    EXPECT_TRUE(service.sent.empty());
    Add();
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].payloads.size(), 30u);

    // 35 more wait behind the batch on its way, then leave together right at its answer.
    AddMany(35);
    EXPECT_EQ(service.sent.size(), 1u);
    service.Reply(std::vector<bool>(30, true));
    ASSERT_EQ(service.sent.size(), 2u);
    // Thirty is the point at which a send starts and not a limit on its size: the 35 waiting
    // entries go out as one batch.
    EXPECT_EQ(service.sent[1].payloads.size(), 35u);
}

TEST_F(BatchManagerTest, ShortQueueBehindAnsweredBatchWaitsForTheNextTick) {
    Add();
    manager.TimedUpdate(2.0f, false);
    Add("late");
    // One waiting entry is fewer than thirty, so the answer frees the batch without starting
    // another.
    service.Reply({true});
    EXPECT_FALSE(InFlight());
    EXPECT_EQ(service.sent.size(), 1u);
    manager.TimedUpdate(2.0f, false);
    ASSERT_EQ(service.sent.size(), 2u);
    EXPECT_EQ(service.sent[1].payloads[0]["command_name"], "late");
}

TEST_F(BatchManagerTest, ResultsReachTheirEntriesByPosition) {
    auto targets = AddMany(3);
    manager.TimedUpdate(2.0f, false);
    // The fake's results all carry the same action "x", so position is the one thing that ties
    // them to their entries.
    service.Reply({true, false, true});
    EXPECT_EQ(targets[0]->done, 1);
    EXPECT_EQ(targets[1]->failed, 1);
    EXPECT_EQ(targets[1]->done, 0);
    EXPECT_EQ(targets[2]->done, 1);
    EXPECT_FALSE(InFlight());
    EXPECT_FALSE(manager.BatchesPending());
}

TEST_F(BatchManagerTest, FlushMessagesSendTheQueueAndResetTheTimer) {
    const std::vector<std::pair<const char*, std::function<void()>>> triggers = {
        {"pause", [&] { bus.Publish(kernel::GamePausedMessage(sender)); }},
        {"exit", [&] { bus.Publish(kernel::GameExitMessage(sender)); }},
        {"park switch", [&] { bus.Publish(SwitchToOtherUserParkMessage(sender)); }},
    };
    for (const auto& [name, publish] : triggers) {
        SCOPED_TRACE(name);
        service.sent.clear();
        Add();
        // 1.5 stays below two seconds, so a send can come from the trigger alone.
        manager.TimedUpdate(1.5f, false);
        publish();
        EXPECT_EQ(service.sent.size(), 1u);
        EXPECT_EQ(manager.LazyBatchTimer(), 0.0f);

        // With that batch on its way the next trigger sends nothing but still resets the timer.
        Add();
        manager.TimedUpdate(1.5f, false);
        publish();
        EXPECT_EQ(service.sent.size(), 1u);
        EXPECT_EQ(manager.LazyBatchTimer(), 0.0f);
        // The answer frees the batch, and the trigger after it sends the one waiting entry. The
        // last reply leaves nothing on its way for the next round.
        service.Reply({true});
        publish();
        EXPECT_EQ(service.sent.size(), 2u);
        service.Reply({true});
    }
}

TEST_F(BatchManagerTest, PendingMessageOncePerNewQueue) {
    int published = 0;
    auto token = bus.Subscribe<PendingBatchMessage>([&](const PendingBatchMessage& m) {
        EXPECT_TRUE(m.BatchesPending());
        ++published;
    });
    Add();
    Add();
    EXPECT_EQ(published, 1);
    // Sending empties the queue, so the next entry starts a new one and is announced again,
    // although the first batch is still unanswered.
    manager.TimedUpdate(2.0f, false);
    Add();
    EXPECT_EQ(published, 2);
}

TEST_F(BatchManagerTest, MalformedRepliesNeverLeaveTheBatchStuck) {
    struct Case {
        const char* name;
        nlohmann::json batch; // null: no "batch" member at all
        std::vector<int> expectDone;
        std::vector<int> expectFailed;
        const char* expectLog;
    };
    auto results = [](std::vector<bool> flags) {
        nlohmann::json a = nlohmann::json::array();
        for (bool f : flags) {
            a.push_back({{"action", "x"}, {"success", f}});
        }
        return a;
    };
    // With three entries sent, four results leave the last one unused, even though it is a
    // failure; a single result fails entries two and three; and a missing list fails all three.
    // Every entry gets exactly one callback in each case.
    const std::vector<Case> cases = {
        {"surplus results", results({true, true, true, false}), {1, 1, 1}, {0, 0, 0}, "Ignored 1 surplus"},
        {"fewer results", results({true}), {1, 0, 0}, {0, 1, 1}, "2 batch entries got no result"},
        {"no batch list", nullptr, {0, 0, 0}, {1, 1, 1}, "without a \"batch\" list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture log;
        auto targets = AddMany(3);
        manager.TimedUpdate(2.0f, false);
        // The exception part is present in all these replies but does not decide the outcome: in
        // the surplus case all three entries still succeed.
        nlohmann::json reply = {{"batch_id", "batch_lazy"},
                                {"exception", {{"Message", "boom"}, {"Code", 7}}}};
        if (!c.batch.is_null()) {
            reply["batch"] = c.batch;
        }
        EXPECT_NO_THROW(service.ReplyJson(reply));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(targets[i]->done, c.expectDone[i]) << i;
            EXPECT_EQ(targets[i]->failed, c.expectFailed[i]) << i;
        }
        EXPECT_TRUE(log.Contains(c.expectLog));
        EXPECT_FALSE(InFlight());
        EXPECT_FALSE(manager.BatchesPending());
    }
}

TEST_F(BatchManagerTest, ThrowingCallbackOpensTheErrorPopupAndTheOthersStillRun) {
    testing::FakeServiceLocator locator;
    testing::GameLogRig gameLog(locator, bus);
    testing::LogCapture log;
    auto first = Add("breaks", true);
    auto second = Add("fine");
    manager.TimedUpdate(2.0f, false);
    EXPECT_NO_THROW(service.Reply({true, true}));
    EXPECT_EQ(first->done, 1);
    EXPECT_EQ(second->done, 1);
    EXPECT_TRUE(log.Contains("Result handling of 'breaks' threw: handler broke"));
    EXPECT_EQ(gameLog.errorPopups.size(), 1u);
    EXPECT_FALSE(InFlight());
}

TEST_F(BatchManagerTest, ReplyForAnotherBatchIdLeavesTheBatchOnItsWay) {
    auto target = Add();
    manager.TimedUpdate(2.0f, false);
    // An id other than the one on its way must neither hand out results nor free the batch, or the
    // real answer would find nobody waiting.
    service.Reply({true}, "batch_other");
    EXPECT_EQ(target->done, 0);
    EXPECT_TRUE(InFlight());
    service.Reply({true});
    EXPECT_EQ(target->done, 1);
}

// Both codes are treated as a pause rather than an end: no terminate message goes out, and the
// refused entries return in front of what was queued meanwhile, which keeps the commands in the
// order they were given.
TEST_F(BatchManagerTest, MaintenanceCodesReleaseTheBatchAndRequeueItFirst) {
    for (int code : {BatchManager::WipMode, BatchManager::AdminMode}) {
        SCOPED_TRACE(code);
        service.sent.clear();
        int terminations = 0;
        auto token = bus.Subscribe<kernel::TerminateGameMessage>([&](const auto&) { ++terminations; });
        auto sentFirst = Add("first");
        manager.TimedUpdate(2.0f, false);
        auto queuedMeanwhile = Add("second");
        service.Fail(code);
        EXPECT_EQ(terminations, 0);
        EXPECT_FALSE(InFlight());
        // This is false although both entries are waiting in the queue, so it does not tell
        // whether the queue is empty.
        EXPECT_FALSE(manager.BatchesPending());

        manager.TimedUpdate(2.0f, false);
        ASSERT_EQ(service.sent.size(), 2u);
        EXPECT_EQ(service.sent[1].payloads,
                  (nlohmann::json{{{"command_name", "first"}}, {{"command_name", "second"}}}));
        service.Reply({true, true});
        EXPECT_EQ(sentFirst->done, 1);
        EXPECT_EQ(queuedMeanwhile->done, 1);
    }
}

// A queue refilled by a refusal is already full, but the refusal itself does not resend it. A
// reply that matches nothing on its way starts the send instead, and it must not fail the waiting
// entries for lacking a result.
TEST_F(BatchManagerTest, AFullQueueGoesOutAtOnceWhenALateReplyFindsNothingOnItsWay) {
    struct Case {
        const char* name;
        nlohmann::json reply;
    };
    const std::vector<Case> cases = {
        {"empty reply", {{"batch", nlohmann::json::array()}, {"batch_id", "batch_lazy"}}},
        {"reply without a list", {{"batch_id", "batch_lazy"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.sent.clear();
        AddMany(30); // the thirtieth sends
        ASSERT_EQ(service.sent.size(), 1u);
        service.Fail(BatchManager::WipMode); // refused: the 30 wait in the queue
        EXPECT_EQ(manager.LazyBatch().QueuedCount(), 30u);

        service.ReplyJson(c.reply); // a stale answer: the server is there again
        ASSERT_EQ(service.sent.size(), 2u);
        EXPECT_EQ(service.sent[1].payloads.size(), 30u);
        service.Reply(std::vector<bool>(30, true));
        EXPECT_FALSE(InFlight());
    }
}

TEST_F(BatchManagerTest, OtherErrorCodesTerminateOnce) {
    std::vector<kernel::TerminateGameMessage> terminations;
    auto token = bus.Subscribe<kernel::TerminateGameMessage>(
        [&](const kernel::TerminateGameMessage& m) { terminations.push_back(m); });
    Add();
    manager.TimedUpdate(2.0f, false);
    service.Fail(-4);
    ASSERT_EQ(terminations.size(), 1u);
    EXPECT_EQ(terminations[0].ErrorType(), kernel::TerminateError::UncaughtException);
    ASSERT_TRUE(terminations[0].Error());
    EXPECT_EQ(terminations[0].Error()->Code, -4);
}

TEST_F(BatchManagerTest, ReloadSendsTheQueueFirstAndStartsEmpty) {
    testing::LogCapture log;
    auto inFlight = Add("flying");
    manager.TimedUpdate(2.0f, false);
    Add("queued");
    // Shutting down is the exception to one batch at a time: "queued" leaves while "flying" is
    // still unanswered. The answer to "flying" is given up and its loss is logged.
    manager.DeInitialize();
    ASSERT_EQ(service.sent.size(), 2u);
    EXPECT_EQ(service.sent[1].payloads[0]["command_name"], "queued");
    EXPECT_TRUE(log.Contains("Dropped the answer of 'flying'"));
    EXPECT_TRUE(log.Contains("Sent 'queued' without waiting"));

    manager.Initialize();
    EXPECT_FALSE(InFlight());
    EXPECT_EQ(manager.LazyBatch().QueuedCount(), 0u);
    EXPECT_FALSE(manager.BatchesPending());
    service.Reply({true}); // a late answer of the old batch finds nothing to hand out
    EXPECT_EQ(inFlight->done, 0);
}

TEST_F(BatchManagerTest, ReloadAfterABatchFailureDropsTheQueueUnsent) {
    testing::LogCapture log;
    Add("flying");
    manager.TimedUpdate(2.0f, false);
    Add("queued");
    // After this failure a reload sends nothing more. The entry of the failed batch is logged as
    // unsent like the queued one, although it had been handed to the service once.
    service.Fail(-4);
    manager.DeInitialize();
    EXPECT_EQ(service.sent.size(), 1u);
    EXPECT_TRUE(log.Contains("Dropped 'flying' unsent"));
    EXPECT_TRUE(log.Contains("Dropped 'queued' unsent"));
}

TEST_F(BatchManagerTest, ReloadAfterAConnectionFailureDropsTheQueueUnsent) {
    Add("queued");
    // No batch has failed here; a terminate message published on the bus from outside the manager
    // is enough to hold back the send in DeInitialize.
    bus.Publish(kernel::TerminateGameMessage(sender, kernel::TerminateError::CriticalCommunicationTimeout));
    manager.DeInitialize();
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(BatchManagerTest, StoppedManagerSendsNothingUntilItsNextInitialisation) {
    testing::LogCapture log;
    auto flying = Add("flying");
    manager.TimedUpdate(2.0f, false);
    Add("queued");
    // Stopping both gives up the batch on its way and blocks later sends, until Initialize lifts
    // the block.
    manager.StopSending();
    EXPECT_FALSE(manager.BatchesPending());
    service.Reply({true}); // the deleted account's late answer reaches nobody
    EXPECT_EQ(flying->done, 0);

    // Neither the timer, a full queue, a pause nor the reload sends what comes after the stop.
    AddMany(30);
    manager.TimedUpdate(2.0f, false);
    bus.Publish(kernel::GamePausedMessage(sender));
    manager.DeInitialize();
    EXPECT_EQ(service.sent.size(), 1u);
    EXPECT_TRUE(log.Contains("Dropped 'queued' unsent (stopped)"));

    manager.Initialize();
    // "queued" and the thirty entries added after the stop are gone for good; had they survived,
    // "fresh" would not be the first payload.
    Add("fresh");
    manager.TimedUpdate(2.0f, false);
    ASSERT_EQ(service.sent.size(), 2u);
    EXPECT_EQ(service.sent[1].payloads[0]["command_name"], "fresh");
}

} // namespace
} // namespace mirelon::server
