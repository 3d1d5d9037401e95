#include "services/tracking/TextExtensions.h"

#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "support/UiFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace mirelon::services::tracking {
namespace {

// A link label on a canvas, as the consent popup's privacy link is made.
struct LinkRig : testing::UiFixture {
    platform::SceneObject& canvas = MakeCanvas("Canvas", 0);
    platform::SceneObject& link = graph.CreateObject("Link", &canvas);
    platform::RectTransform& rect = link.AddComponent<platform::RectTransform>();
    ExtendableText& label = link.AddComponent<ExtendableText>();
    UnderlineSupport& underline = link.AddComponent<UnderlineSupport>();

    LinkRig() {
        rect.SetSizeDelta({300, 40});
        label.SetColor({0.2f, 0.4f, 0.7f, 1});
        label.SetWordWrapping(false);
    }
    void Show(const std::string& text) {
        label.SetText(text);
        for (int frame = 0; frame < 3; ++frame) {
            loop.Step(0.02f);
        }
    }
    platform::SceneObject* Line() const { return link.FindChild(UnderlineSupport::UnderlineName); }
};

// The marks leave the shown text; the line lies under the marked characters, one tenth of a
// line high, in the text's colour; without a character after the closing mark (and for empty or
// broken marks) there is none, as the rule has it.
TEST(TextExtensionsTest, TheMarkedPartIsUnderlinedAndTheMarksAreNotShown) {
    struct Case {
        const char* text;
        const char* shown;
        bool line;
        int from, to; // the marked characters, shown positions
    };
    const Case cases[] = {
        {"<u>Privacy policy</u> ", "Privacy policy ", true, 0, 14},
        {"Read <u>the page</u> now", "Read the page now", true, 5, 13},
        {"<u>Privacy policy</u>", "Privacy policy", false, 0, 0},
        {"no marks", "no marks", false, 0, 0},
        {"<u></u>x", "x", false, 0, 0},
        {"</u>back<u> wards", "back wards", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LinkRig rig;
        rig.Show(c.text);
        EXPECT_EQ(rig.label.Text(), c.shown);
        EXPECT_EQ(rig.label.TextAsSet(), c.text);
        platform::SceneObject* line = rig.Line();
        if (!c.line) {
            EXPECT_TRUE(line == nullptr || !line->ActiveSelf());
            continue;
        }
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->ActiveSelf());
        const platform::TextInfo& info = rig.label.GetTextInfo();
        const float left = info.characters.at(static_cast<std::size_t>(c.from)).x;
        const float right = info.characters.at(static_cast<std::size_t>(c.to)).x;
        const auto* rect = line->GetComponent<platform::RectTransform>();
        EXPECT_FLOAT_EQ(rect->SizeDelta().x, std::fabs(right - left));
        EXPECT_GT(rect->SizeDelta().x, 0.0f);
        EXPECT_FLOAT_EQ(rect->SizeDelta().y, info.lines.front().lineHeight / 10.0f);
        EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, (left + right) / 2.0f);
        EXPECT_EQ(line->GetComponent<platform::Image>()->GetColor().b, 0.7f);
    }
}

// A text set again without marks hides the line it had.
TEST(TextExtensionsTest, ALaterTextWithoutMarksHidesTheLine) {
    LinkRig rig;
    rig.Show("<u>Privacy policy</u> ");
    ASSERT_NE(rig.Line(), nullptr);
    ASSERT_TRUE(rig.Line()->ActiveSelf());
    rig.Show("Privacy policy");
    EXPECT_FALSE(rig.Line()->ActiveSelf());
}

} // namespace
} // namespace mirelon::services::tracking
