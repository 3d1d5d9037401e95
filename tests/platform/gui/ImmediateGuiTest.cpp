/*
 * Drives an immediate-mode GUI pass by pass and checks what its drawers get back. A test registers
 * a drawer, runs passes by hand or through frame steps, and reads the recorded commands. Ids found
 * in one pass address typing, clicks and holds, which the drawer then sees in the next.
 */
#include "platform/gui/ImmediateGui.h"

#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::platform {
namespace {

struct GuiRig {
    FrameLoop loop;
    SceneGraph graph{loop};
    ImmediateGui& gui = graph.Extension<ImmediateGui>();
};

TEST(ImmediateGuiTest, InputReachesTheControlOfItsIdOnTheNextPassOnly) {
    GuiRig rig;
    std::string text = "abc";
    int clicks = 0;
    int held = 0;
    Subscription drawing = rig.gui.AddDrawer([&](ImmediateGui& gui) {
        gui.Window(7, {0, 0, 100, 100}, "W", [&] {
            text = gui.TextField({1, 2, 3, 4}, text, 5);
            clicks += gui.Button("Go") ? 1 : 0;
            held += gui.RepeatButton("+") ? 1 : 0;
        });
    });
    const GuiPass& first = rig.gui.RunPass();
    ASSERT_TRUE(first.Balanced);
    const int field = first.Find(GuiCommandKind::TextField, "abc")->Id;
    const int go = first.Find(GuiCommandKind::Button, "Go")->Id;
    const int plus = first.Find(GuiCommandKind::RepeatButton, "+")->Id;
    EXPECT_EQ(first.Find(GuiCommandKind::Window, "W")->Id, 7);
    EXPECT_EQ(first.Find(GuiCommandKind::Button, "Go")->Depth, 1) << "inside the window";

    // In UTF-8 é fills bytes 5 and 6, so a limit of 5 bytes falls inside it and the text ends
    // after the 4 bytes of "abcd".
    rig.gui.Type(field, "abcdé!");
    rig.gui.Click(go);
    rig.gui.Hold(plus, true);
    rig.gui.RunPass();
    EXPECT_EQ(text, "abcd") << "cut to at most 5 bytes, never inside a character";
    rig.loop.Step(0.02f); // the frame's LateUpdate draws too
    rig.loop.Step(0.02f);
    // Three passes ran since the input: one by hand and one for each step. The click counts in the
    // first of them, the hold in all three.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(held, 3);
    rig.gui.Hold(plus, false);
    rig.gui.RunPass();
    EXPECT_EQ(held, 3);
    EXPECT_EQ(text, "abcd") << "no typing: the field keeps the text it is given";

    drawing.Dispose();
    EXPECT_TRUE(rig.gui.RunPass().Commands.empty());
}

TEST(ImmediateGuiTest, APassThatLeavesAGroupOpenOrClosesTheWrongOneIsNotBalanced) {
    GuiRig rig;
    EngineLog::SetEchoToStderr(false);
    bool closeWrong = false;
    Subscription drawing = rig.gui.AddDrawer([&](ImmediateGui& gui) {
        gui.BeginVertical();
        gui.BeginHorizontal();
        // The horizontal group is the innermost one, so EndVertical here closes the wrong group.
        if (closeWrong) {
            gui.EndVertical();
        } else {
            gui.EndHorizontal();
        }
    });
    EXPECT_FALSE(rig.gui.RunPass().Balanced) << "the vertical group stays open";
    closeWrong = true;
    EXPECT_FALSE(rig.gui.RunPass().Balanced);
    EngineLog::SetEchoToStderr(true);
}

} // namespace
} // namespace mirelon::platform
