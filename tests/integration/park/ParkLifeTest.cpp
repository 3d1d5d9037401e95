#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/services/ApplicationUpdater.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/startup/Bootstrap.h"
#include "movement/IActorController.h"
#include "movement/agents/AgentModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/spawning/ParkMessages.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "support/ClientFixture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::app {
namespace {

constexpr const char* kNeighbour = "5f1a2b3c4d5e6f7a8b9c0f01";

// The cell a body stands on, as the strolls count it.
world::Cell CellUnder(const movement::IActorController& actor) {
    const world::Vector3 p = actor.GetPosition();
    return world::Cell::GetCell(static_cast<int>(p.x), static_cast<int>(std::abs(p.z)));
}

// The whole client against the local server, run for some game minutes.
class ParkLifeTest : public testing::ClientFixture {
protected:
    ParkLifeTest() { pace = {.frame = 1.0f / 30.0f, .pause = std::chrono::microseconds(100)}; }

    park::IInstanceManager& Instances() {
        return *client->Root().Services().GetService<park::IInstanceManager>();
    }
    kernel::ApplicationUpdater& Updater() {
        return dynamic_cast<kernel::ApplicationUpdater&>(
            *client->Root().Services().GetService<kernel::IUpdater>());
    }
    void StartAndSpawn() {
        StartClient();
        tokens.push_back(
            Bus().Subscribe<park::CompleteParkHandledMessage>([this](const auto&) { complete = true; }));
        tokens.push_back(Bus().Subscribe<park::ParkSwitchedMessage>([this](const auto&) { ++switches; }));
        ASSERT_TRUE(StepUntil([&] { return complete; }));
    }
    void RunGameSeconds(double seconds) {
        const double end = client->Loop().GameTime() + seconds;
        while (client->Loop().GameTime() < end) {
            client->Loop().Step(pace.frame);
        }
    }
    static std::vector<world::GameEntityPtr> Animals(const park::Instance& instance) {
        return instance.EntityManager().GetEntitiesOfType(world::GameEntityTypes::ANIMALS());
    }
    // A frozen animal stands as an ice block until it is finished: no body walks it.
    static bool Frozen(const world::GameEntity& entity) {
        const auto* construction = entity.GetModule<world::IConstructionStateModule>();
        return construction != nullptr && construction->UnderConstruction();
    }

    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool complete = false;
    int switches = 0;
};

TEST_F(ParkLifeTest, EveryAgentHasABodyAndTheAnimalsStrollInsideTheirEnclosures) {
    StartAndSpawn();
    RunGameSeconds(5); // the bodies are built once the templates are in
    const park::Instance& own = Instances().Own();
    const auto enclosures = own.EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES());
    struct Start {
        world::Cell cell;
        world::GameEntityPtr enclosure;
    };
    std::map<const world::GameEntity*, Start> starts;
    int agents = 0;
    for (const world::GameEntityPtr& entity : own.EntityManager().GetEntities()) {
        const auto* agent = entity->GetModule<movement::AgentModule>();
        if (agent == nullptr || Frozen(*entity)) {
            continue;
        }
        ++agents;
        ASSERT_NE(agent->Controller(), nullptr) << "an agent without a controller";
    }
    auto animals = Animals(own);
    std::erase_if(animals, [](const world::GameEntityPtr& animal) { return Frozen(*animal); });
    ASSERT_FALSE(animals.empty());
    for (const world::GameEntityPtr& animal : animals) {
        const world::Cell cell = CellUnder(*animal->GetModule<movement::AgentModule>()->Controller());
        // Its home is the enclosure its record stands in, as its stroll takes it (no container
        // module registers the animal yet).
        world::GameEntityPtr home;
        for (const world::GameEntityPtr& enclosure : enclosures) {
            if (enclosure->Spatial()->OccupiedCells().Contains(animal->Spatial()->GetCell())) {
                home = enclosure;
            }
        }
        ASSERT_NE(home, nullptr) << "an animal placed outside every enclosure";
        ASSERT_TRUE(home->Spatial()->OccupiedCells().Contains(cell)) << "a body starts outside its enclosure";
        starts[animal.get()] = {cell, home};
    }

    RunGameSeconds(180);

    // Animals no camera sees are culled and stand still; those on screen stroll.
    int moved = 0;
    int seen = 0;
    for (const world::GameEntityPtr& animal : animals) {
        const Start& start = starts.at(animal.get());
        const world::Cell now = CellUnder(*animal->GetModule<movement::AgentModule>()->Controller());
        // A body that stops may stand up to a cell past its last node; beyond that it has left
        // its own enclosure (the enclosures' walkable cells share one path group, so a walk that
        // crossed into a neighbour's would still end near some enclosure: only its own counts).
        const world::CellSet& home = start.enclosure->Spatial()->OccupiedCells();
        bool nearHome = false;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                nearHome = nearHome || home.Contains(world::Cell::GetCell(now.X() + dx, now.Y() + dy));
            }
        }
        std::string elsewhere;
        for (const world::GameEntityPtr& enclosure : enclosures) {
            if (enclosure != start.enclosure && enclosure->Spatial()->OccupiedCells().Contains(now)) {
                elsewhere = " (inside another enclosure)";
            }
        }
        const world::Cell corner = home.GetBottomLeftCell();
        const world::Cell far = home.GetTopLeftCell();
        EXPECT_TRUE(nearHome) << "an animal left its enclosure (from " << corner.X() << "," << corner.Y()
                              << " to " << far.X() << "," << far.Y() << ", started at " << start.cell.X()
                              << "," << start.cell.Y() << ") for " << now.X() << "," << now.Y() << elsewhere;
        auto* view = dynamic_cast<world::GameEntityComponent*>(animal->EntityComponent());
        const bool onScreen = view != nullptr && view->OnScreen();
        seen += onScreen ? 1 : 0;
        moved += onScreen && now != start.cell ? 1 : 0;
    }
    ASSERT_GT(seen, 0) << "the camera sees no enclosure";
    // The smallest enclosures leave a 2 x 2 walk: not every animal changes cell in three minutes.
    EXPECT_GE(moved, seen / 2) << moved << " of " << seen << " animals on screen moved";
    EXPECT_GT(agents, 0);
}

// Own -> friend -> own: the animals of the park shown are on the updater, those of the park left
// are not, and every one of them lost the job it had when the switch began.
TEST_F(ParkLifeTest, AParkSwitchMovesTheAnimalsOnAndOffTheUpdaterWithTheirJobsDropped) {
    StartAndSpawn();
    RunGameSeconds(10);
    auto sender = std::make_shared<int>(0);
    struct Step {
        const char* name;
        bool toFriend;
    };
    const std::vector<Step> steps{{"visit the neighbour", true}, {"return home", false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::map<const world::GameEntity*, std::shared_ptr<movement::IBehaviourJob>> before;
        for (const park::Instance* instance : {&Instances().Own(), Instances().Friend()}) {
            if (instance == nullptr) {
                continue;
            }
            for (const world::GameEntityPtr& animal : Animals(*instance)) {
                before[animal.get()] = animal->GetModule<movement::AgentModule>()->CurrentJob();
            }
        }
        const int target = switches + 1;
        if (step.toFriend) {
            Bus().Publish(server::SwitchToOtherUserParkMessage(sender, kNeighbour, 1));
        } else {
            Bus().Publish(content::SwitchToOwnParkMessage(sender, {}));
        }
        ASSERT_TRUE(StepUntil([&] { return switches == target; }));
        ASSERT_EQ(Instances().Friend() != nullptr, step.toFriend);

        const park::Instance& own = Instances().Own();
        for (const world::GameEntityPtr& animal : Animals(own)) {
            const auto* agent = animal->GetModule<movement::AgentModule>();
            EXPECT_EQ(Updater().Contains(agent), !step.toFriend) << "own animal";
            const auto& job = agent->CurrentJob();
            const auto it = before.find(animal.get());
            ASSERT_NE(it, before.end());
            EXPECT_TRUE(it->second == nullptr || job != it->second || job->DoneForced())
                << "an own animal kept its job across the switch";
        }
        if (const park::Instance* visited = Instances().Friend()) {
            const auto animals = Animals(*visited);
            ASSERT_FALSE(animals.empty());
            for (const world::GameEntityPtr& animal : animals) {
                EXPECT_TRUE(Updater().Contains(animal->GetModule<movement::AgentModule>()))
                    << "friend's animal";
            }
        }
    }
}

} // namespace
} // namespace mirelon::app
