#include "app/GameClient.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/startup/Bootstrap.h"
#include "platform/scene/Camera.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"
#include "presentation/effects/EffectComponents.h"
#include "server/seams/EffectMessage.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "world/factories/placement/PlacementMessages.h"

#include <chrono>
#include <gtest/gtest.h>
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

} // namespace
} // namespace mirelon::app
