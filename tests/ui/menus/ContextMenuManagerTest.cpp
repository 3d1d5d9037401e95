/*
 * Exercises the context menu manager through MenuRig: taps and bus messages go in, and the rig's
 * log, last focus, zoom list and current menu show what came out. The tests cover the order of the
 * closed, focus and opened messages, what hides a menu and what leaves it open, where the camera
 * and the menu are placed, and the zoom for animals. Logs are cleared between steps, so an
 * expectation covers just the messages since the last clear.
 */
#include "ui/menus/ContextMenuManager.h"

#include "input/modes/CameraMessages.h"
#include "input/modes/IInputMode.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkPointerMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "server/seams/ISettingsManager.h"
#include "ui/menus/ContextMenuBase.h"
#include "ui/popups/PopupMessages.h"
#include "ui/testing/MenuRig.h"
#include "world/entities/GameEntity.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using testing::MenuRig;
using testing::Provider;

TEST(ContextMenuManagerTest, OpenCloseAndReplacePublishInOrder) {
    MenuRig rig;
    auto first = rig.Entity("StandardContextMenu");
    auto second = rig.Entity("StandardContextMenu");

    // The focus request comes before the opened message, so a listener to the latter finds the
    // camera already directed.
    rig.Tap(first);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"focus", "opened"}));
    ASSERT_NE(rig.manager->CurrentMenu(), nullptr);
    EXPECT_EQ(rig.manager->CurrentMenu()->Entity(), first);

    rig.log.clear();
    rig.Tap(first);
    EXPECT_TRUE(rig.log.empty()) << "the same entity again changes nothing";
    EXPECT_EQ(rig.manager->CurrentMenu()->Entity(), first);

    // Replacing closes the old menu first: its closed message precedes the focus and opened
    // messages of the new one.
    rig.Tap(second);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"closed", "focus", "opened"}));
    EXPECT_EQ(rig.manager->CurrentMenu()->Entity(), second);
    // The menu objects are counted after some time has passed, since the old object need not be
    // gone at the moment of the tap.
    rig.Advance(0.1f);
    EXPECT_EQ(rig.MenuObjects(), 1u) << "the replaced menu's object is gone";
}

TEST(ContextMenuManagerTest, HideByClassAndByAnyAndOnPopup) {
    MenuRig rig;
    auto entity = rig.Entity("StandardContextMenu");
    rig.Tap(entity);
    rig.log.clear();

    // A hide message with a name closes the menu only when the name fits. The name that fits here
    // is TestMenu, not the StandardContextMenu string that the entity was made with.
    rig.bus.Publish(kernel::HideContextMenuMessage(rig.Sender(), std::string("AdvisorOnlyMenu")));
    EXPECT_TRUE(rig.log.empty());
    EXPECT_NE(rig.manager->CurrentMenu(), nullptr);

    rig.bus.Publish(kernel::HideContextMenuMessage(rig.Sender(), std::string("TestMenu")));
    EXPECT_EQ(rig.log, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(rig.manager->CurrentMenu(), nullptr);
    EXPECT_EQ(rig.manager->CurrentEntity(), nullptr);

    rig.Tap(entity);
    rig.log.clear();
    // An opening popup closes the menu without naming it, with the same single closed message as a
    // direct hide.
    rig.bus.Publish(PopupOpenedMessage(rig.Sender(), "StandardNotification"));
    EXPECT_EQ(rig.log, (std::vector<std::string>{"closed"}));

    rig.log.clear();
    rig.bus.Publish(kernel::HideContextMenuMessage(rig.Sender(), std::nullopt));
    EXPECT_TRUE(rig.log.empty()) << "nothing open, nothing closed";
}

TEST(ContextMenuManagerTest, ProvidersThatOpenNothingKeepTheOpenMenu) {
    MenuRig rig;
    auto open = rig.Entity("StandardContextMenu");
    rig.Tap(open);
    rig.log.clear();

    // Neither an entity with an empty menu name nor a message with null as its second argument may
    // disturb the open menu: no message goes out and the entity stays the same.
    rig.Tap(rig.Entity(""));
    rig.bus.Publish(input::ShowContextMenuMessage(open, nullptr, rig.Entity("StandardContextMenu")));
    EXPECT_TRUE(rig.log.empty());
    EXPECT_EQ(rig.manager->CurrentMenu()->Entity(), open);
}

TEST(ContextMenuManagerTest, UnknownTemplateClosesAndForgetsTheEntity) {
    MenuRig rig;
    auto entity = rig.Entity("NoSuchMenu");
    rig.Tap(rig.Entity("StandardContextMenu"));
    rig.log.clear();

    // The open menu is closed although nothing can replace it, so the log holds closed without
    // focus or opened. The entity has to be forgotten too: a tap on the current entity changes
    // nothing, and the retry below would be swallowed.
    rig.Tap(entity);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(rig.manager->CurrentEntity(), nullptr);

    // Once a template exists, the next tap on the same entity opens it.
    rig.manager->ContextMenuPrefabs.push_back("NoSuchMenu");
    rig.RegisterMenuTemplate("NoSuchMenu");
    rig.log.clear();
    rig.Tap(entity);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"focus", "opened"}));
}

TEST(ContextMenuManagerTest, FocusUsesFocusTransformElseFootprint) {
    MenuRig rig;
    auto entity = rig.Entity("StandardContextMenu", {{3, 4}, {4, 4}});
    rig.Tap(entity);
    ASSERT_TRUE(rig.lastFocus.has_value());
    // Anchor (3, 4), local bounds 2 x 1: (3 + 1 - 1, 0, 4 + 0.5 + 2), height offset 2.
    EXPECT_FLOAT_EQ(rig.lastFocus->Position.x, 3.0f);
    EXPECT_FLOAT_EQ(rig.lastFocus->Position.z, 6.5f);
    EXPECT_FLOAT_EQ(rig.lastFocus->YOffset, 2.0f);
    EXPECT_TRUE(rig.lastFocus->Tween);

    // The view's own focus point wins over the footprint and is taken as it stands: x stays 7 and
    // z stays 9, without the shifts worked out above for the footprint.
    auto framed = rig.Entity("StandardContextMenu", {{0, 0}});
    rig.view.focus = platform::Vector3{7, 1, 9};
    framed->SetEntityComponent(&rig.view);
    rig.Tap(framed);
    EXPECT_FLOAT_EQ(rig.lastFocus->Position.x, 7.0f);
    EXPECT_FLOAT_EQ(rig.lastFocus->Position.z, 9.0f);
}

// A walking figure's tap target can lag behind it, and the ground under the pointer lies behind
// its body: its menu stands over the figure's own cell, where the camera turns to. A placed
// object's menu stands where its footprint was tapped.
TEST(ContextMenuManagerTest, AWalkingFiguresMenuStandsOverTheFigureNotUnderThePointer) {
    // Reports the same spot as the footprint cell (20, 50) used below, well away from the
    // pointer's cell.
    struct Walker : world::IActorController {
        world::Vector3 GetPosition() const override { return {20.0f, 0.0f, 50.0f}; }
    };
    // Returning an actor is what sets the walking figure apart; the placed object gets no such
    // view.
    struct FigureView : testing::ViewStub {
        Walker walker;
        world::IActorController* Actor() override { return &walker; }
    };
    struct Case {
        const char* name;
        bool figure;
        std::pair<int, int> expected;
    };
    const std::vector<Case> cases = {
        {"walking figure", true, {20, 50}},
        {"placed object", false, {57, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        input::InputManager pointer;
        // The pointer is over (57, 50) in both cases and the footprint is at (20, 50), so x alone
        // tells which source was used: 20 for the figure, 57 for the pointer.
        pointer.PointerCell = [] { return std::optional<world::Cell>(world::Cell::GetCell(57, 50)); };
        rig.locator.Provide<kernel::IInputManager>(&pointer);
        FigureView figureView;
        auto entity = rig.Entity("StandardContextMenu", {{20, 50}});
        if (c.figure) {
            entity->SetEntityComponent(&figureView);
        }
        rig.Tap(entity);
        ASSERT_NE(rig.manager->CurrentMenu(), nullptr);
        const platform::Vector3 placed = rig.manager->CurrentMenu()->GetWorldPosition();
        EXPECT_FLOAT_EQ(placed.x, static_cast<float>(c.expected.first));
        EXPECT_FLOAT_EQ(placed.z, static_cast<float>(c.expected.second));
        // figureView is a local that is destroyed before the rig, so the menu is closed and the
        // entity's pointer to the view is cleared while the view still exists.
        rig.manager->Hide(std::nullopt);
        entity->SetEntityComponent(nullptr);
    }
}

TEST(ContextMenuManagerTest, WorldCentreTakesGridYAsWorldZ) {
    MenuRig rig;
    // Four cells cover x from 2 to 4 and grid y from 5 to 7. The centre is therefore (3, 6), and
    // the grid's y comes back as world z with a height of 0.
    auto entity = rig.Entity("StandardContextMenu", {{2, 5}, {3, 5}, {2, 6}, {3, 6}});
    rig.Tap(entity);
    const platform::Vector3 centre = rig.manager->CurrentMenu()->ForceWorldPosCalculation();
    EXPECT_FLOAT_EQ(centre.x, 3.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    EXPECT_FLOAT_EQ(centre.z, 6.0f);
}

// One row of the zoom table: the strength setting, whether move mode takes over while the menu is
// open, and the zoom messages expected in order.
struct ZoomCase {
    const char* name;
    int strength;
    bool moveModeRuns;
    std::vector<std::string> expected;
};

TEST(ContextMenuManagerTest, AnimalsZoomInAndBackUnlessMoveOrPetModeRuns) {
    // The zoom factor of 0.6 is scaled by strength out of three: 3 gives 0.600, 1 gives 0.200 and
    // 0 sends nothing at all. The value sent on the way back is 0.700 whatever the strength was.
    const std::vector<ZoomCase> cases = {
        {"full strength", 3, false, {"zoom FIXEDVALUE 0.600 last", "zoom REVERT 0.700 last"}},
        {"one third", 1, false, {"zoom FIXEDVALUE 0.200 last", "zoom REVERT 0.700 last"}},
        {"off", 0, false, {}},
        {"move mode started", 3, true, {"zoom FIXEDVALUE 0.600 last"}},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRig rig;
        // The setting is read in before the tap, because the zoom is decided when the menu opens.
        rig.settings.Read({{"placement_zoom_strength", c.strength}});
        auto animal = rig.Entity("StandardContextMenu", {{1, 1}});
        animal->AddModule(std::make_shared<testing::AnimalData>());
        auto definition = std::make_shared<world::GameObjectDefinition>();
        definition->ZoomFactor = 0.6f;
        animal->AddModule(definition);

        rig.Tap(animal);
        EXPECT_EQ(rig.manager->CurrentMenu()->ZoomEnabled(), c.strength != 0);
        // Move mode starts after the zoom in and before the hide, so the first message is still
        // expected and the revert is not: the running mode keeps the camera as it is.
        if (c.moveModeRuns) {
            rig.input.mode = &rig.moveMode;
        }
        rig.bus.Publish(kernel::HideContextMenuMessage(rig.Sender(), std::nullopt));
        rig.Advance(0.1f);
        EXPECT_EQ(rig.zooms, c.expected);
    }
}

TEST(ContextMenuManagerTest, NonAnimalsNeverZoom) {
    MenuRig rig;
    // Full strength rules out the setting as the reason for the missing zoom; this entity has a
    // definition but no AnimalData.
    rig.settings.Read({{"placement_zoom_strength", 3}});
    auto entity = rig.Entity("StandardContextMenu", {{1, 1}});
    entity->AddModule(std::make_shared<world::GameObjectDefinition>());
    rig.Tap(entity);
    rig.bus.Publish(kernel::HideContextMenuMessage(rig.Sender(), std::nullopt));
    rig.Advance(0.1f);
    EXPECT_TRUE(rig.zooms.empty());
}

} // namespace
} // namespace mirelon::ui
