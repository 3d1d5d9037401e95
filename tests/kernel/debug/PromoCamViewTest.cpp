/*
 * Checks the promo camera panel twice: first by calling its step methods directly, then by holding
 * and clicking the buttons it draws. Both ways end in the same values, which stop at their bounds,
 * and the speeds are passed on through callbacks that the tests replace with recorders. Input
 * given to the GUI takes effect in the next pass, so a pass follows each hold or click.
 */
#include "kernel/debug/PromoCamView.h"

#include "platform/gui/ImmediateGui.h"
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

    // 400 steps are far more than needed: the scroll speed goes from 10 down to 1 in steps of 0.1,
    // which takes 90. The surplus shows that the values stay at their bounds.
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

    // The view keeps the fraction, but the callback takes an int, so 1.1 is passed on as 1 while
    // KeyScrollSpeed() moves on.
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

TEST(PromoCamViewTest, ThePanelDrawsOnlyWhileActiveAndItsHeldButtonsStepEveryPass) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& view = graph.CreateObject("PromoCam").AddComponent<PromoCamView>();
    auto& gui = graph.Extension<platform::ImmediateGui>();
    std::vector<int> scrollSpeeds;
    view.SetKeyScrollSpeed = [&](int speed) { scrollSpeeds.push_back(speed); };
    EXPECT_TRUE(gui.RunPass().Commands.empty()) << "inactive";

    view.Active = true;
    // Kept as a copy because the pointers found in it, and the later search for the reset button,
    // must outlast the passes run in between.
    const platform::GuiPass first = gui.RunPass();
    ASSERT_TRUE(first.Balanced);
    const platform::GuiCommand* box = first.Find(platform::GuiCommandKind::Box, "");
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->Rect.width, 500.0f);
    EXPECT_FLOAT_EQ(box->Rect.height, 400.0f);
    EXPECT_FLOAT_EQ(first.Find(platform::GuiCommandKind::Button, "Toggle UI")->Options.Height, 40.0f);
    EXPECT_EQ(first.Find(platform::GuiCommandKind::Label, "PromoCam")->Options.FontSize, 20);
    EXPECT_NE(first.FindAfterLabel("Zoom Speed", platform::GuiCommandKind::Label, "0.42"), nullptr);
    // Searching from the row's label ties the "-" to the scroll speed rather than to another
    // value's button.
    const int minus =
        first.FindAfterLabel("Key Scroll Speed", platform::GuiCommandKind::RepeatButton, "-")->Id;

    gui.Hold(minus, true);
    // A held button steps once per pass: 100 passes ask for 10.0 in total, more than the 9.0
    // between the start value and the bound.
    for (int pass = 0; pass < 100; ++pass) {
        gui.RunPass();
    }
    // Without the release, the following passes would go on stepping, also after the reset.
    gui.Hold(minus, false);
    EXPECT_FLOAT_EQ(view.KeyScrollSpeed(), 1.0f);
    EXPECT_EQ(scrollSpeeds.back(), 1);
    EXPECT_NE(gui.RunPass().FindAfterLabel("Key Scroll Speed", platform::GuiCommandKind::Label, "1.00"),
              nullptr);

    gui.Click(first.Find(platform::GuiCommandKind::Button, "Reset Values")->Id);
    gui.RunPass();
    EXPECT_FLOAT_EQ(view.KeyScrollSpeed(), 10.0f);
}

} // namespace
} // namespace mirelon::kernel
