#include "platform/ui/TextMeasure.h"
#include "support/UiFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace platform = mirelon::platform;
using platform::SceneObject;
using platform::TextAnchor;
using platform::TextLabel;

namespace {

struct TextLayoutTest : ::testing::Test, mirelon::testing::UiFixture {
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    platform::TextMeasure& measure = graph.Extension<platform::TextMeasure>();

    // A label in a rectangle of the given width (pivot at the lower-left corner, 200 high).
    TextLabel& MakeLabel(float width, std::string text, TextAnchor alignment = TextAnchor::UpperLeft) {
        SceneObject& object = MakeBox("Label", canvas, 0, 0, width, 200);
        object.RemoveComponent(*object.GetComponent<platform::Image>());
        auto& label = object.AddComponent<TextLabel>();
        label.SetFontSize(20);
        label.SetAlignment(alignment);
        label.SetText(std::move(text));
        label.ForceMeshUpdate();
        return label;
    }
};

} // namespace

TEST_F(TextLayoutTest, GlyphsAreMeasuredFromTheFontAndScaleWithItsSize) {
    EXPECT_GT(measure.Advance(U'W', 20), 1.5f * measure.Advance(U'i', 20)); // not one width for all
    EXPECT_FLOAT_EQ(measure.Width(U"Dino", 40), 2.0f * measure.Width(U"Dino", 20));
    EXPECT_FLOAT_EQ(measure.Width(U"Dino", 20), measure.Advance(U'D', 20) + measure.Advance(U'i', 20) +
                                                    measure.Advance(U'n', 20) + measure.Advance(U'o', 20));
    const platform::FontLineMetrics metrics = measure.LineMetrics(20);
    EXPECT_GT(metrics.ascent, 10.0f);
    EXPECT_GT(metrics.lineHeight, metrics.ascent);
}

TEST_F(TextLayoutTest, LinesBreakBeforeTheWordThatWouldOverflowTheMeasuredWidth) {
    // Narrow letters fit where wide ones of the same count do not.
    const float narrow = measure.Width(U"iiiiiiiiii iiiiiiiiii", 20);
    const std::string longWord(12, 'W');
    TextLabel& label = MakeLabel(narrow + 1.0f, "iiiiiiiiii iiiiiiiiii WWWW\n" + longWord);
    const platform::TextInfo& info = label.GetTextInfo();
    ASSERT_GE(info.lines.size(), 4u);
    EXPECT_EQ(info.lines[0].lastCharacterIndex, 21); // the space before "WWWW" ends the first line
    EXPECT_FLOAT_EQ(info.lines[0].width, narrow);    // the trailing space does not count
    EXPECT_EQ(info.lines[1].firstCharacterIndex, 22);
    EXPECT_EQ(info.lines[1].lastCharacterIndex, 26); // up to the newline
    // A word wider than the rectangle breaks inside itself, each piece as wide as fits.
    EXPECT_EQ(info.lines[2].firstCharacterIndex, 27);
    EXPECT_EQ(info.lines.back().lastCharacterIndex, info.characterCount - 1);
    for (std::size_t n = 2; n < info.lines.size(); ++n) {
        const platform::TextLineInfo& line = info.lines[n];
        EXPECT_EQ(line.firstCharacterIndex, info.lines[n - 1].lastCharacterIndex + 1);
        EXPECT_LE(line.width, narrow + 1.0f);
        if (n + 1 < info.lines.size()) {
            EXPECT_GT(line.width + measure.Advance(U'W', 20), narrow + 1.0f); // one more would not fit
        }
    }
    // Unwrapped, the long word is the widest line.
    EXPECT_FLOAT_EQ(label.PreferredWidth(), measure.Width(std::u32string(12, U'W'), 20));
    EXPECT_FLOAT_EQ(label.PreferredHeight(),
                    static_cast<float>(info.lines.size()) * measure.LineMetrics(20).lineHeight);
}

TEST_F(TextLayoutTest, CharactersArePlacedByAlignmentInTheRectangle) {
    const platform::FontLineMetrics metrics = measure.LineMetrics(20);
    struct Case {
        TextAnchor alignment;
        float firstX;   // of "Ab" in a 300 wide rectangle
        float firstTop; // of the first of its two lines, in a 200 high rectangle
    };
    const float width = measure.Width(U"Ab", 20);
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0.0f, 200.0f},
        {TextAnchor::MiddleCenter, (300.0f - width) / 2.0f, 100.0f + metrics.lineHeight},
        {TextAnchor::LowerRight, 300.0f - width, 2.0f * metrics.lineHeight},
    };
    for (const Case& c : cases) {
        TextLabel& label = MakeLabel(300, "<b>Ab</b>\nc", c.alignment);
        const platform::TextInfo& info = label.GetTextInfo();
        ASSERT_EQ(info.characters.size(), 4u);
        EXPECT_NEAR(info.characters[0].x, c.firstX, 1e-3f);
        EXPECT_NEAR(info.characters[1].x, c.firstX + measure.Advance(U'A', 20), 1e-3f);
        EXPECT_NEAR(info.lines[0].ascender, c.firstTop, 1e-3f);
        EXPECT_NEAR(info.characters[0].baseline, c.firstTop - metrics.ascent, 1e-3f);
        EXPECT_NEAR(info.characters[3].baseline, info.characters[0].baseline - metrics.lineHeight, 1e-3f);
        EXPECT_EQ(info.characters[3].lineNumber, 1);
        label.Owner().Graph().DestroyImmediate(label.Owner());
    }
}

TEST_F(TextLayoutTest, CharactersAreCodePointsAndMalformedBytesAreReplaced) {
    TextLabel& label = MakeLabel(300, "Caf\xC3\xA9 \xE2\x9C\x93");
    EXPECT_EQ(label.GetTextInfo().characterCount, 6);
    EXPECT_EQ(label.GetTextInfo().characters[3].character, U'\u00E9');
    EXPECT_EQ(platform::DecodeUtf8("a\xC3"), (std::u32string{U'a', U'\uFFFD'}));
    EXPECT_EQ(platform::DecodeUtf8("\xC0\xAF!"), (std::u32string{U'\uFFFD', U'\uFFFD', U'!'})); // overlong
    EXPECT_EQ(platform::DecodeUtf8("\xED\xA0\x80"),
              (std::u32string{U'\uFFFD', U'\uFFFD', U'\uFFFD'})); // surrogate
    EXPECT_EQ(platform::DecodeUtf8(platform::EncodeUtf8(U'\U0001F995')), std::u32string{U'\U0001F995'});
}

TEST_F(TextLayoutTest, AnEmptyLabelHasOneEmptyLine) {
    const platform::TextInfo& info = MakeLabel(300, "").GetTextInfo();
    EXPECT_EQ(info.characterCount, 0);
    ASSERT_EQ(info.lines.size(), 1u);
    EXPECT_EQ(info.lines[0].characterCount, 0);
}

TEST_F(TextLayoutTest, AResizedRectangleIsLaidOutAgainInTheNextPass) {
    TextLabel& label = MakeLabel(1000, "Dino food stock");
    ASSERT_EQ(label.GetTextInfo().lines.size(), 1u);
    label.Owner().GetComponent<platform::RectTransform>()->SetSizeDelta(
        {measure.Width(U"Dino food", 20) + 1, 200});
    ui.ForceUpdateCanvases();
    EXPECT_EQ(label.GetTextInfo().lines.size(), 2u);
}

// Best fit takes the largest whole size at which the text fits its box, on one label whose text
// changes: a short text keeps the maximum, a longer one shrinks it, one too long for the minimum
// stops there, and a short one grows it back.
TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeAtWhichTheTextFits) {
    constexpr float Width = 150;
    constexpr float Height = 30;
    SceneObject& object = MakeBox("Amount", canvas, 0, 0, Width, Height);
    object.RemoveComponent(*object.GetComponent<platform::Image>());
    auto& label = object.AddComponent<TextLabel>();
    label.SetFontSize(28);
    label.SetAutoSizing(true, 12, 0);
    struct Case {
        const char* text;
        const char* expected; // "max", "fitted" or "min"
    };
    const Case cases[] = {
        {"12", "max"},
        {"1.234.567.890", "fitted"},
        {"Zu wenig Münzen", "fitted"}, // one line at a smaller size, not two at the largest
        {"9.223.372.036.854.775.807 9.223.372.036.854.775.807", "min"},
        {"999", "max"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label.SetText(c.text);
        label.ForceMeshUpdate();
        const float size = label.FontSize();
        const std::u32string text = platform::DecodeUtf8(c.text);
        const std::string expected = c.expected;
        if (expected == "max") {
            EXPECT_EQ(size, 28.0f);
        } else if (expected == "min") {
            EXPECT_EQ(size, 12.0f);
            continue;
        } else {
            EXPECT_LT(size, 28.0f);
            EXPECT_GT(size, 12.0f);
            EXPECT_GT(measure.Width(text, size + 1), Width) << "a size larger by one would fit too";
        }
        EXPECT_EQ(size, std::floor(size));
        ASSERT_EQ(label.GetTextInfo().lines.size(), 1u);
        EXPECT_LE(label.GetTextInfo().lines[0].width, Width);
        EXPECT_FLOAT_EQ(label.GetTextInfo().lines[0].width, measure.Width(text, size));
    }
}
