#include "kernel/debug/PromoCamView.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <vector>

namespace mirelon::kernel {
namespace {

TEST(PromoCamViewTest, HeldButtonsStopAtTheirBoundsAndWriteTheSpeeds) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& view = graph.CreateObject("PromoCam").AddComponent<PromoCamView>();
    std::vector<float> zoomSpeeds;
    std::vector<int> scrollSpeeds;
    view.SetPerspectiveZoomSpeed = [&](float speed) { zoomSpeeds.push_back(speed); };
    view.SetKeyScrollSpeed = [&](int speed) { scrollSpeeds.push_back(speed); };

    for (int pass = 0; pass < 400; ++pass) {
        view.StepZoomSpeed(1);
        view.StepKeyScrollSpeed(-1);
        view.StepZoomValue(-1);
    }
    EXPECT_FLOAT_EQ(view.ZoomSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(zoomSpeeds.back(), 1.0f);
    EXPECT_FLOAT_EQ(view.KeyScrollSpeed(), 1.0f);
    EXPECT_EQ(scrollSpeeds.back(), 1);
    EXPECT_FLOAT_EQ(view.ZoomValue(), 0.01f);

    view.StepKeyScrollSpeed(1);
    EXPECT_EQ(scrollSpeeds.back(), 1) << "the integer part: 1.1 scrolls at 1";
    view.ResetValues();
    EXPECT_FLOAT_EQ(view.ZoomValue(), 0.42f);
    EXPECT_FLOAT_EQ(view.KeyScrollSpeed(), 10.0f);

    platform::SceneObject& ui = graph.CreateObject("UI");
    view.UiContainer = &ui;
    view.ToggleUi();
    EXPECT_FALSE(ui.ActiveSelf());
    view.ToggleUi();
    EXPECT_TRUE(ui.ActiveSelf());
}

} // namespace
} // namespace mirelon::kernel
