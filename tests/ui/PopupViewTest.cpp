/*
 * Checks a single popup view: how it is filled from its data, how its buttons behave, and when and
 * with what effects it closes. The manager keeps a closed view and fills the same one for the next
 * request of its type, so several tests show a type twice and look for traces of the first fill.
 * Take() hands out the events recorded since the last call, with a closing written as "-A", and
 * empties the record.
 */
#include "kernel/messages/PopupMessages.h"
#include "ui/testing/PopupRig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using testing::PopupRig;
using testing::PopupTemplate;
using Strings = std::vector<std::string>;

// The path, with its parts split by slashes, must exist and carry a TextLabel, since both results
// are dereferenced directly.
std::string Text(const BaseNotification& view, const std::string& path) {
    return view.Owner().FindChild(path)->GetComponent<platform::TextLabel>()->Text();
}

TEST(PopupView, FillsFromTheDataAndKeepsAnOldTitleWhenTheNewHasNone) {
    PopupRig rig;
    auto data = PopupRig::Data(0, "Hello");
    data->DescriptionText = "World";
    data->Config.NotificationButtons = {kernel::NotificationButton("Yes"), kernel::NotificationButton("No")};
    rig.Show("A", data);
    BaseNotification& view = *rig.View("A");
    EXPECT_EQ(Text(view, "Title"), "Hello");
    EXPECT_EQ(Text(view, "Description"), "World");
    EXPECT_EQ(Text(view, "Close/Label"), "loca:alert_button_ok");
    platform::SceneObject& row = *view.Owner().FindChild("Buttons");
    ASSERT_EQ(row.ChildCount(), 2u);
    EXPECT_EQ(row.Child(0)->GetComponentInChildren<platform::TextLabel>()->Text(), "Yes");
    EXPECT_EQ(row.Child(1)->GetComponentInChildren<platform::TextLabel>()->Text(), "No");

    rig.CloseTop();
    rig.Advance(0.05f);
    // The references view and row stay valid because this show fills the kept view again. The
    // empty title leaves "Hello" standing, while an empty description hides its object.
    rig.Show("A", PopupRig::Data());
    EXPECT_EQ(Text(view, "Title"), "Hello");
    EXPECT_FALSE(view.Owner().FindChild("Description")->ActiveSelf());
    EXPECT_FALSE(row.ActiveSelf()) << "no buttons: the row hides";
}

TEST(PopupView, ButtonsActOnTheirFirstClickOnly) {
    PopupRig rig;
    int yes = 0;
    auto data = PopupRig::Data();
    data->Config.NotificationButtons = {
        kernel::NotificationButton("Yes", [&](kernel::INotification&) { ++yes; })};
    rig.Show("Animated", data);
    auto& button =
        *rig.View("Animated")->Owner().FindChild("Buttons")->Child(0)->GetComponent<platform::Button>();
    button.OnClick().Invoke();
    // The popup stays open after the first click, as this button does not close it, so the second
    // click reaches the same button and must be ignored by it.
    button.OnClick().Invoke();
    EXPECT_EQ(yes, 1);

    auto closing = PopupRig::Data();
    // The button has no callback, so the closing comes from CloseOnClick alone. B lies over
    // Animated, which is on top again afterwards.
    closing->Config.NotificationButtons = {kernel::NotificationButton("Ok", {}, {.CloseOnClick = true})};
    rig.Show("B", closing, {.ForceOpen = true});
    rig.View("B")
        ->Owner()
        .FindChild("Buttons")
        ->Child(0)
        ->GetComponent<platform::Button>()
        ->OnClick()
        .Invoke();
    EXPECT_EQ(rig.Open(), "Animated");
}

TEST(PopupView, ShowingAgainReplacesOnlyTheButtonsMadeFromTheData) {
    PopupRig rig;
    std::string designed = PopupTemplate("HNotification");
    const std::string row = R"({"name": "Buttons"})";
    // Swaps the empty row of the template for one that already holds a button. The text in row
    // must match the template exactly: if it is not found, find gives npos and replace throws
    // std::out_of_range.
    designed.replace(designed.find(row), row.size(),
                     R"({"name": "Buttons", "children": [{"name": "Ok", "components": [{"class": "Button"}],
                        "children": [{"name": "Label", "components": [{"class": "TextLabel"}]}]}]})");
    rig.AddTemplate("HNotification", designed);
    for (const char* button : {"Yes", "No"}) {
        auto data = PopupRig::Data();
        data->Config.NotificationButtons = {kernel::NotificationButton(button)};
        rig.Show("H", data);
        rig.Advance(0.05f);
        // The designed Ok plus one button made from the data. If the Yes of the first round were
        // still there, the second round would count 3.
        EXPECT_EQ(rig.View("H")->Owner().FindChild("Buttons")->ChildCount(), 2u) << button;
        rig.CloseTop();
        rig.Advance(0.05f);
    }
    rig.Show("H", PopupRig::Data());
    rig.Advance(0.05f);
    platform::SceneObject& buttons = *rig.View("H")->Owner().FindChild("Buttons");
    ASSERT_EQ(buttons.ChildCount(), 1u) << "the buttons made for earlier shows are gone";
    EXPECT_EQ(buttons.Child(0)->Name(), "Ok") << "the designed button stays";
    EXPECT_NE(buttons.Child(0)->FindChild("Label")->GetComponent<platform::TextLabel>(), nullptr);
}

TEST(PopupView, CloseTiming) {
    struct Case {
        const char* type;
        // Matters for types with a closing animation: A closes within the call even with a delay
        // of 1 s.
        float closeAnimDelay;
        float closedBy; // seconds after Close(); 0: within the call
    };
    // Delay, then "Close", one frame, then the clip's length less 0.01 s (0.3 s without a clip).
    const Case cases[] = {
        {"A", 0.0f, 0.0f},         {"A", 1.0f, 0.0f},        {"Animated", 0.0f, 0.35f},
        {"Animated", 1.0f, 1.35f}, {"Clipped", 1.0f, 1.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " delay " + std::to_string(c.closeAnimDelay));
        PopupRig rig;
        auto data = PopupRig::Data();
        data->CloseAnimDelay = c.closeAnimDelay;
        rig.Show(c.type, data);
        // Throws away the record of the opening, so that what Take() gives later is the closing
        // alone.
        rig.Take();
        rig.CloseTop();
        if (c.closedBy == 0.0f) {
            EXPECT_EQ(rig.Take(), (Strings{"-" + std::string(c.type)}));
            continue;
        }
        // Brackets the closing within 0.1 s: for 0.35 s nothing may have happened at 0.25 s, and
        // exactly one event must be there at 0.35 s.
        rig.Advance(c.closedBy - 0.1f);
        EXPECT_TRUE(rig.Take().empty());
        rig.Advance(0.1f);
        EXPECT_EQ(rig.Take().size(), 1u);
    }
}

TEST(PopupView, CloseSoundOnlyWithOverlayAndCallbackOncePerFill) {
    PopupRig rig;
    int closed = 0;
    auto data = PopupRig::Data();
    data->OnClose = [&](kernel::INotification&) { ++closed; };
    data->HideCloseButton = true;
    rig.Show("A", data);
    BaseNotification& view = *rig.View("A");
    EXPECT_FALSE(view.Owner().FindChild("Close")->ActiveSelf());
    rig.CloseTop();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rig.sound.played, (Strings{"button_tap_2_appsgamesui"}));

    // This data has no OnClose, so closed staying at 1 shows that the callback of the first fill
    // is not run again. With the overlay off, the closing adds no second sound either.
    auto quiet = PopupRig::Data();
    quiet->ShowPopupOverlay = false;
    rig.Show("A", quiet);
    EXPECT_TRUE(view.Owner().FindChild("Close")->ActiveSelf()) << "the next fill shows it again";
    rig.CloseTop();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rig.sound.played.size(), 1u);
}

TEST(PopupView, CloseCurrentPopupMessageClosesEveryOpenPopup) {
    PopupRig rig;
    rig.Show("A");
    rig.Show("Animated", PopupRig::Data(), {.ForceOpen = true});
    rig.Show("B", PopupRig::Data(), {.ForceOpen = true});
    rig.Take();
    // Sent to three popups stacked on each other. A and B close within the call, while Animated
    // counts as open until its animation ends, which is why it comes last in the record although B
    // lay above it.
    rig.bus.Publish(kernel::CloseCurrentPopupMessage(rig.sender));
    EXPECT_EQ(rig.Open(), "Animated") << "the animated one closes after its animation";
    rig.Advance(0.5f);
    EXPECT_EQ(rig.Open(), "");
    EXPECT_EQ(rig.Take(), (Strings{"-A", "-B", "-Animated"}));
}

} // namespace
} // namespace mirelon::ui
