/*
 * Tests a park camera built from two nested objects: the outer rig turns about the vertical axis,
 * and the camera object inside it moves along its local z to zoom and tilts with that distance.
 * Fakes for park input, input modes, popups and windows hold fields that the tests set or read.
 * Input arrives as touches, bus messages or direct calls, and turns and zoom tweens advance as the
 * frame loop is stepped. Expected numbers often build on each other within a test, since angle and
 * distance carry over from one gesture or message to the next.
 */
#include "platform/scene/Camera.h"

#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/INavigator.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/MessageBus.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/tween/TweenManager.h"
#include "presentation/camera/CameraComponent.h"
#include "presentation/camera/CameraMessages.h"
#include "presentation/camera/CameraSeams.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace mirelon {
namespace {

using platform::Vector2;
using platform::Vector3;
using presentation::CameraComponent;
using presentation::ZoomType;

struct FakeParkInput : presentation::IParkViewInput {
    Vector3 GetCurrentWorldViewPosition() const override { return centre; }
    void FocusWorldPosition(Vector3 position, float, bool tween) override {
        focused.push_back({position, tween});
    }
    bool ContextMenuOpen() const override { return menuOpen; }
    bool Tweening() const override { return tweening; }
    void ResetInertiaScrolling() override { ++inertiaResets; }

    Vector3 centre{10, 0, 10};
    bool menuOpen = false;
    bool tweening = false;
    int inertiaResets = 0;
    std::vector<std::pair<Vector3, bool>> focused;
};

// One object is both the input mode and the focus target. The camera is handed just the IInputMode
// from Modes, so it has to find the second interface on that same object.
struct PetMode : kernel::IInputMode, presentation::IPetCameraFocus {
    void Focus(bool tween) override { focuses.push_back(tween); }
    void SetCameraZoomed(bool value) override { zoomed = value; }
    std::vector<bool> focuses;
    bool zoomed = false;
};

struct Modes : kernel::IInputManager {
    kernel::IInputMode* GetCurrentInputMode() override { return current; }
    void StopInputMode(kernel::InputModeStop) override {}
    kernel::IInputMode* current = nullptr;
};

struct Popups : kernel::IPopupManager {
    bool IsAnyPopupActive(bool) const override { return active; }
    bool CheckIfPopupOfTypeIsOpen(const std::string&) const override { return false; }
    bool active = false;
};

struct Windows : kernel::INavigator {
    // An empty optional stands for no open window, and it compares unequal to every type in
    // IsWindowOpen.
    bool IsAnyWindowOpen() const override { return window.has_value(); }
    std::optional<std::string> CurrentBaseWindowType() const override { return window; }
    bool IsWindowOpen(std::string_view type) const override { return window == type; }
    bool IsWindowOfTypeInQueue(const std::string&) const override { return false; }
    std::optional<std::string> window;
};

struct CameraRig : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::Input touches{graph};
    platform::TweenManager tweens{loop};
    platform::MemoryKeyValueStore store;
    kernel::MessageBus bus;
    FakeParkInput park;
    Modes modes;
    Popups popups;
    Windows windows;
    kernel::MessageSender sender{this};
    platform::SceneObject& rig = graph.CreateObject("CameraRig");
    platform::SceneObject& cameraObject = graph.CreateObject("MainCamera", &rig);
    platform::Camera& mainCamera = cameraObject.AddComponent<platform::Camera>();
    CameraComponent& camera = rig.AddComponent<CameraComponent>();

    CameraRig() {
        camera.Configure(mainCamera, nullptr, nullptr,
                         {bus, &touches, &tweens, &store, &modes, &park, &popups, &windows, nullptr});
    }

    float Z() const { return cameraObject.LocalPosition().z; }
    // The rig's turn about the vertical axis, degrees, positive from +z towards +x.
    float Yaw() const {
        const Vector3 forward = rig.Rotation() * Vector3{0, 0, 1};
        return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f;
    }
    float Pitch() const {
        // Positive when the camera looks down: a forward of (0, -1, 1) gives atan2(1, 1), or 45
        // degrees.
        const Vector3 forward = cameraObject.LocalRotation() * Vector3{0, 0, 1};
        return std::atan2(-forward.y, forward.z) * 180.0f / 3.14159265f;
    }
    // Two fingers: one resting at the origin, the other moved from `from` to `to` in one frame.
    void Gesture(Vector2 from, Vector2 to) {
        // With no finger down, both touches start and get a frame of their own before the move.
        // Otherwise `from` is unused and the running gesture goes on from where finger 1 stands.
        if (touches.TouchCount() == 0) {
            touches.BeginTouch(0, {0, 0});
            touches.BeginTouch(1, from);
            loop.Step(0.016f);
        }
        touches.MoveTouch(1, to);
        loop.Step(0.016f);
    }
    // The centre is the origin, where finger 0 rests, so two points of equal radius give a twist
    // with no pinch.
    Vector2 OnCircle(float degrees, float radius = 100.0f) const {
        const float r = degrees * 3.14159265f / 180.0f;
        return {radius * std::cos(r), radius * std::sin(r)};
    }
};

TEST_F(CameraRig, ZoomAndPitchFollowTheCameraDistanceAlongTheRig) {
    struct Case {
        float z;
        float zoom;
        float pitch;
    };
    // The third case is the midpoint of the other two: z = 12.5 is half way from -8 to 33, which
    // gives a zoom of 0.01 + 0.99 / 2 = 0.505 and a pitch of -9 / 2 = -4.5.
    const Case cases[] = {{-8, 0.01f, 0}, {33, 1.0f, -9}, {12.5f, 0.505f, -4.5f}};
    for (const Case& c : cases) {
        cameraObject.SetLocalPosition({0, 0, c.z});
        EXPECT_NEAR(camera.Zoom(), c.zoom, 1e-5f) << c.z;
        EXPECT_NEAR(camera.PitchFor(c.z), c.pitch, 1e-5f) << c.z;
        EXPECT_NEAR(camera.ZoomToPosition(c.zoom), c.z, 1e-4f) << c.z;
    }
    cameraObject.SetLocalPosition({1, 2, 40}); // out of range after the range changed
    loop.Step(0.016f);
    // x and y are kept; z comes back to 15 and not to 33, the far end used above.
    EXPECT_EQ(cameraObject.LocalPosition(), (Vector3{1, 2, 15}));
}

TEST(CameraAngles, TwistsWrapIntoAHalfTurnEachWayAndDirectionsRunCounterClockwise) {
    // A half turn stays at +180; past it whole turns are taken off: 181 - 360 = -179, and 725 -
    // 720 = 5.
    const std::pair<float, float> twists[] = {{0, 0},     {180, 180},  {181, -179},
                                              {-90, -90}, {-181, 179}, {725, 5}};
    for (const auto& [in, out] : twists) {
        EXPECT_NEAR(CameraComponent::WrapTwist(in), out, 1e-3f) << in;
    }
    const std::pair<Vector2, float> directions[] = {{{1, 0}, 0},    {{0, 1}, 90},   {{-1, 0}, 180},
                                                    {{0, -1}, 270}, {{1, -1}, 315}, {{0, 0}, 0}};
    for (const auto& [dir, angle] : directions) {
        EXPECT_NEAR(CameraComponent::CalculateAngle({2, 3}, Vector2{2, 3} + dir), angle, 1e-3f);
    }
}

TEST_F(CameraRig, ASmallTwistRotatesOnlyOnceTheGestureRotatesAndTurnsTheView1Point2TimesTheTwist) {
    Gesture(OnCircle(0), OnCircle(0.4f));
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
    Gesture(OnCircle(0.4f), OnCircle(10.4f));
    // 10 × 1.2 = 12, so the 0.4 degrees ignored before are not made up for; they would give 12.48.
    // The next twist of 0.4 then adds 0.48.
    EXPECT_NEAR(Yaw(), 12.0f, 0.05f);
    Gesture(OnCircle(10.4f), OnCircle(10.8f)); // the gesture rotates now: small twists count
    EXPECT_NEAR(Yaw(), 12.48f, 0.05f);
    EXPECT_FLOAT_EQ(Z(), 0.0f); // the fingers kept their distance: no zoom

    // Lifting a finger ends the gesture. Finger 0 stays down, so Gesture would not start the
    // touches again and finger 1 is put back by hand.
    touches.EndTouch(1);
    loop.Step(0.016f);
    touches.BeginTouch(1, OnCircle(10.8f));
    loop.Step(0.016f);
    Gesture(OnCircle(10.8f), OnCircle(11.2f)); // a new gesture starts without rotation again
    EXPECT_NEAR(Yaw(), 12.48f, 0.05f);
}

TEST_F(CameraRig, APinchOfOnePixelZoomsOnlyWhenTheGestureAlreadyZoomsAndSavesTheZoom) {
    camera.SetPerspectiveZoomSpeed(1.0f);
    Gesture({100, 0}, {101, 0});
    EXPECT_FLOAT_EQ(Z(), 0.0f);
    Gesture({101, 0}, {111, 0}); // fingers 10 px apart more: closer by 10 × 0.2 × speed
    // The first pixel was dropped and is not added later: 10 × 0.2 = 2.0, and then one more pixel
    // adds 0.2.
    EXPECT_NEAR(Z(), 2.0f, 1e-4f);
    Gesture({111, 0}, {112, 0});
    EXPECT_NEAR(Z(), 2.2f, 1e-4f);
    EXPECT_NEAR(Pitch(), camera.PitchFor(2.2f), 1e-3f);
    EXPECT_NEAR(store.GetFloat("last_zoom"), camera.Zoom(), 1e-6f);
    ASSERT_FALSE(park.focused.empty());
    EXPECT_EQ(park.focused.back().first, park.centre);
}

TEST_F(CameraRig, ZoomingIsBlockedByAnOverlayPopupAndByAnyWindowButTheWarehouse) {
    struct Case {
        bool popup;
        std::optional<std::string> window;
        bool blocked;
    };
    const Case cases[] = {{false, std::nullopt, false},
                          {true, std::nullopt, true},
                          {false, "WarehouseWindow", false},
                          {false, "ShopWindow", true},
                          {false, "", true}};
    for (const Case& c : cases) {
        popups.active = c.popup;
        windows.window = c.window;
        EXPECT_EQ(camera.IsZoomingBlocked(), c.blocked) << c.popup << c.window.value_or("(none)");
    }
    // A 50-pixel pinch and a 30-degree twist are both well above what moves the camera in the
    // tests before, so the popup is what holds them back.
    popups.active = true;
    Gesture({100, 0}, {150, 0});
    Gesture(OnCircle(0, 150), OnCircle(30, 150));
    EXPECT_FLOAT_EQ(Z(), 0.0f);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
}

TEST_F(CameraRig, AForty0DegreeStepTurnTakesSevenFramesAt60FpsAndALongFrameStillFinishes) {
    rig.SetPosition({10, 0, 0});
    bus.Publish(presentation::RotateCameraMessage(sender, {10, 0, 10}, 40));
    EXPECT_TRUE(camera.Tweening());
    bus.Publish(presentation::ZoomCameraMessage(sender, ZoomType::FIXEDVALUE, 1, true, {}, false));
    int frames = 0;
    // The cap of 100 frames makes a turn that does not end fail the check below instead of hanging
    // the test.
    while (camera.Tweening() && frames < 100) {
        loop.Step(1.0f / 60.0f);
        ++frames;
    }
    // Each frame turns by (40 / 6) · (1 - 1/60) ≈ 6.556 degrees. Six frames give 39.33, short of
    // 40, so a seventh runs and the turn ends at 45.89.
    EXPECT_EQ(frames, 7);
    EXPECT_NEAR(std::abs(Yaw()), 45.9f, 0.05f);
    // The rig turned about the vertical line through the point: its distance to it stays 10.
    const Vector3 offset = rig.Position() - Vector3{10, 0, 10};
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Z(), 0.0f); // the zoom request during the turn was dropped

    bus.Publish(presentation::RotateCameraMessage(sender, {10, 0, 10}, 40));
    loop.Step(1.5f); // a step of (angle/6)·(1 − 1.5) would be negative
    EXPECT_FALSE(camera.Tweening());

    bus.Publish(presentation::RotateCameraMessage(sender, {10, 0, 10}, 0));
    EXPECT_FALSE(camera.Tweening());
}

TEST_F(CameraRig, RotationIsIgnoredWhileAContextMenuIsOpenOrRotationIsLocked) {
    bus.Publish(presentation::ContextMenuOpenedMessage(sender));
    bus.Publish(presentation::RotateCameraMessage(sender, {}, 40));
    EXPECT_FALSE(camera.Tweening());
    // The open menu holds back the direct call as well; once it is closed, the same call turns the
    // view by 10 degrees, in a direction the check leaves open.
    camera.RotateCamera({}, 50);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
    bus.Publish(presentation::ContextMenuClosedMessage(sender));
    camera.RotateCamera({}, 50);
    EXPECT_NEAR(std::abs(Yaw()), 10.0f, 1e-3f);
}

TEST_F(CameraRig, AZoomRequestTweensToItsClampedTargetAndRevertReturnsOnlyToASavedZoom) {
    bus.Publish(presentation::ZoomCameraMessage(sender, ZoomType::REVERT, 0, true, {}, false));
    EXPECT_FALSE(camera.Tweening()); // nothing saved yet

    bus.Publish(presentation::ZoomCameraMessage(sender, ZoomType::FIXEDVALUE, 1.5f, true, {}, true));
    EXPECT_TRUE(camera.Tweening());
    // 1.5 is clamped to 1.0, the zoom that belongs to z = 33.
    EXPECT_FLOAT_EQ(camera.TargetZoom(), 1.0f);
    EXPECT_FLOAT_EQ(Z(), 0.0f); // framing computed at the target, camera put back
    ASSERT_EQ(park.focused.size(), 1u);
    EXPECT_TRUE(park.focused[0].second);
    // Being half way after 0.2 s puts the whole tween at 0.4 s, so the 0.25 s step that follows
    // runs past the end and must still stop at 33.
    loop.Step(0.2f);
    EXPECT_NEAR(Z(), 16.5f, 1e-3f); // in-out cubic is half way at half time
    EXPECT_NEAR(Pitch(), camera.PitchFor(16.5f), 1e-3f);
    loop.Step(0.25f);
    EXPECT_FALSE(camera.Tweening());
    EXPECT_FLOAT_EQ(Z(), 33.0f);
    EXPECT_EQ(park.inertiaResets, 1);
    // Unlike a pinch, a requested zoom is not written to the store.
    EXPECT_FALSE(store.Has("last_zoom"));

    bus.Publish(presentation::ZoomCameraMessage(sender, ZoomType::REVERT, 0, true, {}, false));
    loop.Step(0.5f);
    EXPECT_NEAR(Z(), 0.0f, 1e-3f);
}

TEST_F(CameraRig, ZoomingInThePetModeRefocusesOnTheAnimalAndMarksTheModeZoomed) {
    PetMode pet;
    modes.current = &pet;
    camera.ZoomCamera(-10);
    EXPECT_EQ(pet.focuses, (std::vector<bool>{false}));
    EXPECT_TRUE(pet.zoomed);
    EXPECT_TRUE(park.focused.empty());
    EXPECT_TRUE(store.Has("last_zoom"));

    // An open context menu comes first: the refocus goes out as a message, and the pet mode keeps
    // its single focus from before.
    park.menuOpen = true;
    std::vector<bool> refocused;
    auto token = bus.Subscribe<presentation::ReFocusContextMenuMessage>(
        [&](const auto& m) { refocused.push_back(m.Tween); });
    camera.ZoomCamera(-10);
    EXPECT_EQ(refocused, (std::vector<bool>{false}));
    EXPECT_EQ(pet.focuses.size(), 1u);
}

TEST_F(CameraRig, TheSavedZoomIsWhereTheCameraStartsOnceTheLoadingScreenIsHidden) {
    // 0.505 is the zoom of z = 12.5; the 7.0 stored later is clamped to the top zoom of 1, which
    // is z = 33.
    store.SetFloat("last_zoom", 0.505f);
    bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
    EXPECT_NEAR(Z(), 12.5f, 1e-3f);
    store.SetFloat("last_zoom", 7.0f); // a value out of range is brought back into it
    bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
    EXPECT_NEAR(Z(), 33.0f, 1e-3f);
    EXPECT_EQ(CameraComponent::Find(graph), &camera);
}

} // namespace
} // namespace mirelon
