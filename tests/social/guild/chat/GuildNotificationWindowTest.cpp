/*
 * One test types three texts in turn into the message field of the window made from its prefab and
 * checks what the length does to the text's anchor and to the scroll bar. All cases share that
 * window, so the last one, an empty text after twelve lines, also proves that both effects are
 * undone again.
 */
#include "social/guild/chat/GuildNotificationWindow.h"

#include "../GuildPaidViewRig.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <gtest/gtest.h>

namespace mirelon::social::testing {
namespace {

// Typing: a text taller than the field shows its last lines and the field's scroll bar.
TEST(GuildNotificationWindowTest, ALongMessageShowsItsEndAndTheScrollBar) {
    GuildPaidViewRig rig;
    RegisterGuildChatViews(rig.graph.Components());
    auto* window = rig.Instantiate("Prefabs/UI/Windows/GuildNotificationWindow")
                       ->GetComponent<GuildNotificationWindow>();
    ASSERT_NE(window->_messageScrollbar, nullptr);
    platform::TextLabel* text = window->_messageInput->TextComponent();
    struct Case {
        std::string typed;
        bool full;
    };
    const Case cases[] = {{"Bring ferns!", false},
                          {[] {
                               std::string lines;
                               for (int i = 0; i < 12; ++i) {
                                   lines += "Bring ferns to the raptors, please.\n";
                               }
                               return lines;
                           }(),
                           true},
                          {"", false}};
    for (const Case& c : cases) {
        window->_messageInput->SetText(c.typed);
        EXPECT_EQ(text->Alignment() == platform::TextAnchor::LowerLeft, c.full) << c.typed.size();
        // The anchor has to be right as soon as SetText returns, so it is checked before this
        // step; the scroll bar is looked at only after one frame.
        rig.loop.Step(0.02f);
        EXPECT_EQ(window->_messageScrollbar->Owner().ActiveSelf(), c.full) << c.typed.size();
    }
}

} // namespace
} // namespace mirelon::social::testing
