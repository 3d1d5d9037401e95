#include "movement/agents/AgentModuleFactory.h"

#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/JobProviderRegistry.h"
#include "movement/needs/AnimalPossibilityJobBehaviour.h"
#include "movement/strolls/AnimalStrollBehaviour.h"
#include "movement/strolls/HumanStrollBehaviour.h"
#include "movement/work/EmployeeCollectWasteBehaviour.h"
#include "movement/work/EmployeeWaterPlantsBehaviour.h"
#include "movement/work/EmployeeZookeeperBehaviour.h"
#include "movement/work/IWasteWork.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/entities/GameEntity.h"
#include "world/entities/NullEntityManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace kernel = mirelon::kernel;
namespace movement = mirelon::movement;
namespace world = mirelon::world;

struct AgentFactoryFixture : ::testing::Test {
    movement::PathNetwork network{[] { return std::optional<std::string>(); }, 1u};
    movement::PathNetwork other{[] { return std::optional<std::string>(); }, 2u};
    movement::JobProviderRegistry registry;
    // Read through the factory's callback at each request, so setting it to null affects a factory
    // that already exists. It is declared before the factory, as are the network and registry it
    // refers to.
    movement::PathNetwork* current = &network;
    movement::AgentModuleFactory factory{kernel::Later<movement::IJobProviderRegistry>(registry),
                                         kernel::Later<kernel::IUpdater>(), [this] { return current; }};
    std::shared_ptr<world::GameEntity> animal = world::GameEntity::Create();

    static movement::AgentModule& Agent(const std::shared_ptr<world::IAgentModule>& module) {
        // A wrong type throws, since gtest's ASSERT macros cannot be used in a function that
        // returns a value. The exception fails the test before a null agent is used.
        auto* agent = dynamic_cast<movement::AgentModule*>(module.get());
        if (agent == nullptr) {
            throw std::logic_error("not the agents' own module");
        }
        return *agent;
    }
};

TEST_F(AgentFactoryFixture, AdultsEatPlayAndStrollBabiesOnlyStrollAndForeignAnimalsOnlyPause) {
    struct Case {
        bool baby;
        bool idleOnly;
        std::size_t behaviours;
    };
    // An adult has the job behaviour and the stroll, a baby the stroll alone. The idle-only animal
    // still has both: that flag changes how the stroll works, not the number of behaviours.
    for (const Case& c : {Case{false, false, 2}, Case{true, false, 1}, Case{false, true, 2}}) {
        auto module = factory.AnimalAgent(*animal, c.baby, c.idleOnly);
        ASSERT_NE(module, nullptr);
        movement::AgentModule& agent = Agent(module);
        ASSERT_EQ(agent.Behaviours().size(), c.behaviours);
        EXPECT_EQ(agent.GetBehaviour<movement::AnimalPossibilityJobBehaviour>() != nullptr, !c.baby);
        auto* stroll = dynamic_cast<movement::AnimalStrollBehaviour*>(agent.Behaviours().back());
        ASSERT_NE(stroll, nullptr) << "the stroll comes last";
        EXPECT_EQ(stroll->IdleOnly(), c.idleOnly);
        EXPECT_EQ(stroll->PathGroup(), movement::PathGroups::Enclosure);
    }
}

TEST_F(AgentFactoryFixture, PeopleStrollOnTheGivenNetworkOrTheCurrentOneAndWithoutANetworkTheStandInStays) {
    auto human = factory.StrollingHumanAgent(&other);
    ASSERT_NE(human, nullptr);
    auto* stroll = Agent(human).GetBehaviour<movement::HumanStrollBehaviour>();
    ASSERT_NE(stroll, nullptr);
    EXPECT_EQ(stroll->PathGroup(), movement::PathGroups::ParkPaths);
    // A null argument is no error: the factory falls back to the current network.
    EXPECT_NE(factory.StrollingHumanAgent(nullptr), nullptr);

    // With neither a given nor a current network there is nothing to stroll on, and people and
    // animals alike get no agent.
    current = nullptr;
    EXPECT_EQ(factory.StrollingHumanAgent(nullptr), nullptr);
    EXPECT_EQ(factory.AnimalAgent(*animal, false, false), nullptr);

    current = &network;
    movement::AgentModuleFactory withoutRegistry{kernel::Later<movement::IJobProviderRegistry>(),
                                                 kernel::Later<kernel::IUpdater>(),
                                                 [this] { return current; }};
    EXPECT_EQ(withoutRegistry.AnimalAgent(*animal, false, false), nullptr) << "an adult needs the registry";
    // The baby succeeds without a registry because it gets no job behaviour, the part that needs
    // one.
    EXPECT_NE(withoutRegistry.AnimalAgent(*animal, true, false), nullptr);
}

class NoWaste : public movement::IWasteWork {
public:
    const SpawnedWaste& GetSpawnedWaste() const override { return none; }
    std::shared_ptr<world::EntityModule> WasteBinModule(const world::GameEntity&) const override {
        return nullptr;
    }
    void CollectWaste(world::GameEntity&, mirelon::park::VOEmployee&) override {}
    void CollectWasteBin(world::GameEntity&, mirelon::park::VOEmployee&) override {}
    // Kept as a member because GetSpawnedWaste returns a reference, which has to stay valid after
    // the call.
    SpawnedWaste none;
};

TEST_F(AgentFactoryFixture, EmployeesWorkAtTheirProfessionThenStroll) {
    using mirelon::park::EmployeeType;
    world::NullEntityManager entities;
    NoWaste waste;
    // The factories capture this variable by reference, so the null set at the end of the test
    // reaches factories built earlier.
    world::IEntityManager* currentEntities = &entities;
    // The two empty sources in the middle stay unset in each factory, and all three professions
    // can still be built. What varies is the waste work: an empty Later stands for its absence.
    auto make = [&](bool withWaste) {
        return movement::AgentModuleFactory(
            kernel::Later<movement::IJobProviderRegistry>(registry), kernel::Later<kernel::IUpdater>(),
            [this] { return current; },
            movement::AgentModuleFactory::WorkSources{[&] { return currentEntities; },
                                                      {},
                                                      {},
                                                      withWaste ? kernel::Later<movement::IWasteWork>(waste)
                                                                : kernel::Later<movement::IWasteWork>()});
    };
    auto factoryWithWaste = make(true);
    struct Case {
        EmployeeType type;
        // A plain function pointer is enough because the lambdas capture nothing. Each one tests
        // for the behaviour class of its own profession.
        bool (*isWork)(world::IAgentBehaviour*);
    };
    const Case cases[] = {
        {EmployeeType::Gardener,
         [](world::IAgentBehaviour* b) {
             return dynamic_cast<movement::EmployeeWaterPlantsBehaviour*>(b) != nullptr;
         }},
        {EmployeeType::Garbageman,
         [](world::IAgentBehaviour* b) {
             return dynamic_cast<movement::EmployeeCollectWasteBehaviour*>(b) != nullptr;
         }},
        {EmployeeType::Zookeeper,
         [](world::IAgentBehaviour* b) {
             return dynamic_cast<movement::EmployeeZookeeperBehaviour*>(b) != nullptr;
         }},
    };
    for (const Case& c : cases) {
        // Holds the module while the raw behaviour pointers taken from it are in use.
        const auto module = factoryWithWaste.EmployeeAgent(c.type);
        ASSERT_NE(module, nullptr);
        const auto behaviours = Agent(module).Behaviours();
        ASSERT_EQ(behaviours.size(), 2u);
        // Order matters here: work comes first and the stroll second.
        EXPECT_TRUE(c.isWork(behaviours[0]));
        EXPECT_NE(dynamic_cast<movement::HumanStrollBehaviour*>(behaviours[1]), nullptr)
            << "the stroll comes last";
    }

    auto withoutWaste = make(false);
    // Missing waste work stops the garbageman alone; the gardener is still built from the same
    // factory.
    EXPECT_EQ(withoutWaste.EmployeeAgent(EmployeeType::Garbageman), nullptr) << "the stand-in stays";
    EXPECT_NE(withoutWaste.EmployeeAgent(EmployeeType::Gardener), nullptr);
    // Without an entity manager the gardener cannot be built either, although the network is still
    // there.
    currentEntities = nullptr;
    EXPECT_EQ(withoutWaste.EmployeeAgent(EmployeeType::Gardener), nullptr);
}

} // namespace
