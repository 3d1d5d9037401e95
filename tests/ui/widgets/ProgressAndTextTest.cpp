/*
 * Checks widgets that turn values or keys into shown text and fill: the progress bar, the
 * length-limited text with its tool tip, the localized label and the slider caption. BarRig
 * assembles a bar with foreground, caption and tween manager, and its Set feeds the amounts
 * through the setters that redraw. Animated bars advance only when a test steps the frame loop, so
 * time is fully under the test's control. The last test builds the same kinds of widget from a
 * stored JSON template and checks that the fields reach them.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "support/FakeServiceLocator.h"
#include "ui/testing/FakeTexts.h"
#include "ui/testing/UiRig.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ToolTip.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::ui {
namespace {

// Members depend on the ones above them: the graph and the tween manager are both built from the
// loop, so the loop must be declared first.
struct BarRig {
    mirelon::testing::FakeServiceLocator locator;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    ProgressBar* bar = nullptr;

    explicit BarRig(ProgressBarFillType type) {
        // The manager is registered before the bar is created, so it can be found whenever the bar
        // looks for it.
        locator.Provide<platform::TweenManager>(&tweens);
        platform::SceneObject& object = graph.CreateObject("Bar");
        object.AddComponent<platform::RectTransform>().SetSizeDelta({400, 40});
        bar = &object.AddComponent<ProgressBar>();
        platform::SceneObject& fill = graph.CreateObject("Fill", &object);
        fill.AddComponent<platform::RectTransform>().SetSizeDelta({400, 40});
        bar->Foreground = &fill.AddComponent<platform::Image>();
        bar->FillText = &graph.CreateObject("Caption", &object).AddComponent<platform::TextLabel>();
        bar->FillType = type;
    }
    // The limits go in before the current amount, so the last setter call already sees the final
    // range.
    void Set(float min, float current, float max) {
        bar->MinAmount(min);
        bar->MaxAmount(max);
        bar->CurrentAmount(current);
    }
    // The width in canvas units, which a sliced bar changes instead of the scale or the fill
    // amount.
    float Width() const {
        return bar->Foreground->Owner().GetComponent<platform::RectTransform>()->SizeDelta().x;
    }
};

TEST(ProgressBarTest, CaptionsRoundHalvesToEvenAndTheFractionStaysWithinZeroAndOne) {
    struct Case {
        float min, current, max;
        bool percentage;
        const char* caption;
        float fraction;
    };
    // The fraction is (current - min) / (max - min), held between 0 and 1: 4 in the range 10 to 20
    // would be -0.6 and becomes 0. An empty range counts as full. Percentages round halves to the
    // even neighbour, so 12.5 gives 12 and 13.5 gives 14, while the plain caption drops decimals
    // and shows 3.7 as 3.
    const Case cases[] = {
        {0, 12.5f, 100, true, "12%", 0.125f}, {0, 13.5f, 100, true, "14%", 0.135f},
        {0, 1, 8, true, "12%", 0.125f},       {0, 3.7f, 10, false, "3/10", 0.37f},
        {0, 5, 0, false, "5/0", 1.0f},        {10, 4, 20, true, "0%", 0.0f}, // below the minimum
        {0, 15, 10, true, "100%", 1.0f},      {5, 5, 5, true, "100%", 1.0f}, // no range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        BarRig rig(ProgressBarFillType::FillImage);
        rig.bar->ShowAsPercentage = c.percentage;
        rig.Set(c.min, c.current, c.max);
        EXPECT_EQ(rig.bar->ProgressLabel(), c.caption);
        EXPECT_EQ(rig.bar->FillText->Text(), c.caption);
        EXPECT_FLOAT_EQ(rig.bar->Foreground->FillAmount(), c.fraction);
        // Red to green by the fill.
        EXPECT_FLOAT_EQ(rig.bar->Foreground->GetColor().g, c.fraction);
        EXPECT_FLOAT_EQ(rig.bar->Foreground->GetColor().r, 1.0f - c.fraction);
    }
}

TEST(ProgressBarTest, ScaleAndSlicedBarsWithTheSmallestVisibleShare) {
    BarRig scale(ProgressBarFillType::Scale);
    scale.Set(0, 3, 4);
    EXPECT_FLOAT_EQ(scale.bar->Foreground->Owner().LocalScale().x, 0.75f);
    // Horizontal is a plain field and draws nothing by itself, hence the explicit UpdateProgress.
    // The 0.75 moves to y, and x must return to 1 instead of keeping the old share.
    scale.bar->Horizontal = false;
    scale.bar->UpdateProgress();
    EXPECT_FLOAT_EQ(scale.bar->Foreground->Owner().LocalScale().y, 0.75f);
    EXPECT_FLOAT_EQ(scale.bar->Foreground->Owner().LocalScale().x, 1.0f);

    BarRig sliced(ProgressBarFillType::Sliced);
    platform::SceneObject& area = sliced.graph.CreateObject("Area");
    sliced.bar->FillArea = &area.AddComponent<platform::RectTransform>();
    // The area is 500 wide while the foreground starts at 400, so the widths below show that the
    // bar measures against the area.
    sliced.bar->FillArea->SetSizeDelta({500, 40});
    // The smallest share applies to amounts above zero: 2 of 100 would be 10 wide but is raised to
    // 0.1 * 500 = 50, an empty bar stays at 0, and 60 of 100 is past the threshold and gives 300.
    sliced.bar->MinThreshhold = 0.1f;
    sliced.Set(0, 0, 100);
    EXPECT_FLOAT_EQ(sliced.Width(), 0.0f);
    sliced.bar->CurrentAmount(2);
    EXPECT_FLOAT_EQ(sliced.Width(), 50.0f);
    sliced.bar->CurrentAmount(60);
    EXPECT_FLOAT_EQ(sliced.Width(), 300.0f);

    // Without interpolation the bar's own colour is drawn as it is, whatever the fill.
    sliced.bar->BoolInterpolateColor = false;
    sliced.bar->Color({0.2f, 0.3f, 0.4f, 1});
    sliced.bar->UpdateProgress();
    EXPECT_EQ(sliced.bar->Foreground->GetColor(), (platform::Color{0.2f, 0.3f, 0.4f, 1}));
}

TEST(ProgressBarTest, SettingTheSameAmountDoesNotRedrawAndANewTweenReplacesTheRunningOne) {
    BarRig rig(ProgressBarFillType::FillImage);
    rig.Set(0, 4, 10);
    // The foreign caption is a marker: a redraw would replace it with "4/10".
    rig.bar->FillText->SetText("changed elsewhere");
    rig.bar->CurrentAmount(4);
    EXPECT_EQ(rig.bar->FillText->Text(), "changed elsewhere");

    rig.bar->Animate = true;
    rig.bar->AnimationParams.Duration = 1.0f;
    rig.bar->CurrentAmount(10);
    // Half of the one-second duration has passed. The drawn amount is checked only to lie between
    // both ends, so the test does not depend on the easing curve.
    rig.loop.Step(0.5f);
    EXPECT_GT(rig.bar->DrawnAmount(), 4.0f);
    EXPECT_LT(rig.bar->DrawnAmount(), 10.0f);
    rig.bar->CurrentAmount(0); // the tween towards 10 stops here
    float previous = rig.bar->DrawnAmount();
    // Thirty steps of 0.05 make 1.5 seconds, enough for the one-second tween to finish. If the
    // tween towards 10 were still running, it would push the amount up in some frame and break the
    // falling sequence.
    for (int i = 0; i < 30; ++i) {
        rig.loop.Step(0.05f);
        EXPECT_LE(rig.bar->DrawnAmount(), previous) << "frame " << i; // only ever down
        previous = rig.bar->DrawnAmount();
    }
    EXPECT_FLOAT_EQ(rig.bar->DrawnAmount(), 0.0f);
    EXPECT_EQ(rig.bar->ProgressLabel(), "0/10");

    // The second change comes 0.2 seconds into a one-second tween, so both tweens would still be
    // alive at the count if the first had not been stopped.
    rig.bar->CurrentAmount(10);
    rig.loop.Step(0.2f);
    rig.bar->CurrentAmount(5);
    rig.loop.Step(0.2f);
    EXPECT_EQ(rig.tweens.KillAll(rig.bar->Owner()), 1); // one tween drives the bar, not two
}

TEST(LimitedLengthTextTest, LongTextsAreCutAtCharactersWithTheFullTextInTheToolTip) {
    struct Case {
        int maxLength;
        const char* text;
        const char* shown;
        const char* tip;
    };
    // The limit counts characters, not bytes, and does not include the dots. The escaped letters
    // take two bytes each and the symbols in the last case four, so a cut by bytes would split
    // them. A text of exactly the limit stays whole, -1 switches the limit off, and 0 leaves just
    // the dots. The tip is filled only when something was cut.
    const Case cases[] = {
        {5, "Brachiosaurus", "Brach...", "Brachiosaurus"},
        {5, "Rex", "Rex", ""},
        {5, "Tyran", "Tyran", ""},
        {-1, "Brachiosaurus", "Brachiosaurus", ""},
        {0, "Rex", "...", "Rex"},
        {3, "Ä\xC3\xB6\xC3\xBC\xC3\x9F", "Ä\xC3\xB6\xC3\xBC...", "Ä\xC3\xB6\xC3\xBC\xC3\x9F"},
        {2, "\xF0\x9F\xA6\x96\xF0\x9F\xA6\x95\xF0\x9F\xA5\x9A", "\xF0\x9F\xA6\x96\xF0\x9F\xA6\x95...",
         "\xF0\x9F\xA6\x96\xF0\x9F\xA6\x95\xF0\x9F\xA5\x9A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::FrameLoop loop;
        platform::SceneGraph graph{loop};
        platform::SceneObject& object = graph.CreateObject("Name");
        auto& label = object.AddComponent<LimitedLengthText>();
        auto& tip = object.AddComponent<ToolTip>();
        // An old tip is put in first, so the cases that expect no tip prove that it is cleared and
        // not merely never set.
        tip.SetTextAlreadyTranslatet("old", "old");
        label.MaxLength = c.maxLength;
        label.UpdateText(c.text);
        EXPECT_EQ(label.Text(), c.shown);
        tip.RefreshText();
        EXPECT_EQ(tip.Body(), c.tip);
        EXPECT_EQ(tip.Header(), "");
    }
}

TEST(LimitedLengthTextTest, ToggleShowsTheWholeTextAndATextWrittenStraightInIsLimitedAgain) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& object = graph.CreateObject("Name");
    auto& label = object.AddComponent<LimitedLengthText>(); // without a tool tip it still cuts
    // MaxLength is left at its default here, and the result shows that default to be 5.
    label.UpdateText("Stegosaurus");
    EXPECT_EQ(label.Text(), "Stego...");
    label.ToggleLimited();
    EXPECT_EQ(label.Text(), "Stegosaurus");
    label.ToggleLimited();
    label.SetText("Written directly");
    label.ApplyChanges();
    EXPECT_EQ(label.Text(), "Stego...");
}

TEST(LocalizedLabelTest, TranslatesItsTrimmedTemplateTextOnceTheTableIsLoaded) {
    testing::UiRig rig;
    testing::FakeTexts texts;
    // The texts are registered before the label exists, so the label can find them when its object
    // becomes active.
    rig.locator.Provide<content::ILocalization>(&texts);
    platform::SceneObject& object = rig.graph.CreateObject("Label");
    // The object stays inactive while it is put together, so the label starts up only once the
    // template text is in place to be read as its key.
    object.SetActive(false);
    auto& text = object.AddComponent<platform::TextLabel>();
    text.SetText("  menu_title \n");
    auto& label = object.AddComponent<LocalizedLabel>();
    object.SetActive(true);
    // On activation the surrounding blanks are gone and the bare key is shown; the translation
    // replaces it when the table reports that it has finished loading.
    EXPECT_EQ(text.Text(), "menu_title");
    ASSERT_TRUE(label.Keys().has_value());
    EXPECT_EQ(*label.Keys(), std::vector<std::string>{"menu_title"});
    texts.Finish();
    EXPECT_EQ(text.Text(), "T(menu_title)");

    text.SetText("");
    // Several keys are joined without a separator before the lookup, so "a_" and "b" are
    // translated as "a_b".
    label.SetKeys({"a_", "b"});
    texts.Finish();
    EXPECT_EQ(text.Text(), "T(a_b)");
}

TEST(SliderTextHelperTest, ShowsValueOfMaximumAndHidesTheFillAtZero) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& object = graph.CreateObject("Slider");
    auto& slider = object.AddComponent<platform::Slider>();
    slider.SetMaxValue(10);
    auto& helper = object.AddComponent<SliderTextHelper>();
    // Despite its name, this field holds the label that receives the value and the maximum.
    helper._productName = &graph.CreateObject("Caption", &object).AddComponent<platform::TextLabel>();
    helper.FillArea = &graph.CreateObject("Fill", &object).AddComponent<platform::Image>();
    slider.SetValue(3);
    // The test passes the slider in by hand after each SetValue, so nothing here relies on a
    // change event.
    helper.UpdateSliderText(slider);
    EXPECT_EQ(helper._productName->Text(), "3/10");
    EXPECT_TRUE(helper.FillArea->Owner().ActiveSelf());
    // Fractions are kept, while whole values are written without decimals.
    slider.SetValue(0.5f);
    helper.UpdateSliderText(slider);
    EXPECT_EQ(helper._productName->Text(), "0.5/10");
    slider.SetValue(0);
    // At zero the fill's whole object is deactivated, not just its image.
    helper.UpdateSliderText(slider);
    EXPECT_FALSE(helper.FillArea->Owner().ActiveSelf());
}

} // namespace
} // namespace mirelon::ui

namespace mirelon::ui {
namespace {

TEST(WidgetTemplatesTest, StoredTemplatesCarryTheWidgetsFields) {
    testing::UiRig rig;
    // Fields are matched by name, and enum values are given as their names, such as "Sliced" or
    // "MiddleCenter".
    rig.graph.AddTemplate("Prefabs/UI/NameTag", R"({"components": [
        {"class": "RectTransform"},
        {"class": "LimitedLengthText", "fields": {"MaxLength": 3, "alignment": "MiddleCenter"}},
        {"class": "ToolTip", "fields": {"_locaKeyText": "tag_text", "_delayOverride": 1.2}},
        {"class": "RepeatTimerButton", "fields": {"interactable": false, "GrayableMaterial": "grey"}},
        {"class": "ProgressBar", "fields": {"FillType": "Sliced", "MinThreshhold": 0.1, "ShowAsPercentage": true}}]})");
    platform::SceneObject* tag = rig.graph.Instantiate("Prefabs/UI/NameTag");
    ASSERT_NE(tag, nullptr);
    auto* label = tag->GetComponent<LimitedLengthText>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Alignment(), platform::TextAnchor::MiddleCenter);
    // The limit of 3 from the template is checked through its effect on a longer text.
    label->UpdateText("Triceratops");
    EXPECT_EQ(label->Text(), "Tri...");
    EXPECT_EQ(tag->GetComponent<ToolTip>()->_delayOverride, 1.2f);
    EXPECT_FALSE(tag->GetComponent<RepeatTimerButton>()->Interactable());
    EXPECT_EQ(tag->GetComponent<RepeatTimerButton>()->GrayableMaterial, "grey");
    EXPECT_EQ(tag->GetComponent<ProgressBar>()->FillType, ProgressBarFillType::Sliced);
}

} // namespace
} // namespace mirelon::ui
