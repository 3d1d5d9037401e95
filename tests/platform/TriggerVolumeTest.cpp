/*
 * Builds small scenes of trigger volumes and compares the ordered enter and exit lines that
 * listeners write into one shared log. The fixture puts a listener and a volume on each object,
 * runs contact passes by hand, and empties the log between checks so that each comparison sees
 * just the new events. The last test leaves the pass to the frame loop instead.
 */
#include "platform/scene/TriggerVolume.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::FrameLoop;
using platform::Quaternion;
using platform::SceneGraph;
using platform::SceneObject;
using platform::TriggerContacts;
using platform::TriggerVolume;
using platform::Vector3;

namespace {

// Writes "enter A>B" when A's volume starts touching B's, and may react.
struct ContactLog : platform::Component, platform::ITriggerContactListener {
    explicit ContactLog(std::vector<std::string>& log) : log(log) {}
    void OnTriggerEnter(TriggerVolume& other) override {
        log.push_back("enter " + Owner().Name() + ">" + other.Owner().Name());
        // Runs after the line is logged, so whatever the reaction causes appears later in the log,
        // and other's name has been read before the reaction may destroy it.
        if (onEnter) {
            onEnter(other);
        }
    }
    void OnTriggerExit(TriggerVolume& other) override {
        log.push_back("exit " + Owner().Name() + ">" + other.Owner().Name());
    }
    std::vector<std::string>& log;
    std::function<void(TriggerVolume&)> onEnter;
};

struct TriggerVolumeTest : ::testing::Test {
    FrameLoop loop;
    // The graph is built on loop, so loop has to be declared first; it is then also destroyed
    // last.
    SceneGraph graph{loop};
    std::vector<std::string> log;

    TriggerVolume& Body(const std::string& name, Vector3 position) {
        SceneObject& object = graph.CreateObject(name);
        object.SetPosition(position);
        object.AddComponent<ContactLog>(log);
        return object.AddComponent<TriggerVolume>();
    }
    TriggerContacts& Contacts() { return graph.Extension<TriggerContacts>(); }
    // Hands over the lines so far and leaves the log empty, so a call with its result ignored
    // simply discards them.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

TEST_F(TriggerVolumeTest, ContactsBeginOnceAndEndWhenApartTellingBothSides) {
    TriggerVolume& a = Body("A", {0, 0, 0});
    TriggerVolume& b = Body("B", {3, 0, 0});
    Body("Far", {40, 0, 0});
    Contacts().Step();
    EXPECT_TRUE(Take().empty());

    b.Owner().SetPosition({1, 0, 0}); // faces touch
    Contacts().Step();
    // The second pass finds the same contact and must add nothing to the log.
    Contacts().Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"enter A>B", "enter B>A"}));
    EXPECT_TRUE(Contacts().AreTouching(a, b));

    // The boxes reach 0.5 each, so touching ends beyond a distance of 1; a gap of 0.01 is enough.
    b.Owner().SetPosition({1.01f, 0, 0});
    Contacts().Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"exit A>B", "exit B>A"}));
    EXPECT_EQ(Contacts().ContactCount(), 0u);
}

TEST_F(TriggerVolumeTest, TurnedAndScaledBoxesTouchByTheirWorldBounds) {
    Body("A", {0, 0, 0});
    TriggerVolume& b = Body("B", {0, 0, 1.8f});
    b.Owner().SetLocalScale({2, 2, 2}); // reaches 1 from its centre: 0.8 > 0.5
    Contacts().Step();
    EXPECT_TRUE(Take().empty());
    // Turned 45 degrees it reaches sqrt(2) from its centre along z: 0.39 < 0.5.
    b.Owner().SetRotation(Quaternion::Euler(0, 45, 0));
    Contacts().Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"enter A>B", "enter B>A"}));
}

TEST_F(TriggerVolumeTest, AVolumeThatStopsTakingPartEndsItsContactsAtOnce) {
    struct Case {
        const char* name;
        std::function<void(SceneGraph&, TriggerVolume&)> leave;
    };
    const Case cases[] = {
        {"disabled", [](SceneGraph&, TriggerVolume& v) { v.SetEnabled(false); }},
        {"deactivated", [](SceneGraph&, TriggerVolume& v) { v.Owner().SetActive(false); }},
        {"destroyed", [](SceneGraph& g, TriggerVolume& v) { g.DestroyImmediate(v.Owner()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriggerVolume& a = Body("A", {0, 0, 0});
        TriggerVolume& b = Body("B", {0.5f, 0, 0});
        // Taken before leaving, because in the destroyed case b dangles afterwards and only the
        // reference can still be asked.
        const auto bRef = b.Owner().Ref();
        Contacts().Step();
        Take();
        c.leave(graph, b);
        // The exit is already logged before another pass runs, and only A hears it: the volume
        // that left is not told.
        EXPECT_EQ(Take(), (std::vector<std::string>{"exit A>B"}));
        Contacts().Step();
        EXPECT_TRUE(Take().empty());
        // The cases share one graph, so A and a surviving B must go, or they would touch the next
        // case's volumes at the same places.
        graph.DestroyImmediate(a.Owner());
        if (!bRef.Destroyed()) {
            graph.DestroyImmediate(*bRef.Get());
        }
        Take();
    }
}

TEST_F(TriggerVolumeTest, AListenerThatRemovesTheOtherVolumeOnContactLeavesEveryBeginMatched) {
    TriggerVolume& a = Body("A", {0, 0, 0});
    TriggerVolume& b = Body("B", {0.5f, 0, 0});
    // Runs in the middle of the pass, after A was told of the contact and before B was.
    a.Owner().GetComponent<ContactLog>()->onEnter = [this](TriggerVolume& other) {
        graph.DestroyImmediate(other.Owner());
    };
    Contacts().Step();
    // B never heard of a begin, so it hears no end either; A hears the end of what it was told.
    EXPECT_EQ(Take(), (std::vector<std::string>{"enter A>B", "exit A>B"}));
    (void)b;
}

TEST_F(TriggerVolumeTest, AListenerThatLeavesOnContactOwesTheOtherSideNothing) {
    TriggerVolume& a = Body("A", {0, 0, 0});
    Body("B", {0.5f, 0, 0});
    // Here the volume that leaves is the one already told, and it hears no end; B, not yet told,
    // hears neither a begin nor an end.
    a.Owner().GetComponent<ContactLog>()->onEnter = [&a](TriggerVolume&) { a.SetEnabled(false); };
    Contacts().Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"enter A>B"}));
}

TEST_F(TriggerVolumeTest, TheFrameLoopRunsThePassAtEveryFixedStep) {
    Body("A", {0, 0, 0});
    TriggerVolume& b = Body("B", {5, 0, 0});
    loop.Step(0.01f); // no fixed step completed yet
    // B is in reach before the second step, so an empty log after 0.015 s shows that no pass has
    // run; at 0.025 s one has.
    b.Owner().SetPosition({0.5f, 0, 0});
    loop.Step(0.005f);
    EXPECT_TRUE(Take().empty());
    loop.Step(0.01f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"enter A>B", "enter B>A"}));
}

} // namespace
