#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

namespace {

struct Watcher : platform::Component, platform::IVisibilityHandler {
    Watcher(std::vector<std::string>* log, std::function<void()> onVisible)
        : log(log), onVisible(std::move(onVisible)) {}
    void OnBecameVisible() override {
        log->push_back("visible " + Owner().Name());
        if (onVisible) {
            onVisible();
        }
    }
    void OnBecameInvisible() override { log->push_back("invisible " + Owner().Name()); }
    std::vector<std::string>* log;
    std::function<void()> onVisible;
};

// A camera at the origin looking along +z, and renderers placed with their watchers.
struct RendererVisibilityTest : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    std::vector<std::string> log;
    SceneObject& eye = graph.CreateObject("Eye");
    platform::Camera& camera = eye.AddComponent<platform::Camera>();

    platform::Renderer& Place(const std::string& name, Vector3 position, SceneObject* parent = nullptr,
                              std::function<void()> onVisible = {}) {
        SceneObject& object = graph.CreateObject(name, parent);
        object.SetPosition(position);
        object.AddComponent<Watcher>(&log, std::move(onVisible));
        return object.AddComponent<platform::Renderer>();
    }

    // What one frame adds to the log.
    std::vector<std::string> Frame() {
        log.clear();
        loop.Step(0.02f);
        return log;
    }
};

using Log = std::vector<std::string>;

} // namespace

// The camera stops first; afterwards only the renderers change, each way the world box can.
TEST_F(RendererVisibilityTest, RendererChangingWhileCameraStandsStillIsRetested) {
    SceneObject& cart = graph.CreateObject("Cart");
    cart.SetPosition({100, 0, 10});
    platform::Renderer& pin = Place("Pin", {100, 0, 10});
    platform::Renderer& rider = Place("Rider", {100, 0, 20}, &cart); // 10 ahead of the cart
    for (float x : {1.0f, 2.0f, 3.0f}) {                             // the camera pans, then stands still
        eye.SetPosition({x, 0, 0});
        EXPECT_EQ(Frame(), Log{});
    }
    eye.SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(Frame(), Log{});

    struct Step {
        const char* what;
        std::function<void()> change;
        Log expected;
    };
    const Step steps[] = {
        {"moved into view",
         [&] {
             pin.Owner().SetPosition({0, 0, 10});
         },
         {"visible Pin"}},
        {"still there", [] {}, {}},
        {"moved out of view",
         [&] {
             pin.Owner().SetPosition({0, 0, -10});
         },
         {"invisible Pin"}},
        {"parent moved into view",
         [&] {
             cart.SetPosition({0, 0, 5});
         },
         {"visible Rider"}},
        {"parent turned",
         [&] {
             cart.SetRotation(Quaternion::AngleAxis(180, {0, 1, 0}));
         },
         {"invisible Rider"}},
        {"parent moved again",
         [&] {
             cart.SetLocalPosition({0, 0, 20});
         },
         {"visible Rider"}},
        {"parent moved away",
         [&] {
             cart.SetLocalPosition({100, 0, 20});
         },
         {"invisible Rider"}},
        {"box grown into view",
         [&] {
             pin.SetSize({2, 2, 40});
         },
         {"visible Pin"}},
        {"box shrunk back",
         [&] {
             pin.SetSize({1, 1, 1});
         },
         {"invisible Pin"}},
        {"box centred into view",
         [&] {
             pin.SetCenter({0, 0, 20});
         },
         {"visible Pin"}},
        {"box centred away", [&] { pin.SetCenter({}); }, {"invisible Pin"}},
        {"scaled into view",
         [&] {
             pin.Owner().SetLocalScale({1, 1, 40});
         },
         {"visible Pin"}},
        {"scaled back",
         [&] {
             pin.Owner().SetLocalScale({1, 1, 1});
         },
         {"invisible Pin"}},
        {"unparented into view", [&] { rider.Owner().SetParent(nullptr); }, {"visible Rider"}},
        {"parented away", [&] { rider.Owner().SetParent(&cart); }, {"invisible Rider"}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Frame(), step.expected) << step.what;
    }
}

TEST_F(RendererVisibilityTest, RendererEnabledInViewIsTestedWhileNothingMoves) {
    platform::Renderer& pin = Place("Pin", {0, 0, 10});
    EXPECT_EQ(Frame(), Log{"visible Pin"});
    log.clear();
    pin.SetEnabled(false);
    EXPECT_EQ(log, Log{"invisible Pin"}); // at once, not at the next pass
    EXPECT_EQ(Frame(), Log{});
    pin.SetEnabled(true);
    EXPECT_EQ(Frame(), Log{"visible Pin"});
}

// Static renderers never move: only the camera's view changes what they show.
TEST_F(RendererVisibilityTest, CameraViewChangesRetestStaticRenderers) {
    Place("Ahead", {0, 0, 10}).Owner().SetStatic(true);
    Place("Behind", {0, 0, -10}).Owner().SetStatic(true);
    Place("Edge", {9, 0, 10}).Owner().SetStatic(true); // just outside the default 60 degrees
    EXPECT_EQ(Frame(), Log{"visible Ahead"});
    EXPECT_EQ(Frame(), Log{});

    struct Step {
        const char* what;
        std::function<void()> change;
        Log expected;
    };
    auto& screen = graph.Extension<platform::Screen>();
    const Step steps[] = {
        {"turned around",
         [&] {
             eye.SetRotation(Quaternion::AngleAxis(180, {0, 1, 0}));
         },
         {"invisible Ahead", "visible Behind"}},
        {"turned back", [&] { eye.SetRotation({}); }, {"visible Ahead", "invisible Behind"}},
        {"moved behind both",
         [&] {
             eye.SetPosition({0, 0, -15});
         },
         {"visible Behind"}},
        {"moved back", [&] { eye.SetPosition({}); }, {"invisible Behind"}},
        {"wider field of view", [&] { camera.SetFieldOfView(120); }, {"visible Edge"}},
        {"narrower again", [&] { camera.SetFieldOfView(60); }, {"invisible Edge"}},
        {"wider screen",
         [&] {
             screen.SetSize({1920, 1080});
         },
         {"visible Edge"}},
        {"upright screen",
         [&] {
             screen.SetSize({1080, 1920});
         },
         {"invisible Edge"}},
        {"far plane in front of it", [&] { camera.SetFarClipPlane(5); }, {"invisible Ahead"}},
        {"far plane back", [&] { camera.SetFarClipPlane(1000); }, {"visible Ahead"}},
        {"camera off", [&] { camera.SetEnabled(false); }, {"invisible Ahead"}},
        {"camera on", [&] { camera.SetEnabled(true); }, {"visible Ahead"}},
        {"sees only the interface's layer", [&] { camera.SetCullingMask(1 << 5); }, {"invisible Ahead"}},
        {"sees every layer again", [&] { camera.SetCullingMask(-1); }, {"visible Ahead"}},
        {"a second camera facing Behind that sees only the interface's layer",
         [&] {
             SceneObject& back = graph.CreateObject("Back");
             back.SetRotation(Quaternion::AngleAxis(180, {0, 1, 0}));
             back.AddComponent<platform::Camera>().SetCullingMask(1 << 5);
         },
         {}},
        {"Behind put on that layer, the second camera nudged",
         [&] {
             graph.Find("Behind")->SetLayer(5);
             graph.Find("Back")->SetPosition({0, 0, 1});
         },
         {"visible Behind"}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Frame(), step.expected) << step.what;
    }
}

// A handler that turns the camera mid-pass: the renderers after it see the new view, and those
// before it are re-tested on the next pass.
TEST_F(RendererVisibilityTest, HandlerTurningTheCameraReachesTheWholeScene) {
    Place("Ahead", {0, 0, 10});
    Place("Trigger", {0, 0, 10}, nullptr, [&] { eye.SetRotation(Quaternion::AngleAxis(180, {0, 1, 0})); });
    Place("Behind", {0, 0, -10});
    EXPECT_EQ(Frame(), (Log{"visible Ahead", "visible Trigger", "visible Behind"}));
    EXPECT_EQ(Frame(), (Log{"invisible Ahead", "invisible Trigger"}));
    EXPECT_EQ(Frame(), Log{});
}
