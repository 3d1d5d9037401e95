#include "platform/scene/Camera.h"
#include "platform/ui/RectTransformUtility.h"
#include "platform/ui/UiRegistry.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::Camera;
using platform::CanvasScaler;
using platform::Quaternion;
using platform::RectTransform;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

struct CanvasSpaceTest : ::testing::Test, mirelon::testing::UiFixture {
    std::vector<std::string> Hits(Vector2 at) {
        platform::PointerEventData data;
        data.position = at;
        std::vector<platform::RaycastResult> results;
        events->RaycastAll(data, results);
        std::vector<std::string> names;
        for (const auto& hit : results) {
            names.push_back(hit.gameObject->Name());
        }
        return names;
    }

    // A world-space canvas of 4 x 2 units centred on `centre`, facing a main camera at the origin
    // that looks along +z with a 90 degree field of view, and a button-sized box covering it.
    SceneObject& MakeWorldCanvas(Vector3 centre) {
        SceneObject& cameraObject = graph.CreateObject("MainCamera");
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.SetMain(true);
        camera.SetFieldOfView(90.0f);
        SceneObject& canvas = graph.CreateObject("Pin");
        auto& rect = canvas.AddComponent<RectTransform>();
        rect.SetSizeDelta({4, 2});
        rect.SetAnchoredPosition({centre.x, centre.y});
        canvas.SetLocalPosition(centre);
        canvas.AddComponent<platform::Canvas>().SetRenderMode(platform::RenderMode::WorldSpace);
        canvas.AddComponent<platform::GraphicRaycaster>();
        SceneObject& icon = graph.CreateObject("Icon", &canvas);
        auto& iconRect = icon.AddComponent<RectTransform>();
        iconRect.SetAnchorMin({0, 0});
        iconRect.SetAnchorMax({1, 1});
        iconRect.SetSizeDelta({0, 0});
        icon.AddComponent<platform::Image>();
        ui.ForceUpdateCanvases();
        return canvas;
    }
};

} // namespace

TEST(CanvasScalerTest, FactorFitsTheReferenceResolutionToTheScreen) {
    struct Case {
        platform::ScreenMatchMode mode;
        float match;
        Vector2 screen;
        float factor;
    };
    const Case cases[] = {
        {platform::ScreenMatchMode::MatchWidthOrHeight, 0.0f, {540, 1920}, 0.5f},
        {platform::ScreenMatchMode::MatchWidthOrHeight, 1.0f, {540, 1920}, 1.0f},
        // Halfway between a half and a whole in logarithms: the geometric mean.
        {platform::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {540, 1920}, 0.70710677f},
        {platform::ScreenMatchMode::Expand, 0.0f, {2160, 1920}, 1.0f},
        {platform::ScreenMatchMode::Shrink, 0.0f, {2160, 1920}, 2.0f},
    };
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& scaler = graph.CreateObject("Canvas").AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(platform::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1080, 1920});
    for (const Case& c : cases) {
        scaler.SetScreenMatchMode(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.screen), c.factor, 1e-5f)
            << c.screen.x << " x " << c.screen.y;
    }
    scaler.SetReferenceResolution({0, 1920});
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({540, 960}), 1.0f);
    scaler.SetUiScaleMode(platform::ScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(3.0f);
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({540, 960}), 3.0f);
}

TEST_F(CanvasSpaceTest, ScaledCanvasLaysOutInReferenceUnitsAndHitsInPixels) {
    SceneObject& canvas = MakeCanvas("Main", 0);
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    scaler.SetUiScaleMode(platform::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({800, 600}); // the 400 x 300 screen is half of it
    SceneObject& box = MakeBox("Box", canvas, 100, 100, 200, 100);
    ui.ForceUpdateCanvases();

    EXPECT_FLOAT_EQ(canvas.GetComponent<platform::Canvas>()->ScaleFactor(), 0.5f);
    const platform::UiRect size = canvas.GetComponent<RectTransform>()->GetRect();
    EXPECT_FLOAT_EQ(size.width, 800.0f);
    EXPECT_FLOAT_EQ(size.height, 600.0f);
    EXPECT_EQ(box.GetComponent<RectTransform>()->WorldRect(), (platform::UiRect{50, 50, 100, 50}));
    EXPECT_EQ(Hits({60, 60}), std::vector<std::string>{"Box"});
    EXPECT_TRUE(Hits({160, 60}).empty());

    // A new screen gives a new factor in the next pass.
    ui.SetScreenSize({800, 600});
    ui.ForceUpdateCanvases();
    EXPECT_EQ(box.GetComponent<RectTransform>()->WorldRect(), (platform::UiRect{100, 100, 200, 100}));
}

TEST_F(CanvasSpaceTest, WorldSpaceCanvasIsSeenAndHitThroughTheMainCamera) {
    SceneObject& pin = MakeWorldCanvas({0, 0, 10});
    // At distance 10 the view is 10 units high and 150 pixels to its half height: 15 pixels a
    // unit, so the 4 x 2 units are 60 x 30 pixels at the screen centre.
    const auto drawn = ui.DrawOrder();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].rect.x, 170.0f, 0.01f);
    EXPECT_NEAR(drawn[0].rect.y, 135.0f, 0.01f);
    EXPECT_NEAR(drawn[0].rect.width, 60.0f, 0.01f);
    EXPECT_NEAR(drawn[0].rect.height, 30.0f, 0.01f);
    EXPECT_EQ(Hits({175, 140}), std::vector<std::string>{"Icon"});
    EXPECT_TRUE(Hits({165, 140}).empty());

    // The world canvas keeps its own size: the screen does not resize it.
    EXPECT_FLOAT_EQ(pin.GetComponent<RectTransform>()->GetRect().width, 4.0f);

    // Turned by 60 degrees its near (right) edge looks taller than its far one: near the top of
    // the bounding box only the right side is covered.
    pin.SetLocalRotation(Quaternion::Euler(0, 60, 0));
    ui.ForceUpdateCanvases();
    EXPECT_EQ(Hits({216, 166}), std::vector<std::string>{"Icon"});
    EXPECT_TRUE(Hits({188, 166}).empty());

    // Behind the camera nothing is drawn or hit.
    pin.SetLocalRotation(Quaternion::Identity());
    pin.SetLocalPosition({0, 0, -10});
    EXPECT_TRUE(ui.DrawOrder().empty());
    EXPECT_TRUE(Hits({200, 150}).empty());
}

TEST_F(CanvasSpaceTest, WorldSpaceCanvasWithoutAnyCameraShowsNothing) {
    SceneObject& pin = MakeWorldCanvas({0, 0, 10});
    Camera::Main(graph)->SetEnabled(false);
    EXPECT_TRUE(ui.DrawOrder().empty());
    EXPECT_TRUE(Hits({200, 150}).empty());
    // Its own world camera wins over the main camera.
    SceneObject& other = graph.CreateObject("Other");
    other.SetPosition({0, 0, 5});
    other.AddComponent<Camera>().SetFieldOfView(90.0f);
    pin.GetComponent<platform::Canvas>()->SetWorldCamera(&other);
    const auto drawn = ui.DrawOrder();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].rect.width, 120.0f, 0.01f); // half the distance, twice the size
}

TEST_F(CanvasSpaceTest, PressOnAWorldCanvasRecordsItsCamera) {
    MakeWorldCanvas({0, 0, 10});
    SceneObject& icon = *graph.Find("Pin/Icon");
    struct Down : platform::Component, platform::IPointerDownHandler {
        void OnPointerDown(platform::PointerEventData& data) override {
            camera = data.pressEventCamera.Get();
        }
        SceneObject* camera = nullptr;
    };
    auto& down = icon.AddComponent<Down>();
    input.SetMousePosition({200, 150});
    input.PressMouseButton(0);
    loop.Step(0.02f);
    EXPECT_EQ(down.camera, graph.Find("MainCamera"));
}

TEST_F(CanvasSpaceTest, ScreenPointsMapIntoRectanglesWithAndWithoutCamera) {
    SceneObject& canvas = MakeCanvas("Main", 0);
    SceneObject& box = MakeBox("Box", canvas, 100, 100, 200, 100);
    ui.ForceUpdateCanvases();
    const auto& rect = *box.GetComponent<RectTransform>();
    namespace rtu = platform::RectTransformUtility;
    EXPECT_TRUE(rtu::RectangleContainsScreenPoint(rect, {300, 200}, nullptr)); // the corner counts
    EXPECT_FALSE(rtu::RectangleContainsScreenPoint(rect, {301, 150}, nullptr));
    const auto local = rtu::ScreenPointToLocalPointInRectangle(rect, {150, 120}, nullptr);
    ASSERT_TRUE(local.has_value());
    EXPECT_FLOAT_EQ(local->x, 50.0f); // the pivot is the lower-left corner
    EXPECT_FLOAT_EQ(local->y, 20.0f);

    SceneObject& pin = MakeWorldCanvas({0, 0, 10});
    const Camera* camera = Camera::Main(graph);
    const auto& pinRect = *pin.GetComponent<RectTransform>();
    const auto onPin = rtu::ScreenPointToLocalPointInRectangle(pinRect, {210, 150}, camera);
    ASSERT_TRUE(onPin.has_value());
    EXPECT_NEAR(onPin->x, 10.0f / 15.0f, 1e-4f); // 15 pixels a unit
    EXPECT_NEAR(onPin->y, 0.0f, 1e-4f);
    // A plane behind the camera is not met.
    pin.SetLocalPosition({0, 0, -10});
    EXPECT_FALSE(rtu::ScreenPointToWorldPointInRectangle(pinRect, {200, 150}, camera).has_value());
    const Vector2 screen = rtu::WorldToScreenPoint(camera, {0, 0, 10});
    EXPECT_FLOAT_EQ(screen.x, 200.0f);
    EXPECT_FLOAT_EQ(screen.y, 150.0f);
}

TEST_F(CanvasSpaceTest, ScaleSettingsOutOfRangeFromATemplateFallBack) {
    platform::RegisterUiComponents(graph.Components());
    graph.AddTemplate("Hud", R"({"components": [{"class": "RectTransform"},
        {"class": "Canvas", "fields": {"scaleFactor": 0}},
        {"class": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
            "referenceResolution": [400, 600], "matchWidthOrHeight": 7}}]})");
    mirelon::testing::LogCapture log;
    SceneObject* hud = graph.Instantiate("Hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_FLOAT_EQ(hud->GetComponent<platform::Canvas>()->ScaleFactor(), 1.0f);
    EXPECT_EQ(log.Count(platform::LogType::Error), 1u);
    ui.ForceUpdateCanvases();
    // A match beyond 1 fits the height: 300 of 600.
    EXPECT_FLOAT_EQ(hud->GetComponent<platform::Canvas>()->ScaleFactor(), 0.5f);

    auto& scaler = *hud->GetComponent<CanvasScaler>();
    scaler.SetUiScaleMode(platform::ScaleMode::ConstantPixelSize);
    scaler.SetScaleFactor(-2.0f);
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor({400, 300}), 1.0f);
}
