/*
 * Steps a small scene one frame at a time and compares the visibility callbacks it produces with
 * the expected ones, in order. Watchers placed next to the renderers write their calls to a log
 * shared through the fixture, and Frame returns what one step added to it. The first tests use
 * hand-placed boxes with a known answer per step; two larger ones scatter hundreds of boxes and
 * take their answers from SeenByReference, which projects the box corners afresh. The last test
 * compares the renderer count kept per subtree with a recount while the tree is rearranged.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector3;

namespace {

// Writes a line with its owner's name for each visibility call, so one log shared by several
// watchers shows who was called and in which order.
struct Watcher : platform::Component, platform::IVisibilityHandler {
    Watcher(std::vector<std::string>* log, std::function<void()> onVisible)
        : log(log), onVisible(std::move(onVisible)) {}
    void OnBecameVisible() override {
        // Logged before the handler runs, so calls that the handler brings about come later in the
        // log than the one that caused them.
        log->push_back("visible " + Owner().Name());
        if (onVisible) {
            onVisible();
        }
    }
    void OnBecameInvisible() override { log->push_back("invisible " + Owner().Name()); }
    // Points at the fixture's log, which Frame empties but does not replace.
    std::vector<std::string>* log;
    std::function<void()> onVisible;
};

// A camera at the origin looking along +z, and renderers placed with their watchers.
struct RendererVisibilityTest : ::testing::Test {
    // The graph is built from the loop, the eye from the graph and the camera from the eye.
    // Members are initialised in declaration order, so these have to stay in this order.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    std::vector<std::string> log;
    SceneObject& eye = graph.CreateObject("Eye");
    platform::Camera& camera = eye.AddComponent<platform::Camera>();

    platform::Renderer& Place(const std::string& name, Vector3 position, SceneObject* parent = nullptr,
                              std::function<void()> onVisible = {}) {
        // The position is a world position even under a parent: Rider, placed at z 20 under a cart
        // at z 10, ends up with the local position (0, 0, 10). The order of Place calls is also
        // the order in which the tests expect the renderers' calls within a pass.
        SceneObject& object = graph.CreateObject(name, parent);
        object.SetPosition(position);
        object.AddComponent<Watcher>(&log, std::move(onVisible));
        return object.AddComponent<platform::Renderer>();
    }

    // What one frame adds to the log.
    std::vector<std::string> Frame() {
        // Cleared before the step, so a call made directly by a change between two frames is not
        // part of the result; a test that wants it must read log before calling Frame.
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
    // Back at the origin, then one more frame in which nothing moves. From here on the camera
    // stands still, so a call can only come from a change to a renderer or one of its parents.
    eye.SetPosition({0, 0, 0});
    EXPECT_EQ(Frame(), Log{});
    EXPECT_EQ(Frame(), Log{});

    struct Step {
        const char* what;
        std::function<void()> change;
        Log expected;
    };
    // The steps build on one another and cannot be reordered: each starts from the positions,
    // sizes and parents the earlier ones left behind.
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
             // Rider keeps its local offset of 10 along z, so the cart at z 5 carries it to z 15,
             // in front of the camera.
             cart.SetPosition({0, 0, 5});
         },
         {"visible Rider"}},
        {"parent turned",
         [&] {
             // The half turn about y points the offset backwards: 5 - 10 puts Rider at z -5,
             // behind the camera, although the cart has not moved.
             cart.SetRotation(Quaternion::AngleAxis(180, {0, 1, 0}));
         },
         {"invisible Rider"}},
        {"parent moved again",
         [&] {
             // The cart is still turned, so Rider stands at 20 - 10 = 10 and not at 30.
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
             // Pin was left at z -10. A depth of 40 reaches 20 to either side, from z -30 to z 10,
             // so the box enters the view while its object stays behind the camera.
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
             // The centre is an offset from the object: -10 + 20 puts the box at z 10.
             pin.SetCenter({0, 0, 20});
         },
         {"visible Pin"}},
        {"box centred away", [&] { pin.SetCenter({}); }, {"invisible Pin"}},
        {"scaled into view",
         [&] {
             // Scale multiplies the box size, so 1 * 40 gives the same span from z -30 to z 10 as
             // the grown box did.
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
    // In the last two steps SetParent keeps the local position (0, 0, 10). Without a parent that
    // is a world position in view; under the turned cart at (100, 0, 20) it becomes (100, 0, 10),
    // far off to the side.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(Frame(), step.expected) << step.what;
    }
}

TEST_F(RendererVisibilityTest, RendererEnabledInViewIsTestedWhileNothingMoves) {
    platform::Renderer& pin = Place("Pin", {0, 0, 10});
    EXPECT_EQ(Frame(), Log{"visible Pin"});
    // Emptied by hand so that the next check sees only what SetEnabled itself logs.
    log.clear();
    pin.SetEnabled(false);
    EXPECT_EQ(log, Log{"invisible Pin"}); // at once, not at the next pass
    // The call made on disabling must not be repeated by the pass that follows.
    EXPECT_EQ(Frame(), Log{});
    // Frame empties the log first, so the expected call has to come from the pass: enabling alone
    // must get the renderer tested, with camera and box both at rest.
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
    // These steps also run on from one another. Where two renderers change in one frame, the calls
    // come in placing order, Ahead before Behind, whichever of them appears or disappears.
    const Step steps[] = {
        {"turned around",
         [&] {
             eye.SetRotation(Quaternion::AngleAxis(180, {0, 1, 0}));
         },
         {"invisible Ahead", "visible Behind"}},
        {"turned back", [&] { eye.SetRotation({}); }, {"visible Ahead", "invisible Behind"}},
        {"moved behind both",
         [&] {
             // From z -15 Behind is 5 ahead and Ahead is 25 ahead, so both are in view and only
             // Behind changes.
             eye.SetPosition({0, 0, -15});
         },
         {"visible Behind"}},
        {"moved back", [&] { eye.SetPosition({}); }, {"invisible Behind"}},
        {"wider field of view", [&] { camera.SetFieldOfView(120); }, {"visible Edge"}},
        {"narrower again", [&] { camera.SetFieldOfView(60); }, {"invisible Edge"}},
        {"wider screen",
         [&] {
             // The field of view is vertical, so the screen's shape sets the width. At depth 10
             // and 60 degrees the half height is 10 * tan 30 = 5.8; at 1920 by 1080 the half width
             // is 10.3, which takes in Edge at x 9.
             screen.SetSize({1920, 1080});
         },
         {"visible Edge"}},
        {"upright screen",
         [&] {
             // The same half height of 5.8 now gives a half width of only 3.2, and Edge drops out.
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
             // Behind lies in this camera's view but not yet on layer 5, the one layer in its
             // mask, so no call is expected.
             SceneObject& back = graph.CreateObject("Back");
             back.SetRotation(Quaternion::AngleAxis(180, {0, 1, 0}));
             back.AddComponent<platform::Camera>().SetCullingMask(1 << 5);
         },
         {}},
        {"Behind put on that layer, the second camera nudged",
         [&] {
             graph.Find("Behind")->SetLayer(5);
             // A changed layer does not by itself cause a new test. Moving the second camera
             // changes its view, and that brings the new layer into account.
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
    // Shares its place with Ahead, so both leave the view together once the camera has turned.
    // Being placed between the other two makes one renderer come before the handler in the pass
    // and one after it.
    Place("Trigger", {0, 0, 10}, nullptr, [&] { eye.SetRotation(Quaternion::AngleAxis(180, {0, 1, 0})); });
    Place("Behind", {0, 0, -10});
    // The inner parentheses are needed because the preprocessor would split the macro's arguments
    // at the commas between the braces.
    EXPECT_EQ(Frame(), (Log{"visible Ahead", "visible Trigger", "visible Behind"}));
    EXPECT_EQ(Frame(), (Log{"invisible Ahead", "invisible Trigger"}));
    // Trigger is not shown again, so its handler does not run a second time and the scene has
    // settled.
    EXPECT_EQ(Frame(), Log{});
}

// A handler that moves renderers into view: one after it in the pass's order shows in the same
// pass, one before it in the next.
TEST_F(RendererVisibilityTest, HandlerMovingRenderersShowsThoseAheadInTheSamePass) {
    platform::Renderer* early = &Place("Early", {0, 0, -10});
    // Filled in only after Trigger is placed, since Late must come after it in the pass. The
    // lambda captures the variable by reference and so reads the pointer when it runs, not when it
    // is created.
    platform::Renderer* late = nullptr;
    Place("Trigger", {0, 0, 10}, nullptr, [&] {
        early->Owner().SetPosition({0, 0, 12});
        late->Owner().SetPosition({0, 0, 14});
    });
    late = &Place("Late", {0, 0, -10});
    EXPECT_EQ(Frame(), (Log{"visible Trigger", "visible Late"}));
    EXPECT_EQ(Frame(), Log{"visible Early"});
    EXPECT_EQ(Frame(), Log{});
}

namespace {

// Every renderer tested against every camera each frame, from the boxes' corners: the answers the
// kept boxes and the grid must give.
bool SeenByReference(platform::SceneGraph& graph, const platform::Renderer& renderer) {
    // Looks at layer and geometry only, not at whether the renderer is enabled or its object
    // active, so the tests that use it keep their boxes switched on.
    const SceneObject& owner = renderer.Owner();
    const Vector3 c = renderer.Center();
    const Vector3 h = renderer.Size() * 0.5f;
    const Vector3 centre = owner.TransformPoint(c);
    // Half edges of the box in world space, taken as differences of transformed points. Rotation,
    // scale and any skew from the parents are thus included, which an upright world box would
    // lose.
    const Vector3 ax = owner.TransformPoint({c.x + h.x, c.y, c.z}) - centre;
    const Vector3 ay = owner.TransformPoint({c.x, c.y + h.y, c.z}) - centre;
    const Vector3 az = owner.TransformPoint({c.x, c.y, c.z + h.z}) - centre;
    for (const platform::Camera* camera : platform::Camera::AllCameras(graph)) {
        if (!camera->Sees(owner.Layer())) {
            continue;
        }
        const platform::CameraView view = camera->View();
        // The ranges start empty and outside 0 to 1. The start values cannot change the answer: a
        // lone corner at x = 3 leaves x0 at 2, still past the right edge, and one at x = -5 leaves
        // x1 at -1, still left of the view.
        float x0 = 2, x1 = -1, y0 = 2, y1 = -1;
        bool before = false, behind = false, beyond = true;
        for (int i = 0; i < 8; ++i) {
            // The three low bits of i choose the signs: i = 5 is binary 101, which gives +ax, -ay,
            // +az.
            const Vector3 corner = centre + ax * ((i & 1) ? 1.0f : -1.0f) + ay * ((i & 2) ? 1.0f : -1.0f) +
                                   az * ((i & 4) ? 1.0f : -1.0f);
            const Vector3 v = view.WorldToViewportPoint(corner);
            // A corner nearer than the near plane has no usable place on the screen, so it is only
            // noted and kept out of the ranges.
            if (v.z < view.nearClipPlane) {
                behind = true;
                continue;
            }
            before = true;
            // Stays true only while all corners past the near plane are also past the far plane.
            beyond = beyond && v.z > view.farClipPlane;
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
        // A box that crosses the near plane counts as seen wherever its other corners fall, as
        // long as one of them is within the far plane. Otherwise the corners' rectangle must touch
        // the view: x from -0.2 to 0.1 does, 1.1 to 1.4 does not. One camera that sees the box is
        // enough.
        if (before && !beyond && (behind || (x1 >= 0 && x0 <= 1 && y1 >= 0 && y0 <= 1))) {
            return true;
        }
    }
    return false;
}

} // namespace

// A park of scattered boxes (small ones, a few that span many cells) seen from above while the
// view pans, turns, zooms and jumps, some objects move or change layer, and a second camera comes
// and goes: each frame's calls, in the renderers' order, are those of a test of every box.
TEST_F(RendererVisibilityTest, ViewChangesCallTheHandlersAsATestOfEveryBox) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-400, 400);
    std::uniform_real_distribution<float> size(0.2f, 12);
    std::vector<platform::Renderer*> boxes;
    SceneObject& group = graph.CreateObject("Group");
    for (int i = 0; i < 600; ++i) {
        // Every fifth box, 120 in all, hangs under the group, so that moving this one object moves
        // many boxes at once.
        SceneObject* parent = i % 5 == 0 ? &group : nullptr;
        platform::Renderer& box = Place("B" + std::to_string(i), {spread(random), 0, spread(random)}, parent);
        // Seven of the 600 boxes, numbers 0, 97 and so on up to 582, are 300 wide and deep.
        const float s = i % 97 == 0 ? 300.0f : size(random);
        box.SetSize({s, size(random), s});
        boxes.push_back(&box);
    }
    camera.SetFieldOfView(50);
    camera.SetFarClipPlane(600);
    eye.SetPosition({0, 120, -150});
    eye.SetRotation(Quaternion::AngleAxis(40, {1, 0, 0}));
    SceneObject* second = nullptr;
    std::vector<bool> seen(boxes.size(), false);
    bool stillFrame = false; // nothing the pass re-tests changed in this frame
    // The cases run in this order on one scene, 12 frames each, and the camera's state carries
    // over: turning ends at 11 * 9 = 99 degrees, and the cases after it keep that rotation until
    // one sets another.
    const std::vector<std::pair<std::string, std::function<void(int)>>> cases = {
        {"panning",
         [&](int) {
             eye.SetPosition(eye.Position() + Vector3{3.7f, 0, 1.3f});
         }},
        {"panning fast",
         [&](int) {
             eye.SetPosition(eye.Position() + Vector3{-41, 0, 23});
         }},
        {"turning",
         [&](int f) {
             eye.SetRotation(Quaternion::AngleAxis(40, {1, 0, 0}) *
                             Quaternion::AngleAxis(static_cast<float>(f) * 9, {0, 1, 0}));
         }},
        {"zooming", [&](int f) { camera.SetFieldOfView(30.0f + static_cast<float>(f % 7) * 11); }},
        {"panning while objects move",
         [&](int f) {
             eye.SetPosition(eye.Position() + Vector3{2, 0, -2});
             group.SetPosition({static_cast<float>(f) * 6, 0, 0});
             boxes[static_cast<std::size_t>(f * 13 % 600)]->Owner().SetPosition(eye.Position() +
                                                                                Vector3{0, -120, 150});
         }},
        {"a layer the camera does not see",
         [&](int f) {
             // A layer alone is not re-tested (no box moved); the next view change is.
             camera.SetCullingMask(~(1 << 3));
             // Odd frames change only a layer and expect silence. The even frame after it moves
             // the eye, and the box hidden by the mask must then be reported.
             if (f % 2 == 1) {
                 // One seen in the middle of the view, where the grid keeps the answers.
                 platform::Renderer* middle = nullptr;
                 float best = 1;
                 for (std::size_t i = 0; i < boxes.size(); ++i) {
                     const Vector3 v = camera.WorldToViewportPoint(boxes[i]->Owner().Position());
                     // Distance from the middle of the view as the sum of both offsets: a box at
                     // (0.6, 0.3) scores 0.1 + 0.2 = 0.3. Starting best at 1 leaves out boxes
                     // further off than a corner of the view.
                     const float off = std::fabs(v.x - 0.5f) + std::fabs(v.y - 0.5f);
                     if (seen[i] && boxes[i]->Owner().Layer() != 3 && boxes[i]->Size().x < 50 && off < best) {
                         best = off;
                         middle = boxes[i];
                     }
                 }
                 // ASSERT returns only from this lambda, not from the test, but that is enough to
                 // keep the null pointer from being used below.
                 ASSERT_NE(middle, nullptr);
                 middle->Owner().SetLayer(3);
                 stillFrame = true;
             } else {
                 eye.SetPosition(eye.Position() + Vector3{0, 0, 4});
             }
         }},
        {"a second camera",
         [&](int f) {
             if (f == 0) {
                 second = &graph.CreateObject("Second");
                 second->AddComponent<platform::Camera>().SetFarClipPlane(100);
             }
             // The camera steps from x -100 to x -20 and is switched off in frame 5. Nothing
             // changes in frames 6 to 11, which must therefore bring no calls.
             if (f < 5) {
                 second->SetPosition({static_cast<float>(f) * 20 - 100, 10, 0});
             } else if (f == 5) {
                 second->SetActive(false);
             }
         }},
        {"looking away and back",
         [&](int f) {
             eye.SetRotation(Quaternion::AngleAxis(f % 2 ? 200.0f : 40.0f, {1, 0, 0}));
         }},
        {"orthographic",
         [&](int f) {
             camera.SetOrthographic(true);
             camera.SetOrthographicSize(60);
             eye.SetPosition(eye.Position() + Vector3{static_cast<float>(f % 3) * 9 - 9, 0, 5});
         }},
    };
    // The first frame's calls are not compared. It only brings the renderers up to date, so that
    // they and seen start from the same scene.
    Frame();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        seen[i] = SeenByReference(graph, *boxes[i]);
    }
    for (const auto& [name, step] : cases) {
        for (int f = 0; f < 12; ++f) {
            stillFrame = false;
            step(f);
            const Log got = Frame();
            Log expected;
            // In a still frame the loop does not run: no calls are expected, and seen keeps the
            // old answers, so the pending change is expected in the first later frame that is
            // re-tested.
            for (std::size_t i = 0; i < boxes.size() && !stillFrame; ++i) {
                const bool now = SeenByReference(graph, *boxes[i]);
                if (now != seen[i]) {
                    expected.push_back((now ? "visible " : "invisible ") + boxes[i]->Owner().Name());
                    seen[i] = now;
                }
            }
            ASSERT_EQ(got, expected) << name << ", frame " << f;
        }
    }
}

// Turned, stretched and skewed boxes all around the eye (across the near plane, the far plane and
// the eye itself) while the camera wanders and turns every frame, in perspective and orthographic:
// the handlers are called as a test of every box's corners would call them.
TEST_F(RendererVisibilityTest, TurnedBoxesAroundTheEyeAreSeenAsTheirCornersAre) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-45, 45);
    std::uniform_real_distribution<float> size(0.05f, 20);
    std::uniform_real_distribution<float> angle(0, 360);
    std::uniform_real_distribution<float> unit(-1, 1);
    const auto axis = [&] {
        const Vector3 v{unit(random), unit(random), unit(random)};
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A vector too short to normalise reliably is replaced by the up axis, which avoids
        // dividing by a length near zero.
        return length > 1e-3f ? v * (1.0f / length) : Vector3{0, 1, 0};
    };
    std::vector<platform::Renderer*> boxes;
    for (int i = 0; i < 400; ++i) {
        // Every third box sits under a turned, unevenly scaled parent: its world box is skewed.
        SceneObject* parent = nullptr;
        if (i % 3 == 0) {
            parent = &graph.CreateObject("P" + std::to_string(i));
            parent->SetPosition({spread(random), spread(random), spread(random)});
            parent->SetRotation(Quaternion::AngleAxis(angle(random), axis()));
            parent->SetLocalScale({size(random) * 0.2f, size(random) * 0.2f, size(random) * 0.2f});
        }
        platform::Renderer& box =
            Place("B" + std::to_string(i), {spread(random), spread(random), spread(random)});
        if (parent != nullptr) {
            // With false the local values are kept, so the position given to Place is now read
            // relative to the parent. The box's own turn under the parent's uneven scale is what
            // skews it.
            box.Owner().SetParent(parent, false);
        }
        box.Owner().SetLocalRotation(Quaternion::AngleAxis(angle(random), axis()));
        box.SetSize({size(random), size(random), size(random)});
        box.SetCenter({unit(random), unit(random), unit(random)});
        boxes.push_back(&box);
    }
    camera.SetFarClipPlane(40);
    camera.SetNearClipPlane(0.5f);
    Frame();
    std::vector<bool> seen(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        seen[i] = SeenByReference(graph, *boxes[i]);
    }
    // The first 60 frames are in perspective, the rest orthographic. Eye moves and 7 degree turns
    // add up from frame to frame, and every fourth frame one box is turned as well, so camera and
    // object changes meet in the same pass.
    for (int f = 0; f < 120; ++f) {
        if (f == 60) {
            camera.SetOrthographic(true);
            camera.SetOrthographicSize(12);
        }
        if (f % 20 == 10) {
            camera.SetFieldOfView(20.0f + static_cast<float>(f));
        }
        eye.SetPosition(eye.Position() + Vector3{unit(random), unit(random), unit(random)} * 2.0f);
        eye.SetRotation(eye.Rotation() * Quaternion::AngleAxis(7, axis()));
        if (f % 4 == 0) {
            boxes[static_cast<std::size_t>(f * 7 % 400)]->Owner().SetLocalRotation(
                Quaternion::AngleAxis(angle(random), axis()));
        }
        const Log got = Frame();
        Log expected;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const bool now = SeenByReference(graph, *boxes[i]);
            if (now != seen[i]) {
                expected.push_back((now ? "visible " : "invisible ") + boxes[i]->Owner().Name());
                seen[i] = now;
            }
        }
        ASSERT_EQ(got, expected) << "frame " << f;
    }
}

namespace {

// The enabled renderers of the object and its descendants, counted afresh.
std::uint32_t CountRenderersBelow(const SceneObject& object) {
    std::uint32_t count = 0;
    for (const platform::Renderer* renderer : object.GetComponents<platform::Renderer>()) {
        // An object that is inactive, itself or through an ancestor, adds nothing, even if its
        // renderer is still enabled.
        count += renderer->Enabled() && object.ActiveInHierarchy() ? 1 : 0;
    }
    for (const SceneObject* child : object.Children()) {
        count += CountRenderersBelow(*child);
    }
    return count;
}

} // namespace

// Each object knows how many renderers its subtree holds (the pass walks a moved object's subtree
// only for them), through every way the tree changes; a renderer moved under a new parent is
// re-tested when that parent moves.
TEST_F(RendererVisibilityTest, RenderersInASubtreeAreCountedAsTheTreeChanges) {
    SceneObject& cart = graph.CreateObject("Cart");
    SceneObject& shed = graph.CreateObject("Shed");
    shed.SetPosition({100, 0, 0});
    platform::Renderer& wheel = Place("Wheel", {0, 0, -20}, &cart);
    platform::Renderer& axle = Place("Axle", {0, 0, -20}, &wheel.Owner());
    platform::Renderer& lamp = Place("Lamp", {0, 0, -20}, &axle.Owner());
    SceneObject& plain = graph.CreateObject("Plain", &axle.Owner());
    // The objects are kept apart from their renderers: a step below removes the axle's renderer.
    SceneObject& axleObject = axle.Owner();
    SceneObject* const lampObject = &lamp.Owner();
    // At the start the counts are 3 for the cart and the wheel, 2 for the axle, 1 for the lamp and
    // 0 for the shed and the plain object. Once the wheel moves under the shed, the cart has 0 and
    // the shed 3.
    std::vector<SceneObject*> watched = {&cart, &shed, &wheel.Owner(), &axleObject, lampObject, &plain};

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as built", [] {}},
        {"a subtree moved under another root", [&] { wheel.Owner().SetParent(&shed); }},
        {"moved keeping its world place", [&] { axleObject.SetParent(&cart, true); }},
        {"made a root", [&] { axleObject.SetParent(nullptr); }},
        {"back under the wheel", [&] { axleObject.SetParent(&wheel.Owner()); }},
        {"a renderer disabled", [&] { lamp.SetEnabled(false); }},
        {"and enabled", [&] { lamp.SetEnabled(true); }},
        {"an ancestor switched off", [&] { wheel.Owner().SetActive(false); }},
        {"and on", [&] { wheel.Owner().SetActive(true); }},
        {"a second renderer on one object", [&] { plain.AddComponent<platform::MeshRenderer>(); }},
        {"a renderer removed",
         [&] { axleObject.RemoveComponent(*axleObject.GetComponent<platform::Renderer>()); }},
        {"a leaf destroyed at once",
         [&] {
             graph.DestroyImmediate(*lampObject);
             // The object is already gone, so the pointer serves only as an address to find. It
             // must leave the list before the loop below reads the watched objects.
             std::erase(watched, lampObject);
         }},
        {"children destroyed",
         [&] {
             wheel.Owner().DestroyChildren();
             // The plain object sits under the axle and goes with it, so both have to be taken off
             // the list.
             std::erase(watched, &axleObject);
             std::erase(watched, &plain);
         }},
    };
    for (const Step& step : steps) {
        step.change();
        Frame();
        for (const SceneObject* object : watched) {
            EXPECT_EQ(object->RenderersInSubtree(), CountRenderersBelow(*object))
                << step.what << ": " << object->Name();
        }
    }
    // The wheel is under the shed now: moving the shed into view shows it.
    shed.SetPosition({0, 0, 40});
    // The wheel kept its local position (0, 0, -20), so the shed at z 40 puts it at z 20, in view.
    EXPECT_EQ(Frame(), Log{"visible Wheel"});
    graph.Destroy(shed);
    Frame();
    // The cart lost its last renderer when the axle was made a root; destroying another tree must
    // leave its count at zero.
    EXPECT_EQ(cart.RenderersInSubtree(), 0u);
}
