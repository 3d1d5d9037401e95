/*
 * Checks the callbacks that scene components receive from outside their own object: application
 * focus, pause and quit, and a renderer entering or leaving camera view. A listener component
 * writes what it was told, with its owner's name, into a shared log that the tests compare with
 * expected entries. Application events arrive directly from the lifecycle calls without a frame,
 * whereas camera visibility is worked out while the loop steps.
 */
#include "platform/device/AppLifecycle.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/ApplicationEvents.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::SceneObject;
using platform::Vector3;

namespace {

struct Listener : platform::Component,
                  platform::IApplicationFocusHandler,
                  platform::IApplicationPauseHandler,
                  platform::IApplicationQuitHandler,
                  platform::IVisibilityHandler {
    explicit Listener(std::vector<std::string>* log) : log(log) {}
    void Note(const std::string& what) { log->push_back(what + " " + Owner().Name()); }
    void OnApplicationFocus(bool focus) override {
        Note(focus ? "focus" : "blur");
        // The note is written before the throw, so the log proves that the failing handler was
        // reached.
        if (throws) {
            throw std::runtime_error("listener failed");
        }
    }
    void OnApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void OnApplicationQuit() override { Note("quit"); }
    void OnBecameVisible() override { Note("visible"); }
    void OnBecameInvisible() override { Note("invisible"); }
    // Not owned; points at the log of the fixture.
    std::vector<std::string>* log;
    bool throws = false;
};

struct SceneCallbacksTest : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    std::vector<std::string> log;

    // Returns the new component so that a test can set it up, or reach its owner, in the same
    // statement.
    Listener& Listen(SceneObject& object) { return object.AddComponent<Listener>(&log); }
};

} // namespace

TEST_F(SceneCallbacksTest, FocusPauseAndQuitReachActiveHandlersInHierarchyOrder) {
    platform::AppLifecycle lifecycle;
    platform::ApplicationEvents events(graph, lifecycle);
    SceneObject& hud = graph.CreateObject("Hud");
    Listen(hud).throws = true; // a failing handler does not stop the others
    Listen(graph.CreateObject("Button", &hud));
    // Two ways to be left out: here the whole object is inactive, while on the next line the
    // object stays active and just its component is disabled.
    Listen(graph.CreateObject("Hidden")).Owner().SetActive(false);
    Listen(graph.CreateObject("Off")).SetEnabled(false);

    lifecycle.SetFocused(false);
    lifecycle.SetPaused(true);
    lifecycle.RequestQuit();
    lifecycle.RequestQuit(); // raised once
    EXPECT_EQ(log, (std::vector<std::string>{"blur Hud", "blur Button", "pause Hud", "pause Button",
                                             "quit Hud", "quit Button"}));
}

// Visibility is reported on changes, not per frame, and the answer is brought up to date by
// loop.Step. That is why the renderer is not yet visible right after creation, although it already
// stands in front of the camera.
TEST_F(SceneCallbacksTest, RendererReportsWhenAnyCameraStartsOrStopsSeeingIt) {
    SceneObject& eye = graph.CreateObject("Eye");
    eye.AddComponent<platform::Camera>(); // at the origin, looking along +z
    SceneObject& pin = graph.CreateObject("Pin");
    Listen(pin);
    pin.SetPosition({0, 0, 10});
    auto& renderer = pin.AddComponent<platform::Renderer>();
    EXPECT_FALSE(renderer.IsVisible());

    struct Step {
        Vector3 position;
        std::vector<std::string> expected; // what the frame adds to the log
    };
    // The rows build on each other, so their order matters: a row expects an entry only if
    // visibility differs from the row before. At {3, 0, 10} the pin is about 17 degrees off the
    // axis, at {100, 0, 10} about 84. The last row expects nothing because the pin was already out
    // of view.
    const Step steps[] = {
        {{0, 0, 10}, {"visible Pin"}},
        {{3, 0, 10}, {}},                  // still in view
        {{100, 0, 10}, {"invisible Pin"}}, // off to the side
        {{0, 0, 10}, {"visible Pin"}},
        {{0, 0, -10}, {"invisible Pin"}}, // behind the camera
        {{0, 0, 2000}, {}},               // beyond the far plane
    };
    for (const Step& step : steps) {
        log.clear();
        pin.SetPosition(step.position);
        loop.Step(0.02f);
        EXPECT_EQ(log, step.expected) << step.position.x << " " << step.position.z;
    }

    pin.SetPosition({0, 0, 10});
    loop.Step(0.02f);
    log.clear();
    eye.SetActive(false); // no camera sees it now
    loop.Step(0.02f);
    EXPECT_EQ(log, std::vector<std::string>{"invisible Pin"});
    eye.SetActive(true);
    loop.Step(0.02f);
    // Discards the "visible Pin" entry from switching the camera back on, so that the next check
    // sees just the effect of disabling the renderer.
    log.clear();
    // Disabling reports the loss of visibility at once, without waiting for a frame. The step that
    // follows must not make the renderer visible again, though a camera still faces it.
    renderer.SetEnabled(false);
    EXPECT_EQ(log, std::vector<std::string>{"invisible Pin"});
    loop.Step(0.02f);
    EXPECT_FALSE(renderer.IsVisible());
}
