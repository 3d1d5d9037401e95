#include "content/localisation/RichText.h"

#include "platform/scene/RectTransform.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/TextMeasure.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace mirelon;

namespace {

struct RichTextTest : ::testing::Test, mirelon::testing::UiFixture {
    platform::SceneObject& canvas = MakeCanvas("Canvas", 0);

    platform::TextLabel& MakeLabel(const std::string& name) {
        platform::SceneObject& box = graph.CreateObject(name, &canvas);
        box.AddComponent<platform::RectTransform>().SetSizeDelta({4000, 40});
        return box.AddComponent<platform::TextLabel>();
    }

    // The characters a label lays out, which are the ones a snapshot draws.
    static std::string LaidOut(const platform::TextLabel& label) {
        std::string text;
        for (const auto& character : label.GetTextInfo().characters) {
            text += platform::EncodeUtf8(character.character);
        }
        return text;
    }
};

// What a player typed comes out of the label as typed: no markup of it takes effect, nothing of it
// is hidden, and the escape's own tags never show.
TEST_F(RichTextTest, EscapedTextIsDrawnAsTyped) {
    const char* typed[] = {
        "I <3 raptors",
        "<color=#ff0000>Red</color>",
        "<b>bold</b> and <size=90>big",
        "</noparse><b>x",       // trying to close the escape early
        "<noparse>a</noparse>", // the escape's tag typed by the player
        "<<>>",
        "a > b < c",
        "Ünïcödé <3 🦖",
    };
    platform::TextLabel& label = MakeLabel("Name");
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        label.SetText(content::EscapeRichText(text));
        label.ForceMeshUpdate();
        EXPECT_EQ(label.VisibleText(), text);
        EXPECT_EQ(LaidOut(label), text);
    }
}

// The escape keeps the game's own markup around a name working.
TEST_F(RichTextTest, MarkupAroundAnEscapedNameStillApplies) {
    platform::TextLabel& label = MakeLabel("Line");
    label.SetText("<b>" + content::EscapeRichText("<i>Ann") + "</b> joined");
    EXPECT_EQ(label.VisibleText(), "<i>Ann joined");
}

} // namespace
