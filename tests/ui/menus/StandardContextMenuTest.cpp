/*
 * Drives the radial context menu from a tap on an entity to the effect of its buttons. Rigs open
 * the menu through its manager, with providers and small modules on the entity supplying buttons,
 * names, level or gender, and the locator supplying unlocks, parks and camera. The buttons appear
 * after a delay, so tests advance time before they read or click them. Static helpers for angles,
 * radius, confirmation texts and focus are checked by tables without a menu. Later tests follow
 * clicks into popups, removal and the input switchboard, and the focus point into the camera.
 */
#include "ui/menus/StandardContextMenu.h"

#include "input/modes/InputManager.h"
#include "input/placement/MoveEntityInputMode.h"
#include "input/placement/PlacementKit.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/AllParksManager.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkTemplate.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "presentation/camera/CameraComponent.h"
#include "server/seams/IUnlockManager.h"
#include "support/LogCapture.h"
#include "ui/menus/ContextMenuCamera.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/menus/ReFocusContextMenuMessage.h"
#include "ui/testing/MenuRig.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using Base = ContextMenuBaseButtonConfig;

// Features are unlocked unless listed in the set, so a rig that leaves the set empty hides no
// button for being locked.
struct Unlocks : server::IUnlockManager {
    std::set<server::UnlockFeature> locked;
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override { return !locked.contains(feature); }
    // Erasing returns how many entries went, so the result is true just when the feature had been
    // locked.
    bool UnlockFeature(server::UnlockFeature feature) override { return locked.erase(feature) > 0; }
    void LockFeature(server::UnlockFeature feature) override { locked.insert(feature); }
};

// The radial menu template with a button and an info-row template, opened through the manager.
struct RadialRig : testing::MenuRig {
    Unlocks unlocks;

    // Listing the template name in ContextMenuPrefabs lets the manager open it for an entity that
    // names "Radial". The derived rigs add their own templates in the same way.
    RadialRig() {
        locator.Provide<server::IUnlockManager>(&unlocks);
        RegisterRadialMenu("Radial");
        manager->ContextMenuPrefabs.push_back("Radial");
    }

    // Taps a new entity at cell (2, 2) and lets 0.2 seconds pass, so that the buttons are past
    // their delay. The cast result is dereferenced at once, so the tap has to have opened a
    // StandardContextMenu. The manager keeps hold of the menu; callers get just a reference, which
    // is no use once the menu has closed.
    StandardContextMenu& Open(std::shared_ptr<testing::Provider> provider) {
        Tap(Entity("Radial", {{2, 2}}, std::move(provider)));
        Advance(0.2f);
        return *dynamic_cast<StandardContextMenu*>(manager->CurrentMenu());
    }
};

// Reads the icons in the menu's own button order, which lets a test compare order and presence in
// one step.
std::vector<std::string> Icons(const StandardContextMenu& menu) {
    std::vector<std::string> icons;
    for (const ContextMenuButton* button : menu.CurrentButtons()) {
        icons.push_back(button->Config()->Icon);
    }
    return icons;
}

// The button closes the menu on a click unless told otherwise; the other settings are the same for
// each test.
ContextMenuButtonConfig Plain(std::string icon, bool closeOnClick = true) {
    return ContextMenuButtonConfig("label", std::move(icon), {}, true, {}, {}, closeOnClick);
}

TEST(StandardContextMenuTest, RadialAnglesFanOverTheLowerHalfCircle) {
    // The row index is the number of buttons. Up to five, the buttons stand 45 degrees apart
    // around 270, which is straight down: two sit at 270 - 22.5 and 270 + 22.5. From six on, they
    // start at 180 and share the half circle in whole degrees: six get 180 / 5 = 36. Eight get 180
    // / 7 cut down to 25, so the last one ends at 180 + 7 * 25 = 355 and not at 360.
    const std::vector<std::vector<float>> expected = {
        {},
        {270},
        {247.5f, 292.5f},
        {225, 270, 315},
        {202.5f, 247.5f, 292.5f, 337.5f},
        {180, 225, 270, 315, 360},
        {180, 216, 252, 288, 324, 360},
        {180, 210, 240, 270, 300, 330, 360},
        {180, 205, 230, 255, 280, 305, 330, 355},
    };
    for (std::size_t n = 0; n < expected.size(); ++n) {
        // Exact comparison works because whole and half degrees have exact float values.
        EXPECT_EQ(StandardContextMenu::RadialAngles(n), expected[n]) << n << " buttons";
    }
}

TEST(StandardContextMenuTest, ButtonsAreLaidOutOnTheCircleOneAfterTheOther) {
    RadialRig rig;
    auto provider = std::make_shared<testing::Provider>();
    // The one-argument config is the hidden entry. It still gets a button object, so the list has
    // three entries, but the angles are worked out for two.
    provider->buttons = {Plain("a"), ContextMenuButtonConfig(true), Plain("b")};
    rig.Tap(rig.Entity("Radial", {{2, 2}}, provider));
    auto& menu = *dynamic_cast<StandardContextMenu*>(rig.manager->CurrentMenu());
    ASSERT_EQ(menu.CurrentButtons().size(), 3u);
    // Read straight after the tap, before time moves on. This is why the test does not use Open,
    // which would already have advanced the clock.
    EXPECT_FALSE(menu.CurrentButtons()[0]->Owner().ActiveSelf()) << "not before its delay";
    rig.Advance(0.2f);
    // Angles run anticlockwise from the right with y upwards, so the lower half circle has
    // negative y. The first button, at 247.5 degrees on a radius of 530, lies near (-202.8,
    // -489.7).
    const auto position = [&](std::size_t i) { return menu.CurrentButtons()[i]->Owner().LocalPosition(); };
    // Two shown buttons at 247.5 and 292.5 degrees; the hidden one takes no place and stays hidden.
    EXPECT_NEAR(position(0).x, 530.0f * std::cos(247.5f * 3.14159265f / 180.0f), 1e-2f);
    EXPECT_NEAR(position(0).y, 530.0f * std::sin(247.5f * 3.14159265f / 180.0f), 1e-2f);
    EXPECT_NEAR(position(2).x, 530.0f * std::cos(292.5f * 3.14159265f / 180.0f), 1e-2f);
    EXPECT_TRUE(menu.CurrentButtons()[0]->Owner().ActiveSelf());
    EXPECT_FALSE(menu.CurrentButtons()[1]->Owner().ActiveSelf());
    EXPECT_TRUE(menu.CurrentButtons()[2]->Owner().ActiveSelf());
}

TEST(StandardContextMenuTest, FittedRadiusKeepsTheDesignedCircleWhereItFits) {
    // The room is the half width less half a button, and the radius is that room divided by the
    // largest sideways reach, kept between 0 and 530. With 532 the room is 532 - 55 = 477: five
    // buttons reach the full radius and get 477, while four reach 0.924 of it and get about 516.
    // With 592 the four could have 537 / 0.924 = 581, so 530 stands. One button hangs straight
    // down and needs no side room. A half width of 40 leaves -15, which becomes 0.
    struct Case {
        const char* what;
        std::size_t buttons;
        float halfWidth;
        float expected;
    };
    // 110-wide buttons; five or more reach the circle's left and right ends, four reach 0.924 of it.
    const Case cases[] = {
        {"one button straight below", 1, 100.0f, 530.0f},
        {"two buttons on a wide screen", 2, 532.0f, 530.0f},
        {"five buttons on a 1080 screen", 5, 532.0f, 477.0f},
        {"four buttons on a 1200 screen", 4, 592.0f, 530.0f},
        {"four buttons on a 1080 screen", 4, 532.0f, 477.0f / 0.9238795f},
        {"no room at all", 7, 40.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(StandardContextMenu::FittedRadius(StandardContextMenu::RadialAngles(c.buttons),
                                                      c.halfWidth, 55.0f),
                    c.expected, 0.01f)
            << c.what;
    }
}

// On an upright phone screen the fan of a menu whose owner stands at the screen's corner (no
// camera places it: it stays at the canvas's origin) is shrunk and moved until every button and
// the header lie on screen.
TEST(StandardContextMenuTest, MenuAtTheScreensCornerKeepsEveryButtonOnScreen) {
    RadialRig rig;
    // An upright canvas of 1080 by 1920, which gives the limits that the check below compares
    // with.
    rig.manager->Owner().GetComponent<platform::RectTransform>()->SetSizeDelta({1080, 1920});
    // The buttons need real sizes here, or there would be no edges to keep on screen. The root is
    // inactive while its parts are added, so _button is set before the object becomes active. The
    // registration has to come before Open, which creates the buttons.
    rig.graph.RegisterTemplate("MenuButton", [](platform::SceneObject& root) {
        root.SetActive(false);
        root.AddComponent<platform::RectTransform>().SetSizeDelta({110, 110});
        auto& uiButton = root.AddComponent<platform::Button>();
        root.AddComponent<ContextMenuButton>()._button = &uiButton;
        root.SetActive(true);
    });
    auto provider = std::make_shared<testing::Provider>();
    for (const char* icon : {"a", "b", "c", "d", "e", "f"}) {
        provider->buttons.push_back(Plain(icon));
    }
    StandardContextMenu& menu = rig.Open(provider);
    // The header gets its size once the menu is open, so another 0.1 seconds must pass for the
    // layout to take it into account.
    menu.Owner().GetComponent<platform::RectTransform>()->SetSizeDelta({420, 120});
    rig.Advance(0.1f);
    ASSERT_EQ(menu.CurrentButtons().size(), 6u);
    // Six buttons span 180 to 360 degrees and reach both ends of the circle, so the full radius of
    // 530 cannot fit the width of 1080 once the button width is added.
    EXPECT_LT(menu.Radius(), 530.0f);
    // The whole rectangle has to lie on the canvas, not just its centre. Half a unit of slack
    // absorbs rounding.
    const auto onScreen = [](const platform::SceneObject& object) {
        const platform::UiRect rect = object.GetComponent<platform::RectTransform>()->WorldRect();
        return rect.XMin() >= -0.5f && rect.YMin() >= -0.5f && rect.XMax() <= 1080.5f &&
               rect.YMax() <= 1920.5f;
    };
    EXPECT_TRUE(onScreen(menu.Owner()));
    for (const ContextMenuButton* button : menu.CurrentButtons()) {
        EXPECT_TRUE(onScreen(button->Owner()))
            << button->Config()->Icon << " at " << button->Owner().Position().x << ","
            << button->Owner().Position().y;
    }
}

TEST(StandardContextMenuTest, StandardButtonsFirstAndLockedFeaturesMissing) {
    struct Case {
        const char* name;
        std::set<server::UnlockFeature> locked;
        std::vector<std::string> icons;
    };
    // The provider gives six buttons and two base buttons, and the base ones come first, as
    // icon_move and icon_to_inventory. Locking sell takes away four of the eight: the base Remove,
    // and the provider's own sell, free and inventory buttons. Locking shop takes away the extend
    // and shop buttons. Move and feed_2 depend on neither feature and stay in each case.
    const std::vector<Case> cases = {
        {"all unlocked",
         {},
         {"icon_move", "icon_to_inventory", "icon_sell", "icon_free", "icon_to_inventory",
          "icon_extend_enclosure", "icon_to_shop", "feed_2"}},
        {"sell locked",
         {server::UnlockFeature::sell},
         {"icon_move", "icon_extend_enclosure", "icon_to_shop", "feed_2"}},
        {"shop locked",
         {server::UnlockFeature::shop},
         {"icon_move", "icon_to_inventory", "icon_sell", "icon_free", "icon_to_inventory", "feed_2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadialRig rig;
        // The locks have to be in place before Open, since the button list is read straight after
        // the menu has opened.
        rig.unlocks.locked = c.locked;
        auto provider = std::make_shared<testing::Provider>();
        provider->buttons = {Plain("icon_sell"),         Plain("icon_free"),
                             Plain("icon_to_inventory"), Plain("icon_extend_enclosure"),
                             Plain("icon_to_shop"),      Plain("feed_2")};
        provider->baseButtons = {Base(Base::BaseButtonType::Move), Base(Base::BaseButtonType::Remove)};
        EXPECT_EQ(Icons(rig.Open(provider)), c.icons);
    }
}

TEST(StandardContextMenuTest, NonClosingButtonRebuildsOneFreshSet) {
    RadialRig rig;
    auto provider = std::make_shared<testing::Provider>();
    provider->buttons = {Plain("icon_info", false), Plain("feed_2")};
    StandardContextMenu& menu = rig.Open(provider);
    // Good only for the click below: the rebuild replaces the buttons, so this pointer must not be
    // used afterwards.
    ContextMenuButton* first = menu.CurrentButtons().front();
    first->ButtonClicked();
    rig.Advance(0.2f);
    // One build for the opening and one for the click. A third would mean that the refresh ran
    // twice.
    EXPECT_EQ(provider->builds, 2);
    EXPECT_EQ(menu.CurrentButtons().size(), 2u);
    // Counts the objects under the container as well as the menu's own list, since old buttons
    // could be gone from the list and still be on screen.
    std::size_t buttonObjects = 0;
    for (const auto* child : menu._contextMenuButtonContainer->Children()) {
        buttonObjects += child->GetComponent<ContextMenuButton>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(buttonObjects, 2u) << "the old buttons are gone";
    EXPECT_NE(rig.manager->CurrentMenu(), nullptr);

    // The last button is feed_2 from the new set, which has the default of closing on a click.
    menu.CurrentButtons().back()->ButtonClicked();
    EXPECT_EQ(rig.manager->CurrentMenu(), nullptr) << "a closing button closes the menu";
}

TEST(StandardContextMenuTest, RemoveConfirmationTexts) {
    struct Case {
        bool charges;
        bool eventDecoration;
        RemoveConfirmationTexts keys;
    };
    // Charges are looked at first: with charges the texts are the same whether or not it is an
    // event decoration. The event texts need an event decoration without charges. In the last row
    // the same key serves as both button label and title.
    const std::vector<Case> cases = {
        {true,
         true,
         {"alert_button_yes", "popup_enclosuredeco_charges_title", "popup_enclosuredeco_charges_desc"}},
        {true,
         false,
         {"alert_button_yes", "popup_enclosuredeco_charges_title", "popup_enclosuredeco_charges_desc"}},
        {false,
         true,
         {"alert_button_remove", "popup_confirm_event_deco_removal_title",
          "popup_confirm_event_deco_removal_content"}},
        {false,
         false,
         {"alert_button_remove", "alert_button_remove", "popup_confirm_building_removal_upgrades_title"}},
    };
    for (const Case& c : cases) {
        const RemoveConfirmationTexts keys =
            StandardContextMenu::ChooseRemoveConfirmation(c.charges, c.eventDecoration);
        EXPECT_EQ(keys.ButtonKey, c.keys.ButtonKey);
        EXPECT_EQ(keys.TitleKey, c.keys.TitleKey);
        EXPECT_EQ(keys.TextKey, c.keys.TextKey);
    }
}

// As a module on the entity, this makes the menu treat it as an event decoration whose event is
// still running.
struct RunningEventDecoration : IContextMenuEventDecoration {
    bool EventRunning() const override { return true; }
};

TEST(StandardContextMenuTest, ConfirmedRemoveAsksWithAPopup) {
    RadialRig rig;
    std::vector<std::shared_ptr<kernel::StandardNotificationData>> popups;
    // The handler writes to popups, which is declared before the token and so outlives it.
    auto token = rig.bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        // The cast gives null for popup data of another type, so the list can hold a null entry;
        // the test checks for that before it reads the fields.
        popups.push_back(std::dynamic_pointer_cast<kernel::StandardNotificationData>(m.Data()));
    });
    auto provider = std::make_shared<testing::Provider>();
    // The last argument asks for confirmation. The test for removal without confirmation differs
    // in this flag and expects no popup.
    provider->baseButtons = {Base(Base::BaseButtonType::Remove, {}, {}, true, {}, true)};
    auto entity = rig.Entity("Radial", {{2, 2}}, provider);
    // The module is added before the tap, so it is there when the menu opens and when Remove is
    // clicked.
    entity->AddModule(std::make_shared<RunningEventDecoration>());
    rig.Tap(entity);
    rig.Advance(0.2f);
    auto& menu = *dynamic_cast<StandardContextMenu*>(rig.manager->CurrentMenu());
    menu.CurrentButtons().front()->ButtonClicked();
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_NE(popups[0], nullptr);
    EXPECT_EQ(popups[0]->Title, "popup_confirm_event_deco_removal_title");
    EXPECT_EQ(popups[0]->Text, "popup_confirm_event_deco_removal_content");
    ASSERT_EQ(popups[0]->Config.NotificationButtons.size(), 1u);
    EXPECT_EQ(popups[0]->Config.NotificationButtons[0].Label, "alert_button_remove");
    // The menu goes away on the click itself, while the popup is still unanswered.
    EXPECT_EQ(rig.manager->CurrentMenu(), nullptr) << "the Remove button closes the menu";
}

// Counts removals instead of sending them.
struct CountingRemoval : park::ParkObjectDataProvider {
    CountingRemoval(park::VOParkObjectTemplate& templ, park::VOParkObject& record)
        : ParkObjectDataProvider(templ, record, world::GameEntityTypes::DECORATIONS(), Actions{}) {}
    // The override does not call the base class, so a removal leaves no trace but the counter.
    void CommitEntityRemoval() override { ++removals; }
    int removals = 0;
};

TEST(StandardContextMenuTest, RemoveWithoutConfirmationRemovesAtOnce) {
    RadialRig rig;
    park::VOParkObjectTemplate templ;
    park::VOParkObject record;
    int popups = 0;
    auto token =
        rig.bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage&) { ++popups; });
    auto provider = std::make_shared<testing::Provider>();
    provider->baseButtons = {Base(Base::BaseButtonType::Remove, {}, {}, true, {}, false)};
    auto entity = rig.Entity("Radial", {{2, 2}}, provider);
    auto data = std::make_shared<CountingRemoval>(templ, record);
    // The menu finds the provider as a module of the tapped entity, so the counter shows that the
    // click reached this very object.
    entity->AddModule(data);
    rig.Tap(entity);
    rig.Advance(0.2f);
    auto& menu = *dynamic_cast<StandardContextMenu*>(rig.manager->CurrentMenu());
    ASSERT_EQ(menu.CurrentButtons().size(), 1u);
    menu.CurrentButtons().front()->ButtonClicked();
    // Exactly one removal, and within the click itself: no time is advanced between the click and
    // this check.
    EXPECT_EQ(data->removals, 1);
    EXPECT_EQ(popups, 0) << "nothing asks first";
    EXPECT_EQ(rig.manager->CurrentMenu(), nullptr);
}

// A real switchboard, made before the rig so that the move mode the manager keeps goes first.
struct Switchboard {
    input::InputManager switchboard;
};

// Base classes are built in the order listed and destroyed in reverse. Switchboard has to stay
// first, so that it is still alive while RadialRig and its manager let go of the move mode.
struct MovingRig : Switchboard, RadialRig {
    MovingRig() { locator.Provide<kernel::IInputManager>(&switchboard); }
};

TEST(StandardContextMenuTest, MoveAndFlipLeaveAMoveModeRunningOnTheSwitchboard) {
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flip" : "move");
        MovingRig rig;
        auto provider = std::make_shared<testing::Provider>();
        provider->baseButtons = {Base(Base::BaseButtonType::Move)};
        // Two cells side by side, so a flip changes the footprint.
        auto entity = rig.Entity("Radial", {{2, 2}, {3, 2}}, provider);
        // Makes the entity placeable. Without this module the same clicks end in a warning, as the
        // next test shows.
        entity->AddModule(std::make_shared<input::testing::KitPlaceable>());
        // A copy taken before the tap, since the flip changes the cells of the entity itself.
        const world::CellSet before = entity->Spatial()->LocalCells();
        rig.Tap(entity);
        rig.Advance(0.2f);
        auto& menu = *dynamic_cast<StandardContextMenu*>(rig.manager->CurrentMenu());
        if (flip) {
            // The flip is called directly on the menu, as it is not among the buttons this
            // provider lists.
            menu.OnFlipClicked();
        } else {
            ASSERT_EQ(Icons(menu), std::vector<std::string>{"icon_move"});
            menu.CurrentButtons().front()->ButtonClicked();
            EXPECT_EQ(rig.manager->CurrentMenu(), nullptr) << "the Move button closes the menu";
        }
        // The cast gives null if some other mode is current, which the next check catches before
        // the mode is used.
        auto* mode = dynamic_cast<input::MoveEntityInputMode*>(rig.switchboard.GetCurrentInputMode());
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->Entity(), entity.get());
        EXPECT_EQ(entity->CurrentState(), world::GameEntityState::Placing);
        EXPECT_EQ(entity->Spatial()->Flipped(), flip);
        // Two cells in a row become a different set when flipped, so the cells equal the earlier
        // ones exactly when no flip was asked for. A single cell might not show the difference.
        EXPECT_EQ(entity->Spatial()->LocalCells() == before, !flip);
        // The click makes the mode current, but it starts later, so time has to pass before
        // Started can be true.
        rig.Advance(0.1f);
        EXPECT_TRUE(mode->Started()) << "the mode starts at the end of the frame";
    }
}

TEST(StandardContextMenuTest, MoveAndFlipOfAnObjectThatCannotBePlacedOnlyWarn) {
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flip" : "move");
        MovingRig rig;
        auto provider = std::make_shared<testing::Provider>();
        provider->baseButtons = {Base(Base::BaseButtonType::Move)};
        auto entity = rig.Entity("Radial", {{2, 2}}, provider); // no placeable module
        rig.Tap(entity);
        rig.Advance(0.2f);
        auto& menu = *dynamic_cast<StandardContextMenu*>(rig.manager->CurrentMenu());
        // Capturing begins once the menu is open, so the count of one covers the click alone and
        // not the setup.
        mirelon::testing::LogCapture log;
        if (flip) {
            EXPECT_NO_THROW(menu.OnFlipClicked());
        } else {
            EXPECT_NO_THROW(menu.CurrentButtons().front()->ButtonClicked());
        }
        // Neither path may leave half a move behind: the switchboard stays in its default mode and
        // the entity does not enter the Placing state.
        EXPECT_TRUE(rig.switchboard.IsDefaultInputMode()) << "no move mode runs";
        EXPECT_NE(entity->CurrentState(), world::GameEntityState::Placing);
        EXPECT_EQ(log.Count(platform::LogType::Warning), 1u) << log.Text();
        EXPECT_TRUE(log.Contains("cannot move")) << log.Text();
    }
}

TEST(StandardContextMenuTest, PreCalculateTurnsTheFocusAboutTheActorTowardsTheCamera) {
    // The focus point one unit in front of (+z) and two above an actor at (10, 0, 20).
    const platform::Vector3 actor{10.0f, 0.0f, 20.0f};
    const platform::Vector3 focus{10.0f, 2.0f, 21.0f};
    // A point one unit along +z, turned by 20 degrees about the upright axis, lies at (sin 20, cos
    // 20) in x and z. The fourth case expects that offset from the actor.
    const float s20 = std::sin(20.0f * 3.14159265f / 180.0f);
    const float c20 = std::cos(20.0f * 3.14159265f / 180.0f);
    struct Case {
        float actorYaw;
        float cameraYaw;
        platform::Vector3 expected;
    };
    // The expected points fit a turn of camera yaw + 190 - actor yaw, with full turns removed and
    // the shorter way round taken. For yaws 280 and 0 that is -90, which moves the point from z +
    // 1 to x - 1. For 0 and 260 it is 450, or 90, which gives x + 1. For -10 and 180 it is 380, or
    // 20. For 190 and 720 it is 720, which is no turn.
    const std::vector<Case> cases = {
        {10.0f, 0.0f, {10.0f, 2.0f, 19.0f}},                // a half turn, taken as +180
        {280.0f, 0.0f, {9.0f, 2.0f, 20.0f}},                // 280 + 170 wraps to 90: a quarter back
        {0.0f, 260.0f, {11.0f, 2.0f, 20.0f}},               // a quarter on
        {-10.0f, 180.0f, {10.0f + s20, 2.0f, 20.0f + c20}}, // negative yaws are normalised first
        {190.0f, 720.0f, focus},                            // already facing: no turn
    };
    for (const Case& c : cases) {
        const platform::Vector3 at = StandardContextMenu::PreCalculate(focus, actor, c.actorYaw, c.cameraYaw);
        EXPECT_NEAR(at.x, c.expected.x, 1e-4f) << c.actorYaw << " " << c.cameraYaw;
        // The turn is about the upright axis, so the height of 2 must come through unchanged.
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
        EXPECT_NEAR(at.z, c.expected.z, 1e-4f) << c.actorYaw << " " << c.cameraYaw;
    }
}

// Having this module is what makes an entity an animal to the header; the case without it shows no
// badge at all.
struct AnimalLevel : IContextMenuAnimalLevel {
    std::int32_t level = 0;
    bool shiny = false;
    std::vector<park::ParkType> natives;
    std::int32_t Level() const override { return level; }
    bool Shiny() const override { return shiny; }
    std::vector<park::ParkType> NativeParks() const override { return natives; }
};

// Park templates of the main park and the jurassic one only.
struct Parks : park::IAllParksManager {
    std::vector<park::VOParkTemplate> templates;
    Parks() {
        // The header leaves out a native park that has no template here, so this list decides
        // which marks can appear. It names main before jurassic, the reverse of the animal's list,
        // which shows which of the two sets the order.
        for (const park::ParkType type : {park::ParkType::main, park::ParkType::jurassic}) {
            templates.emplace_back().Type(type);
        }
    }
    void InitializeTemplatesAndParks() override {}
    const std::vector<park::VOParkTemplate>* ParkTemplates() const override { return &templates; }
    const std::vector<std::string>* AvailableParks() const override { return nullptr; }
    const std::vector<std::string>* UnlockedParks() const override { return nullptr; }
    bool UserHasParkType(park::ParkType) const override { return true; }
    const park::VOParkTemplate* DefaultParkTemplate() const override { return nullptr; }
    void MakeParkAvailable(const std::string&) override {}
    void UnlockPark(const std::string&) override {}
    void RelockPark(const std::string&) override {}
    park::ParkType GetParkTypeById(const std::string&) const override { return park::ParkType::main; }
    std::string GetTemplateIdByParkType(park::ParkType) const override { return {}; }
};

// The radial template with the level badges, their labels and the native-park container.
struct BadgeRig : RadialRig {
    Parks parks;
    BadgeRig() {
        locator.Provide<park::IAllParksManager>(&parks);
        // The right side of the assignment is evaluated first, so the Image is already on the
        // object when NativeParkMark is added.
        graph.RegisterTemplate("NativePark", [](platform::SceneObject& root) {
            root.AddComponent<NativeParkMark>()._image = &root.AddComponent<platform::Image>();
        });
        // The callback captures this and uses the rig's graph whenever a menu is created, so the
        // rig has to outlive every use of the template.
        graph.RegisterTemplate("BadgedRadial", [this](platform::SceneObject& root) {
            root.AddComponent<platform::RectTransform>();
            platform::SceneObject& buttons = graph.CreateObject("Buttons", &root);
            auto& menu = root.AddComponent<StandardContextMenu>();
            menu._contextMenuButtonContainer = &buttons;
            menu._contextMenuButtonPrefab = "MenuButton";
            menu._objectName = &graph.CreateObject("Title", &root).AddComponent<platform::TextLabel>();
            menu._levelImage = &graph.CreateObject("Level", &root).AddComponent<platform::Image>();
            // The label is a child of its badge image, so switching the image's object off hides
            // the number too. The shiny badge is built in the same way.
            menu._levelText = &graph.CreateObject("LevelText", &menu._levelImage->Owner())
                                   .AddComponent<platform::TextLabel>();
            menu._shinyLevelImage = &graph.CreateObject("Shiny", &root).AddComponent<platform::Image>();
            menu._shinyLevelText = &graph.CreateObject("ShinyText", &menu._shinyLevelImage->Owner())
                                        .AddComponent<platform::TextLabel>();
            menu._nativeParksContainer = &graph.CreateObject("NativeParks", &root);
            menu._nativeParkViewModelPrefab = "NativePark";
        });
        manager->ContextMenuPrefabs.push_back("BadgedRadial");
    }
};

// Lists the sprites of the marks in child order. Marks already due for destruction are skipped,
// because they can remain children for a while after a refresh has replaced them.
std::vector<std::string> Marks(const StandardContextMenu& menu) {
    std::vector<std::string> sprites;
    for (const platform::SceneObject* child : menu._nativeParksContainer->Children()) {
        if (!child->DestroyRequested()) {
            sprites.push_back(child->GetComponent<platform::Image>()->Sprite());
        }
    }
    return sprites;
}

TEST(StandardContextMenuTest, AnimalsShowTheirLevelBadgeAndKnownNativeParks) {
    struct Case {
        const char* name;
        bool animal;
        bool shiny;
        platform::TextAnchor title;
        bool level, shinyLevel, natives;
        std::vector<std::string> marks;
    };
    // An animal shows one of the two badges, the shiny one taking the place of the normal one, and
    // its title moves to the left. The marks follow the order of the animal's native parks,
    // jurassic before main, and not the order of the park templates.
    const std::vector<Case> cases = {
        {"no animal", false, false, platform::TextAnchor::MiddleCenter, false, false, false, {}},
        {"an animal",
         true,
         false,
         platform::TextAnchor::MiddleLeft,
         true,
         false,
         true,
         {"icon_park_jurassic_small", "icon_park_main_small"}},
        {"a shiny animal",
         true,
         true,
         platform::TextAnchor::MiddleLeft,
         false,
         true,
         true,
         {"icon_park_jurassic_small", "icon_park_main_small"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so no menu, mark or badge state carries over.
        BadgeRig rig;
        auto entity = rig.Entity("BadgedRadial", {{2, 2}});
        auto level = std::make_shared<AnimalLevel>();
        level->level = 12;
        level->shiny = c.shiny;
        // The triassic park has no template: its mark is left out.
        level->natives = {park::ParkType::jurassic, park::ParkType::triassic, park::ParkType::main};
        // The level data is filled in for each case but attached only for animals, so the first
        // case tests the missing module and not an empty one.
        if (c.animal) {
            entity->AddModule(level);
        }
        rig.Tap(entity);
        rig.Advance(0.2f);
        auto& menu = *dynamic_cast<StandardContextMenu*>(rig.manager->CurrentMenu());
        menu.Refresh(); // a second header refresh replaces the marks
        rig.Advance(0.1f);
        EXPECT_EQ(menu._objectName->Alignment(), c.title);
        EXPECT_EQ(menu._levelImage->Owner().ActiveSelf(), c.level);
        EXPECT_EQ(menu._shinyLevelImage->Owner().ActiveSelf(), c.shinyLevel);
        EXPECT_EQ(menu._nativeParksContainer->ActiveSelf(), c.natives);
        EXPECT_EQ(Marks(menu), c.marks);
        if (c.animal) {
            // Checks the label of the badge that is on show: level 12 appears on the shiny label
            // for a shiny animal and on the normal one otherwise.
            EXPECT_EQ((c.shiny ? menu._shinyLevelText : menu._levelText)->Text(), "12");
        }
    }
}

struct Names : IContextMenuNameProvider {
    std::vector<std::string> names;
    std::vector<std::string> GetName() const override { return names; }
};
struct Gender : IContextMenuGenderProvider {
    ContextMenuGender gender = ContextMenuGender::MALE;
    ContextMenuGender GetGender() const override { return gender; }
    bool IsBaby() const override { return false; }
};
// The type becomes part of the sprite name: "forest" gives "icon_enclosure_forest".
struct Enclosure : world::IEnclosureDataProvider {
    std::string EnclosureType() const override { return "forest"; }
};

TEST(StandardContextMenuTest, HeaderShowsNamesGenderAndEnclosure) {
    struct Case {
        const char* name;
        std::vector<std::string> names; // empty: no name module
        std::optional<ContextMenuGender> gender;
        bool enclosure;
        std::string title;
        bool subtitleShown;
        std::string genderSprite;
        float genderAlpha;
        std::string enclosureSprite;
        float enclosureAlpha;
    };
    // The first name is the title and the second the subtitle, which is hidden when there is just
    // one name. With no name module the header is left alone: the title keeps the template's "old"
    // and the subtitle stays shown. Missing gender or enclosure data leaves the sprite empty and
    // makes the image fully transparent.
    const std::vector<Case> cases = {
        {"two names, male, enclosure",
         {"Rex", "Tyrant"},
         ContextMenuGender::MALE,
         true,
         "Rex",
         true,
         "Male_icn_2",
         1.0f,
         "icon_enclosure_forest",
         1.0f},
        {"one name, female",
         {"Rex"},
         ContextMenuGender::FEMALE,
         false,
         "Rex",
         false,
         "Female_icn_2",
         1.0f,
         "",
         0.0f},
        {"no header modules", {}, std::nullopt, false, "old", true, "", 0.0f, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RadialRig rig;
        // Sets up the title, subtitle, gender and enclosure parts and leaves the badge fields
        // unset, while BadgedRadial does the reverse for all but the title. The menu therefore has
        // to open with either group of parts absent.
        rig.graph.RegisterTemplate("HeaderRadial", [&rig](platform::SceneObject& root) {
            root.AddComponent<platform::RectTransform>();
            auto& menu = root.AddComponent<StandardContextMenu>();
            menu._contextMenuButtonContainer = &rig.graph.CreateObject("Buttons", &root);
            menu._contextMenuButtonPrefab = "MenuButton";
            menu._objectName = &rig.graph.CreateObject("Title", &root).AddComponent<platform::TextLabel>();
            menu._objectName->SetText("old");
            menu._objectSubName = &rig.graph.CreateObject("Sub", &root).AddComponent<platform::TextLabel>();
            menu._genderImage = &rig.graph.CreateObject("Gender", &root).AddComponent<platform::Image>();
            menu._enclosureImage =
                &rig.graph.CreateObject("Enclosure", &root).AddComponent<platform::Image>();
        });
        rig.manager->ContextMenuPrefabs.push_back("HeaderRadial");
        std::vector<bool> windowCloses;
        // Subscribed before the tap, because the close message is sent while the menu opens.
        auto token = rig.bus.Subscribe<kernel::CloseCurrentWindowMessage>(
            [&](const kernel::CloseCurrentWindowMessage& m) { windowCloses.push_back(m.Reusable()); });
        auto entity = rig.Entity("HeaderRadial", {{2, 2}});
        // An empty list means that no module is added at all, which is a different case from a
        // name module that returns no names.
        if (!c.names.empty()) {
            auto names = std::make_shared<Names>();
            names->names = c.names;
            entity->AddModule(names);
        }
        if (c.gender) {
            auto gender = std::make_shared<Gender>();
            gender->gender = *c.gender;
            entity->AddModule(gender);
        }
        if (c.enclosure) {
            entity->AddModule(std::make_shared<Enclosure>());
        }
        rig.Tap(entity);
        // No time is advanced here: the header is filled in during the tap, unlike the buttons,
        // which wait for their delay.
        auto& menu = *dynamic_cast<StandardContextMenu*>(rig.manager->CurrentMenu());
        // The comparison covers the count as well: exactly one message, with Reusable false.
        EXPECT_EQ(windowCloses, std::vector<bool>{false}) << "open windows close as the menu opens";
        EXPECT_EQ(menu._objectName->Text(), c.title);
        EXPECT_EQ(menu._objectSubName->Owner().ActiveSelf(), c.subtitleShown);
        if (c.subtitleShown && !c.names.empty()) {
            EXPECT_EQ(menu._objectSubName->Text(), c.names.back());
        }
        EXPECT_EQ(menu._genderImage->Sprite(), c.genderSprite);
        // The image is hidden through its colour's alpha, so its object's active state would not
        // tell whether it can be seen.
        EXPECT_FLOAT_EQ(menu._genderImage->GetColor().a, c.genderAlpha);
        EXPECT_EQ(menu._enclosureImage->Sprite(), c.enclosureSprite);
        EXPECT_FLOAT_EQ(menu._enclosureImage->GetColor().a, c.enclosureAlpha);
    }
}

TEST(StandardContextMenuTest, FocusLiftDependsOnTheZoom) {
    // The lift is twice the part of the zoom left to 1, but at least 0.02. Zoom 0.5 gives 2 * 0.5
    // = 1 and 0.01 gives 2 * 0.99 = 1.98. Zoom 0.995 would give 0.01 and is raised to 0.02, as is
    // 1.0 with its 0.
    for (const auto& [zoom, offset] :
         std::vector<std::pair<float, float>>{{1.0f, 0.02f}, {0.995f, 0.02f}, {0.5f, 1.0f}, {0.01f, 1.98f}}) {
        EXPECT_FLOAT_EQ(StandardContextMenu::FocusYOffset(zoom), offset) << zoom;
    }
    RadialRig rig;
    // Target and current zoom lie at opposite ends, so the lift tells which one was used: 1.98 for
    // the target of 0.01, or 0.02 for the current 1.0.
    rig.camera.tweening = true;
    rig.camera.target = 0.01f;
    rig.camera.zoom = 1.0f;
    rig.Open(std::make_shared<testing::Provider>());
    // Stops the test if no focus was requested, since reading an empty optional is undefined.
    ASSERT_TRUE(rig.lastFocus.has_value());
    EXPECT_FLOAT_EQ(rig.lastFocus->YOffset, 1.98f) << "the target zoom while a zoom tween runs";
    EXPECT_FLOAT_EQ(rig.lastFocus->Position.x, 2.0f);
    EXPECT_FLOAT_EQ(rig.lastFocus->Position.z, 2.0f);

    rig.camera.tweening = false;
    // With the tween over, the current zoom of 1.0 counts, so the lift drops to 0.02. The false in
    // the message comes through as a focus without a tween.
    rig.bus.Publish(ReFocusContextMenuMessage(rig.Sender(), false));
    EXPECT_FLOAT_EQ(rig.lastFocus->YOffset, 0.02f);
    EXPECT_FALSE(rig.lastFocus->Tween);
}

TEST(StandardContextMenuTest, FocusLiftFollowsTheParkCameraAndItsTurn) {
    RadialRig rig;
    // The camera sits on a child of the rig object: the test zooms by moving the child along its
    // local z and turns the view by rotating the parent.
    platform::SceneObject& cameraRig = rig.graph.CreateObject("CameraRig");
    platform::SceneObject& cameraObject = rig.graph.CreateObject("MainCamera", &cameraRig);
    auto& camera = cameraRig.AddComponent<presentation::CameraComponent>();
    camera.Configure(cameraObject.AddComponent<platform::Camera>(), nullptr, nullptr,
                     presentation::CameraEnvironment{rig.bus});
    // Replaces the rig's stand-in for as long as the camera lives.
    ContextMenuCamera& menus = ContextMenuCamera::Attach(camera);
    rig.locator.Provide<IContextMenuCamera>(&menus);

    // The zoom is set before the menu opens, because opening it requests the focus that is checked
    // next. ZoomToPosition turns the zoom value into the matching local z.
    cameraObject.SetLocalPosition({0.0f, 0.0f, camera.ZoomToPosition(0.01f)});
    rig.Open(std::make_shared<testing::Provider>());
    ASSERT_TRUE(rig.lastFocus.has_value());
    EXPECT_NEAR(rig.lastFocus->YOffset, 1.98f, 1e-4f) << "closest in";

    cameraObject.SetLocalPosition({0.0f, 0.0f, camera.ZoomToPosition(1.0f)});
    // Moving the camera does not by itself ask for a new focus in this test, so the message is
    // published to have the lift worked out again.
    rig.bus.Publish(ReFocusContextMenuMessage(rig.Sender(), false));
    EXPECT_NEAR(rig.lastFocus->YOffset, 0.02f, 1e-4f) << "furthest out";

    cameraRig.SetRotation(platform::Quaternion::Euler(0.0f, 135.0f, 0.0f));
    EXPECT_NEAR(menus.Yaw(), 135.0f, 1e-3f);

    // Destroying the rig object takes the attached menu camera with it, and the locator must then
    // hand out null and not a pointer to a dead object. The references camera, menus and
    // cameraObject must not be used after this line.
    rig.graph.DestroyImmediate(cameraRig);
    EXPECT_EQ(rig.locator.GetService<IContextMenuCamera>(), nullptr);
}

} // namespace
} // namespace mirelon::ui
