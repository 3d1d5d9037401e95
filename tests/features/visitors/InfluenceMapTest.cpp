/*
 * Checks how objects in the park spread influence over nearby cells and when cached samples are
 * dropped. Place builds an entity whose influence module feeds the map under test, and the two
 * read helpers sample a cell, which also fills the cache while it is on. Moving, adding or
 * disposing an object must therefore show in the next read. The last test destroys the map before
 * the entity, the order in which the module must cope without it.
 */
#include "features/visitors/InfluenceMap.h"

#include "movement/jobs/JobType.h"
#include "park/simulation/ParkState.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <memory>

namespace mirelon::features {
namespace {

using movement::JobType;
using world::Cell;

// The expected weights are written with four decimals, so rounding alone can put them up to
// 0.00005 off.
constexpr float kTolerance = 1e-4f;

float EnclosureAt(ProbedInfluenceMap& map, int x, int y) {
    return map.GetInfluence(Cell::GetCell(x, y))->GetInfluence(JobType::Enclosure());
}
float DecorationAt(ProbedInfluenceMap& map, int x, int y) {
    return map.GetInfluence(Cell::GetCell(x, y))->GetInfluence(JobType::Decorations());
}

// An object of w x h cells at (x, y) carrying the influence module.
struct Placed {
    std::shared_ptr<world::GameEntity> entity = world::GameEntity::Create();
    std::shared_ptr<world::SpatialModule> spatial;
    std::shared_ptr<EnclosureInfluenceModule> influence;
};
// The spatial module gets its cells before the influence module is added, so the footprint is
// known by the time the entity takes on its influence of 1. The map is the caller's; the result
// owns the entity and its modules but not the map.
Placed Place(IInfluenceMap& map, const JobType& type, float x, float y, int w, int h) {
    Placed p;
    p.spatial = std::make_shared<world::SpatialModule>(p.entity.get());
    p.entity->SetSpatial(p.spatial);
    p.spatial->Init(x, y, world::CellSet(0, 0, w, h));
    p.influence = std::make_shared<EnclosureInfluenceModule>(map, InfluenceData(type, 1.0f));
    p.entity->AddModule(p.influence);
    return p;
}

TEST(InfluenceProbeTest, TheKernelWeighsByDistanceAndSumsToOne) {
    const InfluenceProbe probe(2);
    struct Case {
        int dx, dy;
        float weight;
    };
    // The weights follow 1 / (1 + distance), divided by that sum over the 5 x 5 window, about
    // 9.507. The centre gets 1 / 9.507 = 0.1052, a straight neighbour half of it, and (1, 1) at
    // distance 1.414 gets 0.1052 / 2.414 = 0.0436. Signs must not matter, hence the negative
    // offsets.
    const Case cases[] = {{0, 0, 0.1052f}, {1, 0, 0.0526f}, {0, -1, 0.0526f}, {1, 1, 0.0436f},
                          {2, 0, 0.0351f}, {2, 1, 0.0325f}, {-2, -2, 0.0275f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(probe.Weight(c.dx, c.dy), c.weight, kTolerance) << c.dx << ", " << c.dy;
    }
    float sum = 0;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            sum += probe.Weight(dx, dy);
        }
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
}

TEST(InfluenceMapTest, SamplesAroundACellAndRecomputesAfterAnyChange) {
    ProbedInfluenceMap map;
    Placed enclosure = Place(map, JobType::Enclosure(), 10, 10, 5, 5);
    Placed decoration = Place(map, JobType::Decorations(), 30, 30, 1, 1);

    EXPECT_NEAR(EnclosureAt(map, 12, 12), 1.0f, kTolerance) << "the centre of a 5 x 5 block";
    // One influenced cell lies in the window around (31, 30), a single step away, so the sample is
    // 1 x 0.0526. Around (33, 30) the window begins at x = 31 and misses x = 30.
    EXPECT_NEAR(DecorationAt(map, 31, 30), 0.0526f, kTolerance) << "beside a single cell";
    EXPECT_EQ(DecorationAt(map, 33, 30), 0.0f) << "more than two steps away";
    EXPECT_GT(map.CachedCells(), 0u);

    decoration.spatial->MoveTo(Cell::GetCell(40, 40));
    EXPECT_EQ(map.CachedCells(), 0u) << "a move empties the whole cache";
    EXPECT_EQ(DecorationAt(map, 31, 30), 0.0f) << "the old cells return to 0";
    EXPECT_NEAR(DecorationAt(map, 40, 41), 0.0526f, kTolerance);

    Placed overlapping = Place(map, JobType::Enclosure(), 10, 10, 5, 5);
    EXPECT_NEAR(EnclosureAt(map, 12, 12), 2.0f, kTolerance) << "overlapping objects add up";

    enclosure.entity->Dispose();
    overlapping.entity->Dispose();
    EXPECT_NEAR(EnclosureAt(map, 12, 12), 0.0f, kTolerance) << "disposed objects leave the map";
}

TEST(InfluenceMapTest, TheSimulationSetsEnclosuresToPointEightAndLeavesDecorationsAlone) {
    ProbedInfluenceMap map;
    Placed enclosure = Place(map, JobType::Enclosure(), 10, 10, 5, 5);
    Placed decoration = Place(map, JobType::Decorations(), 30, 30, 5, 5);
    world::ParkState state;
    enclosure.influence->AdvanceSimulation(state);
    decoration.influence->AdvanceSimulation(state);

    EXPECT_NEAR(EnclosureAt(map, 12, 12), 0.8f, kTolerance);
    EXPECT_NEAR(DecorationAt(map, 32, 32), 1.0f, kTolerance);
    EXPECT_EQ(EnclosureAt(map, 32, 32), 0.0f) << "a decoration gains no enclosure influence";
    // The reads above have filled the cache, so a repeated value that still counted as a change
    // would empty it and show here as 0.
    const std::size_t cached = map.CachedCells();
    enclosure.influence->AdvanceSimulation(state);
    EXPECT_EQ(map.CachedCells(), cached) << "the same value again changes nothing";
}

TEST(InfluenceMapTest, WithoutTheCacheEverySampleIsFresh) {
    ProbedInfluenceMap map;
    map.UseCache(false);
    Placed enclosure = Place(map, JobType::Enclosure(), 10, 10, 5, 5);
    EXPECT_NEAR(EnclosureAt(map, 12, 12), 1.0f, kTolerance);
    EXPECT_EQ(map.CachedCells(), 0u);
}

TEST(InfluenceMapTest, AnEntityThatOutlivesTheMapLeavesItAlone) {
    auto map = std::make_unique<ProbedInfluenceMap>();
    Placed enclosure = Place(*map, JobType::Enclosure(), 10, 10, 2, 2);
    ASSERT_TRUE(enclosure.influence->Registered());
    map.reset(); // at shutdown the services go before the parks' entities
    enclosure.entity->Dispose();
    EXPECT_FALSE(enclosure.influence->Registered());
}

} // namespace
} // namespace mirelon::features
