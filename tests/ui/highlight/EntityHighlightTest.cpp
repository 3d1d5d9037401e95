/*
 * Checks how arrows over entities are made, placed and animated. The fixture builds a scene with a
 * camera, a canvas and three arrow templates; a test places entities, publishes them as three
 * lists through Show, and steps the frame loop where time or movement matters. Results are read
 * back from the render component's arrow list. A new message replaces the arrows, so a reference
 * to one must be fetched again after the next Show.
 */
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"
#include "ui/highlight/EntityHighlightRenderComponent.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <memory>

namespace mirelon::ui {
namespace {

using platform::Vector2;
using platform::Vector3;

// The spatial module gets a raw pointer to its entity, so it must not be used once the returned
// entity is gone. The y given here comes out as world z: cell (1, 2) has its centre at (1.5, 0,
// 2.5).
std::shared_ptr<world::GameEntity> Placed(float x, float y, world::CellSet cells) {
    auto entity = std::make_shared<world::GameEntity>();
    auto spatial = std::make_shared<world::SpatialModule>(entity.get());
    entity->SetSpatial(spatial);
    spatial->Init(x, y, std::move(cells));
    return entity;
}

// A square screen and an orthographic main camera looking along +z that sees world x and y from
// -5 to 5, over a root canvas of 800 x 600: world x -5 is canvas x 0, world x 5 is 800.
class EntityHighlightTest : public ::testing::Test {
protected:
    EntityHighlightTest() {
        graph.Extension<platform::Screen>().SetSize({1000, 1000});
        platform::SceneObject& cameraObject = graph.CreateObject("MainCamera");
        cameraObject.SetLocalPosition({0, 0, -10});
        auto& camera = cameraObject.AddComponent<platform::Camera>();
        camera.SetMain(true);
        camera.SetOrthographic(true);
        // Half the visible height. The square screen makes the width equal, so 10 world units span
        // the canvas both ways: 80 canvas units for one across, 60 for one up.
        camera.SetOrthographicSize(5.0f);
        canvas = &graph.CreateObject("Canvas").AddComponent<platform::RectTransform>();
        canvas->SetSizeDelta({800, 600});
        for (const char* name : {"Arrow", "YellowArrow", "RedArrow"}) {
            const bool bounces = std::string(name) != "RedArrow";
            graph.RegisterTemplate(name, [bounces](platform::SceneObject& root) {
                auto& rect = root.AddComponent<platform::RectTransform>();
                // Both anchors sit at the corner (0, 0), so the anchored position counts from
                // there and can be compared with canvas coordinates directly.
                rect.SetAnchorMin({0, 0});
                rect.SetAnchorMax({0, 0});
                root.AddComponent<EntityHighlightArrow>().ShouldBounce = bounces;
            });
        }
        highlight = &graph.CreateObject("Highlights", &canvas->Owner())
                         .AddComponent<EntityHighlightRenderComponent>();
        highlight->ArrowPrefab = "Arrow";
        highlight->YellowArrowPrefab = "YellowArrow";
        highlight->RedArrowPrefab = "RedArrow";
        highlight->UIRoot = canvas;
        highlight->SetBus(&bus);
        loop.Step(0.0f);
    }

    // The lists become arrows in the order good, medium, bad. Tests read the arrows right after
    // this returns, so they rely on the message being handled inside Publish.
    void Show(world::EntitySequence good, std::optional<world::EntitySequence> medium,
              world::EntitySequence bad, Vector3 offset = {}, bool moving = false) {
        bus.Publish(world::ShowEntityHighlightArrowsMessage(sender, std::move(good), std::move(medium),
                                                            std::move(bad), offset, moving));
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& arrow : highlight->Arrows()) {
            names.push_back(arrow.Get()->Owner().Name());
        }
        return names;
    }

    Vector2 Anchored(std::size_t i) const {
        return highlight->Arrows()[i]
            .Get()
            ->Owner()
            .GetComponent<platform::RectTransform>()
            ->AnchoredPosition();
    }

    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    platform::RectTransform* canvas = nullptr;
    EntityHighlightRenderComponent* highlight = nullptr;
};

TEST_F(EntityHighlightTest, EachListGetsItsArrowsAndANewMessageReplacesThem) {
    const auto a = Placed(0, 0, world::CellSet(0, 0, 1, 1));
    const auto b = Placed(1, 0, world::CellSet(0, 0, 1, 1));
    const auto c = Placed(2, 0, world::CellSet(0, 0, 1, 1));
    Show({a}, world::EntitySequence{b}, {c});
    EXPECT_EQ(Names(), (std::vector<std::string>{"hasSpace", "hasNoSpace", "notPossible"}));
    EXPECT_EQ(highlight->Owner().ChildCount(), 3u);

    highlight->ShowYellowArrows = false;
    Show({a}, world::EntitySequence{b}, {c});
    EXPECT_EQ(Names(), (std::vector<std::string>{"hasSpace", "notPossible"}));
    EXPECT_EQ(highlight->Owner().ChildCount(), 2u) << "the old arrows are gone at once";

    // An empty prefab name drops the arrows of that list alone: a gets none, c still gets its red
    // one.
    highlight->ArrowPrefab.clear();
    Show({a}, std::nullopt, {c});
    EXPECT_EQ(Names(), (std::vector<std::string>{"notPossible"}));
    Show({}, std::nullopt, {});
    EXPECT_TRUE(Names().empty());
}

// Both entities sit at (1, 2). One cell adds half a unit, giving 1.5 and 2.5; two by two cells add
// a whole unit, giving 2 and 3.
TEST_F(EntityHighlightTest, AnchorsAreTheCellCentreOrTheFootprintsCentre) {
    const auto single = Placed(1, 2, world::CellSet(0, 0, 1, 1));
    const auto square = Placed(1, 2, world::CellSet(0, 0, 2, 2));
    Show({single, square}, std::nullopt, {});
    const Vector3 one = highlight->Arrows()[0].Get()->GetWorldPosition();
    const Vector3 four = highlight->Arrows()[1].Get()->GetWorldPosition();
    EXPECT_EQ(one, (Vector3{1.5f, 0, 2.5f}));
    EXPECT_EQ(four, (Vector3{2.0f, 0, 3.0f}));
}

TEST_F(EntityHighlightTest, OffsetsAreScaledByTheZoomAndTheBounceComesOnTop) {
    float zoom = 0.5f;
    highlight->Zoom = [&zoom] { return zoom; };
    const auto entity = Placed(0, 0, world::CellSet(0, 0, 1, 1));
    // The same entity is in both lists, so the two arrows share an anchor and the second shows the
    // offset without the bounce.
    Show({entity}, std::nullopt, {entity}, {0, 120, 0});
    const EntityHighlightArrow& bouncing = *highlight->Arrows()[0].Get();
    const EntityHighlightArrow& still = *highlight->Arrows()[1].Get();
    EXPECT_FLOAT_EQ(bouncing.Scale(), 0.8f) << "the zoom is raised to 0.8";
    zoom = 2.0f;
    loop.Step(0.25f);
    const float bounce = highlight->YOffset();
    EXPECT_LT(bounce, 0.0f);
    EXPECT_EQ(still.GetScreenSpaceOffset(), (Vector2{0, 240}));
    // The bounce is added before the zoom is applied, so it grows with the zoom just as the offset
    // does.
    EXPECT_FLOAT_EQ(bouncing.GetScreenSpaceOffset().y, (bounce + 120) * 2.0f);
    // World (0.5, 0, 0.5) is canvas (440, 300); the offset lifts the arrow by 120 x 2 pixels.
    EXPECT_FLOAT_EQ(Anchored(1).x, 440);
    EXPECT_FLOAT_EQ(Anchored(1).y, 300 + 240);
    EXPECT_EQ(bouncing.Owner().LocalScale(), (Vector3::One() * 2.0f));
}

TEST_F(EntityHighlightTest, TheBounceDropsToMinus22AndAHalfAndBackWithinASecond) {
    highlight->ResetAnimation();
    float lowest = 0;
    bool restarted = false;
    float previous = 0;
    for (int frame = 0; frame < 100; ++frame) {
        loop.Step(0.01f);
        lowest = std::min(lowest, highlight->YOffset());
        // Set when the offset was below -1 in one frame and is above it in the next, which shows
        // that it came back up.
        restarted = restarted || (previous < -1.0f && highlight->YOffset() > -1.0f);
        previous = highlight->YOffset();
        EXPECT_LE(highlight->YOffset(), 0.0f);
    }
    EXPECT_NEAR(lowest, -22.5f, 0.05f);
    EXPECT_TRUE(restarted) << "back at the start within one second";
}

TEST_F(EntityHighlightTest, OnlyAMovingEntitysArrowFollowsItAndOffScreenArrowsHide) {
    const auto still = Placed(0, 0, world::CellSet(0, 0, 1, 1));
    Show({still}, std::nullopt, {}, {}, false);
    // The message was sent with moving false, so the anchor stays at the centre of cell (0, 0)
    // although the entity is now at (2, 0).
    still->Spatial()->MoveTo(world::Cell::GetCell(2, 0));
    loop.Step(0.02f);
    EXPECT_EQ(highlight->Arrows()[0].Get()->GetWorldPosition(), (Vector3{0.5f, 0, 0.5f}));

    Show({still}, std::nullopt, {}, {}, true);
    still->Spatial()->MoveTo(world::Cell::GetCell(1, 0));
    loop.Step(0.02f);
    // Fetched after the second Show, which replaced the first arrow. It stays usable through the
    // moves below, as no further message is sent.
    EntityHighlightArrow& arrow = *highlight->Arrows()[0].Get();
    EXPECT_EQ(arrow.GetWorldPosition(), (Vector3{1.5f, 0, 0.5f}));
    EXPECT_TRUE(arrow.Owner().ActiveSelf());

    // Cell 40 has its centre at world x 40.5, far beyond the 5 that the camera sees to the right.
    still->Spatial()->MoveTo(world::Cell::GetCell(40, 0));
    loop.Step(0.02f);
    EXPECT_FALSE(arrow.Visible());
    still->Spatial()->MoveTo(world::Cell::GetCell(1, 0));
    loop.Step(0.02f);
    EXPECT_TRUE(arrow.Visible()) << "shown again once its anchor is on screen";
}

} // namespace
} // namespace mirelon::ui
