#include "social/friends/visit/FriendParkQuestProgress.h"

#include "platform/ui/Graphics.h"
#include "tasks/conditions/StatisticConditions.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/TaskWindow.h"
#include "ui/testing/UiRig.h"

#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

// The first report makes the bubble from the row's template under the holder; later ones reuse
// it, and one after the bubble closed itself makes a new one.
TEST(FriendParkQuestProgressTest, OneBubbleFromTheRowsTemplateShowsTheProgress) {
    ui::testing::UiRig rig;
    tasks::RegisterTaskWindowViews(rig.graph.Components());
    platform::SceneObject& bubbleTemplate = rig.graph.CreateObject("BubbleTemplate");
    bubbleTemplate.SetActive(false);
    auto& text = rig.graph.CreateObject("Text", &bubbleTemplate).AddComponent<platform::TextLabel>();
    bubbleTemplate.AddComponent<tasks::TaskProgressInfoViewModel>()._text = &text;

    platform::SceneObject& panel = rig.graph.CreateObject("Panel");
    platform::SceneObject& holder = rig.graph.CreateObject("Holder", &panel);
    panel.SetActive(false);
    auto& display = panel.AddComponent<FriendParkQuestProgress>();
    display._taskProgressHolder = &holder;

    tasks::WasteCollectedCondition first;
    first.Target(5);
    first.Progress(2);
    kernel::MessageSender sender{&rig};
    rig.bus.Publish(tasks::ShowQuestProgressInFriendParkMessage(sender, first, &bubbleTemplate));
    tasks::TaskProgressInfoViewModel* bubble = display.ProgressInfo();
    ASSERT_NE(bubble, nullptr) << "heard while the panel is hidden";
    EXPECT_EQ(bubble->Owner().Parent(), &holder);
    EXPECT_EQ(bubble->Condition(), &first);
    EXPECT_EQ(bubble->_text->Text(), first.GetProgressText());

    first.Progress(3);
    rig.bus.Publish(tasks::ShowQuestProgressInFriendParkMessage(sender, first, &bubbleTemplate));
    EXPECT_EQ(display.ProgressInfo(), bubble) << "one bubble";
    EXPECT_EQ(bubble->_text->Text(), first.GetProgressText());

    rig.Advance(7.0f); // the check at 3 s saw the progress, the one at 6 s none
    EXPECT_EQ(display.ProgressInfo(), nullptr) << "closed after a check without progress";
    rig.bus.Publish(tasks::ShowQuestProgressInFriendParkMessage(sender, first, &bubbleTemplate));
    EXPECT_NE(display.ProgressInfo(), nullptr);
}

} // namespace
} // namespace mirelon::social
