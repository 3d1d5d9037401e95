/*
 * Drives a visitor's wish module against a real VisitorManager and follows a wish from the moment
 * it is taken until it is dropped or given back. The fixture puts a pin, a mood recorder, an agent
 * and the wish module on one entity. The tests change the pool or the agent's jobs first, then
 * call UpdateSimulation by hand and read the outcome from the manager, the shared pin list and the
 * recorded moods.
 */
#include "features/visitors/VisitorWishBubble.h"

#include "features/visitors/VisitorManager.h"
#include "features/visitors/VisitorWaste.h"
#include "kernel/services/MessageBus.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/FollowPathJob.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/factories/FactoryRig.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mirelon::features {
namespace {

// Records moods in the order they arrive, so a test can check that exactly one came, or none at
// all.
class Moods : public world::GameEntityModule, public IVisitorMood {
public:
    void ChangeMood(Mood mood) override { seen.push_back(mood); }
    std::vector<Mood> seen;
};

struct VisitorWishBubbleTest : ::testing::Test {
    VisitorWishBubbleTest() {
        visitor->AddModule(pin);
        visitor->AddModule(moods);
        visitor->AddModule(agent);
        visitor->AddModule(wishes);
        // 16 visitors: one wish of each kind.
        manager.CurrentMaxVisitorCount(16);
        manager.RefreshVisitorWishes();
    }

    // Declaration order matters: members are built top to bottom and destroyed in reverse. The
    // manager takes the bus and the parks, and the wish module takes the manager and dereferences
    // the pin, so each must stand below what it uses.
    kernel::MessageBus bus;
    testing::TwoParks parks{bus};
    park::ShownPins pins{bus};
    VisitorManager manager{bus,
                           kernel::Later<park::IPopularityManager>(),
                           kernel::Later<park::IInstanceManager>(parks),
                           kernel::Later<kernel::IGameConstants>(),
                           nullptr,
                           kernel::Later<IVisitorBodies>()};
    std::shared_ptr<world::GameEntity> visitor = world::GameEntity::Create();
    std::shared_ptr<world::PinModule> pin = std::make_shared<world::PinModule>(bus, parks, pins);
    std::shared_ptr<Moods> moods = std::make_shared<Moods>();
    std::shared_ptr<movement::AgentModule> agent = std::make_shared<movement::AgentModule>(
        std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr);
    std::shared_ptr<VisitorWishModule> wishes =
        std::make_shared<VisitorWishModule>(manager, *pin, VisitorWishModule::Services{});
};

TEST_F(VisitorWishBubbleTest, AnIdleVisitorTakesAWishAndShowsItUntilEnoughIsBuilt) {
    wishes->UpdateSimulation();
    const auto wish = wishes->CurrentWish();
    ASSERT_NE(wish, nullptr);
    EXPECT_EQ(manager.GetAssignedWishes().size(), 1u);
    wishes->UpdateSimulation();
    // The pin is checked after a second update; the first one only has to have assigned the wish.
    EXPECT_TRUE(pins.IsPinVisible(wishes->BubblePin()));
    EXPECT_EQ(wishes->BubblePin().IconName, VisitorWishIcon(wish->Template->WishType));

    // Enough of the kind is built: the pool drops the wish and its visitor is pleased.
    for (VisitorWishTemplate& t : manager.WishPool().Templates()) {
        // Every template is filled, so the test need not know which kind the visitor drew.
        t.BuiltPercentage = 1;
    }
    manager.RefreshVisitorWishes();
    wishes->UpdateSimulation();
    EXPECT_EQ(wishes->CurrentWish(), nullptr);
    EXPECT_FALSE(pins.IsPinVisible(wishes->BubblePin()));
    EXPECT_EQ(moods->seen, (std::vector<Mood>{Mood::HAPPY}));
}

TEST_F(VisitorWishBubbleTest, ALeavingOrDestroyedVisitorGivesItsWishBack) {
    struct Case {
        const char* name;
        bool leave;
    };
    for (const Case c : {Case{"leaving", true}, Case{"destroyed", false}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one entity. Without this the leave job of the first case would still be
        // queued, and the visitor would take no wish in the second.
        agent->BehaviorJobs().clear();
        wishes->UpdateSimulation();
        // Kept in a local because CurrentWish turns null when the visitor leaves, while the checks
        // below still read the wish.
        const auto wish = wishes->CurrentWish();
        ASSERT_NE(wish, nullptr);
        if (c.leave) {
            agent->BehaviorJobs().push_back(
                std::make_shared<movement::LeaveParkJob>(movement::Path{}, false, nullptr, nullptr, false));
            wishes->UpdateSimulation();
            EXPECT_EQ(wishes->CurrentWish(), nullptr);
            // A leaving visitor takes no new one either.
            wishes->UpdateSimulation();
            EXPECT_EQ(wishes->CurrentWish(), nullptr);
        } else {
            wishes->Dispose();
        }
        EXPECT_TRUE(wish->Visitor.expired());
        // Removing stays false because the visitor gave the wish up; the pool did not drop it. For
        // the same reason no mood is recorded.
        EXPECT_FALSE(wish->Removing);
        EXPECT_TRUE(manager.GetAssignedWishes().empty());
        EXPECT_TRUE(moods->seen.empty());
    }
}

} // namespace
} // namespace mirelon::features
