/*
 * Checks the overlay that marks cells, outlines them and shows four move arrows around an object.
 * Messages go in over the bus, and results are read from the overlay's mesh children, its arrows
 * and the direction messages that taps publish. The overlay gets its template name, materials and
 * bus before the first loop step, after which the tests reach its children by index. Cell meshes
 * change within the message, while the arrows bounce as the loop steps.
 */
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "presentation/overlay/CellOverlayRenderComponent.h"
#include "presentation/overlay/OverlayMessages.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace mirelon;
using presentation::CellOverlayRenderComponent;
using presentation::ShowCellsMessage;
using presentation::ShowMoveArrowsMessage;
using world::Cell;

namespace {

// x runs in the outer loop and y in the inner one, so the last cell is the far corner: Block(5, 5,
// 6, 6) ends with (10, 10). The arrow test relies on this for its rest position.
std::vector<Cell> Block(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    std::vector<Cell> cells;
    for (std::int32_t i = x; i < x + w; ++i) {
        for (std::int32_t j = y; j < y + h; ++j) {
            cells.push_back(Cell::GetCell(i, j));
        }
    }
    return cells;
}

class CellOverlayTest : public ::testing::Test {
protected:
    CellOverlayTest() {
        graph.RegisterTemplate("MoveArrow", [this](platform::SceneObject& root) {
            platform::SceneObject& button = graph.CreateObject("Button", &root);
            button.AddComponent<platform::Button>();
            graph.CreateObject("Icon", &button).AddComponent<platform::Image>();
        });
        overlay = &graph.CreateObject("Overlay").AddComponent<CellOverlayRenderComponent>();
        overlay->ArrowPrefab = "MoveArrow";
        overlay->ValidCellMaterial = std::make_shared<platform::Material>("Valid", "overlay", "");
        overlay->InvalidCellMaterial = std::make_shared<platform::Material>("Invalid", "overlay", "");
        overlay->SetBus(&bus);
        loop.Step(0.02f);
        clicks = bus.Subscribe<presentation::MoveArrowClickedMessage>(
            [this](const presentation::MoveArrowClickedMessage& m) { clicked.push_back(m.Direction); });
    }

    std::string Sprite(std::size_t arrow) const {
        return overlay->Arrow(arrow)->GetComponentInChildren<platform::Image>(true)->Sprite();
    }

    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    CellOverlayRenderComponent* overlay = nullptr;
    std::vector<platform::Vector2> clicked;
    kernel::MessageSubscriptionToken clicks;
};

TEST_F(CellOverlayTest, StartMakesTheFiveInactiveChildrenAndFourArrows) {
    // The order is part of the contract: other tests take index 0 as the invalid cells and index 3
    // as the outline.
    const char* names[] = {"InvalidCellsMesh", "ValidCellsMesh", "InnerCellsMesh", "LineMesh", "SpotMesh"};
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_NE(overlay->Child(i), nullptr);
        EXPECT_EQ(overlay->Child(i)->Name(), names[i]);
        EXPECT_FALSE(overlay->Child(i)->ActiveSelf());
    }
    const char* arrows[] = {"ArrowE", "ArrowN", "ArrowW", "ArrowS"};
    const float turns[] = {45, 135, -135, -45};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_NE(overlay->Arrow(i), nullptr);
        EXPECT_EQ(overlay->Arrow(i)->Name(), arrows[i]);
        EXPECT_FALSE(overlay->Arrow(i)->ActiveSelf());
        const float z = overlay->Arrow(i)->FindChild("Button")->LocalRotation().EulerAngles().z;
        // Angles are compared modulo a full turn, so 225 read back for -135 still passes: the
        // difference of 360 leaves a remainder of 0.
        EXPECT_NEAR(std::remainder(z - turns[i], 360.0f), 0.0f, 1e-3f) << arrows[i];
    }
    const auto& square = overlay->OneSquareMesh();
    // The square is inset by 0.025 on its sides, which leaves a gap of 0.05 between neighbouring
    // cells.
    EXPECT_EQ(square->Vertices[0], (platform::Vector3{0.025f, 0, 0.025f}));
    EXPECT_NEAR(square->Normals[0].y, 1.0f, 1e-6f);
}

TEST_F(CellOverlayTest, CellSetsBecomeOneCombinedMeshJustAboveTheGroundOrTheWater) {
    for (const bool water : {false, true}) {
        bus.Publish(
            ShowCellsMessage(sender, std::nullopt, Block(2, 3, 2, 1), std::nullopt, std::nullopt, water));
        platform::SceneObject* invalid = overlay->Child(0);
        ASSERT_TRUE(invalid->ActiveSelf());
        for (std::size_t other : {1u, 2u, 4u}) {
            EXPECT_FALSE(overlay->Child(other)->ActiveSelf()) << other;
        }
        const auto& mesh = invalid->GetComponent<platform::MeshFilter>()->SharedMesh();
        // Two cells with four vertices each make 8, and two triangles per cell give 2 x 2 x 3 = 12
        // indices.
        ASSERT_EQ(mesh->Vertices.size(), 8u);
        // The mesh lies 0.01 above its surface, which is at height 0 for ground and 3 for water.
        const float h = water ? 3.01f : 0.01f;
        EXPECT_EQ(mesh->Vertices[0], (platform::Vector3{2.025f, h, 3.025f}));
        // Vertex 6 is the third of the second cell's four, the far corner of cell (3, 3): 3 +
        // 0.975 on both axes.
        EXPECT_EQ(mesh->Vertices[6], (platform::Vector3{3.975f, h, 3.975f}));
        EXPECT_EQ(mesh->Triangles.size(), 12u);
        EXPECT_EQ(invalid->GetComponent<platform::MeshRenderer>()->SharedMaterial(),
                  overlay->InvalidCellMaterial);
    }
    bus.Publish(
        ShowCellsMessage(sender, std::vector<Cell>{}, std::nullopt, std::nullopt, std::nullopt, false));
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(overlay->Child(i)->ActiveSelf()) << "an empty message hides the overlay";
    }
}

TEST_F(CellOverlayTest, TheOutlineFramesTheDrawnCellsWithMitredCorners) {
    bus.Publish(ShowCellsMessage(sender, Block(0, 0, 3, 2), std::nullopt, std::nullopt, std::nullopt, false));
    platform::SceneObject& line = *overlay->Child(3);
    overlay->CreateCombinedLineMesh(nullptr, line);
    const auto& frame = line.GetComponent<platform::MeshFilter>()->SharedMesh();
    ASSERT_EQ(frame->Vertices.size(), 16u);
    const platform::Vector3 low = frame->BoundsMin();
    const platform::Vector3 high = frame->BoundsMax();
    // The cells' squares span 0.025 .. 2.975 by 0.025 .. 1.975; the frame lies outside, 0.2 wide.
    EXPECT_NEAR(low.x, 0.025f - 0.2f, 1e-4f);
    EXPECT_NEAR(low.z, 0.025f - 0.2f, 1e-4f);
    EXPECT_NEAR(high.x, 2.975f + 0.2f, 1e-4f);
    EXPECT_NEAR(high.z, 1.975f + 0.2f, 1e-4f);
    // The outer edge of a piece of length 3 runs 0.2 past its end as well as 0.2 outward, so two
    // sides meet at a corner along a diagonal without a notch.
    const auto piece = CellOverlayRenderComponent::CreateTrapezoidalMesh(3);
    EXPECT_EQ(piece->Vertices[2], (platform::Vector3{3.2f, 0, -0.2f}));
}

TEST_F(CellOverlayTest, ArrowsScaleWithTheObjectAndBounceOutward) {
    struct Case {
        std::vector<Cell> cells;
        float scale;
        float bounce;
    };
    // A single cell bounces by 0.3; for the larger blocks the bounce is a tenth of the scale, as
    // in 0.1 x 2.75 = 0.275.
    const Case cases[] = {{Block(5, 5, 1, 1), 1.0f, 0.3f},
                          {Block(5, 5, 2, 2), 1.5f, 0.15f},
                          {Block(5, 5, 6, 6), 2.75f, 0.275f}};
    for (const Case& c : cases) {
        bus.Publish(ShowMoveArrowsMessage(sender, c.cells, false, std::nullopt, false));
        EXPECT_FLOAT_EQ(overlay->ArrowScale(), c.scale);
        platform::SceneObject& east = *overlay->Arrow(0);
        EXPECT_TRUE(east.ActiveSelf());
        EXPECT_EQ(east.LocalScale(), (platform::Vector3::One() * c.scale));
        float farthest = 0;
        // The last cell ends at X + 1, so the east arrow rests half a cell beyond it: 11.5 for the
        // block ending at x = 10.
        const float rest = static_cast<float>(c.cells.back().X()) + 1.5f;
        // Three seconds in steps of 0.05 sample the movement; a sample may just miss the peak,
        // hence the tolerance of 0.01.
        for (int frame = 0; frame < 60; ++frame) {
            loop.Step(0.05f);
            farthest = std::max(farthest, east.LocalPosition().x - rest);
            EXPECT_FLOAT_EQ(east.LocalPosition().y, 0.3f);
        }
        EXPECT_NEAR(farthest, c.bounce, 0.01f);
        EXPECT_GE(farthest, 0.0f);
    }
    // Still the six by six block of the last case: its south edge is z = 5, and half a cell
    // further out gives 4.5.
    const platform::Vector3 south = overlay->Arrow(3)->LocalPosition();
    EXPECT_LE(south.z, 4.5f) << "S bounces toward -z";
    EXPECT_FLOAT_EQ(south.x, 8.0f) << "centred on the cells: (5 + 10) / 2 + 0.5";

    bus.Publish(ShowMoveArrowsMessage(sender, {}, false, std::nullopt, false));
    EXPECT_FALSE(overlay->ShowingArrows());
    EXPECT_FALSE(overlay->Arrow(0)->ActiveSelf());
}

TEST_F(CellOverlayTest, ArrowColoursFollowTheInvalidFlagAndFacingActionSpots) {
    bus.Publish(ShowMoveArrowsMessage(sender, Block(0, 0, 1, 1), false, std::nullopt, true));
    EXPECT_EQ(Sprite(0), "GreenArrow");
    EXPECT_FLOAT_EQ(overlay->Arrow(0)->LocalScale().x, 1.0f);
    loop.Step(0.02f);
    EXPECT_GE(overlay->Arrow(1)->LocalPosition().y, 3.3f) << "over water";

    // With the invalid flag set the arrows turn red, but the one on the side of an action spot
    // takes orange instead, so the spot outranks the flag.
    bus.Publish(ShowMoveArrowsMessage(sender, Block(0, 0, 1, 1), true,
                                      std::vector<platform::Vector3>{{1, 0, 0}}, false));
    EXPECT_EQ(Sprite(2), "OrangeArrow") << "a spot facing (1, 0, 0) lies west";
    EXPECT_EQ(Sprite(0), "RedArrow");
    EXPECT_EQ(Sprite(1), "RedArrow");
    EXPECT_EQ(Sprite(3), "RedArrow");
}

TEST_F(CellOverlayTest, TappingAnArrowAsksToMoveThatWay) {
    for (std::size_t i = 0; i < 4; ++i) {
        // The arrows have not been shown here; invoking the click event directly needs no visible
        // button. Index order is east, north, west, south, and the second component of the
        // direction stands for world z.
        overlay->Arrow(i)->GetComponentInChildren<platform::Button>(true)->OnClick().Invoke();
    }
    EXPECT_EQ(clicked, (std::vector<platform::Vector2>{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}));
}

} // namespace
