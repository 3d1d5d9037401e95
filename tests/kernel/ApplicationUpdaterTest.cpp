/*
 * Checks how ApplicationUpdater keeps and walks its list of updatables across frames. A scripted
 * Ticker writes its name to a shared transcript on each tick, and the fixture's Frame runs one
 * Update and joins those names, so a test reads the order of one frame as a string such as ABC.
 * The tests change the list between frames and from inside a tick, since a removal during the walk
 * moves the entries behind it.
 */
#include "kernel/services/ApplicationUpdater.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

// Records its ticks into a shared transcript; the behaviour of each tick is scripted.
struct Ticker : IUpdatable {
    Ticker(std::string name, std::vector<std::string>& transcript)
        : name(std::move(name)), transcript(transcript) {}
    void SetUpdater(IUpdater* updater) override { updater->AddUpdatable(this); }
    bool TimedUpdate(float, bool) override {
        transcript.push_back(name);
        // The name is recorded before the callback runs, so a tick that throws still shows in the
        // transcript.
        if (onTick) {
            onTick();
        }
        return keep;
    }
    std::string name;
    std::vector<std::string>& transcript;
    bool keep = true;
    std::function<void()> onTick;
};

class ApplicationUpdaterTest : public ::testing::Test {
protected:
    // One Update per call, its ticks joined ("ABC").
    std::string Frame() {
        transcript.clear();
        updater.Update(0.033f, false);
        std::string ticks;
        for (const auto& name : transcript) {
            ticks += name;
        }
        return ticks;
    }

    ApplicationUpdater updater;
    std::vector<std::string> transcript;
    Ticker a{"A", transcript};
    Ticker b{"B", transcript};
    Ticker c{"C", transcript};
    Ticker d{"D", transcript};
};

TEST_F(ApplicationUpdaterTest, TicksInOrderOnceEachAndNothingWhenEmpty) {
    EXPECT_EQ(Frame(), "");
    a.SetUpdater(&updater);
    b.SetUpdater(&updater);
    // A is already registered through SetUpdater, so this second add must leave one entry, still
    // ahead of B.
    updater.AddUpdatable(&a);
    EXPECT_EQ(Frame(), "AB");
}

TEST_F(ApplicationUpdaterTest, AnUpdatableAnsweringFalseLeavesAfterThatTickWhileItsSuccessorStillRuns) {
    for (Ticker* t : {&a, &b, &c}) {
        updater.AddUpdatable(t);
    }
    b.keep = false;
    EXPECT_EQ(Frame(), "ABC");
    EXPECT_EQ(Frame(), "AC");

    d.keep = false;
    updater.AddUpdatable(&d);
    EXPECT_EQ(Frame(), "ACD") << "false on its first tick: ticked exactly once";
    EXPECT_EQ(Frame(), "AC");
}

TEST_F(ApplicationUpdaterTest, ChangesDuringTheLoop) {
    updater.AddUpdatable(&a);
    updater.AddUpdatable(&b);
    updater.AddUpdatable(&c);
    a.onTick = [&] { updater.AddUpdatable(&d); };
    EXPECT_EQ(Frame(), "ABCD") << "appended during the loop: ticked in the same frame";

    a.onTick = nullptr;
    // C ticks at position 2 of A B C D; removing A there moves D down to position 2, while the
    // walk goes on at position 3, now past the end.
    c.onTick = [&] { updater.RemoveUpdatable(&a); };
    EXPECT_EQ(Frame(), "ABC") << "removing a lower entry shifts the list: D misses this frame";
    c.onTick = nullptr;
    EXPECT_EQ(Frame(), "BCD");
}

TEST_F(ApplicationUpdaterTest, AnUpdatableThatRemovesItselfAndAnswersFalseTakesNoOtherWithIt) {
    updater.AddUpdatable(&a);
    updater.AddUpdatable(&b);
    updater.AddUpdatable(&c);
    b.keep = false;
    // B is already gone when its false answer is handled, so the updater must not remove by the
    // old position, where C now stands.
    b.onTick = [&] { updater.RemoveUpdatable(&b); };
    Frame();
    EXPECT_EQ(Frame(), "AC");

    // The last one leaving by both roads must not touch past the end of the list.
    c.keep = false;
    c.onTick = [&] { updater.RemoveUpdatable(&c); };
    Frame();
    EXPECT_EQ(Frame(), "A");
}

TEST_F(ApplicationUpdaterTest, AThrowingTickEndsTheFrameAndTheNextStartsAtTheFirst) {
    updater.AddUpdatable(&a);
    updater.AddUpdatable(&b);
    updater.AddUpdatable(&c);
    b.onTick = [] { throw std::runtime_error("tick failed"); };
    // Update is called directly because the exception would leave Frame before it could return its
    // string.
    EXPECT_THROW(updater.Update(0.033f, false), std::runtime_error);
    EXPECT_EQ(transcript, (std::vector<std::string>{"A", "B"}));
    b.onTick = nullptr;
    EXPECT_EQ(Frame(), "ABC") << "nothing was removed";
}

} // namespace
} // namespace mirelon::kernel
