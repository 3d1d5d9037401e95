#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"
#include "presentation/effects/EffectComponents.h"
#include "server/seams/EffectMessage.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "ui/windows/StartHighlightMessage.h"
#include "world/factories/placement/PlacementMessages.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

namespace mirelon::app {
namespace {

// Effects that start over the park take their start from the in-game canvas "UI_Ingame": a
// point of the park projects to where it shows, and a flying icon starts there.
class InGameCanvasIntegrationTest : public testing::ClientFixture {
protected:
    InGameCanvasIntegrationTest() { EXPECT_TRUE(StartClientForTaps()); }

    // Where the main camera shows a world point, in screen pixels from the lower left corner.
    platform::Vector2 SeenAt(platform::Vector3 world) {
        const platform::Vector3 viewport =
            platform::Camera::Main(client->Graph())->WorldToViewportPoint(world);
        const platform::Vector2 screen = client->Graph().Extension<platform::UiSystem>().ScreenSize();
        return {viewport.x * screen.x, viewport.y * screen.y};
    }

    std::shared_ptr<int> sender = std::make_shared<int>(0);
};

TEST_F(InGameCanvasIntegrationTest, AParkPointProjectsToWhereItShowsAndAnIconFliesFromThere) {
    // A point off the screen's centre, so that a projection measured from the centre shows.
    const platform::Vector3 world{17.0f, 0.0f, 38.0f};
    Bus().Publish(world::FocusTransformMessage(sender, {20.0f, 0.0f, 42.0f}, 0.0f, false, false, false));
    int frames = 0;
    StepUntil([&] { return ++frames > 10; });
    ASSERT_NE(platform::Camera::Main(client->Graph()), nullptr);
    const platform::Vector2 expected = SeenAt(world);

    testing::LogCapture log;
    const platform::Vector2 projected =
        ui::WorldGUIUtils::WorldToScreenPosition(client->Graph(), world, "UI_Ingame");
    EXPECT_FALSE(log.Contains("not found")) << log.Text();
    EXPECT_NEAR(projected.x, expected.x, 0.5f);
    EXPECT_NEAR(projected.y, expected.y, 0.5f);
    EXPECT_FALSE(projected.x == 0.0f && projected.y == 0.0f);

    server::CollectEffect effect;
    effect.Sprite = "coin_big";
    effect.Start = {projected.x, projected.y};
    effect.Target = {100.0f, 1800.0f};
    effect.Amount = 10;
    effect.EffectName = "CollectEffect";
    effect.Duration = 0.75f;
    effect.SortingOrder = 5;
    Bus().Publish(server::EffectMessage(sender, effect));
    presentation::CollectEffectComponent* icon = nullptr;
    ASSERT_TRUE(StepUntil([&] {
        icon = client->Graph().FindComponent<presentation::CollectEffectComponent>(false);
        return icon != nullptr;
    }));
    // The icon stands still for a moment before it flies; it starts at the fixed offset above
    // the point it was earned at.
    const platform::Vector3 start = icon->Owner().Position();
    EXPECT_NEAR(start.x, projected.x + 25.0f, 1.0f);
    EXPECT_NEAR(start.y, projected.y + 125.0f, 1.0f);
}

// Whether each of the park's renderers is seen, and where and how it stands.
struct Seen {
    bool visible;
    bool enabled;
    platform::Vector3 at;
    platform::Vector3 centre;
    platform::Vector3 size;
    bool SameStand(const Seen& other) const {
        return enabled == other.enabled && at == other.at && centre == other.centre && size == other.size;
    }
};

std::map<const platform::Renderer*, Seen> ParkVisibility(platform::SceneGraph& graph) {
    std::map<const platform::Renderer*, Seen> seen;
    const auto walk = [&](const platform::SceneObject& object, const auto& self) -> void {
        for (const platform::Component* component : object.Components()) {
            if (const auto* renderer = dynamic_cast<const platform::Renderer*>(component)) {
                seen[renderer] = {renderer->IsVisible(), renderer->IsActiveAndEnabled(), object.Position(),
                                  renderer->Center(), renderer->Size()};
            }
        }
        for (const platform::SceneObject* child : object.Children()) {
            self(*child, self);
        }
    };
    if (const platform::SceneObject* park = graph.Find("Park")) {
        walk(*park, walk);
    }
    return seen;
}

// The interface is seen through its own camera: a point of the interface projects onto the
// in-game canvas where it is drawn, so the tutorial pointer for an interface object stands over
// it, and that camera leaves what the park shows to the main camera.
TEST_F(InGameCanvasIntegrationTest, TheUiCameraPutsTheTutorialPointerOnItsObjectAndLeavesTheParkAlone) {
    platform::SceneGraph& graph = client->Graph();
    platform::SceneObject* button = graph.Find("UIRoot/HUD/Main/BottomMenu/Bar/Warehouse");
    platform::SceneObject* uiCamera = graph.Find("UICamera");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(uiCamera, nullptr);
    int frames = 0;
    StepUntil([&] { return ++frames > 5; });
    const platform::UiRect drawn = button->GetComponent<platform::RectTransform>()->WorldRect();
    ASSERT_GT(drawn.width, 0.0f);

    testing::LogCapture log;
    const platform::Vector3 pivot = button->Position();
    const platform::Vector2 projected =
        ui::WorldGUIUtils::WorldToScreenPosition(graph, pivot, "UI_Ingame", true);
    EXPECT_FALSE(log.Contains("no UI camera")) << log.Text();
    EXPECT_NEAR(projected.x, pivot.x, 0.5f);
    EXPECT_NEAR(projected.y, pivot.y, 0.5f);

    Bus().Publish(ui::StartHighlightMessage(sender, button->Ref(), true, {},
                                            ui::PositionTweenType::ForwardLoop, -1.0f, std::nullopt));
    frames = 0;
    StepUntil([&] { return ++frames > 5; });
    platform::SceneObject* pointer = graph.Find("UIRoot/TutorialPointer/Pointer");
    ASSERT_NE(pointer, nullptr) << "the pointer is not shown";
    const platform::Vector3 at = pointer->Position();
    EXPECT_TRUE(drawn.Contains({at.x, at.y}))
        << "pointer at " << at.x << "," << at.y << ", the button at x " << drawn.XMin() << ".."
        << drawn.XMax() << ", y " << drawn.YMin() << ".." << drawn.YMax();

    // What stood still meanwhile is seen alike with and without the UI camera.
    const auto withUiCamera = ParkVisibility(graph);
    uiCamera->SetActive(false);
    frames = 0;
    StepUntil([&] { return ++frames > 2; });
    const auto withoutUiCamera = ParkVisibility(graph);
    int compared = 0;
    int seenByMain = 0;
    for (const auto& [renderer, with] : withUiCamera) {
        const auto without = withoutUiCamera.find(renderer);
        if (without == withoutUiCamera.end() || !without->second.SameStand(with)) {
            continue;
        }
        ++compared;
        seenByMain += without->second.visible ? 1 : 0;
        EXPECT_EQ(with.visible, without->second.visible)
            << renderer->Owner().Path() << " (layer " << renderer->Owner().Layer()
            << "): the UI camera changed whether it is seen";
    }
    EXPECT_GT(compared, 0);
    EXPECT_LT(seenByMain, compared)
        << "the main camera sees the whole park: nothing to tell the cameras apart";
    uiCamera->SetActive(true);
}

} // namespace
} // namespace mirelon::app
