/*
 * Checks how a park job site is made usable for the movement code: JobSiteProvider wraps an
 * IJobSite, passes job types on under the site's own job names, and turns the site's cell offsets
 * into action spots. FakeSite plays the site and records what it is asked to do. The first test
 * follows a job from reservation through DoJob to release, and the second changes the site's cells
 * between calls to see when spots are built, cached and rebuilt.
 */
#include "movement/work/JobSiteProvider.h"

#include "movement/jobs/JobType.h"
#include "movement/jobs/JobreservationHandler.h"
#include "park/records/EmployeeRecords.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace movement = mirelon::movement;
namespace park = mirelon::park;
namespace world = mirelon::world;
using movement::JobType;
using world::Cell;

class FakeSite : public park::IJobSite {
public:
    bool HasJob(std::string_view jobType) const override { return jobType == offered; }
    void DoJob(std::string_view jobType, park::VOEmployee* employee) override {
        done.emplace_back(jobType);
        by = employee;
    }
    Cell GetJobDirection(Cell) const override { return Cell::GetCell(1, 0); }
    Cell ClosestCell(Cell from) const override { return from; }
    std::optional<std::vector<Cell>> ActionSpotCells() const override { return cells; }

    std::string offered = "plant";
    std::vector<std::string> done;
    park::VOEmployee* by = nullptr;
    // Without a value the spots are not known yet: the provider then hands out an empty list and
    // has to ask again on the next call instead of caching it.
    std::optional<std::vector<Cell>> cells;
};

TEST(JobSiteProviderTest, OffersTheSitesJobsAndReleasesAJobsReservationOnceItIsDone) {
    FakeSite site;
    movement::JobSiteProvider provider(site);
    auto gardener = world::GameEntity::Create();
    park::VOEmployee record;

    EXPECT_TRUE(provider.HasJob(JobType::Gardening()));
    EXPECT_FALSE(provider.HasJob(JobType::WasteCollecting()));
    provider.GetJobreservationHandler().SetReserved(JobType::Gardening(), gardener.get());
    // The second reservation shows that DoJob frees the finished type alone: Gardening is free
    // afterwards while Decorations stays held.
    provider.GetJobreservationHandler().SetReserved(JobType::Decorations(), gardener.get());
    provider.DoJob(JobType::Gardening(), &record);

    EXPECT_EQ(site.done, std::vector<std::string>{"plant"});
    EXPECT_EQ(site.by, &record);
    EXPECT_FALSE(provider.GetJobreservationHandler().IsReserved(JobType::Gardening(), nullptr));
    EXPECT_TRUE(provider.GetJobreservationHandler().IsReserved(JobType::Decorations(), nullptr));
}

TEST(JobSiteProviderTest, SpotsAreBuiltOnceTheSiteNamesThemAndHandedOutSpotsOutliveAReset) {
    FakeSite site;
    auto plant = world::GameEntity::Create();
    plant->SetSpatial(std::make_shared<world::SpatialModule>(plant.get()));
    // The entity's cell is (20, 30), so the offset (-1, 0) becomes spot (19, 30) and (0, 1)
    // becomes (20, 31).
    plant->Spatial()->Init(20.0f, 30.0f, world::CellSet(0, 0, 1, 1));
    auto provider = std::make_shared<movement::JobSiteProvider>(site);
    plant->AddModule(provider);

    EXPECT_TRUE(provider->ActionSpots().empty()) << "no scene view yet";
    site.cells = std::vector<Cell>{Cell::GetCell(-1, 0), Cell::GetCell(0, 1)};
    const std::vector<movement::IActionSpot*> spots = provider->ActionSpots();
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots[0]->Cell(), Cell::GetCell(19, 30));
    EXPECT_EQ(spots[1]->Cell(), Cell::GetCell(20, 31));
    EXPECT_EQ(spots[0]->OwnerEntity(), plant.get());

    site.cells = std::vector<Cell>{Cell::GetCell(1, 0)};
    EXPECT_EQ(provider->ActionSpots(), spots) << "cached until reset";
    // These raw pointers own nothing, so the provider must keep old spots alive across the reset;
    // the flag set here is read back at the end.
    spots[0]->Occupied(true);
    provider->ResetActionSpots();
    const std::vector<movement::IActionSpot*> again = provider->ActionSpots();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->Cell(), Cell::GetCell(21, 30));
    EXPECT_TRUE(spots[0]->Occupied()) << "a walk's spot stays readable after the reset";
}

} // namespace
