/*
 * Checks that path tiles are drawn from a template chosen by their shape and a material chosen by
 * their surface. A tile's module works out the shape from its neighbours and announces it, and the
 * renderer then creates or swaps the scene object. Adding a tile draws nothing by itself, so the
 * tests place neighbours first and announce afterwards. The last tests cover a switch to another
 * park and the renderer as the park scene sets it up.
 */
#include "park/instances/ParkSwitchedMessage.h"
#include "park/paths/PathDataProviderModule.h"
#include "park/spawning/ParkMessages.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ParkScene.h"
#include "presentation/RenderRig.h"
#include "presentation/paths/PathRenderComponent.h"
#include "world/entities/EntityMessages.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mirelon::presentation {
namespace {

using park::PathGroundType;
using park::PathTileType;

class PathRenderTest : public ::testing::Test {
protected:
    PathRenderTest() {
        for (const char* name : {"tile_end_left", "tile_straight"}) {
            rig.graph.RegisterTemplate(name, [](platform::SceneObject& root) {
                root.AddComponent<platform::MeshRenderer>();
                // The template's own placement is kept under the tile's position.
                root.SetLocalPosition({2.0f, 0.0f, 2.0f});
            });
        }
        sand = std::make_shared<platform::Material>("sand", "shader", "sand.png");
        gravel = std::make_shared<platform::Material>("gravel", "shader", "gravel.png");
        auto& holder = rig.graph.CreateObject("Paths", &rig.park);
        renderer = &holder.AddComponent<PathRenderComponent>();
        // Holders exist for three shapes, and the one for Enclosed has no template name. Moss is
        // left out of the materials on purpose, which gives the tests one tile lacking a template
        // and one lacking a material.
        renderer->PathPrefabs = {{PathTileType::EndLeft, "tile_end_left"},
                                 {PathTileType::StraightHorizontal, "tile_straight"},
                                 {PathTileType::Enclosed, ""}};
        renderer->PathMaterials = {{PathGroundType::Sand, sand}, {PathGroundType::Gravel, gravel}};
        renderer->SetServices(rig.Services());
        sandGround.PathGroundType = PathGroundType::Sand;
        mossGround.PathGroundType = PathGroundType::Moss;
        rig.Frame();
    }

    // A tile in the shown park's index; its shape is announced by the tile module.
    std::shared_ptr<world::GameEntity> Tile(float x, float y, park::VOGroundTemplate& ground) {
        // A tile covers four by four cells, so tiles touch when their origins are 4 apart, such as
        // x = 36, 40 and 44.
        auto entity = rig.Entity("Path", nullptr, x, y, world::CellSet(0, 0, 4, 4));
        // The module is handed a reference to the record. Each record sits in its own allocation,
        // so it stays in place when the vector grows with later tiles.
        records.push_back(std::make_unique<park::VOGround>());
        entity->AddModule(std::make_shared<park::PathDataProviderModule>(
            ground, *records.back(), park::PathTileServices{rig.bus, rig.parks, nullptr}));
        rig.parks.Current().EntityManager().AddEntity(entity, false);
        return entity;
    }
    static void Announce(const std::shared_ptr<world::GameEntity>& tile) {
        tile->GetModule<park::PathDataProviderModule>()->RefreshPathTileType();
    }

    testing::RenderRig rig;
    PathRenderComponent* renderer = nullptr;
    std::shared_ptr<platform::Material> sand;
    std::shared_ptr<platform::Material> gravel;
    park::VOGroundTemplate sandGround;
    park::VOGroundTemplate mossGround;
    std::vector<std::unique_ptr<park::VOGround>> records;
};

TEST_F(PathRenderTest, AShapeChangeSwapsTheTemplateInTheSameMessage) {
    const auto tile = Tile(40.0f, 44.0f, sandGround);
    // This neighbour on the left makes the first shape EndLeft; the one added later at x = 44
    // turns it into StraightHorizontal.
    Tile(36.0f, 44.0f, sandGround);
    EXPECT_EQ(renderer->ObjectForEntity(*tile), nullptr)
        << "an added tile is drawn once its shape is announced";

    Announce(tile);
    platform::SceneObject* first = renderer->ObjectForEntity(*tile);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "tile_end_left");
    EXPECT_EQ(first->Parent(), &renderer->Owner());
    // The template's own offset of 2 is added to the tile's position: 40 + 2 = 42 and 44 + 2 = 46.
    EXPECT_EQ(first->LocalPosition().x, 42.0f);
    EXPECT_EQ(first->LocalPosition().y, 0.0f);
    EXPECT_EQ(first->LocalPosition().z, 46.0f);
    EXPECT_EQ(first->GetComponent<platform::MeshRenderer>()->SharedMaterial(), sand);
    // The reference is kept because the plain pointer must not be followed once the old object is
    // gone; it can still tell that the object was destroyed.
    const auto firstRef = first->Ref();

    Tile(44.0f, 44.0f, sandGround);
    Announce(tile);
    platform::SceneObject* second = renderer->ObjectForEntity(*tile);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Name(), "tile_straight");
    rig.Frame();
    EXPECT_TRUE(firstRef.Destroyed());
    EXPECT_EQ(renderer->ObjectForEntity(*tile), second);
}

TEST_F(PathRenderTest, ATileBeingPlacedFloatsAndSitsDownOnceLaid) {
    // Without a neighbour the tile would be Enclosed, whose holder has no template, and there
    // would be no object to check.
    const auto left = Tile(36.0f, 44.0f, sandGround);
    const auto tile = Tile(40.0f, 44.0f, sandGround);
    tile->SetCurrentState(world::GameEntityState::Placing);
    Announce(tile);
    ASSERT_NE(renderer->ObjectForEntity(*tile), nullptr);
    EXPECT_FLOAT_EQ(renderer->ObjectForEntity(*tile)->LocalPosition().y, 0.01f);

    // The state change alone brings the tile down from 0.01; its shape is not announced again.
    tile->SetCurrentState(world::GameEntityState::Default);
    const platform::Vector3 laid = renderer->ObjectForEntity(*tile)->LocalPosition();
    EXPECT_EQ(laid.y, 0.0f);
    EXPECT_EQ(laid.x, 42.0f);
    EXPECT_EQ(laid.z, 46.0f);
}

TEST_F(PathRenderTest, MissingHoldersDrawNothingAndRemovalsDropOnlyDrawnTiles) {
    Tile(36.0f, 44.0f, sandGround);
    const auto moss = Tile(40.0f, 44.0f, mossGround);
    const auto enclosed = Tile(80.0f, 80.0f, sandGround);
    Announce(moss);
    Announce(enclosed);
    EXPECT_EQ(renderer->ObjectForEntity(*moss), nullptr) << "no material for the surface";
    EXPECT_EQ(renderer->ObjectForEntity(*enclosed), nullptr) << "a holder without template";
    // A tile that could not be drawn from the start leaves no entry behind, unlike the one below
    // that loses its material later.
    EXPECT_EQ(renderer->EntryCount(), 0u);

    // A drawn tile whose surface loses its material keeps an empty entry on the next update.
    const auto tile = Tile(44.0f, 80.0f, sandGround);
    Tile(40.0f, 80.0f, sandGround);
    Announce(tile);
    ASSERT_EQ(renderer->EntryCount(), 1u);
    renderer->PathMaterials.clear();
    Announce(tile);
    EXPECT_EQ(renderer->ObjectForEntity(*tile), nullptr);
    EXPECT_EQ(renderer->EntryCount(), 1u);

    // One removal covers both cases: a tile that never had an entry and one whose entry holds no
    // object.
    rig.bus.Publish(world::EntitiesRemovedMessage(rig.sender, {moss, tile}));
    EXPECT_EQ(renderer->EntryCount(), 0u);
}

TEST_F(PathRenderTest, ASwitchToAVisitedParkDrawsOnlyItsTiles) {
    const auto own = Tile(40.0f, 44.0f, sandGround);
    Tile(36.0f, 44.0f, sandGround);
    Announce(own);
    ASSERT_NE(renderer->ObjectForEntity(*own), nullptr);
    // Taken while the object exists, so its destruction can be checked after the switch.
    const auto ownRef = renderer->ObjectForEntity(*own)->Ref();

    // The visited park's tiles are made while it is current; they are drawn at the switch.
    rig.parks.showForeign = true;
    const auto theirs = Tile(60.0f, 60.0f, sandGround);
    Tile(56.0f, 60.0f, sandGround);
    // Every tile, the own park's too, reshapes when the visited park has been spawned.
    rig.bus.Publish(park::ParkMessage(rig.sender, nullptr));
    // The switch comes after the shapes have been announced, and the test makes no further
    // announcement for the visited tile, so the switch itself has to draw it.
    rig.bus.Publish(
        park::ParkSwitchedMessage(rig.sender, rig.parks.own.get(), rig.parks.foreign.get(), false));

    ASSERT_NE(renderer->ObjectForEntity(*theirs), nullptr);
    EXPECT_EQ(renderer->ObjectForEntity(*theirs)->Name(), "tile_end_left");
    EXPECT_EQ(renderer->ObjectForEntity(*own), nullptr);
    // The own park's tiles announced during the visit stay undrawn.
    Announce(own);
    EXPECT_EQ(renderer->ObjectForEntity(*own), nullptr);
    // The entry belongs to the visited tile at x = 60. Its neighbour at x = 56 has a tile on its
    // right instead, a shape without a holder in this fixture.
    EXPECT_EQ(renderer->EntryCount(), 1u);
    rig.Frame();
    EXPECT_TRUE(ownRef.Destroyed());
}

TEST(PathSceneTest, TheParkSceneDrawsATileAsItsCentreAndArmsInItsSurfacesMaterial) {
    testing::RenderRig rig;
    // Uses the scene builder instead of the fixture's hand-made holders, so the templates and
    // materials set up there are what is being checked.
    platform::SceneObject& park = CreateParkScene(rig.graph, nullptr);
    auto* renderer = park.FindChild("Paths")->GetComponent<PathRenderComponent>();
    ASSERT_NE(renderer, nullptr);
    renderer->SetServices(rig.Services());
    rig.Frame();
    EXPECT_EQ(renderer->PathPrefabs.size(), 16u);
    EXPECT_EQ(renderer->PathMaterials.size(), 9u);

    park::VOGroundTemplate moss;
    moss.PathGroundType = PathGroundType::Moss;
    park::VOGround left;
    park::VOGround right;
    auto make = [&](float x, park::VOGround& record) {
        auto entity = rig.Entity("Path", nullptr, x, 8.0f, world::CellSet(0, 0, 4, 4));
        entity->AddModule(std::make_shared<park::PathDataProviderModule>(
            moss, record, park::PathTileServices{rig.bus, rig.parks, nullptr}));
        rig.parks.Current().EntityManager().AddEntity(entity, false);
        return entity;
    };
    // The second tile starts at x = 8, right where this one ends, so the drawn piece has an arm to
    // the right and none to the left.
    const auto tile = make(4.0f, left);
    make(8.0f, right);
    tile->GetModule<park::PathDataProviderModule>()->RefreshPathTileType();

    platform::SceneObject* object = renderer->ObjectForEntity(*tile);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Name(), "path_tile_4");
    ASSERT_NE(object->FindChild("right"), nullptr);
    EXPECT_EQ(object->FindChild("left"), nullptr);
    EXPECT_EQ(object->GetComponent<platform::MeshRenderer>()->SharedMaterial()->Name(), "path_Moss");
}

} // namespace
} // namespace mirelon::presentation
