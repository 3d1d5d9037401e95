/*
 * Tests what every kind factory inherits from the generic base, using a ground factory that adds
 * nothing of its own. A record leads to a template by its id, the template's id to a definition,
 * and from these come the renderer, the footprint and the base modules. The fixture loads two
 * templates but only one definition, so both the full path and the broken one can be tried. Later
 * tests follow what happens to entities when their definition is replaced.
 */
#include "park/factories/GenericFactory.h"

#include "kernel/services/MessageBus.h"
#include "park/factories/ModuleNames.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using world::Cell;

// The generic base as every kind uses it, with the base's modules only.
class PathFactory : public GenericFactory<VOGroundTemplate, VOGround> {
public:
    // The word ground goes in front of the id in prefab names, as in ground.ground_path_sand.
    explicit PathFactory(kernel::IMessageBus& bus) : GenericFactory(bus, "ground", nullptr, nullptr) {}
};

std::shared_ptr<world::GameObjectDefinition> Definition(const std::string& id,
                                                        std::vector<std::optional<std::string>> states) {
    auto def = std::make_shared<world::GameObjectDefinition>();
    def->Id = id;
    def->Type = "ground";
    // Wider than it is high, so a flip changes which cells are covered. A square would hide it.
    def->Occupation = world::CellSet(0, 0, 2, 1);
    for (auto& state : states) {
        def->Components.push_back(std::make_shared<world::GameObjectDefinition::Component>(
            world::GameObjectDefinition::Component{"skin", state, "mesh"}));
    }
    return def;
}

class GenericFactoryTest : public ::testing::Test {
protected:
    GenericFactoryTest() {
        VOGroundTemplate sand;
        sand.Id = "ground_path_sand";
        VOGroundTemplate bare;
        // Has a template but gets no definition, for the test in which creation gives null.
        bare.Id = "ground_no_definition";
        factory.Templates().SetTemplates(std::vector<VOGroundTemplate>{sand, bare});
        // Three components, with a repeated state and an empty one, to show that the renderer
        // neither merges nor drops any.
        factory.ConditionallyAddGameObjectDefinition(
            Definition("ground_path_sand", {"a", std::nullopt, "a"}));
    }

    VOGround Record(std::int32_t x, std::int32_t y, std::int32_t rotation, bool flipped) {
        VOGround record;
        record.GroundId = "ground_path_sand";
        record.CellX = x;
        record.CellY = y;
        record.Rotation = rotation;
        record.Flipped = flipped;
        return record;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    PathFactory factory{bus};
};

TEST_F(GenericFactoryTest, BuildsRendererSpatialDefinitionAndBaseModulesThenDefault) {
    VOGround record = Record(5, 7, 0, false);
    const auto entity = factory.CreateEntity(record, {});
    ASSERT_NE(entity, nullptr);

    auto* renderer = dynamic_cast<world::MeshRenderModule*>(entity->Renderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->PrefabName(), "ground.ground_path_sand");
    EXPECT_EQ(renderer->Layer(), "GameObject");
    // One allowed state per component, in order, repeats and "no state" included.
    EXPECT_EQ(renderer->RenderStates(), (std::vector<std::optional<std::string>>{"a", std::nullopt, "a"}));

    EXPECT_EQ(entity->Spatial()->GetCell(), Cell::GetCell(5, 7));
    EXPECT_EQ(entity->Spatial()->Scale(), 1.0f);
    // The footprint starts at the entity's cell: 2 x 1 placed at 5,7 covers 5,7 and 6,7, hence the
    // count of two.
    EXPECT_TRUE(entity->Spatial()->Occupies(Cell::GetCell(6, 7)));
    EXPECT_EQ(entity->Spatial()->OccupiedCells().Count(), 2);

    // The order counts as well: the definition itself is the first module and the sound module
    // follows.
    EXPECT_EQ(testing::ModuleNames(*entity),
              (std::vector<std::string>{"GameObjectDefinition", "SoundModule"}));
    EXPECT_EQ(entity->GetModule<world::GameObjectDefinition>()->Id, "ground_path_sand");
    EXPECT_EQ(entity->CurrentState(), world::GameEntityState::Default);
}

// The rotation decides the flip; the record's own flag is never read.
TEST_F(GenericFactoryTest, FlipsWhenTheRotationIsAQuarterTurnWhateverTheRecordSays) {
    struct Case {
        std::int32_t rotation;
        bool recordFlipped;
        bool flipped;
    };
    // The record's flag is the opposite of the expected result in every row, so reading it would
    // fail them all. Negative turns are there because a remainder keeps its sign in C++: -90 % 180
    // is -90, so a test for 90 alone would miss it.
    const Case cases[] = {{0, true, false},   {90, false, true},   {180, true, false},  {270, false, true},
                          {-90, false, true}, {-180, true, false}, {-270, false, true}, {360, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        VOGround record = Record(3, 4, c.rotation, c.recordFlipped);
        const auto entity = factory.CreateEntity(record, {});
        ASSERT_NE(entity, nullptr);
        // The rotation is stored as given: 360 does not become 0 and -90 does not become 270.
        EXPECT_EQ(entity->Spatial()->Rotation(), c.rotation);
        EXPECT_EQ(entity->Spatial()->Flipped(), c.flipped);
        // A flipped 2 x 1 footprint stands upright.
        EXPECT_EQ(entity->Spatial()->Occupies(Cell::GetCell(3, 5)), c.flipped);
        // At 3,4 the upright shape covers 3,4 and 4,4, and the flipped one 3,4 and 3,5. Just one
        // of the two cells checked can be taken.
        EXPECT_EQ(entity->Spatial()->Occupies(Cell::GetCell(4, 4)), !c.flipped);
    }
}

TEST_F(GenericFactoryTest, MissingDefinitionLogsAndGivesNoneWhileMissingTemplateOrKindThrows) {
    // Set up before the call, so that the message it logs ends up in the capture.
    testing::GameLogRig log(locator, bus);
    testing::LogCapture capture;
    EXPECT_EQ(factory.CreateNewEntityByTemplateId("ground_no_definition", {}), nullptr);
    EXPECT_TRUE(capture.Contains("No gameObject Definition found for ground_no_definition"));

    // Without a template the id itself is unknown, which throws, whereas a known template that
    // lacks a definition only logs and gives null.
    EXPECT_THROW(factory.CreateNewEntityByTemplateId("ground_unknown", {}), std::out_of_range);
    VOGround unknown = Record(0, 0, 0, false);
    unknown.GroundId = "ground_unknown";
    EXPECT_THROW(factory.CreateEntity(unknown, {}), std::out_of_range);
    // A record of another kind fails on the cast to the factory's record type, before any id can
    // be looked up.
    VODecoration otherKind;
    EXPECT_THROW(factory.CreateEntity(otherKind, {}), std::bad_cast);
    EXPECT_THROW(factory.GetGameObjectDefinition("ground_unknown"), std::out_of_range);
}

TEST_F(GenericFactoryTest, NewEntityOwnsAFreshRecordAtTheOrigin) {
    const auto entity = factory.CreateNewEntityByTemplateId("ground_path_sand", {});
    ASSERT_NE(entity, nullptr);
    // No record was passed in, so the factory makes one and the entity carries it as a module. It
    // therefore lives as long as the entity does.
    auto* owned = entity->GetModule<OwnedRecord<VOGround>>();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->Record().Rotation, 0);
    EXPECT_EQ(entity->Spatial()->GetCell(), Cell::GetCell(0, 0));
    EXPECT_FALSE(entity->Spatial()->Flipped());
}

TEST_F(GenericFactoryTest, AReplacedDefinitionStaysWithTheEntitiesMadeBefore) {
    VOGround record = Record(0, 0, 0, false);
    const auto before = factory.CreateEntity(record, {});
    // Replaces the definition under the same id. The first entity still holds the old one with
    // three components, so definitions in use must not be changed in place.
    factory.ConditionallyAddGameObjectDefinition(Definition("ground_path_sand", {"b"}));
    const auto after = factory.CreateEntity(record, {});

    EXPECT_EQ(before->GetModule<world::GameObjectDefinition>()->Components.size(), 3u);
    EXPECT_EQ(after->GetModule<world::GameObjectDefinition>()->Components.size(), 1u);
    EXPECT_EQ(factory.GetGameObjectDefinition("ground_path_sand")->Components.size(), 1u);
}

// Thousands of objects of one template hold one footprint; the flipped ones one mirror of it.
TEST_F(GenericFactoryTest, EntitiesOfOneDefinitionShareItsFootprintUntilTheDefinitionIsReplaced) {
    VOGround upright = Record(0, 0, 0, false);
    VOGround turned = Record(9, 9, 90, false);
    const auto a = factory.CreateEntity(upright, {});
    const auto b = factory.CreateEntity(upright, {});
    const auto c = factory.CreateEntity(turned, {});
    const auto d = factory.CreateEntity(turned, {});
    // Compares addresses, not contents: both entities must point at the same set of cells.
    EXPECT_EQ(&a->Spatial()->LocalCells(), &b->Spatial()->LocalCells());
    EXPECT_EQ(&c->Spatial()->LocalCells(), &d->Spatial()->LocalCells());
    // The mirror swaps width and height, so 2 x 1 turns into 1 x 2.
    EXPECT_EQ(c->Spatial()->LocalCells(), world::CellSet(0, 0, 1, 2));

    auto replaced = Definition("ground_path_sand", {"b"});
    replaced->Occupation = world::CellSet(0, 0, 3, 1);
    factory.ConditionallyAddGameObjectDefinition(replaced);
    // The shared footprint must be renewed with the definition, or this entity would still get 2 x
    // 1. The older entity keeps the old cells, so they have to stay alive after the replacement.
    const auto e = factory.CreateEntity(upright, {});
    EXPECT_EQ(e->Spatial()->LocalCells(), world::CellSet(0, 0, 3, 1));
    EXPECT_EQ(a->Spatial()->LocalCells(), world::CellSet(0, 0, 2, 1));
}

} // namespace
} // namespace mirelon::park
