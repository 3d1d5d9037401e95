#include "app/GameClient.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "support/ClientFixture.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/menus/DecorationContextMenu.h"
#include "ui/menus/EnclosureDecorationContextMenu.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

// The whole client loads its own park from the local server and counts its popularity.
class PopularityIntegrationTest : public testing::ClientFixture {
protected:
    PopularityIntegrationTest() { pace = {.frame = 1.0f / 60.0f, .pause = std::chrono::microseconds(200)}; }

    template <class T> T* Service() { return client->Root().Services().GetService<T>(); }
};

TEST_F(PopularityIntegrationTest, TheLoadedParkIsCountedAndEachDecorationsMenuShowsWhatItGives) {
    StartClient();
    bool complete = false;
    const auto token = Bus().Subscribe<park::CompleteParkHandledMessage>(
        [&](const park::CompleteParkHandledMessage&) { complete = true; });
    ASSERT_TRUE(StepUntil([&] { return complete; }));
    client->Loop().Step(pace.frame);

    auto* popularity = Service<park::IPopularityManager>();
    ASSERT_NE(popularity, nullptr);
    EXPECT_EQ(popularity->GetPopularityForLevel(25), 50) << "the server's level table has arrived";
    const park::VOPopularityLevel* level = popularity->PopularityLevel();
    ASSERT_NE(level, nullptr);
    const world::IEntityManager& entities = Service<park::IInstanceManager>()->Own().EntityManager();
    EXPECT_EQ(level->Popularity, popularity->GetTotalPopularityForInstance(entities, false))
        << "nothing counted twice while the park was spawned";
    EXPECT_EQ(level->CurrentLevel, popularity->GetPopularityLevelForValue(level->Popularity).CurrentLevel);
    auto* simulation = Service<park::IParkPopularity>();
    ASSERT_NE(simulation, nullptr);
    EXPECT_EQ(simulation->CurrentPopularityLevel(), level->CurrentLevel);

    std::int64_t decorations = 0;
    int thirsty = 0;
    const world::EntitySequence all = entities.GetEntitiesOfType(world::GameEntityTypes::DECORATIONS());
    ASSERT_FALSE(all.empty());
    for (const world::GameEntityPtr& entity : all) {
        const auto* provider = entity->GetModule<park::DecorationDataProvider>();
        ASSERT_NE(provider, nullptr);
        const float factor = provider->NeedsWater() ? 0.8f : 1.0f;
        thirsty += provider->NeedsWater() ? 1 : 0;
        const auto gives =
            static_cast<std::int32_t>(std::floor(static_cast<float>(provider->Popularity()) * factor));
        decorations += gives;
        auto* menu = entity->GetModule<ui::DecorationContextMenu>();
        ASSERT_NE(menu, nullptr) << provider->TemplateId() << " has no menu";
        const std::vector<ui::ContextMenuInfoElementConfig> rows = menu->GetContextMenuInfoElementConfigs();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Label, std::to_string(gives)) << provider->TemplateId();
    }
    EXPECT_GT(thirsty, 0) << "the fixture has a plant whose water time is over";

    const world::EntitySequence rocks =
        entities.GetEntitiesOfType(world::GameEntityTypes::ENCLOSURE_DECORATIONS());
    ASSERT_FALSE(rocks.empty());
    for (const world::GameEntityPtr& entity : rocks) {
        const auto* provider = entity->GetModule<park::EnclosureDecorationDataProvider>();
        ASSERT_NE(provider, nullptr);
        auto* menu = entity->GetModule<ui::EnclosureDecorationContextMenu>();
        ASSERT_NE(menu, nullptr) << provider->TemplateId() << " has no menu";
        const std::vector<ui::ContextMenuInfoElementConfig> rows = menu->GetContextMenuInfoElementConfigs();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].Label, std::to_string(provider->Popularity())) << provider->TemplateId();
        EXPECT_EQ(rows[1].Label, std::to_string(provider->NeededSpace())) << provider->TemplateId();
    }
    EXPECT_GE(level->Popularity, decorations) << "every decoration counts, linked to the entrance or not";
}

} // namespace
} // namespace mirelon::app
