// The update passes go over kept lists of the components that have an update; the order and the
// rules for what joins during a pass must stay those of a walk over every object.
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/TemplateFields.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::SceneObject;

namespace {

std::vector<std::string>* journal = nullptr;

struct Ticker : platform::Component {
    explicit Ticker(std::string name = "ticker") : name(std::move(name)) {}
    void OnUpdate(float) override {
        journal->push_back(name);
        if (onUpdate) {
            auto once = std::move(onUpdate);
            onUpdate = nullptr;
            once();
        }
    }
    std::string name;
    std::function<void()> onUpdate;
};

// Updates through the class it derives from.
struct DerivedTicker : Ticker {
    DerivedTicker() : Ticker("derived") {}
};

struct Starter : platform::Component {
    void OnStart() override { journal->push_back("start"); }
};

struct Late : platform::Component {
    void OnLateUpdate(float) override { journal->push_back("late"); }
};

// Hides its update from outside lookups; it must still be updated.
class Private : public platform::Component {
    void OnUpdate(float) override { journal->push_back("private"); }
};

struct Quiet : platform::Component {};

// Switches its own hooks off and on, as a component with nothing to do does.
struct Switchable : Ticker {
    explicit Switchable(std::string name) : Ticker(std::move(name)) {}
    void OnStart() override { journal->push_back(name + " start"); }
    void OnLateUpdate(float) override { journal->push_back(name + " late"); }
    using Component::SetLateUpdateRhythm;
    using Component::SetLateUpdating;
    using Component::SetUpdating;
};

struct UpdateListTest : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    std::vector<std::string> log;

    UpdateListTest() { journal = &log; }
    ~UpdateListTest() override { journal = nullptr; }

    std::vector<std::string> Frame() {
        log.clear();
        loop.Step(0.02f);
        return log;
    }
};

TEST_F(UpdateListTest, OrderIsObjectCreationThenAttachWhateverTheOrderTheyJoined) {
    SceneObject& a = graph.CreateObject("A");
    SceneObject& b = graph.CreateObject("B");
    SceneObject& c = graph.CreateObject("C", &a);
    auto& b1 = b.AddComponent<Ticker>("b1");
    c.AddComponent<Ticker>("c1");
    a.AddComponent<Quiet>();
    auto& a1 = a.AddComponent<Ticker>("a1"); // joins after later objects' components
    b.AddComponent<DerivedTicker>();
    a.AddComponent<Private>();
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a1", "private", "b1", "derived", "c1"}));

    b1.SetEnabled(false);
    a.SetActive(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"derived"}));
    a.SetActive(true);
    b1.SetEnabled(true); // back in its old place, not at the end
    a1.SetEnabled(false);
    a1.SetEnabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a1", "private", "b1", "derived", "c1"}));

    // Parenting under an inactive object, and made by class name through the registry.
    SceneObject& hidden = graph.CreateObject("Hidden");
    hidden.SetActive(false);
    c.SetParent(&hidden);
    platform::RegisterComponent<DerivedTicker>(graph.Components(), "DerivedTicker");
    b.AddComponent(graph.Components().Find("DerivedTicker")->create());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a1", "private", "b1", "derived", "derived"}));

    graph.Destroy(b);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a1", "private", "b1", "derived", "derived"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a1", "private"}))
        << "gone after the frame it was destroyed in";
}

TEST_F(UpdateListTest, WhatJoinsDuringAPassWaitsUnlessThePassHasNotReachedItsObject) {
    SceneObject& first = graph.CreateObject("First");
    SceneObject& second = graph.CreateObject("Second");
    auto& opener = first.AddComponent<Ticker>("first");
    second.AddComponent<Ticker>("second");
    opener.onUpdate = [&] {
        first.AddComponent<Ticker>("first-added");                 // its object is being updated: next frame
        second.AddComponent<Ticker>("second-added");               // not reached yet: this frame
        graph.CreateObject("Third").AddComponent<Ticker>("third"); // made during the pass: next frame
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "second", "second-added"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"first", "first-added", "second", "second-added", "third"}));
}

TEST_F(UpdateListTest, StartComesOnceBeforeTheFirstUpdateAndLateUpdatesHaveTheirOwnList) {
    SceneObject& object = graph.CreateObject("Object");
    auto& starter = object.AddComponent<Starter>();
    object.AddComponent<Late>();
    EXPECT_EQ(Frame(), (std::vector<std::string>{"start", "late"}));
    starter.SetEnabled(false);
    starter.SetEnabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"late"})) << "a start is not repeated";

    // A component that starts disabled starts when first enabled.
    SceneObject& other = graph.CreateObject("Other");
    auto& later = other.AddComponent<Starter>();
    later.SetEnabled(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"late"}));
    later.SetEnabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"start", "late"}));
}

TEST_F(UpdateListTest, ASwitchedOffHookLeavesThePassAndComesBackInItsOldPlace) {
    SceneObject& a = graph.CreateObject("A");
    SceneObject& b = graph.CreateObject("B");
    SceneObject& c = graph.CreateObject("C");
    auto& a1 = a.AddComponent<Switchable>("a");
    auto& b1 = b.AddComponent<Switchable>("b");
    auto& c1 = c.AddComponent<Switchable>("c");
    b1.SetUpdating(false);
    c1.SetLateUpdating(false);
    EXPECT_EQ(Frame(),
              (std::vector<std::string>{"a start", "a", "b start", "c start", "c", "a late", "b late"}))
        << "a component switched off before its first frame still starts";

    // Switched on during the pass: before its turn it comes this frame, after it the next.
    a1.onUpdate = [&] {
        b1.SetUpdating(true);
        c1.SetLateUpdating(true);
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "a late", "b late", "c late"}));
    c1.onUpdate = [&] {
        a1.SetUpdating(false);
        a1.SetUpdating(true);
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "a late", "b late", "c late"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "c", "a late", "b late", "c late"}))
        << "switched off and on again in one frame, still listed once";

    // The switch outlasts a disable and enable; a switched-off hook is never called.
    a1.SetUpdating(false);
    a1.SetLateUpdating(false);
    a1.SetEnabled(false);
    a1.SetEnabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b", "c", "b late", "c late"}));
}

TEST_F(UpdateListTest, ManySwitchedOffAndOnAgainKeepTheOrder) {
    std::vector<Switchable*> all;
    std::vector<std::string> order;
    for (int i = 0; i < 60; ++i) {
        all.push_back(&graph.CreateObject("O").AddComponent<Switchable>(std::to_string(i)));
        all.back()->SetLateUpdating(false);
        order.push_back(std::to_string(i));
    }
    Frame();
    for (int i = 0; i < 60; i += 3) {
        all[static_cast<std::size_t>(i)]->SetUpdating(false); // a third: enough to sweep them out
    }
    std::vector<std::string> kept;
    for (int i = 0; i < 60; ++i) {
        if (i % 3 != 0) {
            kept.push_back(std::to_string(i));
        }
    }
    EXPECT_EQ(Frame(), kept);
    EXPECT_EQ(Frame(), kept);
    for (int i = 57; i >= 0; i -= 3) {
        all[static_cast<std::size_t>(i)]->SetUpdating(true);
    }
    EXPECT_EQ(Frame(), order);
}

TEST_F(UpdateListTest, ALateRhythmCallsTheLateHookOneFrameInEvery) {
    SceneObject& a = graph.CreateObject("A");
    SceneObject& b = graph.CreateObject("B");
    auto& every3 = a.AddComponent<Switchable>("a");
    every3.SetLateUpdateRhythm(3, 4); // the phase counts modulo the frames: 1
    b.AddComponent<Switchable>("b");
    std::vector<std::string> expected;
    for (int i = 0; i < 7; ++i) {
        const std::uint64_t frame = loop.FrameCount() + 1; // the count the coming frame runs under
        expected = {"a", "b"};
        if (i == 0) {
            expected = {"a start", "a", "b start", "b"};
        }
        if ((frame + 1) % 3 == 0) {
            expected.push_back("a late");
        }
        expected.push_back("b late");
        EXPECT_EQ(Frame(), expected) << "frame " << frame;
    }
    every3.SetLateUpdateRhythm(1, 0);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b", "a late", "b late"}));
}

} // namespace
