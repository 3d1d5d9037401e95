/*
 * Checks the camera's mapping between world, viewport and screen points, its rays and settings,
 * and how the main camera is chosen. A test builds its cameras through MakeCamera in the fixture's
 * graph and compares results with positions worked out by hand from the 400 x 300 screen. Viewport
 * x and y run from 0 to 1 from the lower-left corner, and z carries the depth in front of the
 * camera, which is what lets a point be mapped back to the world. The cameras take their aspect
 * from the screen shared through the fixture, so resizing it changes their results.
 */
#include "platform/scene/Camera.h"

#include "platform/scene/Physics.h"
#include "platform/scene/Screen.h"
#include "platform/ui/RectTransformUtility.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace platform = mirelon::platform;
using platform::Camera;
using platform::Quaternion;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The UI fixture's 400 x 300 screen (aspect 4:3).
struct CameraTest : ::testing::Test, mirelon::testing::UiFixture {
    // SetOrthographic is called in both cases, so a test gets the projection it asked for whatever
    // the component's default is.
    Camera& MakeCamera(Vector3 position, Quaternion rotation, bool orthographic = false) {
        SceneObject& object = graph.CreateObject("Camera");
        object.SetPosition(position);
        object.SetRotation(rotation);
        Camera& camera = object.AddComponent<Camera>();
        camera.SetOrthographic(orthographic);
        return camera;
    }
};

} // namespace

TEST_F(CameraTest, PerspectiveProjectsByFieldOfViewAndAspect) {
    Camera& camera = MakeCamera({}, Quaternion::Identity());
    camera.SetFieldOfView(90.0f); // half height at distance d is d
    struct Case {
        Vector3 world;
        Vector3 viewport;
    };
    // Half the view is d high and d * 4/3 wide at distance d. In the third case d is 10, so x is
    // -6.67 of 13.33, or -0.5 of the half width, and lands at 0.5 - 0.25 = 0.25.
    const Case cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},
        {{40.0f / 3.0f, 10, 10}, {1, 1, 10}}, // the upper-right corner at the aspect 4:3
        {{-20.0f / 3.0f, -5, 10}, {0.25f, 0.25f, 10}},
        {{2, 2, 4}, {0.5f + 0.5f * 2 / (4 * 4.0f / 3.0f), 0.75f, 4}}, // nearer points spread further
    };
    for (const Case& c : cases) {
        ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport);
        // Pixel values are up to 400 times the viewport ones and rounding errors grow with them,
        // hence the wider tolerance.
        ExpectNear(camera.WorldToScreenPoint(c.world), {c.viewport.x * 400, c.viewport.y * 300, c.viewport.z},
                   0.05f);
        ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world);
    }
}

TEST_F(CameraTest, OrthographicIgnoresDepth) {
    Camera& camera = MakeCamera({1, 2, 0}, Quaternion::Identity(), true);
    camera.SetOrthographicSize(5.0f);
    // The size is half the view's height: 5 units up and 5 * 4/3 = 6.67 to the side. Around the
    // centre (1, 2) the upper-right corner is therefore (7.67, 7), at depth 3 as at depth 300.
    ExpectNear(camera.WorldToViewportPoint({1 + 20.0f / 3.0f, 7, 3}), {1, 1, 3});
    ExpectNear(camera.WorldToViewportPoint({1 + 20.0f / 3.0f, 7, 300}), {1, 1, 300});
    ExpectNear(camera.ScreenToWorldPoint({0, 0, 8}), {1 - 20.0f / 3.0f, -3, 8});
    const platform::Ray ray = camera.ScreenPointToRay({200, 150});
    // Rays start on the near plane, not at the camera's position. The camera stands at z = 0, so
    // the plane's distance is also its world z.
    ExpectNear(ray.origin, {1, 2, camera.NearClipPlane()});
    ExpectNear(ray.direction, {0, 0, 1});
}

TEST_F(CameraTest, PitchedCameraSeesItsFocusAtTheScreenCentreAndRaysHitWhatItShows) {
    // A park camera: above and behind the origin, looking down at it at 45 degrees.
    Camera& camera = MakeCamera({0, 10, -10}, Quaternion::Euler(45, 0, 0));
    // A positive pitch turns the view downwards. The origin lies straight ahead at a distance of
    // sqrt(10² + 10²), which is the expected depth.
    ExpectNear(camera.WorldToScreenPoint({0, 0, 0}), {200, 150, 10 * std::sqrt(2.0f)}, 0.01f);
    // Round trip through a turned camera at an arbitrary point.
    camera.Owner().SetRotation(Quaternion::Euler(30, 125, 10));
    const Vector3 point{3, -4, 12};
    ExpectNear(camera.ViewportToWorldPoint(camera.WorldToViewportPoint(point)), point, 1e-3f);

    camera.Owner().SetRotation(Quaternion::Euler(45, 0, 0));
    SceneObject& box = graph.CreateObject("Box");
    box.SetPosition({3, 0, 2});
    box.SetLayer(13);
    box.AddComponent<platform::BoxCollider>();
    // The collider keeps its default size, one unit a side, so around y = 0 its top face is at
    // 0.5.
    const Vector3 onScreen = camera.WorldToScreenPoint({3, 0.5f, 2}); // the box's top face
    // The mask has one bit for each layer, so 1 << 13 selects the layer given to the box above.
    const auto hit = platform::Raycast(graph, camera.ScreenPointToRay({onScreen.x, onScreen.y}), 1 << 13);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &box);
    ExpectNear(hit->point, {3, 0.5f, 2}, 1e-3f);
    EXPECT_FALSE(platform::Raycast(graph, camera.ScreenPointToRay({10, 10}), 1 << 13).has_value());
}

TEST_F(CameraTest, PointsBehindOrInTheCameraPlaneStayFinite) {
    Camera& camera = MakeCamera({}, Quaternion::Identity());
    const Vector3 behind = camera.WorldToViewportPoint({1, 0, -5});
    EXPECT_LT(behind.z, 0.0f);
    // This point is the camera's own position, with depth 0, where a plain perspective division
    // would be 0 / 0 and give NaN.
    const Vector3 inPlane = camera.WorldToViewportPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(inPlane.x) && std::isfinite(inPlane.y));
}

TEST_F(CameraTest, AspectFollowsTheScreenAndBadSettingsAreRefused) {
    Camera& camera = MakeCamera({}, Quaternion::Identity());
    EXPECT_FLOAT_EQ(camera.Aspect(), 400.0f / 300.0f);
    ui.SetScreenSize({1920, 1080});
    EXPECT_FLOAT_EQ(camera.Aspect(), 1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(camera.PixelWidth(), 1920.0f);

    mirelon::testing::LogCapture log;
    camera.SetFieldOfView(180.0f);
    camera.SetOrthographicSize(0.0f);
    ui.SetScreenSize({0, 100});
    // The refused setters leave the previous values in place, here the defaults of a camera that
    // was never configured. The screen likewise keeps the width of 1920 set earlier.
    EXPECT_FLOAT_EQ(camera.FieldOfView(), 60.0f);
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 5.0f);
    EXPECT_FLOAT_EQ(graph.Extension<platform::Screen>().Width(), 1920.0f);
    EXPECT_EQ(log.Count(platform::LogType::Error), 3u);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraMarkedMain) {
    EXPECT_EQ(Camera::Main(graph), nullptr);
    // Created first but never marked main, this camera must be passed over by Main and still
    // appear in AllCameras.
    Camera& uiCamera = MakeCamera({}, Quaternion::Identity());
    Camera& first = MakeCamera({}, Quaternion::Identity());
    Camera& second = MakeCamera({}, Quaternion::Identity());
    first.SetMain(true);
    second.SetMain(true);
    EXPECT_EQ(Camera::Main(graph), &first);
    // A camera drops out in two ways: here its object is deactivated, and below the component
    // itself is disabled.
    first.Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(graph), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::Main(graph), nullptr);
    EXPECT_EQ(Camera::AllCameras(graph).size(), 1u);
    EXPECT_EQ(Camera::AllCameras(graph).front(), &uiCamera);
}
