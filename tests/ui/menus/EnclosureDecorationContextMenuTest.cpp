/*
 * Builds an own park with an enclosure and a rock, then checks the menu that the rock carries as a
 * module. The first test reads the info rows, action buttons and base buttons and pins their order
 * and text keys. The second shows that asking for the base buttons has a side effect: it looks up
 * the enclosure named by the rock's record and stores it in the rock's data provider. Menu,
 * provider and record therefore share state, and the tests change the record between calls.
 */
#include "ui/menus/EnclosureDecorationContextMenu.h"

#include "kernel/services/MessageBus.h"
#include "movement/blockers/PathRig.h"
#include "park/PlacementFakes.h"
#include "park/managers/PopularityService.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/popularity/PopularityManager.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "support/RecordingRemote.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using Base = ContextMenuBaseButtonConfig;

// An own park holding an enclosure and a rock of popularity 12 and space 3 that names it.
struct EnclosureDecorationMenuTest : ::testing::Test {
    // The enclosure's id must be set before the rock's record copies its text form, because that
    // text is the link by which the menu finds the enclosure. Both entities also have to be in the
    // own park's entity manager, or the lookup would have nothing to search.
    EnclosureDecorationMenuTest() {
        rockTemplate.popularity = 12;
        rockTemplate.needed_space = 3;
        enclosureRecord.InstanceId = kernel::MongoId(std::string("000000005f00000000000e01"));
        enclosure->AddModule(std::make_shared<park::ParkObjectDataProvider>(
            enclosureTemplate, enclosureRecord, world::GameEntityTypes::ENCLOSURES(),
            park::ParkObjectDataProvider::Actions{}));
        enclosure->AddModule(std::make_shared<park::fakes::EnclosureContainer>());
        rockRecord.InstanceId = kernel::MongoId(std::string("000000005f00000000000d01"));
        rockRecord.EnclosureInstanceId = enclosureRecord.InstanceId.ToString();
        auto provider = std::make_shared<park::EnclosureDecorationDataProvider>(rockTemplate, rockRecord);
        // A plain pointer kept beside the module: the rock holds the shared owner, so it stays
        // valid while the rock lives. The menu pointer below works the same way.
        rockProvider = provider.get();
        rock->AddModule(provider);
        auto added = std::make_shared<EnclosureDecorationContextMenu>(
            kernel::Later<park::IPopularityManager>(popularity),
            kernel::Later<park::IInstanceManager>(parks));
        menu = added.get();
        rock->AddModule(added);
        parks.Own().EntityManager().AddEntity(enclosure, false);
        parks.Own().EntityManager().AddEntity(rock, false);
    }

    kernel::MessageBus bus;
    testing::PathParks parks{bus};
    mirelon::testing::RecordingRemote remote;
    park::PopularityService service{remote};
    // Built from the bus, the service and the parks, so those three have to be declared above it:
    // members are initialised in declaration order.
    park::PopularityManager popularity{bus, service, parks};
    park::VOEnclosureTemplate enclosureTemplate;
    park::VOEnclosure enclosureRecord;
    park::VOEnclosureDecorationTemplate rockTemplate;
    park::VOEnclosureDecoration rockRecord;
    world::GameEntityPtr enclosure = world::GameEntity::Create();
    world::GameEntityPtr rock = world::GameEntity::Create();
    park::EnclosureDecorationDataProvider* rockProvider = nullptr;
    EnclosureDecorationContextMenu* menu = nullptr;
};

TEST_F(EnclosureDecorationMenuTest, PopularityAndSpaceThenSellAndMoveBeforeAnAskingRemove) {
    const std::vector<ContextMenuInfoElementConfig> rows = menu->GetContextMenuInfoElementConfigs();
    ASSERT_EQ(rows.size(), 2u);
    // The label is the template's popularity of 12 as bare text; the second row does the same with
    // the needed space of 3.
    EXPECT_EQ(rows[0].Label, "12");
    EXPECT_EQ(rows[0].Icon, "visitor_big");
    EXPECT_EQ(rows[1].Label, "3");
    EXPECT_EQ(rows[1].Icon, "extend_park");
    for (const ContextMenuInfoElementConfig& row : rows) {
        EXPECT_EQ(row.Tooltip, "tooltip");
        EXPECT_FALSE(row.CompletionTime.has_value());
    }

    const std::vector<ContextMenuButtonConfig> buttons = menu->GetContextMenuButtonConfigs();
    ASSERT_EQ(buttons.size(), 1u) << "no Buy";
    EXPECT_EQ(buttons[0].Label, "button_sell");
    EXPECT_EQ(buttons[0].Icon, "icon_sell");
    EXPECT_EQ(buttons[0].TooltipText, "tt_context_menu_sell_text");
    EXPECT_TRUE(buttons[0].TooltipTitle.empty());
    EXPECT_TRUE(buttons[0].Enabled);
    EXPECT_TRUE(buttons[0].CloseOnClick);

    const std::vector<Base> base = menu->GetContextMenuBaseButtonConfigs();
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(base[0].Type, Base::BaseButtonType::Move);
    EXPECT_EQ(base[0].ToolTipText, "tt_context_menu_move_text");
    EXPECT_FALSE(base[0].ShowConfirm);
    EXPECT_EQ(base[1].Type, Base::BaseButtonType::Remove);
    EXPECT_EQ(base[1].ToolTipText, "tt_context_menu_to_warehouse_text");
    // Remove asks first but brings no text of its own, whereas Move starts without asking.
    EXPECT_TRUE(base[1].ShowConfirm);
    EXPECT_TRUE(base[1].ConfirmText.empty());
}

// The base buttons find the enclosure the record names, so that Remove takes the rock out of it.
TEST_F(EnclosureDecorationMenuTest, TheBaseButtonsFindTheEnclosureTheRecordNames) {
    struct Case {
        const char* what;
        std::string enclosureId;
        bool found;
    };
    const Case cases[] = {
        {"named", "000000005f00000000000e01", true},
        {"names no entity", "000000005f00000000000e99", false},
        {"names none", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the link left by the previous case. Otherwise the enclosure found for "named"
        // could still be there when the next case expects null.
        rockProvider->SetEnclosureEntity(nullptr);
        // Changing the record after the provider was built works because the menu goes by the
        // record's id at the time of the call.
        rockRecord.EnclosureInstanceId = c.enclosureId;
        // This call does the lookup, so it has to come before the check of the provider. A failed
        // lookup must not cost the player any buttons: both are still built.
        EXPECT_EQ(menu->GetContextMenuBaseButtonConfigs().size(), 2u) << "built all the same";
        EXPECT_EQ(rockProvider->EnclosureEntity(), c.found ? enclosure : nullptr);
    }
}

} // namespace
} // namespace mirelon::ui
