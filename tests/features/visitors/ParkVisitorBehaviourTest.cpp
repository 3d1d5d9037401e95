/*
 * Drives a visitor's needs by hand: new cells raise them, influence felt on a cell lowers some of
 * them, and a finished job empties its own. Walk and direct OnNewCell calls stand for the
 * visitor's movement, and the chances are read back through Possibilities. A finished look also
 * leaves a mood on the visitor and an animation job in the unqueued list. The random source is
 * fixed at 0, so results do not vary between runs.
 */
#include "features/visitors/ParkVisitorBehaviour.h"

#include "features/visitors/InfluenceMap.h"
#include "movement/PathNetwork.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobProviderRegistry.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using movement::JobType;
using world::Cell;

// Accepts any job type and offers no action spots. The tests hand it straight to OnJobDone, where
// it serves as the object that was looked at, and do not put it in the registry themselves.
class Provider : public movement::IJobProvider {
public:
    bool HasJob(const JobType&) const override { return true; }
    void DoJob(const JobType&, park::VOEmployee*) override {}
    world::Cell GetJobDirection(world::Cell) const override { return world::Cell(); }
    world::Cell ClosestCell(world::Cell from) const override { return from; }
    movement::JobreservationHandler& GetJobreservationHandler() override { return reservations; }
    std::vector<movement::IActionSpot*> ActionSpots() override { return {}; }
    void ResetActionSpots() override {}
    movement::JobreservationHandler reservations;
};

// Records moods in the order they arrive. The behaviour is not given this object directly: it is
// added to the visitor as a module, and the behaviour reaches it through its owner.
class Moods : public world::GameEntityModule, public IVisitorMood {
public:
    void ChangeMood(Mood mood) override { seen.push_back(mood); }
    std::vector<Mood> seen;
};

struct ParkVisitorBehaviourTest : ::testing::Test {
    ParkVisitorBehaviourTest() {
        visitor->AddModule(moods);
        behaviour.SetOwner(visitor.get());
    }
    void Walk(int cells, int fromX = 100) {
        for (int i = 0; i < cells; ++i) {
            behaviour.OnNewCell(*visitor, Cell::GetCell(fromX + i, 100));
        }
    }
    float Probability(const JobType& type) const {
        for (const auto& possibility : behaviour.Possibilities()) {
            if (*possibility.jobType == type) {
                return possibility.probability;
            }
        }
        // A missing job type gives -1, which no squared need can equal, so a check for probability
        // 0 cannot pass merely because the type is absent.
        return -1;
    }

    movement::JobProviderRegistry registry;
    movement::PathNetwork network{[] { return std::optional<std::string>(); }};
    ProbedInfluenceMap influence;
    bool pinShown = false;
    // The registry, network and influence map are declared first because this initializer takes
    // them. The callback reads pinShown when it is called, so a test can change the answer between
    // two looks.
    ParkVisitorBehaviour behaviour{registry, network, influence, [] { return 0.0; },
                                   [this](movement::IJobProvider&) { return pinShown; }};
    std::shared_ptr<world::GameEntity> visitor = world::GameEntity::Create();
    std::shared_ptr<Moods> moods = std::make_shared<Moods>();
    Provider provider;
};

TEST_F(ParkVisitorBehaviourTest, NeedsGrowPerNewCellAndTheChanceIsTheirSquare) {
    const int cases[] = {1, 3, 6, 7, 9};
    for (const int cells : cases) {
        ParkVisitorBehaviour fresh{registry, network, influence, [] { return 0.0; }};
        for (int i = 0; i < cells; ++i) {
            fresh.OnNewCell(*visitor, Cell::GetCell(i, 0));
        }
        // Three cells give 0.45 and a chance of 0.2025, six give 0.9 and 0.81. Seven would give
        // 1.05 but stop at 1, which is why 7 and 9 expect the same result.
        const float need = std::min(1.0f, 0.15f * static_cast<float>(cells));
        SCOPED_TRACE(cells);
        EXPECT_NEAR(fresh.Need(JobType::Toilets()).Current(), need, 1e-5f);
        for (const auto& possibility : fresh.Possibilities()) {
            EXPECT_NEAR(possibility.probability, need * need, 1e-5f);
        }
    }
}

TEST_F(ParkVisitorBehaviourTest, AttractionsFeltOnACellLowerTheEnclosureAndDecorationNeedsOnly) {
    influence.AddInfluence(world::CellSet(98, 98, 5, 5), InfluenceData(JobType::Enclosure(), 1.0f));
    Walk(1); // (100, 100): the middle of the block, influence 1
    // One cell adds 0.15 and an enclosure influence of 1 takes off 0.04, leaving 0.11. Decorations
    // keep the full 0.15 here because the map holds enclosure influence alone.
    EXPECT_NEAR(behaviour.Need(JobType::Enclosure()).Current(), 0.15f - 0.04f, 1e-5f);
    EXPECT_NEAR(behaviour.Need(JobType::Decorations()).Current(), 0.15f, 1e-5f);
    EXPECT_NEAR(behaviour.Need(JobType::Toilets()).Current(), 0.15f, 1e-5f);
}

TEST_F(ParkVisitorBehaviourTest, ALookEmptiesItsNeedAndShowsHowTheVisitorFeelsAboutTheObject) {
    struct Case {
        const char* name;
        bool pin;
        Mood mood;
        const char* animation;
    };
    const Case cases[] = {{"an object without pin", false, Mood::HAPPY, "Happy"},
                          {"an object showing a pin", true, Mood::ANGRY, "Angry"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seven cells bring a need from 0 to its cap of 1, so in both cases the look starts from a
        // full enclosure need even though the previous case emptied it.
        Walk(7);
        pinShown = c.pin;
        behaviour.OnJobDone(JobType::Enclosure(), {}, {}, nullptr, nullptr, provider);
        EXPECT_EQ(Probability(JobType::Enclosure()), 0.0f);
        EXPECT_EQ(behaviour.Need(JobType::Enclosure()).Current(), 0.0f);
        EXPECT_EQ(Probability(JobType::Decorations()), 1.0f) << "other needs stay";
        EXPECT_EQ(moods->seen.back(), c.mood);
        auto* job = dynamic_cast<movement::SpecialAnimationJob*>(behaviour.UnqueuedJobs().back().get());
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(job->AnimationName(), c.animation);

        Walk(1, 200);
        // A single cell after the look raises the need from 0 to at most 0.15, and 0.15 squared is
        // 0.0225.
        EXPECT_LE(Probability(JobType::Enclosure()), 0.0225f + 1e-6f) << "one cell after the look";
    }
}

} // namespace
} // namespace mirelon::features
