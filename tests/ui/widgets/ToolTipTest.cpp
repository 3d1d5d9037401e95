/*
 * Checks how tool tips wait, open and close the bubble they share, on simulated time. TipRig
 * builds the scene by hand and wires the bubble's fields; the tests then call the element's
 * pointer handlers directly and step the frame loop until the bubble is up or the wait runs out. A
 * tip's Showing flag turns on with the hover or press, while the bubble follows after a delay, so
 * the tests look at both. The placement test goes round the handlers and calls the bubble and its
 * static offset functions itself.
 */
#include "ui/widgets/ToolTip.h"

#include "kernel/messages/PopupMessages.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/UiSystem.h"
#include "ui/testing/FakeTexts.h"
#include "ui/testing/UiRig.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::ui {
namespace {

using platform::Vector2;

// Hands back the added component itself, not a copy, because the rig changes its anchors and keeps
// its address in the bubble's fields.
platform::RectTransform& Rect(platform::SceneObject& object, Vector2 size) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetSizeDelta(size);
    return rect;
}

// A canvas of 1000 x 2000 with the bubble (anchored at the canvas's lower-left corner) and an
// element with a tool tip.
struct TipRig : testing::UiRig {
    // Turns a key into T(key), or T(key|name=value) with replacements, so a label's text tells
    // whether it went through the translation. Declared before sender, which takes its address.
    testing::FakeTexts texts;
    kernel::MessageSender sender{&texts};
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    ToolTipBubble* bubble = nullptr;
    ToolTip* tip = nullptr;
    // Handed to the handlers by reference; a release may change it, so tests set its fields again
    // before each use.
    platform::PointerEventData pointer;

    TipRig() {
        locator.Provide<content::ILocalization>(&texts);
        graph.Extension<platform::UiSystem>().SetScreenSize({1000, 2000}); // the root canvas's size
        Rect(canvas, {1000, 2000});
        canvas.AddComponent<platform::Canvas>();
        platform::SceneObject& bubbleObject = graph.CreateObject("Bubble", &canvas);
        auto& bubbleRect = Rect(bubbleObject, {600, 200});
        // With both anchors in the corner, AnchoredPosition counts from the canvas's lower left
        // and can be compared with canvas coordinates.
        bubbleRect.SetAnchorMin({0, 0});
        bubbleRect.SetAnchorMax({0, 0});
        bubble = &bubbleObject.AddComponent<ToolTipBubble>();
        platform::SceneObject& header = graph.CreateObject("Header", &bubbleObject);
        // The heading is 810 wide and the body 540, so the width that results tells which of the
        // two the bubble took.
        bubble->_headerContainerTransform = &Rect(header, {810, 60});
        platform::SceneObject& headerLabel = graph.CreateObject("HeaderLabel", &header);
        Rect(headerLabel, {810, 60});
        bubble->_toolTipHeader = &headerLabel.AddComponent<platform::TextLabel>();
        platform::SceneObject& body = graph.CreateObject("Body", &bubbleObject);
        Rect(body, {540, 100});
        bubble->_bodyCanvasGroup = &body.AddComponent<platform::CanvasGroup>();
        platform::SceneObject& bodyLabel = graph.CreateObject("BodyLabel", &body);
        Rect(bodyLabel, {540, 100});
        bubble->_toolTipBody = &bodyLabel.AddComponent<platform::TextLabel>();
        bubble->_backgroundTransform = &Rect(graph.CreateObject("Background", &bubbleObject), {600, 200});

        // Keeps its default anchors, which puts its pivot at the canvas centre; the placement test
        // counts on that.
        platform::SceneObject& element = graph.CreateObject("Element", &canvas);
        Rect(element, {100, 40});
        tip = &element.AddComponent<ToolTip>();
        tip->_locaKeyTitle = "tip_title";
        tip->_locaKeyText = "tip_text";
        Advance(0.05f); // the bubble starts hidden
    }
    // A hide that is still waiting for its delay leaves both true, so the bubble counts as shown
    // until the delay is over.
    bool Shown() const { return bubble->Owner().ActiveSelf() && bubble->TooltipActive(); }
    // Seconds until the bubble shows (within 50 ms), or -1 when it does not within 3 s.
    float TimeToShow() {
        // Looks before it steps, so a bubble that is already up gives 0. The simulated time stays
        // advanced afterwards: a result of -1 has used up the whole 3 s.
        for (float t = 0.0f; t < 3.0f; t += 0.05f) {
            if (Shown()) {
                return t;
            }
            loop.Step(0.05f);
        }
        return -1.0f;
    }
};

TEST(ToolTipTest, HoverWaitsTheDefaultOrTheOverrideAndAPressAlwaysTheDefault) {
    struct Case {
        float overrideSeconds;
        bool press;
        float delay;
    };
    // Zero and negative overrides both fall back to 0.35 s. The last two cases share the override
    // of 1.2 s and differ only in how the tip is started.
    for (const Case c : {Case{0.0f, false, 0.35f}, Case{-1.0f, false, 0.35f}, Case{1.2f, false, 1.2f},
                         Case{1.2f, true, 0.35f}}) {
        SCOPED_TRACE(::testing::Message() << c.overrideSeconds << (c.press ? " press" : " hover"));
        TipRig rig;
        rig.tip->_delayOverride = c.overrideSeconds;
        if (c.press) {
            rig.tip->OnPointerDown(rig.pointer);
        } else {
            rig.tip->OnPointerEnter(rig.pointer);
        }
        // Checked before any time passes: the flag means that the tip has been accepted, not that
        // the bubble is visible.
        EXPECT_TRUE(rig.tip->Showing);
        // The tolerance is one 50 ms step plus rounding, so a delay of 0.35 s may be seen at 0.35
        // or at 0.40.
        EXPECT_NEAR(rig.TimeToShow(), c.delay, 0.051f);
        EXPECT_EQ(rig.bubble->_toolTipHeader->Text(), "T(tip_title)");
        EXPECT_EQ(rig.bubble->_toolTipBody->Text(), "T(tip_text)");
    }
}

TEST(ToolTipTest, LeavingGuardsAgainstAHoverForAQuarterSecondButNotAgainstAPress) {
    TipRig rig;
    rig.tip->OnPointerEnter(rig.pointer);
    rig.tip->OnPointerExit(rig.pointer);
    EXPECT_FALSE(rig.tip->Showing);
    rig.Advance(0.1f);
    rig.tip->OnPointerEnter(rig.pointer);
    EXPECT_FALSE(rig.tip->Showing);
    // The 3 s outlast the guard, so this also shows that a refused hover is dropped and not kept
    // for later.
    EXPECT_EQ(rig.TimeToShow(), -1.0f);

    // The wait above has used up the first guard. Leaving again directly before the press checks
    // that a press is accepted even right after an exit.
    rig.tip->OnPointerExit(rig.pointer);
    rig.tip->OnPointerDown(rig.pointer);
    EXPECT_TRUE(rig.tip->Showing);
    rig.tip->Cancel();

    // Just over the quarter second, so a hover like the one refused above is accepted now.
    rig.Advance(0.3f);
    EXPECT_FALSE(rig.tip->TouchProtected());
    rig.tip->OnPointerEnter(rig.pointer);
    EXPECT_TRUE(rig.tip->Showing);
}

TEST(ToolTipTest, ReleasingOverAShownBubbleIsNoClickAndEndsTheTip) {
    TipRig rig;
    rig.tip->OnPointerDown(rig.pointer);
    // The rest depends on the bubble being up, since a release before that is treated differently.
    ASSERT_GE(rig.TimeToShow(), 0.0f);
    rig.pointer.pointerPress = rig.tip->Owner().Ref();
    rig.pointer.pointerEnter = rig.tip->Owner().Ref();
    rig.tip->OnPointerUp(rig.pointer);
    // The handler clears both references in the caller's event data, which leaves nothing to be
    // clicked.
    EXPECT_EQ(rig.pointer.pointerPress.Get(), nullptr);
    EXPECT_EQ(rig.pointer.pointerEnter.Get(), nullptr);
    EXPECT_FALSE(rig.Shown());
    EXPECT_FALSE(rig.tip->Showing);

    // Released before the bubble came up: the press stays a click, and nothing shows later.
    rig.tip->OnPointerDown(rig.pointer);
    rig.pointer.pointerPress = rig.tip->Owner().Ref();
    rig.tip->OnPointerUp(rig.pointer);
    EXPECT_NE(rig.pointer.pointerPress.Get(), nullptr);
    // Three seconds without a bubble show that the release ended the running delay.
    EXPECT_EQ(rig.TimeToShow(), -1.0f);
}

TEST(ToolTipTest, TextsTranslateWithEvenReplacementsOnlyAndCanComeTranslated) {
    TipRig rig;
    // A flat list of names and values in turn; one pair gives name=Rex.
    rig.tip->ManualReplacements = {"name", "Rex"};
    rig.tip->RefreshText();
    EXPECT_EQ(rig.tip->Header(), "T(tip_title|name=Rex)");
    // Three entries cannot be paired, and then even the complete first pair is left out.
    rig.tip->ManualReplacements = {"name", "Rex", "dangling"};
    rig.tip->RefreshText();
    EXPECT_EQ(rig.tip->Header(), "T(tip_title)");
    rig.tip->ManualReplacements.clear();
    // These texts skip the translation, so the body comes back without the T(...) around it.
    rig.tip->SetTextAlreadyTranslatet("", "Already a text");
    rig.tip->RefreshText();
    EXPECT_EQ(rig.tip->Header(), "");
    EXPECT_EQ(rig.tip->Body(), "Already a text");

    rig.tip->SetText("", "", false);
    rig.tip->OnPointerDown(rig.pointer);
    EXPECT_FALSE(rig.tip->Showing); // nothing to show
}

TEST(ToolTipBubbleTest, TheHeadingDecidesTheWidthAndTheSideFacesTheMiddle) {
    TipRig rig;
    rig.bubble->ShowText("", "Body only", 0, 0, &rig.tip->Owner());
    EXPECT_FALSE(rig.bubble->_headerContainerTransform->Owner().ActiveSelf());
    EXPECT_EQ(rig.bubble->_toolTipBody->Owner().GetComponent<platform::RectTransform>()->SizeDelta().x,
              540.0f);
    // The size is set within the call, but the body is still fully transparent; no frame has been
    // stepped yet.
    EXPECT_EQ(rig.bubble->_bodyCanvasGroup->Alpha(), 0.0f);
    rig.bubble->ShowText("Heading", "Body", 0, 0, &rig.tip->Owner());
    EXPECT_TRUE(rig.bubble->_headerContainerTransform->Owner().ActiveSelf());
    EXPECT_EQ(rig.bubble->_bodyCanvasGroup->Owner().GetComponent<platform::RectTransform>()->SizeDelta().x,
              810.0f);

    // The element at the canvas centre (its pivot at 500, 1000): on the shared edges it counts as
    // upper right, so the bubble goes to the left and below.
    const Vector2 placed = rig.bubble->Owner().GetComponent<platform::RectTransform>()->AnchoredPosition();
    // Half the element, a gap of 50 and half the 810 wide bubble make 505, so x ends at -5.
    // Vertically 20 + 100 for the body + 60 for the heading make 180, so y ends at 820.
    const float dx = 0 + 100 / 2.0f + 50 + 810 / 2.0f;
    const float dy = 40 / 2.0f + 0 + 100 + 60;
    EXPECT_FLOAT_EQ(placed.x, 500 - dx);
    EXPECT_FLOAT_EQ(placed.y, 1000 - dy);

    struct Case {
        Vector2 p;
        Vector2 sign;
    };
    // The point 499, 999 lies just short of the middle and still counts as lower left. The point
    // with x = 1200 is outside the canvas and gets no offset on either axis.
    const Vector2 canvas{1000, 2000};
    for (const Case c : {Case{{100, 100}, {1, 1}}, Case{{100, 1900}, {1, -1}}, Case{{900, 100}, {-1, 1}},
                         Case{{900, 1900}, {-1, -1}}, Case{{499, 999}, {1, 1}}, Case{{1200, 100}, {0, 0}}}) {
        const Vector2 offset =
            ToolTipBubble::OffsetBesideElement(c.p, canvas, {100, 40}, {540, 100}, {10, 5}, 0.0f);
        // The sizes add up to 380 across and 125 up or down; only the signs change with the
        // quarter of the canvas.
        EXPECT_FLOAT_EQ(offset.x, c.sign.x * (10 + 50 + 50 + 270)) << c.p.x << "," << c.p.y;
        EXPECT_FLOAT_EQ(offset.y, c.sign.y * (20 + 5 + 100)) << c.p.x << "," << c.p.y;
    }
    // A pointer at the upper left also sends the bubble right and down.
    const Vector2 atPointer = ToolTipBubble::OffsetAtPointer({100, 1900}, canvas, {350, 175});
    EXPECT_FLOAT_EQ(atPointer.x, 200.0f);
    EXPECT_FLOAT_EQ(atPointer.y, -100.0f);
}

TEST(ToolTipBubbleTest, HidingWaitsItsDelayAndASecondTipStopsThePendingHide) {
    TipRig rig;
    // Long enough to look at the bubble between the end of the tip and the actual hide.
    rig.tip->_hideDelay = 0.5f;
    rig.tip->OnPointerDown(rig.pointer);
    ASSERT_GE(rig.TimeToShow(), 0.0f);
    rig.tip->EndTip();
    EXPECT_TRUE(rig.bubble->TooltipActive()); // until the delay is over
    EXPECT_TRUE(rig.bubble->HidePending());
    rig.Advance(0.6f);
    EXPECT_FALSE(rig.Shown());

    rig.tip->OnPointerDown(rig.pointer);
    ASSERT_GE(rig.TimeToShow(), 0.0f);
    rig.tip->EndTip();
    // Made while the first tip's hide is still pending, so both tips compete for the same bubble.
    platform::SceneObject& other = rig.graph.CreateObject("Other", &rig.canvas);
    Rect(other, {50, 50});
    ToolTip& second = ToolTip::FindOrCreateToolTip(other);
    EXPECT_EQ(&ToolTip::FindOrCreateToolTip(other), &second);
    second.SetTextAlreadyTranslatet("", "Second");
    // Stays well inside the 0.5 s, so the hide has not run yet when the second tip shows.
    rig.Advance(0.05f);
    second.ShowTip();
    EXPECT_FALSE(rig.bubble->HidePending());
    // Twice the hide delay: a hide that was still running would have closed the bubble by now.
    rig.Advance(1.0f);
    EXPECT_TRUE(rig.Shown());
    EXPECT_EQ(rig.bubble->_toolTipBody->Text(), "Second");

    // Closing the current popup over the bus also ends a tip that was opened without a pointer.
    rig.bus.Publish(kernel::CloseCurrentPopupMessage(rig.sender));
    EXPECT_FALSE(second.Showing);
}

} // namespace
} // namespace mirelon::ui
