/*
 * Exercises the progress bookkeeping of VOCondition through a subclass whose measured count the
 * test sets. Register takes the first count and, if asked, a baseline; later Progress(raw) calls
 * write new raw counts, and listeners hear progress, almost-fulfilled and fulfilment changes. A
 * table covers the event rules, and the remaining tests cover the 90 percent threshold, repeated
 * registration, texts and the release of bus subscriptions.
 */
#include "kernel/messages/MessageBase.h"
#include "kernel/services/MessageBus.h"
#include "support/FakeServiceLocator.h"
#include "tasks/conditions/Condition.h"
#include "ui/testing/FakeTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

// A condition whose measured count is set by the test.
class CountingCondition : public VOCondition {
public:
    std::string Type() const override { return "CountingCondition"; }
    std::string GetTaskText() const override { return "count"; }
    // Read through CalcProgress when the condition registers. Progress(raw) does not change it, so
    // a test sets it before each Register whose count matters.
    std::int32_t measured = 0;
    int inits = 0;
    int deInits = 0;

protected:
    std::int32_t CalcProgress() const override { return measured; }
    void Init() override { ++inits; }
    void DeInit() override { ++deInits; }
};

// What the owner's listeners heard.
struct Heard {
    int fulfilled = 0;
    int progress = 0;
    std::vector<int> almost;
};

// The callbacks capture this, so an instance must stay where it was built. The heard member is
// declared before the subscriptions, so it exists before a callback can run and is destroyed after
// they are gone.
struct Listening {
    explicit Listening(CountingCondition& c)
        : fulfilled(c.OnFullfilled([this](ui::ICondition&) { ++heard.fulfilled; })),
          progress(c.OnProgressChanged([this](ui::ICondition&) { ++heard.progress; })),
          almost(c.OnAlmostFulfilledChanged([this](int v) { heard.almost.push_back(v); })) {}
    Heard heard;
    platform::Subscription fulfilled;
    platform::Subscription progress;
    platform::Subscription almost;
};

struct Case {
    const char* name;
    std::int32_t target;
    // With calcStartCount, -1 gives way to the count measured at registration, while a stored 5 is
    // kept. Without it the start is 0 whatever the record says.
    std::int32_t startCount; // as the record carries it
    bool calcStartCount;
    bool notCondition;
    std::int32_t atRegister;          // the count measured at registration
    std::vector<std::int32_t> writes; // raw counts written afterwards
    std::int32_t progress;            // the count since the start at the end
    bool fulfilled;
    int fulfilledEvents;
    // A changed raw count is heard unless the old and the new one both reach the goal, which is
    // start plus target. Registration counts too: with target 10, going from 0 to 12 is one event,
    // and 12 to 15 adds none.
    int progressEvents;
    // 1 is sent on becoming almost fulfilled. -1 is sent when that is lost, and also on
    // fulfilment, even if 1 was never sent.
    std::vector<int> almostEvents;
};

TEST(ConditionBase, ProgressFulfilmentAndEvents) {
    // Traced for the baseline case: registering moves the raw count from 0 to 7 and sets the start
    // to 7. Raw 8, 9 and 10 then read as 1, 2 and 3, which makes four progress events. Count 2
    // reaches the almost threshold, as 2.7 truncates to 2, and count 3 fulfils.
    const std::vector<Case> cases = {
        // No target counts as 1 and is met at registration; the goal of the first write is 0.
        {"target 0 met at registration", 0, -1, false, false, 1, {}, 1, true, 1, 0, {-1}},
        {"not-condition met at 0, quietly lost at 1", 1, -1, false, true, 0, {1}, 1, false, 1, 1, {-1}},
        // The baseline: 7 at registration, target 3, so 10 fulfils.
        {"calc start count from the measure", 3, -1, true, false, 7, {8, 9, 10}, 3, true, 1, 4, {1, -1}},
        {"a record's start count without the calc flag is 0",
         3,
         5,
         false,
         false,
         2,
         {3},
         3,
         true,
         1,
         2,
         {1, -1}},
        {"a stored start count is kept", 3, 5, true, false, 6, {8}, 3, true, 1, 2, {-1}},
        {"no progress event between counts that both reach the goal",
         10,
         -1,
         false,
         false,
         12,
         {15},
         15,
         true,
         1,
         1,
         {-1}},
        {"a change below the goal is heard", 10, -1, false, false, 8, {12}, 12, true, 1, 2, {-1}},
        {"almost at 9 of 10, then fulfilled", 10, -1, false, false, 0, {9, 10}, 10, true, 1, 2, {1, -1}},
        {"almost lost again", 10, -1, false, false, 9, {5}, 5, false, 0, 2, {1, -1}},
        {"target 1 is never almost", 1, -1, false, false, 0, {0}, 0, false, 0, 0, {}},
        {"the same count again is no event", 5, -1, false, false, 2, {2, 2}, 2, false, 0, 1, {}},
        {"a count below the start reads negative", 3, -1, true, false, 4, {2}, -2, false, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingCondition condition;
        condition.Target(c.target);
        condition.StartCount(c.startCount);
        condition.CalcStartCount(c.calcStartCount);
        condition.NotCondition(c.notCondition);
        // Attached before Register, because registration alone can fulfil the condition and send
        // events.
        Listening listening(condition);
        condition.measured = c.atRegister;
        condition.Register();
        for (const std::int32_t raw : c.writes) {
            condition.Progress(raw);
        }
        EXPECT_EQ(condition.Progress(), c.progress);
        EXPECT_EQ(condition.Fulfilled(), c.fulfilled);
        EXPECT_EQ(listening.heard.fulfilled, c.fulfilledEvents);
        EXPECT_EQ(listening.heard.progress, c.progressEvents);
        EXPECT_EQ(listening.heard.almost, c.almostEvents);
        // Registration raises a target of 0 to 1.
        EXPECT_GE(condition.Target(), 1);
    }
}

TEST(ConditionBase, AlmostThresholdsTruncateNinetyPercent) {
    // (target, the lowest count that is almost fulfilled; 0 for never)
    const std::vector<std::pair<std::int32_t, std::int32_t>> table = {{2, 1},  {3, 2},   {5, 4},   {10, 9},
                                                                      {11, 9}, {12, 10}, {20, 18}, {100, 90}};
    for (const auto& [target, threshold] : table) {
        SCOPED_TRACE(target);
        CountingCondition condition;
        condition.Target(target);
        condition.Register();
        // One below the threshold and then the threshold itself pin the exact count at which the
        // state changes.
        condition.Progress(threshold - 1);
        EXPECT_FALSE(condition.AlmostFulfilled());
        condition.Progress(threshold);
        EXPECT_TRUE(condition.AlmostFulfilled());
    }
}

TEST(ConditionBase, RegisteringAgainKeepsTheBaselineAndDoesNotFulfilTwice) {
    CountingCondition condition;
    condition.Target(2);
    condition.CalcStartCount(true);
    condition.measured = 4;
    Listening listening(condition);
    condition.Register();
    EXPECT_EQ(condition.StartCount(), 4);
    condition.Progress(6);
    ASSERT_TRUE(condition.Fulfilled());
    condition.DeRegister();
    EXPECT_EQ(condition.deInits, 1);

    // The fulfilment listener is gone; the progress listener stays with its owner.
    const int progressBefore = listening.heard.progress;
    // The kept baseline of 4 makes this 3 - 4 = -1, short of the target of 2. A fresh baseline of
    // 3 would give 0 instead.
    condition.measured = 3;
    condition.Register();
    EXPECT_EQ(condition.StartCount(), 4);
    EXPECT_FALSE(condition.Fulfilled());
    EXPECT_EQ(listening.heard.progress, progressBefore + 1);
    // The first listener lost its fulfilment subscription in DeRegister, so a new one is needed to
    // hear the next fulfilment.
    Listening again(condition);
    condition.measured = 7;
    // Registers again with no DeRegister between: the count is measured anew, and 7 - 4 = 3 meets
    // the target of 2.
    condition.Register();
    EXPECT_TRUE(condition.Fulfilled());
    EXPECT_EQ(again.heard.fulfilled, 1);
    EXPECT_EQ(listening.heard.fulfilled, 1);
}

TEST(ConditionBase, DeRegisterWithoutRegisterOnlyDropsFulfilmentListeners) {
    CountingCondition condition;
    Listening listening(condition);
    condition.DeRegister();
    // DeInit runs even though Init never did, so an override must cope with having nothing to
    // undo.
    EXPECT_EQ(condition.deInits, 1);
    EXPECT_EQ(condition.inits, 0);
    condition.measured = 1;
    condition.Register();
    EXPECT_TRUE(condition.Fulfilled());
    EXPECT_EQ(listening.heard.fulfilled, 0);
    EXPECT_EQ(listening.heard.progress, 0); // 0 reaches the goal of 0 + 0 before the target becomes 1
}

TEST(ConditionBase, TextsAndLogLine) {
    testing::FakeServiceLocator locator;
    ui::testing::FakeTexts texts;
    locator.Provide<content::ILocalization>(&texts);
    CountingCondition condition;
    condition.Target(3);
    condition.CalcStartCount(true);
    condition.measured = 7;
    condition.Register();
    EXPECT_EQ(condition.GetProgressNumberText(), "T(simple_progress_text|current=0|target=3)");
    condition.Progress(5); // below the start: shown as 0
    EXPECT_EQ(condition.GetProgressText(), "count T(simple_progress_text|current=0|target=3)");
    // 12 - 7 = 5 exceeds the target. The progress text caps it at 3, whereas the log line and the
    // float keep the real 5.
    condition.Progress(12);
    EXPECT_EQ(condition.GetProgressNumberText(), "T(simple_progress_text|current=3|target=3)");
    EXPECT_EQ(condition.ToString(), "CountingCondition:Progress:5/3 fulfilled");
    EXPECT_FLOAT_EQ(condition.GetProgressAsFloat(), 5.0f / 3.0f);
    EXPECT_EQ(condition.GetParams(), nlohmann::json::object());
}

TEST(ConditionBase, DeRegisterReleasesBusSubscriptions) {
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    locator.Provide<kernel::IMessageBus>(&bus);

    struct Ping : kernel::MessageBase {
        using MessageBase::MessageBase;
    };
    class Subscribing : public CountingCondition {
    protected:
        void Init() override {
            // Progress(raw) expects a raw count, so the step starts from RawProgress(); Progress()
            // has the start count taken off and would be wrong with a baseline.
            Subscribe(Bus()->Subscribe<Ping>([this](const Ping&) { Progress(RawProgress() + 1); }));
        }
    };
    Subscribing condition;
    condition.Target(5);
    condition.Register();
    const kernel::MessageSender sender(&condition);
    bus.Publish(Ping(sender));
    EXPECT_EQ(condition.Progress(), 1);
    // The inherited DeInit only counts calls, so it is the base class that drops the subscription
    // handed to Subscribe. The second Ping then leaves the count at 1.
    condition.DeRegister();
    bus.Publish(Ping(sender));
    EXPECT_EQ(condition.Progress(), 1);
}

} // namespace
} // namespace mirelon::tasks
