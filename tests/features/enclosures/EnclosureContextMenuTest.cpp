/*
 * Builds enclosures through the park's factory and checks what their context menu offers: the
 * buttons by build state, staff and wiring, the messages sent by clicks, and the info rows. The
 * fixture owns one template and one record; Build refills the record, creates the entity and
 * leaves its menu module in a raw pointer that the helpers and tests read, so Build comes before
 * any use of that pointer. Two tests swap a module of the built entity, the menu or the container,
 * for one they control. The last suite needs no entity and checks the static arithmetic and its
 * label on a table.
 */
#include "features/enclosures/EnclosureContextMenu.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureServices.h"
#include "features/enclosures/jobs/ZookeeperCall.h"
#include "kernel/messages/Navigate.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/EmployeeSeams.h"
#include "park/factories/FactoryRig.h"
#include "park/instances/IInstanceManager.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "ui/menus/ContextMenuViews.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IParkObjectDataProvider.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using Base = ui::ContextMenuBaseButtonConfig;

// Gives what the container holds as 7 with needs counted and 9 with needs ignored.
class Popularity : public park::IPopularityManager {
public:
    park::VOPopularityLevel GetPopularityLevelForValue(std::int64_t) const override { return {}; }
    std::int64_t GetPopularityForLevel(std::int32_t) const override { return 0; }
    std::int64_t GetTotalPopularityForInstance(const world::IEntityManager&, bool) const override {
        return 0;
    }
    std::int32_t GetPopularityForEnclosure(const world::IEnclosureContainerModule&,
                                           bool ignoreNeed) const override {
        // The two answers differ so that the label shows which call fed which number: "7 (9)" is
        // expected, and exchanged arguments would read "9 (7)".
        return ignoreNeed ? 9 : 7;
    }
    std::int32_t GetPopularity(const park::ParkObjectDataProvider&, bool) const override { return 0; }
    void AddPopularityOfEntity(world::GameEntity&) override {}
    void RemovePopularityForEntity(world::GameEntity&) override {}
    void SetNewPopularity() override {}
    const park::VOPopularityLevel* PopularityLevel() const override { return nullptr; }
};

// Holds the entities it is given; the menu only asks what is inside.
class Container : public world::GameEntityModule, public world::IEnclosureContainerModule {
public:
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity&,
                                             std::vector<world::NotPlaceableReason>&) override {
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return inner; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return held; }
    // Takes each entity as it comes, with no check for duplicates, so the number of calls is the
    // number of animals the menu counts.
    void RegisterContainedEntity(const world::GameEntityPtr& entity) override { held.push_back(entity); }
    // Removal is not modelled: what was registered stays in held for as long as the container
    // lives.
    void UnregisterContainedEntity(const world::GameEntityPtr&) override {}
    world::CellSet inner;
    world::EntitySequence held;
};

// An employee character's kind, as its factory gives it.
class EmployeeKind : public world::GameEntityModule, public world::IParkObjectDataProvider {
public:
    std::string TemplateName() const override { return world::GameEntityTypes::EMPLOYEES().TypeString(); }
    world::GameEntityType GameEntityType() const override { return world::GameEntityTypes::EMPLOYEES(); }
    // The ids are the same for each employee; what the button test varies is employee_id in the
    // record given to EmployeeDataProvider.
    std::string Id() const override { return "employee"; }
    std::string TemplateId() const override { return "employee"; }
};

// An enclosure from the park's factory with this area's providers and menu.
class EnclosureContextMenuTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so factory already exists here. Template and
    // definition share the id "pen", the one Build writes into the record.
    EnclosureContextMenuTest() {
        templ.Id = "pen";
        templ.Type = "sand";
        factory.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{templ});
        factory.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 3, 2));
        animalTemplate.Id = "raptor";
        // Chosen so that the space, not the mates, is the limit for a pen of space 10: 10 / 3
        // gives 3 in whole numbers, below the 5 mates.
        animalTemplate.NeededSpace = 3;
        animalTemplate.MaxMates = 5;
    }

    // Runs while factory is being initialised, so it may use just the members declared above
    // factory: rig and providers. It hands out the address of providers, not a copy.
    park::FactoryServices Services() {
        park::FactoryServices services = rig.Services();
        services.DataProviders = &providers;
        return services;
    }

    // Sets ids, space and build state on the shared record, creates the entity and looks up its
    // menu. The caller has to hold the returned pointer, because menu does not keep the entity
    // alive.
    world::GameEntityPtr Build(std::int32_t space, bool underConstruction = false) {
        record.enclosure_id = "pen";
        record.InstanceId = kernel::MongoId("e1");
        record.Space = space;
        // The record outlives each call. Without this reset, the "no extension mode" case would
        // inherit the completion time of the "under construction" case before it.
        record.Completion.reset();
        if (underConstruction) {
            // Seconds since 1970 that fall in the year 2096, so the completion has not passed when
            // the test runs.
            record.Completion = kernel::EpochTime(4'000'000'000);
        }
        world::GameEntityPtr entity = factory.CreateEntity(record, {});
        // Null when the factory gives no entity or the entity has no such module; the first test
        // asserts on this before it goes on.
        menu = entity != nullptr ? entity->GetModule<EnclosureContextMenu>() : nullptr;
        return entity;
    }

    // An animal entity of the raptor template, put into the container.
    void AddAnimal(Container& container) {
        // Each record is allocated on its own, so its address stays the same when a later
        // emplace_back makes the vector grow.
        auto& animal = animals.emplace_back(std::make_unique<park::VOAnimal>());
        auto entity = std::make_shared<world::GameEntity>();
        // Counting needs no more than an entity with an animal data provider, so these animals
        // bypass the animal factory.
        entity->AddModule(
            std::make_shared<AnimalDataProvider>(animalTemplate, *animal, AnimalDataProvider::Services{}));
        container.RegisterContainedEntity(entity);
    }

    // Keeps the order in which the menu returns its buttons, so comparing with a list checks
    // order, missing buttons and extra ones at once. Needs a menu that is not null.
    std::vector<std::string> Icons() const {
        std::vector<std::string> icons;
        for (const ui::ContextMenuButtonConfig& button : menu->GetContextMenuButtonConfigs()) {
            icons.push_back(button.Icon);
        }
        return icons;
    }

    // The declaration order matters: rig, popularity and providers must exist before factory,
    // whose initialiser calls Services(). Members go in reverse order, so factory is destroyed
    // before what it was given.
    testing::FactoryRig rig;
    Popularity popularity;
    // The values are matched by position; the empty entries keep the popularity manager and the
    // bus in their own places.
    KindDataProviders providers{kernel::Later<kernel::DateUtils>(),
                                {},
                                {},
                                {},
                                kernel::Later<park::IPopularityManager>(popularity),
                                kernel::Later<kernel::IMessageBus>(rig.bus)};
    park::VOEnclosureTemplate templ;
    park::VOAnimalTemplate animalTemplate;
    park::VOEnclosure record;
    std::vector<std::unique_ptr<park::VOAnimal>> animals;
    park::EnclosureFactory factory{Services()};
    EnclosureContextMenu* menu = nullptr;
};

TEST_F(EnclosureContextMenuTest, ATapInTheOwnParkOpensTheStandardMenuOfEveryEnclosure) {
    const world::GameEntityPtr entity = Build(10);
    ASSERT_NE(menu, nullptr);
    // Asking for the interface yields the first module that implements it, so this also fails if
    // another provider is added ahead of the menu.
    EXPECT_EQ(entity->GetModule<ui::IContextMenuProvider>(), menu) << "the first provider opens the menu";
    EXPECT_EQ(menu->ContextMenu(), "StandardContextMenu");
    EXPECT_TRUE(menu->EntityClicked(true));
    EXPECT_FALSE(menu->EntityClicked(false)) << "a foreign park's enclosure opens nothing";
    EXPECT_FALSE(menu->AvoidContextMenuWhenHandled());
    // Compared with the provider's own answer rather than a fixed text: the menu has to pass that
    // name on, whatever it is.
    EXPECT_EQ(menu->GetName(), entity->GetModule<EnclosureDataProvider>()->GetName());
}

// Each case gets a new enclosure whose menu is replaced by one with the case's own services. In
// the table, the extend button needs a finished enclosure and a wired callback, the employee call
// needs a finished enclosure and a zookeeper in the park, and shop, info and sell appear in each
// case.
TEST_F(EnclosureContextMenuTest, ButtonsFollowTheBuildStateAndBasePairMovesFirstAndAsksBeforeRemoval) {
    struct Case {
        const char* what;
        bool underConstruction;
        // False hands the menu an empty function, which it takes to mean that there is no
        // extension mode.
        bool extensionWired;
        // The employee_id of one employee put into the own park for this case, or nullptr for
        // none.
        const char* employee;
        std::vector<std::string> icons;
    };
    const Case cases[] = {
        {"built", false, true, nullptr, {"icon_extend_enclosure", "icon_to_shop", "icon_info", "icon_sell"}},
        {"under construction", true, true, nullptr, {"icon_to_shop", "icon_info", "icon_sell"}},
        {"no extension mode", false, false, nullptr, {"icon_to_shop", "icon_info", "icon_sell"}},
        {"built, with a zookeeper",
         false,
         true,
         EnclosureZookeeperCall::ZookeeperTemplate,
         {"icon_extend_enclosure", "icon_call_employee", "icon_to_shop", "icon_info", "icon_sell"}},
        {"built, with a gardener only",
         false,
         true,
         "employee_gardener",
         {"icon_extend_enclosure", "icon_to_shop", "icon_info", "icon_sell"}},
        {"under construction, with a zookeeper",
         true,
         true,
         EnclosureZookeeperCall::ZookeeperTemplate,
         {"icon_to_shop", "icon_info", "icon_sell"}},
    };
    // The employee's provider takes its source of teams by reference, so this object stands
    // outside the loop and outlives the employees made in it.
    struct NoTeams : park::IEmployeeTeams {
        const std::vector<park::VOEmployeeTeam*>& EmployeeTeams() const override { return teams; }
        std::vector<park::VOEmployeeTeam*> teams;
    } teams;
    park::VOEmployeeTemplate employeeTemplate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before employee, so at the end of the pass the entity pointer is released first
        // and the record after it.
        park::VOEmployee employeeRecord;
        world::GameEntityPtr employee;
        if (c.employee != nullptr) {
            employeeRecord.employee_id = c.employee;
            employee = world::GameEntity::Create();
            // The entity gets its place, kind and employee data before it joins the manager, so it
            // is never listed there half made.
            employee->SetSpatial(std::make_shared<world::SimpleSpatialModule>(employee.get()));
            employee->AddModule(std::make_shared<EmployeeKind>());
            employee->AddModule(std::make_shared<park::EmployeeDataProvider>(
                employeeTemplate, employeeRecord, teams, world::GameEntityTypes::EMPLOYEES(), true,
                park::EmployeeDataProvider::Services{}));
            // The menu below is given rig.parks to find staff, so the employee must be in the own
            // park before the buttons are read.
            rig.parks.own->EntityManager().AddEntity(employee, false);
        }
        const world::GameEntityPtr entity = Build(10, c.underConstruction);
        ASSERT_NE(entity, nullptr);
        // Stays null until the extend callback, which captures it by reference, receives an
        // entity.
        world::GameEntity* extended = nullptr;
        // The factory's menu took its services from the fixture's providers. It has to go first,
        // so that the one added below is the entity's only menu of this type.
        entity->RemoveModules<EnclosureContextMenu>();
        auto own = std::make_shared<EnclosureContextMenu>(EnclosureContextMenu::Services{
            kernel::Later<park::IPopularityManager>(popularity),
            kernel::Later<kernel::IMessageBus>(rig.bus),
            c.extensionWired ? std::function<void(world::GameEntity&)>(
                                   [&extended](world::GameEntity& e) { extended = &e; })
                             : nullptr,
            kernel::Later<park::IInstanceManager>(rig.parks),
            {},
            {}});
        entity->AddModule(own);
        // Icons reads the fixture's pointer, which still names the removed module until it is set
        // here.
        menu = own.get();
        EXPECT_EQ(Icons(), c.icons);
        for (const ui::ContextMenuButtonConfig& button : menu->GetContextMenuButtonConfigs()) {
            EXPECT_TRUE(button.Enabled);
            EXPECT_TRUE(button.CloseOnClick);
            EXPECT_TRUE(button.TooltipTitle.empty());
            if (button.Icon == std::string("icon_extend_enclosure")) {
                ui::ContextMenuButton view;
                // The delegate is called directly with a throwaway view. It must pass on the very
                // entity the menu belongs to.
                button.ClickDelegate(view);
                EXPECT_EQ(extended, entity.get());
            }
        }
        const std::vector<Base> base = menu->GetContextMenuBaseButtonConfigs();
        ASSERT_EQ(base.size(), 2u);
        EXPECT_EQ(base[0].Type, Base::BaseButtonType::Move);
        EXPECT_EQ(base[0].ToolTipText, "tt_context_menu_move_text");
        EXPECT_FALSE(base[0].ShowConfirm);
        EXPECT_EQ(base[1].Type, Base::BaseButtonType::Remove);
        EXPECT_EQ(base[1].ToolTipText, "tt_context_menu_to_warehouse_text");
        EXPECT_TRUE(base[1].ShowConfirm);
        EXPECT_TRUE(base[1].Enabled);
        // The rig lasts for the whole test. A zookeeper left from the fourth case would give the
        // gardener case an "icon_call_employee" it does not expect.
        if (employee != nullptr) {
            rig.parks.own->EntityManager().RemoveEntity(employee, false);
        }
    }
}

TEST_F(EnclosureContextMenuTest, BuyAndInfoOpenTheShopAndTheInformationWindow) {
    const world::GameEntityPtr entity = Build(10);
    std::vector<std::string> opened;
    const auto token = rig.bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& m) {
        // Packs a message into one text: window type, mode, and " ?" if one of the three flags is
        // off. Expected texts without the mark therefore check all three flags too.
        opened.push_back(m.WindowType + (m.Mode == kernel::WindowMode::NonModal ? " non-modal" : " modal") +
                         (m.ShowFadeIn && m.ShowAdvisor && m.ForceWindowClose ? "" : " ?"));
    });
    ui::ContextMenuButton view;
    for (const ui::ContextMenuButtonConfig& button : menu->GetContextMenuButtonConfigs()) {
        if (button.Icon == std::string("icon_to_shop") || button.Icon == std::string("icon_info")) {
            button.ClickDelegate(view);
        }
    }
    // The order is that of the buttons, shop before info, as the loop clicks them in turn.
    EXPECT_EQ(opened, (std::vector<std::string>{"ShopWindow non-modal", "EnclosureInfoWindow modal"}));
    // A button kept after its enclosure is gone does nothing.
    const std::vector<ui::ContextMenuButtonConfig> kept = menu->GetContextMenuButtonConfigs();
    // From here the fixture's menu pointer must not be used; just the copied buttons are left, and
    // their delegates have to cope with the menu being gone.
    entity->RemoveModules<EnclosureContextMenu>();
    kept.front().ClickDelegate(view);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(EnclosureContextMenuTest, InfoRowsCountTheAnimalsAgainstTheRoomAndShowThePopularity) {
    const world::GameEntityPtr entity = Build(10);
    // The factory's own container gives way to the test's.
    entity->RemoveModules<EnclosureContainerModule>();
    // The menu itself is still there and is asked again below, so it looks for the container on
    // each call instead of remembering it.
    EXPECT_TRUE(menu->GetContextMenuInfoElementConfigs().empty()) << "no container, nothing to count";

    auto container = std::make_shared<Container>();
    entity->AddModule(container);
    std::vector<ui::ContextMenuInfoElementConfig> rows = menu->GetContextMenuInfoElementConfigs();
    ASSERT_EQ(rows.size(), 2u);
    // An empty container is not the same as none: both rows appear, and the count shows dashes
    // instead of numbers.
    EXPECT_EQ(rows[0].Label, "-/-");
    EXPECT_EQ(rows[0].Icon, "quest_dinos_big");
    EXPECT_EQ(rows[0].Tooltip, "tooltip");
    EXPECT_EQ(rows[1].Label, "7 (9)");
    EXPECT_EQ(rows[1].Icon, "visitor_big");
    EXPECT_EQ(rows[1].Tooltip, "");

    AddAnimal(*container);
    AddAnimal(*container);
    rows = menu->GetContextMenuInfoElementConfigs();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].Label, "2/3 (max 5)") << "space 10 over needed space 3";
}

TEST(EnclosureContextMenuMathTest, TheRoomIsTheLesserOfTheMatesAndTheSpaceOverTheNeed) {
    struct Case {
        // In order: animals inside, space of the enclosure, space one animal needs, most mates,
        // and the expected room.
        std::int32_t animals, space, needed, mates, fit;
        const char* label;
    };
    // Row by row: without animals the room is 0 and the label has dashes; 10 / 3 = 3 is below 5
    // mates; 10 / 2 = 5 is above 4 mates, so 4 counts; a need of 0 must not be divided by and
    // leaves the mates, 4, as the limit.
    const Case cases[] = {
        {0, 10, 3, 5, 0, "-/-"},
        {1, 10, 3, 5, 3, "1/3 (max 5)"},
        {2, 10, 2, 4, 4, "2/4 (max 4)"},
        {1, 10, 0, 4, 4, "1/4 (max 4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::int32_t fit = EnclosureContextMenu::MaxAnimals(c.animals, c.space, c.needed, c.mates);
        EXPECT_EQ(fit, c.fit);
        // The label is made from the room just calculated, not from the table's, so the two
        // functions are checked working together.
        EXPECT_EQ(EnclosureContextMenu::AnimalCountLabel(c.animals, fit, c.mates), c.label);
    }
}

} // namespace
} // namespace mirelon::features
