#include "kernel/values/CallExtensions.h"
#include "kernel/values/SceneObjectExtensions.h"
#include "kernel/values/TerrainPlacement.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

struct CallFixture : ::testing::Test {
    platform::FrameLoop loop;
    std::unique_ptr<platform::RoutineHost> host = std::make_unique<platform::RoutineHost>(loop);
    int calls = 0;
    std::function<void()> count = [this] { ++calls; };

    // Steps frames of dt and returns the call count seen after each.
    std::vector<int> Frames(int frames, float dt = 0.25f) {
        std::vector<int> seen;
        for (int i = 0; i < frames; ++i) {
            loop.Step(dt);
            seen.push_back(calls);
        }
        return seen;
    }
};

TEST_F(CallFixture, FrameCountedCallsWaitExactlyThatManyFrames) {
    struct Case {
        int frames;
        int callsAtOnce;
        std::vector<int> afterEachFrame;
    };
    for (const auto& c :
         std::vector<Case>{{0, 1, {1, 1, 1}}, {-2, 1, {1, 1, 1}}, {1, 0, {1, 1, 1}}, {3, 0, {0, 0, 1, 1}}}) {
        SCOPED_TRACE(c.frames);
        calls = 0;
        CallExtensions::CallAfterNFrames(*host, c.frames, count);
        EXPECT_EQ(calls, c.callsAtOnce);
        EXPECT_EQ(Frames(static_cast<int>(c.afterEachFrame.size())), c.afterEachFrame);
    }
    calls = 0;
    const auto handle = CallExtensions::CallAfterOneFrame(*host, count);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Frames(2), (std::vector<int>{1, 1}));
    EXPECT_FALSE(handle.Running());
}

TEST_F(CallFixture, CallAfterInstructionHonoursGameTimePauses) {
    CallExtensions::CallAfterInstruction(*host, platform::WaitSeconds(1.0f), count);
    EXPECT_EQ(Frames(2), (std::vector<int>{0, 0}));
    loop.SetTimeScale(0.0f);
    EXPECT_EQ(Frames(8), std::vector<int>(8, 0)) << "game time stands still while paused";
    loop.SetTimeScale(1.0f);
    EXPECT_EQ(Frames(3), (std::vector<int>{0, 1, 1}));
}

TEST_F(CallFixture, CallUntilTestsTheConditionBeforeEveryCall) {
    struct Case {
        bool callAtStart;
        int callsAtOnce;
        std::vector<int> afterEachSecond;
    };
    for (const auto& c : std::vector<Case>{{false, 0, {1, 2, 3, 3, 3}}, {true, 1, {2, 3, 3, 3}}}) {
        SCOPED_TRACE(c.callAtStart);
        calls = 0;
        const auto handle = CallExtensions::CallUntil(
            *host, count, [this] { return calls >= 3; }, 1.0f, CallTime::Game, c.callAtStart);
        EXPECT_EQ(calls, c.callsAtOnce);
        EXPECT_EQ(Frames(static_cast<int>(c.afterEachSecond.size()), 1.0f), c.afterEachSecond);
        EXPECT_FALSE(handle.Running());
    }

    calls = 0;
    CallExtensions::CallUntil(
        *host, count, [] { return true; }, 1.0f, CallTime::Game, true);
    Frames(3, 1.0f);
    EXPECT_EQ(calls, 0) << "a condition that holds from the start allows no call";
}

TEST_F(CallFixture, CallRepeatedlyRunsOnItsClockUntilStopped) {
    auto handle = CallExtensions::CallRepeatedly(*host, count, 0.5f, CallTime::Real, true);
    EXPECT_EQ(calls, 1);
    loop.SetTimeScale(0.0f);
    EXPECT_EQ(Frames(4), (std::vector<int>{1, 2, 2, 3})) << "real time runs on while paused";
    handle.Stop();
    Frames(4);
    EXPECT_EQ(calls, 3);

    calls = 0;
    CallExtensions::CallRepeatedly(*host, count, 0.5f, CallTime::Game);
    Frames(4);
    EXPECT_EQ(calls, 0) << "game time does not";
    loop.SetTimeScale(1.0f);
    Frames(4);
    EXPECT_EQ(calls, 2);
    host.reset();
    Frames(4);
    EXPECT_EQ(calls, 2) << "the calls end with their host";
}

TEST_F(CallFixture, AThrowingActionEndsOnlyItsRoutineAndEmptyCallablesAreRefused) {
    testing::LogCapture log;
    const auto failing = CallExtensions::CallRepeatedly(
        *host, [] { throw std::runtime_error("broken action"); }, 0.25f);
    const auto healthy = CallExtensions::CallRepeatedly(*host, count, 0.25f);
    Frames(3);
    EXPECT_TRUE(failing.Failed());
    EXPECT_TRUE(log.Contains("broken action"));
    EXPECT_EQ(calls, 3);

    EXPECT_THROW(CallExtensions::CallAfterOneFrame(*host, {}), std::invalid_argument);
    EXPECT_THROW(CallExtensions::CallUntil(*host, count, {}, 1.0f), std::invalid_argument);
    EXPECT_EQ(host->RunningCount(), 1u);
}

struct SceneFixture : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
};

TEST_F(SceneFixture, SetLayerRecursivelyReachesEveryDescendant) {
    platform::SceneObject& root = graph.CreateObject("Root");
    platform::SceneObject& child = graph.CreateObject("Child", &root);
    platform::SceneObject& hidden = graph.CreateObject("Hidden", &child);
    hidden.SetActive(false);
    platform::SceneObject& sibling = graph.CreateObject("Sibling");

    EXPECT_TRUE(SceneObjectExtensions::SetLayerRecursively(root, 5));
    for (const platform::SceneObject* o : {&root, &child, &hidden}) {
        EXPECT_EQ(o->Layer(), 5) << o->Name();
    }
    EXPECT_EQ(sibling.Layer(), 0);

    testing::LogCapture log;
    EXPECT_FALSE(SceneObjectExtensions::SetLayerRecursively(root, 32));
    EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
    EXPECT_EQ(hidden.Layer(), 5);
}

struct Marker : platform::Component {
    Marker() = default;
    Marker(const Marker& other) : platform::Component(), label(other.label), weights(other.weights) {}
    void Awake() override { ++awakened; }

    std::string label;
    std::vector<float> weights;
    int awakened = 0;
};

TEST_F(SceneFixture, CopyComponentAddsAnIndependentCopyToTheDestination) {
    platform::SceneObject& source = graph.CreateObject("Source");
    platform::SceneObject& destination = graph.CreateObject("Destination");
    Marker& original = source.AddComponent<Marker>();
    original.label = "nest";
    original.weights = {0.5f, 2.0f};

    Marker& copy = SceneObjectExtensions::CopyComponent(original, destination);
    EXPECT_EQ(&copy.Owner(), &destination);
    EXPECT_EQ(destination.GetComponent<Marker>(), &copy);
    EXPECT_EQ(copy.label, "nest");
    EXPECT_EQ(copy.weights, original.weights);
    EXPECT_EQ(copy.awakened, 1);
    copy.weights.push_back(1.0f);
    EXPECT_EQ(original.weights.size(), 2u);
    EXPECT_EQ(source.GetComponents<Marker>().size(), 1u);
}

struct SlopedTerrain : ITerrainHeight {
    float SampleHeight(float x, float z) const override { return 10.0f + 0.5f * x - z; }
};

TEST_F(SceneFixture, PlacesObjectsJustAboveTheTerrain) {
    const SlopedTerrain terrain;
    const auto placed = TerrainPlacement::PositionOnTerrain({4.0f, -100.0f, 1.0f}, terrain);
    EXPECT_EQ(placed.x, 4.0f);
    EXPECT_EQ(placed.z, 1.0f);
    EXPECT_FLOAT_EQ(placed.y, 11.025f);

    // A child under a moved parent is placed by its world position.
    platform::SceneObject& parent = graph.CreateObject("Parent");
    parent.SetPosition({2.0f, 3.0f, 0.0f});
    platform::SceneObject& child = graph.CreateObject("Child", &parent);
    child.SetLocalPosition({2.0f, 0.0f, 1.0f});
    TerrainPlacement::PlaceOnTerrain(child, terrain);
    EXPECT_FLOAT_EQ(child.Position().x, 4.0f);
    EXPECT_FLOAT_EQ(child.Position().y, 11.025f);
    EXPECT_FLOAT_EQ(child.Position().z, 1.0f);
    EXPECT_FLOAT_EQ(child.LocalPosition().y, 8.025f);
}

} // namespace
} // namespace mirelon::kernel
