/*
 * Checks how buttons find their neighbours and how the selection travels between them. The fixture
 * lays out four buttons of equal size; tests ask them directly for a neighbour in a direction, or
 * press arrow keys and step the loop so that the event system moves the selection. The last test
 * reads the UI system's list of enabled selectables, whose order changes as buttons go off and on.
 */
#include "platform/ui/Selectables.h"
#include "support/UiFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform = mirelon::platform;
using platform::Button;
using platform::NavigationMode;
using platform::SceneObject;
using platform::Selectable;

namespace {

// Buttons on a 400 x 300 screen:
//   Up (20, 200)          Far (300, 220)
//   Home (20, 20)   Right (200, 40)
struct NavigationTest : ::testing::Test, mirelon::testing::UiFixture {
    // Members are initialised in the order declared: the canvas has to come before the buttons
    // placed on it, and the order of the buttons is the one the listing test expects.
    SceneObject& canvas = MakeCanvas("Canvas", 0);
    Button& home = MakeButton("Home", 20, 20);
    Button& right = MakeButton("Right", 200, 40);
    Button& up = MakeButton("Up", 20, 200);
    Button& far = MakeButton("Far", 300, 220);

    Button& MakeButton(const char* name, float x, float y) {
        SceneObject& object = MakeBox(name, canvas, x, y, 60, 40);
        return object.AddComponent<Button>();
    }
    static std::string Name(const Selectable* s) { return s ? s->Owner().Name() : "none"; }
};

} // namespace

TEST_F(NavigationTest, AutomaticNavigationPicksTheNeighbourMostInTheDirection) {
    struct Case {
        Selectable* from;
        Selectable* (Selectable::*find)() const;
        std::string expected;
    };
    // From Up, Far lies at an offset of (280, 20) and Right at (180, -160). Far wins the search to
    // the right although Right is nearer, because it lies almost straight along the direction.
    const Case cases[] = {
        {&home, &Selectable::FindSelectableOnRight, "Right"},
        {&home, &Selectable::FindSelectableOnUp, "Up"},
        {&home, &Selectable::FindSelectableOnLeft, "none"},
        {&home, &Selectable::FindSelectableOnDown, "none"},
        {&right, &Selectable::FindSelectableOnLeft, "Home"},
        {&right, &Selectable::FindSelectableOnUp, "Far"}, // nearer in angle and distance than Up
        {&up, &Selectable::FindSelectableOnRight, "Far"},
        {&far, &Selectable::FindSelectableOnDown, "Right"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Name((c.from->*c.find)()), c.expected) << Name(c.from);
    }
}

TEST_F(NavigationTest, ModesLimitTheAxesAndSkipWhatCannotBeSelected) {
    home.SetNavigation(NavigationMode::Horizontal);
    EXPECT_EQ(Name(home.FindSelectableOnUp()), "none");
    EXPECT_EQ(Name(home.FindSelectableOnRight()), "Right");
    home.SetNavigation(NavigationMode::Vertical);
    EXPECT_EQ(Name(home.FindSelectableOnRight()), "none");
    home.SetNavigation(NavigationMode::Automatic);

    // Each change below takes a candidate away. With Right not interactable, the search goes on to
    // Far instead of stopping.
    right.SetInteractable(false);
    EXPECT_EQ(Name(home.FindSelectableOnRight()), "Far");
    far.Owner().SetActive(false);
    // A button whose own mode is None is not found by others either, so Home has nothing left
    // above it.
    up.SetNavigation(NavigationMode::None);
    EXPECT_EQ(Name(home.FindSelectableOnRight()), "none");
    EXPECT_EQ(Name(home.FindSelectableOnUp()), "none");

    // The last argument is the neighbour on the right. An explicit neighbour is returned as set:
    // Up is found here although its mode is still None.
    home.SetExplicitNavigation(nullptr, nullptr, nullptr, &up);
    EXPECT_EQ(Name(home.FindSelectableOnRight()), "Up");
}

TEST_F(NavigationTest, ArrowKeysMoveTheSelection) {
    home.Select();
    input.PressKey(platform::KeyCode::RightArrow);
    loop.Step(0.02f);
    // Released before the next key goes down, so the second move comes from the up arrow alone.
    input.ReleaseKey(platform::KeyCode::RightArrow);
    EXPECT_EQ(events->CurrentSelectedGameObject(), &right.Owner());
    input.PressKey(platform::KeyCode::UpArrow);
    loop.Step(0.02f);
    EXPECT_EQ(events->CurrentSelectedGameObject(), &far.Owner());
    loop.Step(0.02f); // a held key moves once
    EXPECT_EQ(events->CurrentSelectedGameObject(), &far.Owner());
}

// The UI system lists the enabled selectables in the order they were enabled, through disables,
// enables again and a list that is mostly holes.
TEST_F(NavigationTest, TheEnabledSelectablesAreListedInTheOrderTheyWereEnabled) {
    // Reads the list anew at each call, so every check sees the current order.
    const auto names = [&] {
        std::vector<std::string> out;
        for (const Selectable* s : ui.Selectables()) {
            out.push_back(Name(s));
        }
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(), (Names{"Home", "Right", "Up", "Far"}));
    right.Owner().SetActive(false);
    EXPECT_EQ(names(), (Names{"Home", "Up", "Far"}));
    // Enabling again puts Right at the end, not back in its old place.
    right.Owner().SetActive(true);
    right.Owner().SetActive(true); // enabled twice, listed once
    EXPECT_EQ(names(), (Names{"Home", "Up", "Far", "Right"}));
    for (Button* button : {&home, &up, &far}) {
        button->Owner().SetActive(false);
    }
    EXPECT_EQ(names(), Names{"Right"});
    // Right is the only one listed, and a button is never its own neighbour.
    EXPECT_EQ(Name(right.FindSelectableOnLeft()), "none");
    home.Owner().SetActive(true);
    EXPECT_EQ(names(), (Names{"Right", "Home"}));
    EXPECT_EQ(Name(right.FindSelectableOnLeft()), "Home");
}
