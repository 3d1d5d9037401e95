/*
 * Tests the manager that owns the kind factories and routes records, products and definitions to
 * the right one by type. Templates arrive in a prototypes message and definitions one by one, in
 * either order, and an entity needs both. The fixture publishes on the rig's bus, which the
 * manager listens to, and then asks the manager or one of its factories for the result. Further
 * tests pin down the modules and behaviours of each kind of character and the bare entity of the
 * simple factory.
 */
#include "park/factories/FactoryManager.h"

#include "park/factories/CharacterFactories.h"
#include "park/factories/FactoryRig.h"
#include "park/factories/ModuleNames.h"
#include "park/objects/ProductSeams.h"
#include "park/records/AllGamePrototypesReceivedMessage.h"
#include "park/records/ConstructionInfo.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkTemplate.h"
#include "platform/json/Reader.h"
#include "support/FakeServiceLocator.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/MeshRenderModule.h"
#include "world/factories/PendingModule.h"
#include "world/factories/SimpleGameEntityFactory.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using Names = std::vector<std::string>;
using testing::MakeDefinition;
using testing::ModuleNames;

// A product of which only the construction info matters to these tests; the other answers are
// fixed. Without a construction it stands for a product that builds nothing.
class ShopProduct : public IConstructionProduct {
public:
    explicit ShopProduct(std::optional<ConstructionInfo> construction)
        : construction(std::move(construction)) {}
    const kernel::MongoId& Id() const override { return id; }
    std::uint32_t MinLevel() const override { return 0; }
    std::string Skin() const override { return ""; }
    std::string LocalizedName() const override { return ""; }
    std::uint32_t IncludeCategory() const override { return 0; }
    std::uint32_t ShopCategory() const override { return 0; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return false; }
    std::optional<ConstructionInfo> Construction() const override { return construction; }

    kernel::MongoId id{"product"};
    std::optional<ConstructionInfo> construction;
};

// One animal with the given id and two grounds. Both grounds start as Gravel, so a type worked out
// from the id shows up as a change.
std::shared_ptr<GetGamePrototypesResponse> Prototypes(const std::string& animalId) {
    auto response = std::make_shared<GetGamePrototypesResponse>();
    VOAnimalTemplate animal;
    animal.Id = animalId;
    response->Animals.push_back(animal);
    for (const char* id : {"ground_path_moss", "ground_path_lava"}) {
        VOGroundTemplate ground;
        ground.Id = id;
        ground.PathGroundType = PathGroundType::Gravel;
        response->Grounds.push_back(ground);
    }
    return response;
}

// The type picks the factory that takes the definition, and the id is the key within it.
std::shared_ptr<world::GameObjectDefinition> Typed(const std::string& type, const std::string& id) {
    auto def = MakeDefinition(id, 1, 1);
    def->Type = type;
    return def;
}

class FactoryManagerTest : public ::testing::Test {
protected:
    void Publish(std::shared_ptr<GetGamePrototypesResponse> response) {
        rig.bus.Publish(AllGamePrototypesReceivedMessage(sender, std::move(response)));
    }

    FactoryManagerTest() { locator.Provide<world::IParkInstanceView>(&rig.parks); }

    testing::FakeServiceLocator locator;
    testing::FactoryRig rig;
    // Declared after the rig because it is built from the rig's services, and so it is also
    // destroyed before them.
    FactoryManager manager{rig.Services(), false};
    kernel::MessageSender sender{this};
};

TEST_F(FactoryManagerTest, PrototypesWithoutFactoriesWaitForTheNextDefinition) {
    // Drops the factories, so the prototypes published next find none to fill.
    manager.DeInitialize();
    Publish(Prototypes("raptor"));
    EXPECT_FALSE(manager.IsInitialized());

    // This definition brings the factories back, and the waiting prototypes are then applied to
    // them. That is why raptor has a template although its message came earlier.
    manager.ConditionallyAddGameObjectDefinition(Typed("animal", "raptor"));
    ASSERT_TRUE(manager.IsInitialized());
    ASSERT_NE(manager.GetFactory<AnimalFactory>()->GetTemplate("raptor"), nullptr);

    // A second answer without clearing keeps the first one's templates.
    Publish(Prototypes("trex"));
    EXPECT_NE(manager.GetFactory<AnimalFactory>()->GetTemplate("raptor"), nullptr);
    EXPECT_EQ(manager.GetFactory<AnimalFactory>()->GetTemplate("trex"), nullptr);
}

// The manifests are read once a run: after a de-initialisation the next prototypes make the
// factories again with the definitions handed in before, the last one of an id winning.
TEST_F(FactoryManagerTest, DefinitionsOutliveADeInitializationAndComeBackWithThePrototypes) {
    manager.ConditionallyAddGameObjectDefinition(Typed("animal", "raptor"));
    // Same type and id as the definition before it, but another object, so the lookup at the end
    // can tell which of the two was kept.
    auto replacement = Typed("animal", "raptor");
    replacement->ZoomFactor = 3;
    manager.ConditionallyAddGameObjectDefinition(replacement);
    manager.ConditionallyAddGameObjectDefinition(Typed("visitor", "guest"));
    manager.DeInitialize();
    ASSERT_FALSE(manager.IsInitialized());

    Publish(Prototypes("raptor"));
    ASSERT_TRUE(manager.IsInitialized());
    EXPECT_NE(manager.GetFactory<AnimalFactory>()->GetTemplate("raptor"), nullptr);
    // Compares pointers: the very object handed in last must come back, not an equal one.
    EXPECT_EQ(manager.GetGameObjectDefinition("animal", "raptor"), replacement);
    EXPECT_NE(manager.GetGameObjectDefinition("visitor", "guest"), nullptr);
}

TEST_F(FactoryManagerTest, GroundTemplatesGetTheirPathGroundTypeFromTheId) {
    Publish(Prototypes("raptor"));
    const auto& grounds = *manager.GetFactory<GroundPathFactory>()->Templates().GetTemplates();
    ASSERT_EQ(grounds.size(), 2u);
    // The message said Gravel; the id ground_path_moss turned it into Moss.
    EXPECT_EQ(grounds[0].PathGroundType, PathGroundType::Moss);
    EXPECT_EQ(grounds[1].PathGroundType, PathGroundType::Gravel); // not in the list: kept
}

TEST_F(FactoryManagerTest, ProductsBuildOnlyWhatATemplateFactoryMakes) {
    Publish(Prototypes("raptor"));
    manager.ConditionallyAddGameObjectDefinition(Typed("animal", "raptor"));
    // The construction type leads to the factory and the object id to the template in it, so this
    // product ends at the animal template raptor.
    const ShopProduct animal(platform::json::ReadText<ConstructionInfo>(
        R"({"construction_type": "Animal", "object_id": "raptor"})"));
    const ShopProduct employee(platform::json::ReadText<ConstructionInfo>(
        R"({"construction_type": "Employee", "object_id": "gardener"})"));
    const ShopProduct nothing(std::nullopt);

    EXPECT_EQ(manager.GetFactoryByProduct(&animal), manager.GetFactory<AnimalFactory>());
    EXPECT_NE(manager.GetTemplateByProduct(&animal), nullptr);
    EXPECT_EQ(manager.GetFactoryByProduct(&employee), nullptr); // a definition type, not a template factory
    EXPECT_EQ(manager.GetFactoryByProduct(&nothing), nullptr);
    EXPECT_EQ(manager.GetFactoryByProduct(nullptr), nullptr);
    // With no factory for the product the result is null rather than an exception, so callers have
    // to check it.
    EXPECT_EQ(manager.CreateNewEntityFromProduct(&employee, false, {}), nullptr);

    std::vector<world::GameEntityPtr> announced;
    // Subscribed before the two entities are made, so both announcements are collected, in order.
    auto token = rig.bus.Subscribe<world::EntitiesAddedMessage>([&](const world::EntitiesAddedMessage& m) {
        announced.insert(announced.end(), m.Entities().begin(), m.Entities().end());
    });
    const auto shown = manager.CreateNewEntityFromProduct(&animal, false, {});
    // The flag decides the state the entity starts in: true gives Placing, false gives Default.
    // Either way the entity is announced.
    const auto placing = manager.CreateNewEntityFromProduct(&animal, true, {});
    EXPECT_EQ(shown->CurrentState(), world::GameEntityState::Default);
    EXPECT_EQ(placing->CurrentState(), world::GameEntityState::Placing);
    EXPECT_EQ(announced, (std::vector<world::GameEntityPtr>{shown, placing}));
    // New products go to the park that is shown, unlike records, which go to the own park.
    EXPECT_EQ(&shown->EntityManager(), &rig.parks.Current().EntityManager());
}

TEST_F(FactoryManagerTest, RecordsAndDefinitionsAreRoutedByTheirType) {
    Publish(Prototypes("raptor"));
    manager.ConditionallyAddGameObjectDefinition(Typed("animal", "raptor"));
    manager.ConditionallyAddGameObjectDefinition(Typed("visitor", "visitor_1"));

    VOAnimal animal;
    animal.animal_id = "raptor";
    // Shows the foreign park on purpose. If adding went by the shown park, the check on the own
    // entity manager below would fail.
    rig.parks.showForeign = true;
    const auto added = manager.CreateEntityAndAdd(animal);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(&added->EntityManager(), &rig.parks.Own().EntityManager()); // the own park, whichever is shown
    // Creating without adding must leave the entity outside the own park's manager.
    const auto loose = manager.CreateEntity(animal);
    EXPECT_NE(&loose->EntityManager(), &rig.parks.Own().EntityManager());

    // The base record has no kind of its own, so there is no factory to route it to.
    VOParkObject bare;
    EXPECT_THROW(manager.CreateEntity(bare), std::out_of_range);
    EXPECT_THROW(manager.ConditionallyAddGameObjectDefinition(Typed("spaceship", "x")), std::out_of_range);
    EXPECT_THROW(manager.GetGameObjectDefinition("spaceship", "x"), std::out_of_range);
    // An unknown id is handled differently by kind: animals throw, while visitors give null as
    // checked next. Code that looks up definitions has to be ready for both.
    EXPECT_THROW(manager.GetGameObjectDefinition("animal", "trex"), std::out_of_range);
    EXPECT_EQ(manager.GetGameObjectDefinition("visitor", "stranger"), nullptr);
    EXPECT_EQ(manager.GetGameObjectDefinition("visitor", "visitor_1")->Id, "visitor_1");
    EXPECT_NE(manager.GetFactory<EmployeeFactory>(), nullptr); // found among the character factories
}

// Characters: modules between the pin and the agent module, and the agent's behaviours in order.
TEST_F(FactoryManagerTest, CharacterMixes) {
    // The type is set for employees only. The extra modules and behaviours are listed in the order
    // they must be found on the entity.
    struct Case {
        const char* kind;
        bool foreign;
        std::optional<EmployeeType> type;
        Names extraModules;
        Names behaviours;
    };
    const Names stroll = {"HumanStrollBehaviour"};
    // The park matters as well as the type: a gardener waters plants in the own park but only
    // strolls in a foreign one. The type 7 has no behaviours at all, not even the stroll, and
    // therefore gets no agent module either.
    const Case cases[] = {
        {"visitor",
         false,
         std::nullopt,
         {"VisitorWasteModule", "VisitorMoodModule", "VisitorPurchaseModule"},
         {"ParkVisitorBehaviour", "VisitorWasteBehaviour", "VisitorPurchaseBehaviour",
          "HumanStrollBehaviour"}},
        {"advisor", false, std::nullopt, {"AdvisorModule"}, stroll},
        {"employee",
         false,
         EmployeeType::Gardener,
         {"EmployeeDataProvider"},
         {"EmployeeWaterPlantsBehaviour", "HumanStrollBehaviour"}},
        {"employee",
         false,
         EmployeeType::Garbageman,
         {"EmployeeDataProvider"},
         {"EmployeeCollectWasteBehaviour", "HumanStrollBehaviour"}},
        {"employee",
         false,
         EmployeeType::Zookeeper,
         {"EmployeeDataProvider"},
         {"EmployeeZookeeperBehaviour", "HumanStrollBehaviour"}},
        {"employee", true, EmployeeType::Gardener, {"EmployeeDataProvider"}, stroll},
        {"employee", false, static_cast<EmployeeType>(7), {"EmployeeDataProvider"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.foreign ? " foreign" : " own"));
        // Set before the entity is made, because the behaviours depend on the park shown at that
        // moment.
        rig.parks.showForeign = c.foreign;
        // The kind serves as both type and id, so the factories below are asked for an entity by
        // that same word.
        manager.ConditionallyAddGameObjectDefinition(Typed(c.kind, c.kind));
        VOEmployee record;
        record.employee_id = "staff";
        std::shared_ptr<world::GameEntity> entity;
        if (std::string(c.kind) == "visitor") {
            entity = manager.GetFactory<VisitorFactory>()->CreateEntity(c.kind, nullptr, nullptr);
        } else if (std::string(c.kind) == "advisor") {
            entity = manager.GetFactory<AdvisorFactory>()->CreateEntity(c.kind, nullptr, nullptr);
        } else {
            auto* employees = manager.GetFactory<EmployeeFactory>();
            VOEmployeeTemplate staff;
            staff.Id = "staff";
            // The employee's type comes from the template, which the record reaches through its id
            // staff. Reading the optional is fine in this branch, as each employee case sets it.
            staff.employee_type = *c.type;
            // The employee cases reuse the id staff with different types, so the template of the
            // case before has to go first.
            employees->Templates().ClearTemplates();
            employees->Templates().SetTemplates(std::vector<VOEmployeeTemplate>{staff});
            entity = employees->CreateEntity(c.kind, nullptr, &record);
        }
        // These two lead the list for every character; the extras follow, and the agent module
        // closes it when there are behaviours.
        Names expected = {"GameObjectDefinition", "PinModule"};
        expected.insert(expected.end(), c.extraModules.begin(), c.extraModules.end());
        if (!c.behaviours.empty()) {
            expected.push_back("AgentModule");
        }
        EXPECT_EQ(ModuleNames(*entity), expected);
        Names behaviours;
        // Without an agent module the list stays empty, which is what the type 7 case expects.
        if (auto* agent = entity->GetModule<world::IAgentModule>()) {
            for (auto* behaviour : agent->Behaviours()) {
                // Relies on each behaviour being a PendingBehaviour, as the name is read from that
                // type.
                behaviours.push_back(dynamic_cast<world::PendingBehaviour*>(behaviour)->Name());
            }
        }
        EXPECT_EQ(behaviours, c.behaviours);
        EXPECT_EQ(entity->Renderer()->PrefabName(), std::string("agent.") + c.kind);
        EXPECT_EQ(entity->Renderer()->Layer(), "Agent");
        // Characters come out of their factory as Undefined, where the products above are Default
        // or Placing.
        EXPECT_EQ(entity->CurrentState(), world::GameEntityState::Undefined);
    }
    // An id without a definition throws here, although the manager's own lookup gives null for an
    // unknown visitor.
    EXPECT_THROW(manager.GetFactory<VisitorFactory>()->CreateEntity("nobody", nullptr, nullptr),
                 std::out_of_range);
}

TEST(SimpleGameEntityFactoryTest, BareEntityKeepsItsNameAndOccupiesNothing) {
    kernel::MessageBus bus;
    // No definition is needed: the name given becomes the prefab name unchanged, without a kind in
    // front as the characters have.
    const auto entity = world::SimpleGameEntityFactory(bus).CreateEntity("video_billboard");
    EXPECT_EQ(entity->Renderer()->PrefabName(), "video_billboard");
    EXPECT_EQ(entity->Renderer()->Layer(), "GameObject");
    EXPECT_EQ(entity->CurrentState(), world::GameEntityState::Default);
    // Having no definition, the entity has no footprint, so it takes up no cell.
    EXPECT_EQ(entity->Spatial()->OccupiedCells().Count(), 0);
    EXPECT_TRUE(entity->Modules().empty());
}

} // namespace
} // namespace mirelon::park
