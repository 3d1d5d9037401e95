/*
 * Follows entities from announcement to overhead picture: the park's layers receive their
 * services, a shop and a path are published on the bus, and after a frame the collected shapes are
 * compared by order, colour and extent. Removing the shop must then leave one shape. Frames run
 * between publishing and collecting.
 */
#include "presentation/ParkScene.h"

#include "platform/scene/SceneSnapshot.h"
#include "presentation/RenderRig.h"
#include "world/entities/EntityMessages.h"

#include <gtest/gtest.h>

using namespace mirelon;
using mirelon::testing::RenderRig;

namespace {

TEST(ParkSceneTest, TheViewFromAboveShowsEachEntitysFootprintInItsLayersColour) {
    RenderRig rig;
    platform::SceneObject& park = presentation::CreateParkScene(rig.graph, nullptr);
    for (const char* layer : {"Path", "GameObject", "Agent"}) {
        auto* renderer = park.FindChild(layer)->GetComponent<presentation::ParkRenderComponent>();
        ASSERT_NE(renderer, nullptr) << layer;
        // Services go in before the first Frame, since that frame starts the components.
        renderer->SetServices(rig.Services());
    }
    rig.Frame();
    auto shop = rig.Entity("GameObject", RenderRig::Definition("building.shop", "building", {}), 3, 4,
                           world::CellSet(0, 0, 2, 3));
    auto path = rig.Entity("Path", RenderRig::Definition("path.stone", "path", {}), 5, 4);
    rig.Announce({shop}, "GameObject");
    rig.Announce({path}, "Path");
    rig.Frame();

    const auto shapes = platform::CollectShapesFromAbove(rig.graph);
    // Fatal on mismatch, because the lines below index both shapes.
    ASSERT_EQ(shapes.size(), 2u);
    const platform::DrawnShape& stone = shapes[0]; // flat, so drawn first
    const platform::DrawnShape& building = shapes[1];
    EXPECT_EQ(stone.colour, presentation::FootprintColour(*path));
    EXPECT_EQ(building.colour, presentation::FootprintColour(*shop));
    EXPECT_NE(stone.colour, building.colour);
    // Corner 0 is the minimum and corner 2 the maximum. The shop at (3, 4) covers 2 by 3 cells, so
    // it ends at (5, 7); the one-cell path starts at x = 5, touching it without overlap.
    const struct {
        const platform::DrawnShape& shape;
        platform::Vector2 min, max;
    } cases[] = {{building, {3, 4}, {5, 7}}, {stone, {5, 4}, {6, 5}}};
    for (const auto& c : cases) {
        EXPECT_NEAR(c.shape.corners[0].x, c.min.x, 1e-4f);
        EXPECT_NEAR(c.shape.corners[0].y, c.min.y, 1e-4f);
        EXPECT_NEAR(c.shape.corners[2].x, c.max.x, 1e-4f);
        EXPECT_NEAR(c.shape.corners[2].y, c.max.y, 1e-4f);
    }

    rig.bus.Publish(world::EntitiesRemovedMessage(rig.sender, {shop}));
    rig.Frame();
    EXPECT_EQ(platform::CollectShapesFromAbove(rig.graph).size(), 1u)
        << "a removed entity leaves the picture";
}

} // namespace
