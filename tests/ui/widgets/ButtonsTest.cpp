/*
 * Checks the button widgets on a small scene built in code, with no renderer or real input.
 * ButtonRig creates a button with images and a caption, and Probe lets a test put that button into
 * a given selection state directly. The tests then read back what the state did to materials,
 * sprites, colours, active flags or click callbacks. Frame order matters in several tests: the
 * grey list is filled in the first loop step, and held presses repeat only while both the manual
 * clock and the loop move on.
 */
#include "ui/widgets/Buttons.h"

#include "kernel/seams/IUrlOpener.h"
#include "platform/device/Clock.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "ui/widgets/InputHelpers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using platform::SelectionState;

// The using-declaration makes DoStateTransition callable from a test, so a state such as Pressed
// can be forced without simulating the pointer. Make adds the Probe itself as the component, so
// the code under test is still that of B.
template <class B> struct Probe : B { using B::DoStateTransition; };

// The graph is built on the loop, so the loop has to be declared first; members are also destroyed
// in reverse order, which keeps the loop alive until the graph is gone.
struct ButtonRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};

    // A button with its target image, an icon image below it and a plain caption.
    template <class B> Probe<B>& Make() {
        // The images and the caption are created before the button component, so the hierarchy is
        // already complete when the button joins it.
        platform::SceneObject& object = graph.CreateObject("Button");
        auto& background = object.AddComponent<platform::Image>();
        background.SetSprite("button_bg");
        platform::SceneObject& icon = graph.CreateObject("Icon", &object);
        icon.AddComponent<platform::Image>();
        graph.CreateObject("Caption", &object).AddComponent<platform::PlainText>();
        auto& button = object.AddComponent<Probe<B>>();
        button.SetTargetGraphic(&background);
        // Set for whatever B is, so each button type passed to Make must have both material
        // members and a target graphic. The names differ, which lets a test tell the two looks
        // apart.
        button.StandarddMaterial = "ui_default";
        button.GrayableMaterial = "ui_gray";
        return button;
    }
};

// Without a child name it reads the image on the object itself. Neither the child nor its image is
// checked for null, so a caller may only ask for ones that exist.
platform::Image& ImageOf(platform::SceneObject& object, const char* child = nullptr) {
    return *(child != nullptr ? object.FindChild(child) : &object)->GetComponent<platform::Image>();
}

TEST(GrayableButtonTest, ImagesAndCaptionTurnGreyExactlyWhileNotInteractableAndIgnoredChildrenNever) {
    ButtonRig rig;
    auto& button = rig.Make<GrayableButton>();
    platform::SceneObject& ignored = rig.graph.CreateObject("Badge", &button.Owner());
    ignored.AddComponent<platform::Image>().SetMaterial("badge");
    // Must be set before the first step, because the images are collected there and the ignored
    // ones have to be left out.
    button.IgnoredChildren = {&ignored};
    rig.loop.Step(0.02f); // the first frame collects the images

    platform::SceneObject& object = button.Owner();
    auto* caption = object.FindChild("Caption")->GetComponent<platform::PlainText>();
    // Make gives the images no material, so the standard one found here was put on by the button
    // during its first frame.
    EXPECT_EQ(ImageOf(object).Material(), "ui_default");
    EXPECT_EQ(ImageOf(object, "Icon").Material(), "ui_default");

    button.SetInteractable(false);
    EXPECT_EQ(ImageOf(object).Material(), "ui_gray");
    EXPECT_EQ(ImageOf(object, "Icon").Material(), "ui_gray");
    EXPECT_EQ(ImageOf(ignored).Material(), "badge");
    // Grey text uses 0x99 in the red channel: 153 / 255 = 0.6. Once the button is interactable
    // again the caption is back at 1.0.
    EXPECT_FLOAT_EQ(caption->GetColor().r, 0x99 / 255.0f);

    button.SetInteractable(true);
    EXPECT_EQ(ImageOf(object, "Icon").Material(), "ui_default");
    EXPECT_FLOAT_EQ(caption->GetColor().r, 1.0f);
}

TEST(GrayableButtonTest, AButtonThatStartsLockedIsGreyFromItsFirstFrame) {
    ButtonRig rig;
    auto& button = rig.Make<GrayableButton>();
    button.GrayBaseGraphic = false;
    // Locked before any frame has run, when no image has been collected yet. The grey look
    // therefore has to be applied as part of the collecting, not only when the interactable flag
    // changes.
    button.SetInteractable(false);
    rig.loop.Step(0.02f);
    EXPECT_EQ(ImageOf(button.Owner(), "Icon").Material(), "ui_gray");
    EXPECT_EQ(ImageOf(button.Owner()).Material(), ""); // the target graphic stays out of the list
}

TEST(GrayableButtonTest, TheManualGreyStateFreezesTransitionsAndSwapsTheTargetToTheDisabledSprite) {
    ButtonRig rig;
    auto& button = rig.Make<GrayableButton>();
    // In manual mode only SetGrayState decides about grey; the selection state no longer does, as
    // the Disabled transition at the end of this test shows.
    button.SetGrayStateManual = true;
    button.GrayBaseGraphic = false;
    platform::SpriteState sprites;
    sprites.disabledSprite = "button_locked";
    button.SetSpriteState(sprites);
    rig.loop.Step(0.02f);
    platform::Image& target = ImageOf(button.Owner());

    button.SetGrayState(true);
    EXPECT_EQ(ImageOf(button.Owner(), "Icon").Material(), "ui_gray");
    EXPECT_EQ(target.Sprite(), "button_locked");
    // Taken while the button is grey, so the Pressed transition that follows can be shown to leave
    // the drawn colour alone.
    const platform::Color before = target.DrawnColor();
    button.DoStateTransition(SelectionState::Pressed, true);
    EXPECT_EQ(target.DrawnColor(), before); // not even the toolkit's tint

    button.SetGrayState(false);
    // The sprite that Make assigned must come back, so the swap to the disabled sprite may not
    // lose the normal one.
    EXPECT_EQ(target.Sprite(), "button_bg");
    EXPECT_EQ(ImageOf(button.Owner(), "Icon").Material(), "ui_default");
    // Manual and not grey: the tint plays, materials and caption stay.
    button.DoStateTransition(SelectionState::Disabled, true);
    EXPECT_NE(target.DrawnColor(), before);
    EXPECT_EQ(ImageOf(button.Owner(), "Icon").Material(), "ui_default");
    EXPECT_FLOAT_EQ(button.Owner().FindChild("Caption")->GetComponent<platform::PlainText>()->GetColor().g,
                    1.0f);
}

// Each state has its own child image, and a transition leaves exactly one of them active. Selected
// has no image of its own and shares the one for Pressed.
TEST(ButtonExpandedTest, ShowsTheImageOfTheStateAndNormalWhereTheStateHasNoSprite) {
    ButtonRig rig;
    auto& button = rig.Make<ButtonExpanded>();
    std::vector<platform::Image*> images;
    for (const char* name : {"Normal", "Highlighted", "Pressed", "Disabled"}) {
        auto& image = rig.graph.CreateObject(name, &button.Owner()).AddComponent<platform::Image>();
        image.SetSprite(std::string("icon_") + name);
        images.push_back(&image);
    }
    images[3]->SetSprite(""); // the disabled image has no sprite
    button.SwapData = {{true, images[0], images[1], images[2], images[3]}};
    // Joins the names of all active images, each followed by a space. A result of "Pressed " thus
    // proves two things at once: that image is on and the other three are off.
    const auto shown = [&] {
        std::string names;
        for (platform::Image* image : images) {
            names += image->Owner().ActiveSelf() ? image->Owner().Name() + " " : "";
        }
        return names;
    };
    struct Case {
        SelectionState state;
        const char* shown;
    };
    const Case cases[] = {
        {SelectionState::Pressed, "Pressed "},         {SelectionState::Selected, "Pressed "},
        {SelectionState::Highlighted, "Highlighted "}, {SelectionState::Disabled, "Normal "},
        {SelectionState::Normal, "Normal "},
    };
    // The cases run one after another on the same button, so each transition also has to switch
    // off what the previous one left visible.
    for (const Case& c : cases) {
        button.DoStateTransition(c.state, true);
        EXPECT_EQ(shown(), c.shown) << static_cast<int>(c.state);
    }
    button.SetInteractable(false);
    EXPECT_EQ(shown(), "Normal ");
}

TEST(FillButtonExpandedTest, TheBackgroundTakesTheStatesSpriteOrNormal) {
    ButtonRig rig;
    auto& button = rig.Make<FillButtonExpanded>();
    auto& fill = rig.graph.CreateObject("Fill", &button.Owner()).AddComponent<platform::Image>();
    button.FillBackgroundSwapTarget = &fill;
    // Only the sprite of one separate fill image is exchanged here, whereas ButtonExpanded
    // switches whole objects on and off.
    button.FillBackgroundSwapData =
        SpriteSwapHelper{true, "fill_normal", "fill_pressed", "", "fill_disabled"};
    struct Case {
        SelectionState state;
        const char* sprite;
    };
    const Case cases[] = {
        {SelectionState::Pressed, "fill_pressed"},   {SelectionState::Highlighted, "fill_normal"},
        {SelectionState::Disabled, "fill_disabled"}, {SelectionState::Selected, "fill_normal"},
        {SelectionState::Normal, "fill_normal"},
    };
    for (const Case& c : cases) {
        button.DoStateTransition(c.state, true);
        EXPECT_EQ(fill.Sprite(), c.sprite) << static_cast<int>(c.state);
    }
    // Highlighted draws on the Selected entry. Both gave fill_normal in the cases above, and once
    // Selected is filled Highlighted shows it.
    button.FillBackgroundSwapData->Selected = "fill_selected";
    button.DoStateTransition(SelectionState::Highlighted, true);
    EXPECT_EQ(fill.Sprite(), "fill_selected");
}

TEST(FilterButtonTest, EffectsTakeTheStatesColourAndVanishInNormalUnlessTheFilterIsActive) {
    ButtonRig rig;
    auto& button = rig.Make<FilterButton>();
    auto& shadow = button.Owner().AddComponent<platform::Shadow>();
    auto& outline = button.Owner().AddComponent<platform::Outline>();
    // The alpha of 0.4 never reaches the effects: in Normal the colour keeps its red, green and
    // blue, but alpha becomes 0 while the filter is inactive and 1 while it is active.
    button.ColorNormal = {0.1f, 0.2f, 0.3f, 0.4f};
    button.ColorPressed = {1, 0, 0, 1};
    button.ColorHighlighted = {0, 1, 0, 1};

    button.DoStateTransition(SelectionState::Pressed, true);
    EXPECT_EQ(shadow.EffectColor(), button.ColorPressed);
    EXPECT_EQ(outline.EffectColor(), button.ColorPressed);
    // Disabled has no colour of its own, so the effects keep the one from the transition before
    // it.
    button.DoStateTransition(SelectionState::Disabled, true);
    EXPECT_EQ(outline.EffectColor(), button.ColorPressed);
    button.DoStateTransition(SelectionState::Normal, true);
    EXPECT_EQ(outline.EffectColor(), (platform::Color{0.1f, 0.2f, 0.3f, 0.0f}));
    button.FilterActiveNormal = true;
    button.DoStateTransition(SelectionState::Normal, true);
    EXPECT_EQ(shadow.EffectColor(), (platform::Color{0.1f, 0.2f, 0.3f, 1.0f}));
    button.DoStateTransition(SelectionState::Highlighted, true);
    EXPECT_EQ(shadow.EffectColor(), button.ColorHighlighted);
}

// Frames of 20 ms on a manual clock.
struct RepeatRig : ButtonRig {
    platform::ManualClock clock;
    Probe<RepeatTimerButton>* button = nullptr;
    std::vector<int> amounts;

    RepeatRig() {
        button = &Make<RepeatTimerButton>();
        button->SetClock(clock);
        // Records the amount of every repetition and insists that each is flagged as automatic.
        // The lambda holds this, so the rig must stay where it was built.
        button->Clicked = [this](std::int32_t amount, bool automatic) {
            EXPECT_TRUE(automatic);
            amounts.push_back(amount);
        };
    }
    void Press() {
        platform::PointerEventData data;
        button->OnPointerDown(data);
    }
    void Release() {
        platform::PointerEventData data;
        button->OnPointerUp(data);
    }
    void Hold(int ms) {
        // The clock moves before the loop steps, so each frame sees its own new time. Durations
        // are rounded up to whole 20 ms frames; 500 ms gives 25 of them.
        for (int t = 0; t < ms; t += 20) {
            clock.Advance(std::chrono::milliseconds(20));
            loop.Step(0.02f);
        }
    }
};

TEST(RepeatTimerButtonTest, HeldItRepeatsOnEverySecondStepWithGrowingAmountsUpToTwelve) {
    RepeatRig rig;
    rig.Press();
    rig.Hold(400);
    EXPECT_TRUE(rig.amounts.empty());
    rig.Hold(100); // 500 ms: not yet more than 500
    EXPECT_TRUE(rig.amounts.empty());
    // From 520 ms every 40 ms frame pair is one more step (each frame is 20 ms, below 30 ms
    // after the last change only every other frame).
    rig.Hold(2000);
    const std::vector<int> expected{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12};
    // An ASSERT, because the next line reads 13 entries and must not run past the end. Eleven
    // values climb from 2 to 12, then the cap repeats.
    ASSERT_GE(rig.amounts.size(), expected.size());
    EXPECT_EQ(std::vector<int>(rig.amounts.begin(), rig.amounts.begin() + 13), expected);
    EXPECT_EQ(rig.amounts.back(), 12);

    rig.Release();
    const auto count = rig.amounts.size();
    rig.Hold(1000);
    EXPECT_EQ(rig.amounts.size(), count);
}

TEST(RepeatTimerButtonTest, AfterResetTheNextRepetitionStartsAtTwoAndALockedButtonNeverRepeats) {
    RepeatRig rig;
    rig.Press();
    rig.Hold(800);
    ASSERT_FALSE(rig.amounts.empty());
    EXPECT_GT(rig.amounts.back(), 2);
    // Called without a release, so the reset alone has to end the running press and drop the
    // amount reached so far.
    rig.button->ResetState();
    rig.amounts.clear();
    rig.Press();
    // 600 ms is just past the 500 ms delay, enough for the first repetition, which must be 2
    // again.
    rig.Hold(600);
    ASSERT_FALSE(rig.amounts.empty());
    EXPECT_EQ(rig.amounts.front(), 2);

    rig.button->ResetState();
    rig.amounts.clear();
    rig.Press();
    // Locked after the press has begun, so the flag has to be respected during the hold and not
    // just at pointer down.
    rig.button->SetInteractable(false);
    rig.Hold(2000);
    EXPECT_TRUE(rig.amounts.empty());
}

TEST(InactiveClickButtonTest, AClickRaisesEitherTheClickOrTheInactiveClick) {
    for (const bool interactable : {true, false}) {
        ButtonRig rig;
        auto& button = rig.Make<InactiveClickButton>();
        int clicks = 0;
        int inactive = 0;
        button.OnClick().AddListener([&] { ++clicks; });
        button.OnInactiveClick().AddListener([&] { ++inactive; });
        button.SetInteractable(interactable);
        platform::PointerEventData data;
        // The click is delivered straight to the handler in both rounds, so the button itself has
        // to choose which of the two events to raise.
        button.OnPointerClick(data);
        EXPECT_EQ(clicks, interactable ? 1 : 0);
        EXPECT_EQ(inactive, interactable ? 0 : 1);
    }
}

TEST(PinVisibilityComponentTest, PinAndCanvasFollowTheRendererAndARepeatChangesNothing) {
    ButtonRig rig;
    platform::SceneObject& pin = rig.graph.CreateObject("Pin");
    auto& canvas = pin.AddComponent<platform::Canvas>();
    auto& view = pin.AddComponent<platform::Image>(); // stands for the pin view
    auto& visibility = rig.graph.CreateObject("Visibility", &pin).AddComponent<PinVisibilityComponent>();
    // Only the view is assigned. The canvas beside it on the pin is found by the component itself.
    visibility.PinComponent = &view;
    rig.loop.Step(0.02f);
    EXPECT_FALSE(view.Enabled());
    EXPECT_FALSE(canvas.Enabled());

    visibility.OnBecameVisible();
    EXPECT_TRUE(view.Enabled());
    EXPECT_TRUE(canvas.Enabled());
    canvas.SetEnabled(false); // someone else hid the canvas
    // The pin already counts as visible, so this repeat is ignored. Were it applied again, it
    // would switch the canvas back on over the other owner's decision.
    visibility.TogglePin(true);
    EXPECT_FALSE(canvas.Enabled());
    visibility.OnBecameInvisible();
    EXPECT_FALSE(view.Enabled());
}

TEST(ExternalLinkButtonTest, WithoutTheSceneRootTheLinkIsNotOpenedAtAll) {
    struct Opener : kernel::IUrlOpener {
        void OpenURL(const std::string& url) override { opened.push_back(url); }
        std::vector<std::string> opened;
    } opener;
    mirelon::testing::FakeServiceLocator locator;
    locator.Provide<kernel::IUrlOpener>(&opener);
    ButtonRig rig;
    auto& link = rig.graph.CreateObject("Link").AddComponent<ExternalLinkButton>();
    link.Url("https://example.org/support");
    mirelon::testing::LogCapture log;
    // A true result means a handler received the message, so the empty list below comes from the
    // button declining to open the link and not from a message that went nowhere.
    EXPECT_TRUE(link.Owner().SendMessage("OnClickVisitUrl"));
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(log.Contains("no scene root"));
}

} // namespace
} // namespace mirelon::ui
