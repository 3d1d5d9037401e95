/*
 * Drives the employee behaviours for watering plants, collecting waste and keeping animals through
 * a small park built in memory. WorkFixture opens streets, places objects whose job provider is a
 * FakeSite, and hires employees under a fixed clock. A test calls Refill to let a behaviour look
 * for work and queue a walk, Arrive to run that walk to its end, and then Complete on the
 * animation that follows. Reservations and occupied spots link these steps: they are taken along
 * with the walk, and the tests check when they are given back.
 */
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "kernel/values/json/MongoIdJson.h"
#include "movement/CharacterFixtures.h"
#include "movement/jobs/ActionSpot.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/work/EmployeeCollectWasteBehaviour.h"
#include "movement/work/EmployeeWaterPlantsBehaviour.h"
#include "movement/work/EmployeeZookeeperBehaviour.h"
#include "movement/work/IWasteWork.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/EmployeeSeams.h"
#include "park/factories/FactoryRig.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/ParkType.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "park/spawning/ParkMessages.h"
#include "platform/json/Reader.h"
#include "world/factories/placement/PlacementRoles.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace movement = mirelon::movement;
namespace park = mirelon::park;
namespace world = mirelon::world;
namespace kernel = mirelon::kernel;
using mirelon::testing::FakeActorController;
using mirelon::testing::ParkFixture;
using movement::JobType;
using movement::PathGroups;
using world::Cell;

// The clock's fixed reading in Unix seconds. Contract ends are set relative to it, so the time
// left never depends on when the tests run.
constexpr std::int64_t kNow = 1'900'000'000;
constexpr const char* kTeam = "000000005f00000000002328";

// A park object offering jobs at spots given as offsets from its cell. DoJob releases the job's
// reservation, as the real providers do.
class FakeSite : public world::GameEntityModule, public movement::IJobProvider {
public:
    // Compares addresses, not contents, so this relies on JobType::Gardening() and its siblings
    // returning the same object on every call.
    bool HasJob(const JobType& type) const override { return jobs.contains(&type); }
    void DoJob(const JobType& type, park::VOEmployee* employee) override {
        done.push_back({&type, employee});
        reservations.ReleaseReservation(type);
    }
    Cell GetJobDirection(Cell) const override { return direction; }
    Cell ClosestCell(Cell from) const override { return from; }
    movement::JobreservationHandler& GetJobreservationHandler() override { return reservations; }
    // The pointers stay owned by the site. Each spot sits in its own unique_ptr, so adding more
    // spots does not move the earlier ones, and references returned by AddSpot stay valid.
    std::vector<movement::IActionSpot*> ActionSpots() override {
        std::vector<movement::IActionSpot*> result;
        for (const auto& spot : spots) {
            result.push_back(spot.get());
        }
        return result;
    }
    // Does nothing because the test sets the spots by hand; there is no source from which they
    // could be rebuilt.
    void ResetActionSpots() override {}

    // Needs an owner, so call it after Place has added the site to its entity. The offset counts
    // from the owner's cell: (0, -1) on a plant at (12, 11) gives the spot (12, 10).
    movement::ActionSpot& AddSpot(int dx, int dy) {
        auto spot = std::make_unique<movement::ActionSpot>();
        spot->OwnerEntity(Owner());
        spot->Cell(Cell::GetCell(dx, dy));
        spots.push_back(std::move(spot));
        return *spots.back();
    }

    std::set<const JobType*> jobs;
    Cell direction = Cell::GetCell(0, 1);
    std::vector<std::pair<const JobType*, const park::VOEmployee*>> done;
    std::vector<std::unique_ptr<movement::ActionSpot>> spots;
    movement::JobreservationHandler reservations;
};

// Tells the behaviours what kind of object an entity is. The ids are the same for every instance,
// so tests tell objects apart by pointer.
class KindData : public world::GameEntityModule, public world::IParkObjectDataProvider {
public:
    explicit KindData(world::GameEntityType kind) : _kind(std::move(kind)) {}
    std::string TemplateName() const override { return _kind.TypeString(); }
    world::GameEntityType GameEntityType() const override { return _kind; }
    std::string Id() const override { return "object"; }
    std::string TemplateId() const override { return "object"; }

private:
    world::GameEntityType _kind;
};

class Connection : public world::GameEntityModule, public world::IEntranceConnectionModule {
public:
    bool IsConnected() const override { return connected; }
    bool connected = true;
};

class Teams : public park::IEmployeeTeams {
public:
    // Rebuilds the pointers on every call, so a team added to or changed in the vector shows up at
    // once. Pointers from an earlier call dangle if the vector has grown since. The members are
    // mutable because this const method hands out non-const teams.
    const std::vector<park::VOEmployeeTeam*>& EmployeeTeams() const override {
        pointers.clear();
        for (park::VOEmployeeTeam& team : teams) {
            pointers.push_back(&team);
        }
        return pointers;
    }
    mutable std::vector<park::VOEmployeeTeam> teams;
    mutable std::vector<park::VOEmployeeTeam*> pointers;
};

// Records the calls and does nothing else: it neither releases a reservation nor removes the
// waste. A reservation that is gone after the work was therefore released by the behaviour or by
// the test itself.
class WasteWork : public movement::IWasteWork {
public:
    const SpawnedWaste& GetSpawnedWaste() const override { return spawned; }
    std::shared_ptr<world::EntityModule> WasteBinModule(const world::GameEntity& building) const override {
        const auto found = bins.find(&building);
        // Null marks a building that has no waste bin; Bin registers the ones that do.
        return found == bins.end() ? nullptr : found->second;
    }
    void CollectWaste(world::GameEntity& waste, park::VOEmployee& employee) override {
        collected.push_back({&waste, &employee});
    }
    void CollectWasteBin(world::GameEntity& bin, park::VOEmployee& employee) override {
        emptied.push_back({&bin, &employee});
    }

    SpawnedWaste spawned;
    std::map<const world::GameEntity*, std::shared_ptr<world::EntityModule>> bins;
    std::vector<std::pair<world::GameEntity*, const park::VOEmployee*>> collected;
    std::vector<std::pair<world::GameEntity*, const park::VOEmployee*>> emptied;
};

class Constants : public kernel::IGameConstants {
public:
    // Ignores the key, so a read of any number yields the chance; HasConstant is what admits just
    // the one key.
    float GetNumber(std::string_view) const override { return chance; }
    const std::string& GetString(std::string_view) const override { return text; }
    bool HasConstant(std::string_view key) const override { return key == "employee_need_path_chance"; }
    bool HasStringConstant(std::string_view) const override { return false; }
    float chance = 0.0f;
    std::string text;
};

// Finished work is reported with the address of the record, which tests compare with &record. The
// object is therefore kept in place, behind a unique_ptr or as a local, and not copied.
struct Employee {
    park::VOEmployee record;
    std::shared_ptr<world::GameEntity> entity;
    std::unique_ptr<movement::EmployeeWorkBehaviour> behaviour;
    movement::JobQueue queue;
    FakeActorController ctrl;

    void Refill() { behaviour->FillQueue(queue, entity.get(), 0.1f, nullptr); }
    // Null both for an empty queue and for a front job of another type, so tests read null after
    // Refill as "found no work".
    movement::FollowPathJob* Walk() const {
        return queue.empty() ? nullptr : dynamic_cast<movement::FollowPathJob*>(queue.front().get());
    }
    // The walk's nodes as cells, start first.
    std::vector<Cell> WalkCells() const {
        std::vector<Cell> cells;
        for (const auto& node : Walk()->GetPath().Nodes()) {
            const world::Vector3 p = node->TargetPosition();
            // World x and z are the cell's x and y. Nodes stand inside their cell, so cutting off
            // the fraction gives the cell: (14.5, 10.8) becomes (14, 10). This holds for
            // coordinates from zero up.
            cells.push_back(Cell::GetCell(static_cast<int>(p.x), static_cast<int>(p.z)));
        }
        return cells;
    }
    // The walk ends at its target: the work animation joins the queue behind it.
    void Arrive() {
        // The module runs its current job outside the queue.
        const std::shared_ptr<movement::IBehaviourJob> walk = queue.front();
        // Popping first leaves the work animation at the front once the walk ends, where
        // Animation() looks for it. The local shared_ptr keeps the walk alive until then.
        queue.pop_front();
        walk->Start(entity.get(), &ctrl);
        // Must follow Start, which hands the controller the motion that is finished here.
        ctrl.Finish(movement::MotionActionResult::Success);
    }
    movement::SpecialAnimationJob* Animation() const {
        return queue.empty() ? nullptr : dynamic_cast<movement::SpecialAnimationJob*>(queue.front().get());
    }
};

// A park whose paths are opened per test; employees of one team whose contract runs another minute.
struct WorkFixture : ::testing::Test, ParkFixture {
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    Teams teams;
    park::VOEmployeeTemplate employeeTemplate;
    WasteWork waste;
    Constants constants;
    // What the zookeeper's random source returns; 0.5 unless a test sets another value.
    double roll = 0.5;
    // Held by unique_ptr because the data providers are built on references to these objects,
    // which must keep their addresses while more plants are added.
    std::vector<std::unique_ptr<park::VODecorationTemplate>> plantTemplates;
    std::vector<std::unique_ptr<park::VODecoration>> plantRecords;

    WorkFixture() {
        park::VOEmployeeTeam team;
        team.Id = kernel::MongoId(kTeam);
        team.ContractTime = kernel::EpochTime(kNow + 60);
        teams.teams.push_back(team);
    }

    // Loops use this to wipe the streets and borders of the previous case before they open their
    // own.
    void Close(const world::CellSet& cells, PathGroups group) { network.SetInaccessibleCells(&cells, group); }
    void OpenPaths(int x, int y, int w, int h) { Open(world::CellSet(x, y, w, h), PathGroups::ParkPaths); }

    // Leaves behaviour empty: Gardener, Collector or Zookeeper has to fill it in before Refill can
    // be called. All hired employees carry the same record id, so tests tell them apart by entity
    // and record address.
    std::unique_ptr<Employee> Hire(int x, int y) {
        auto employee = std::make_unique<Employee>();
        employee->record.Id = kernel::MongoId("000000005f00000000002329");
        employee->record.EmployeeTeamId = kTeam;
        employee->entity = Character(x, y);
        employee->entity->AddModule(std::make_shared<park::EmployeeDataProvider>(
            employeeTemplate, employee->record, teams, world::GameEntityTypes::EMPLOYEES(), true,
            park::EmployeeDataProvider::Services{}));
        return employee;
    }
    std::unique_ptr<Employee> Gardener(int x, int y) {
        auto employee = Hire(x, y);
        employee->behaviour =
            std::make_unique<movement::EmployeeWaterPlantsBehaviour>(network, manager, &clock);
        return employee;
    }
    std::unique_ptr<Employee> Collector(int x, int y) {
        auto employee = Hire(x, y);
        employee->behaviour =
            std::make_unique<movement::EmployeeCollectWasteBehaviour>(network, manager, &clock, waste);
        return employee;
    }
    std::unique_ptr<Employee> Zookeeper(int x, int y) {
        auto employee = Hire(x, y);
        // The lambda captures the fixture and reads roll when it is called, so a value set after
        // hiring still counts.
        employee->behaviour = std::make_unique<movement::EmployeeZookeeperBehaviour>(
            network, manager, &clock, &constants, [this] { return roll; });
        return employee;
    }

    // A park object of one cell at (x, y) with a job provider offering job.
    std::shared_ptr<FakeSite> Place(std::shared_ptr<world::GameEntity> entity, int x, int y,
                                    const JobType& job) {
        auto render = std::make_shared<world::MeshRenderModule>(bus);
        render->SetLayer("GameObject");
        entity->SetRenderer(render);
        entity->SetSpatial(std::make_shared<world::SpatialModule>(entity.get()));
        // The footprint is the single cell (0, 0) relative to the position, so spot offsets count
        // from exactly (x, y).
        entity->Spatial()->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, 1, 1));
        auto site = std::make_shared<FakeSite>();
        site->jobs.insert(&job);
        entity->AddModule(site);
        // Comes last, so the manager receives an entity that already has its renderer, position
        // and job provider.
        manager.AddEntities({entity}, "GameObject", false);
        return site;
    }
    std::shared_ptr<FakeSite> Plant(int x, int y) {
        plantTemplates.push_back(std::make_unique<park::VODecorationTemplate>());
        // The template's type is what makes this decoration a plant.
        plantTemplates.back()->type = world::DecorationType::PLANT();
        plantRecords.push_back(std::make_unique<park::VODecoration>());
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<park::DecorationDataProvider>(
            *plantTemplates.back(), *plantRecords.back(), park::DecorationDataProvider::Services{}));
        return Place(entity, x, y, JobType::Gardening());
    }
    std::shared_ptr<world::GameEntity> Waste(int x, int y, std::shared_ptr<FakeSite>* site = nullptr) {
        auto entity = world::GameEntity::Create();
        auto provider = Place(entity, x, y, JobType::WasteCollecting());
        // Collectors learn of waste through this list as well as the manager, so a test that
        // clears the park has to clear both.
        waste.spawned.push_back({Cell::GetCell(x, y), {entity}});
        if (site != nullptr) {
            *site = provider;
        }
        return entity;
    }
    std::shared_ptr<FakeSite> Bin(int x, int y) {
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<KindData>(world::GameEntityTypes::BUILDINGS()));
        auto site = Place(entity, x, y, JobType::WasteCollecting());
        // Makes the site double as the building's bin module. Without this entry WasteBinModule
        // returns null for the building.
        waste.bins[entity.get()] = site;
        return site;
    }
    std::shared_ptr<FakeSite> Pen(int x, int y) {
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<KindData>(world::GameEntityTypes::ENCLOSURES()));
        // Connected by default; a test switches it off to take the enclosure out of the choice.
        entity->AddModule(std::make_shared<Connection>());
        return Place(entity, x, y, JobType::AnimalKeeping());
    }
};

// The employee stands on a street along y = 10 from x = 10; a plant below it waits at x + 1 with
// its one spot on the street.
TEST_F(WorkFixture, AnEmployeeWorksOnlyOnAPathWithAKnownTeamAndTimeLeftOnTheContract) {
    struct Case {
        const char* name;
        bool onPath;
        const char* team;
        std::int64_t contractLeft;
        bool works;
    };
    // Each failing case breaks one condition and leaves the others met. The last two mark the
    // contract's limit: an end equal to the present time is too late, one second more is enough.
    const Case cases[] = {
        {"on a path, a minute left", true, kTeam, 60, true},
        {"off the paths", false, kTeam, 60, false},
        {"an unknown team", true, "000000005f000000000000ff", 60, false},
        {"under a second left", true, kTeam, 0, false},
        {"exactly a second left", true, kTeam, 1, true},
    };
    OpenPaths(10, 10, 20, 1);
    Plant(12, 11)->AddSpot(0, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        teams.teams[0].ContractTime = kernel::EpochTime(kNow + c.contractLeft);
        // Row 12 is closed, since the street covers y = 10 alone, so this employee stands off the
        // paths but still near the plant.
        auto gardener = Gardener(10, c.onPath ? 10 : 12);
        // The data provider already exists at this point; the changed team id takes effect because
        // the lookup reads the record during Refill.
        gardener->record.EmployeeTeamId = c.team;
        gardener->Refill();
        EXPECT_EQ(gardener->Walk() != nullptr, c.works);
        if (gardener->Walk() != nullptr) {
            // Give the plant back for the next case.
            gardener->Walk()->DoneForced(true);
        }
    }
}

// The gardener of the local server's park record finds its team in that record, as the running
// client hands the park's teams to its data provider, and goes to work.
TEST_F(WorkFixture, TheFixtureParksGardenerFindsItsTeamInTheParkRecordAndWorks) {
    std::ifstream in(std::string(MIRELON_DATA_DIR) + "/localserver/complete_park.json");
    std::stringstream text;
    text << in.rdbuf();
    auto record = std::make_shared<park::VOPark>(mirelon::platform::json::ReadText<park::VOPark>(text.str()));
    // The employee manager lists the record's teams and names each member's team.
    park::VOEmployeeTeam& team = *record->EmployeeTeams.at(0);
    // Both references point into the record, which has to outlive them. If the file lists no team
    // or no member, at() throws and the test fails here rather than later.
    park::VOEmployee& listed = team.Employees.at(0);
    listed.EmployeeTeamId = team.Id.ToString();
    struct RecordTeams : park::IEmployeeTeams {
        std::vector<park::VOEmployeeTeam*> teams;
        const std::vector<park::VOEmployeeTeam*>& EmployeeTeams() const override { return teams; }
    } parkTeams;
    // The contract's end comes from the data file here, while the clock still reads kNow. The
    // file's value must lie at least a second past kNow or the gardener stays idle.
    parkTeams.teams.push_back(&team);

    OpenPaths(10, 10, 20, 1);
    auto plant = Plant(14, 11);
    plant->AddSpot(0, -1);
    // Its own record goes unused, as the data provider is built on the member listed in the park
    // record.
    Employee gardener;
    gardener.entity = Character(10, 10);
    gardener.entity->AddModule(std::make_shared<park::EmployeeDataProvider>(
        employeeTemplate, listed, parkTeams, world::GameEntityTypes::EMPLOYEES(), true,
        park::EmployeeDataProvider::Services{}));
    gardener.behaviour = std::make_unique<movement::EmployeeWaterPlantsBehaviour>(network, manager, &clock);

    gardener.Refill();

    ASSERT_NE(gardener.Walk(), nullptr);
    EXPECT_EQ(gardener.WalkCells().back(), Cell::GetCell(14, 10));
    EXPECT_TRUE(plant->reservations.IsReserved(JobType::Gardening(), nullptr));
}

TEST_F(WorkFixture, AGardenerWalksToTheNearestThirstyPlantAndWatersItThroughItsProvider) {
    OpenPaths(10, 10, 30, 1);
    // The farther plant is added first, so a search that took the first match instead of the
    // nearest would pick the wrong one.
    auto far = Plant(20, 11);
    far->AddSpot(0, -1);
    auto near = Plant(14, 11);
    movement::ActionSpot& spot = near->AddSpot(0, -1);
    auto gardener = Gardener(10, 10);

    gardener->Refill();

    ASSERT_NE(gardener->Walk(), nullptr);
    EXPECT_TRUE(gardener->Walk()->ForceMotion());
    EXPECT_FALSE(gardener->Walk()->IsPriorityPath());
    const std::vector<Cell> walk = gardener->WalkCells();
    // Start and target both count: x = 10 to 14 makes five nodes.
    ASSERT_EQ(walk.size(), 5u);
    EXPECT_EQ(walk.front(), Cell::GetCell(10, 10));
    EXPECT_EQ(walk.back(), Cell::GetCell(14, 10));
    EXPECT_TRUE(spot.Occupied());
    EXPECT_TRUE(near->reservations.IsReserved(JobType::Gardening(), nullptr));
    // IsReserved asks whether someone other than the given entity holds the job. With nullptr any
    // holder counts; with the gardener itself its own reservation does not.
    EXPECT_FALSE(near->reservations.IsReserved(JobType::Gardening(), gardener->entity.get()));
    EXPECT_FALSE(far->reservations.IsReserved(JobType::Gardening(), nullptr));

    gardener->Refill();
    EXPECT_EQ(gardener->queue.size(), 1u) << "a queue that holds a job is left alone";

    gardener->Arrive();
    ASSERT_NE(gardener->Animation(), nullptr);
    EXPECT_EQ(gardener->Animation()->AnimationName(), "Work");
    // The site's direction is the cell (0, 1); the cell's y becomes the world's z.
    EXPECT_EQ(gardener->Animation()->GetJobDirection(), (world::Vector3{0.0f, 0.0f, 1.0f}));
    // Arriving does not do the work yet. DoJob is called when the animation completes, and the
    // reservation is held until then.
    EXPECT_TRUE(near->done.empty());

    gardener->Animation()->Complete();
    ASSERT_EQ(near->done.size(), 1u);
    EXPECT_EQ(near->done[0].first, &JobType::Gardening());
    EXPECT_EQ(near->done[0].second, &gardener->record);
    EXPECT_FALSE(spot.Occupied());
    EXPECT_FALSE(near->reservations.IsReserved(JobType::Gardening(), nullptr));
}

// Covers three ways a job can fall through: it is gone on arrival, it goes while the animation
// plays, or the walk is aborted. In none of them may the plant stay reserved, or no other gardener
// could take it.
TEST_F(WorkFixture, WorkDoneByAnotherHandDuringTheWalkIsSkippedAndGivenBack) {
    OpenPaths(10, 10, 30, 1);
    auto plant = Plant(14, 11);
    movement::ActionSpot& spot = plant->AddSpot(0, -1);

    auto before = Gardener(10, 10);
    before->Refill();
    // HasJob now returns false, so the end of the walk queues no animation and gives back spot and
    // reservation at once.
    plant->jobs.clear(); // the player watered it
    before->Arrive();
    EXPECT_EQ(before->Animation(), nullptr);
    EXPECT_FALSE(spot.Occupied());
    EXPECT_FALSE(plant->reservations.IsReserved(JobType::Gardening(), nullptr));

    plant->jobs.insert(&JobType::Gardening());
    auto during = Gardener(10, 10);
    during->Refill();
    during->Arrive();
    // The animation is already queued, so the job has to be checked again on completion; DoJob
    // must not run for work that is gone.
    plant->jobs.clear();
    during->Animation()->Complete();
    EXPECT_TRUE(plant->done.empty());
    EXPECT_FALSE(plant->reservations.IsReserved(JobType::Gardening(), nullptr));

    plant->jobs.insert(&JobType::Gardening());
    auto aborted = Gardener(10, 10);
    aborted->Refill();
    aborted->Walk()->DoneForced(true);
    EXPECT_FALSE(spot.Occupied());
    EXPECT_FALSE(plant->reservations.IsReserved(JobType::Gardening(), nullptr));
}

TEST_F(WorkFixture, PlantsLieWithinAGridDistanceBelowTwentyFour) {
    struct Case {
        int plantX;
        bool found;
    };
    OpenPaths(10, 10, 40, 1);
    // From x = 10 the plants are 23 and 24 cells away. The walk to the second would be x = 10 to
    // 33, 24 nodes, which the route limit of 25 allows, so it is the distance that rules it out.
    for (const Case c : {Case{33, true}, Case{34, false}}) {
        SCOPED_TRACE(c.plantX);
        // Empties the park so that the second case holds the plant at 34 alone.
        manager.RemoveEntities(manager.GetEntities(), false, false);
        // The plant's cell is 23 or 24 cells from the employee; its spot lies on the near side.
        Plant(c.plantX, 10)->AddSpot(-1, 0);
        auto gardener = Gardener(10, 10);
        gardener->Refill();
        EXPECT_EQ(gardener->Walk() != nullptr, c.found);
    }
}

// A hairpin street: out along y = 10 to x = 22, one cell down and back along y = 12 to the spot at
// (spotX, 12), a few cells from the employee while the route runs the whole hairpin.
TEST_F(WorkFixture, LocalSearchesAcceptRoutesOfUpToTwentyFiveNodes) {
    struct Case {
        int spotX;
        std::size_t nodes;
        bool local;
    };
    // For spotX = 10 the route is 12 cells out (x = 10 to 21), the cell (22, 11), and 12 cells
    // back (21 to 10): 25 nodes, because the corners at x = 22 are cut diagonally. One cell more
    // on the way back gives 26.
    for (const Case c : {Case{10, 25, true}, Case{9, 26, false}}) {
        SCOPED_TRACE(c.nodes);
        Close(world::CellSet(0, 0, 60, 60), PathGroups::All);
        manager.RemoveEntities(manager.GetEntities(), false, false);
        OpenPaths(10, 10, 13, 1);
        OpenPaths(22, 11, 1, 1);
        OpenPaths(c.spotX, 12, 23 - c.spotX, 1);
        // Confirms the street's length first, so a change in path finding fails here and is not
        // mistaken for a changed search limit.
        ASSERT_EQ(
            network.FindPath(Cell::GetCell(10, 10), Cell::GetCell(c.spotX, 12), PathGroups::ParkPaths).size(),
            c.nodes);

        Plant(c.spotX, 13)->AddSpot(0, -1);
        auto gardener = Gardener(10, 10);
        gardener->Refill();
        EXPECT_EQ(gardener->Walk() != nullptr, c.local);

        // The zookeeper's park-wide search takes any length.
        constants.chance = 1.0f;
        // The pen's offset (1, -1) leads to (spotX, 12), the same cell as the plant's spot, so
        // both employees face the same route.
        Pen(c.spotX - 1, 13)->AddSpot(1, -1);
        auto keeper = Zookeeper(10, 10);
        keeper->Refill();
        ASSERT_NE(keeper->Walk(), nullptr);
        EXPECT_EQ(keeper->Walk()->PathLength(), c.nodes);
    }
}

TEST_F(WorkFixture, NoRouteGivesNoJobAndTheOpenedTargetIsClosedAgain) {
    OpenPaths(10, 10, 5, 1);
    // The spot cell (20, 10) is off the street and out of reach; it counts as a path border.
    Open(world::CellSet(20, 10, 1, 1), PathGroups::PathBorders);
    auto plant = Plant(20, 11);
    plant->AddSpot(0, -1);
    auto gardener = Gardener(10, 10);

    // The plant is only 10 cells away and its spot is free, so the gardener does try it. The
    // search fails at the gap from x = 15 to 19.
    gardener->Refill();

    EXPECT_TRUE(gardener->queue.empty());
    EXPECT_FALSE(plant->reservations.IsReserved(JobType::Gardening(), nullptr));
    EXPECT_FALSE(plant->spots[0]->Occupied());
    // The target is opened for the search so that a path may end on it. Left open, it would pass
    // for a street cell in later searches.
    EXPECT_TRUE(network.IsCellBlocked(Cell::GetCell(20, 10), PathGroups::ParkPaths));
}

TEST_F(WorkFixture, APlantWithoutAFreeSpotLendsItsNearestSpotToAPathBorderCloseBy) {
    struct Case {
        int borderX;
        bool walks;
    };
    // The plant at (30, 20) has one spot at (30, 19), taken; the path border lies along y = 19.
    for (const Case c : {Case{36, true}, Case{37, false}}) {
        SCOPED_TRACE(c.borderX);
        // Needed for the second case: the border at (36, 19) would otherwise still be open and
        // within the plant's reach.
        Close(world::CellSet(0, 0, 60, 60), PathGroups::All);
        manager.RemoveEntities(manager.GetEntities(), false, false);
        OpenPaths(c.borderX - 10, 19, 10, 1);
        Open(world::CellSet(c.borderX, 19, 1, 1), PathGroups::PathBorders);
        auto plant = Plant(30, 20);
        movement::ActionSpot& spot = plant->AddSpot(0, -1);
        spot.Occupied(true);
        auto gardener = Gardener(c.borderX - 10, 19);

        gardener->Refill();

        ASSERT_EQ(gardener->Walk() != nullptr, c.walks);
        if (c.walks) {
            // The taken spot itself is moved: its cell is now the border cell, and the walk ends
            // there.
            EXPECT_EQ(spot.Cell(), Cell::GetCell(c.borderX, 19));
            EXPECT_EQ(gardener->WalkCells().back(), Cell::GetCell(c.borderX, 19));
        }
    }
}

TEST_F(WorkFixture, ACollectorTakesTheShorterWalkAndTheWasteOnATie) {
    struct Case {
        const char* name;
        int binSpotX;
        bool waste;
    };
    // Waste at (15, 11): the collector stands at (14, 10) beside it, 5 nodes from (10, 10).
    const Case cases[] = {
        {"bin nearer", 13, false},
        {"same length", 14, true},
        {"bin farther", 16, true},
    };
    OpenPaths(10, 10, 20, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.RemoveEntities(manager.GetEntities(), false, false);
        // Emptying the manager does not touch these two lists; waste and bins of the previous case
        // would still be offered.
        waste.spawned.clear();
        waste.bins.clear();
        std::shared_ptr<FakeSite> piece;
        Waste(15, 11, &piece);
        // The bin's spot lies on the street above it.
        auto bin = Bin(c.binSpotX, 9);
        bin->AddSpot(0, 1);
        auto collector = Collector(10, 10);

        collector->Refill();

        ASSERT_NE(collector->Walk(), nullptr);
        EXPECT_EQ(collector->Walk()->JobProvider(),
                  c.waste ? static_cast<movement::IJobProvider*>(piece.get()) : bin.get());
        // Both candidates are measured but just the chosen one may end up reserved, or the other
        // would be blocked for everyone.
        EXPECT_EQ(piece->reservations.IsReserved(JobType::WasteCollecting(), nullptr), c.waste);
        EXPECT_EQ(bin->reservations.IsReserved(JobType::WasteCollecting(), nullptr), !c.waste);
        EXPECT_EQ(bin->spots[0]->Occupied(), !c.waste);
    }
}

TEST_F(WorkFixture, TwoCollectorsAndOnePieceOfWaste) {
    OpenPaths(10, 10, 20, 1);
    std::shared_ptr<FakeSite> piece;
    auto entity = Waste(15, 11, &piece);
    auto first = Collector(10, 10);
    auto second = Collector(11, 10);

    first->Refill();
    // The second collector stands one cell nearer, yet finds nothing: the first one's Refill
    // already reserved the piece.
    second->Refill();

    ASSERT_NE(first->Walk(), nullptr);
    EXPECT_EQ(second->Walk(), nullptr);
    // The last point stands 0.3 towards the waste (the job direction is +y).
    const world::Vector3 last = first->Walk()->GetPath().Nodes().back()->TargetPosition();
    // The centre of cell (14, 10) is (14.5, 10.5); moving 0.3 along the job direction changes z to
    // 10.8 and leaves x as it is.
    EXPECT_FLOAT_EQ(last.x, 14.5f);
    EXPECT_FLOAT_EQ(last.z, 10.8f);

    first->Arrive();
    ASSERT_NE(first->Animation(), nullptr);
    first->Animation()->Complete();
    ASSERT_EQ(waste.collected.size(), 1u);
    EXPECT_EQ(waste.collected[0].first, entity.get());
    EXPECT_EQ(waste.collected[0].second, &first->record);

    // An aborted walk gives the waste back.
    auto third = Collector(10, 10);
    // The fake CollectWaste releases nothing and the piece is still listed as spawned, so freeing
    // it by hand makes it available to the third collector.
    piece->reservations.ReleaseReservation();
    third->Refill();
    ASSERT_NE(third->Walk(), nullptr);
    third->Walk()->DoneForced(true);
    EXPECT_FALSE(piece->reservations.IsReserved(JobType::WasteCollecting(), nullptr));
}

TEST_F(WorkFixture, ABinReservationIsReleasedAfterEmptyingAndWhenTheBinWasEmptiedMeanwhile) {
    OpenPaths(10, 10, 20, 1);
    auto bin = Bin(13, 9);
    movement::ActionSpot& spot = bin->AddSpot(0, 1);
    auto collector = Collector(10, 10);
    auto other = Collector(10, 10);

    collector->Refill();
    other->Refill();
    EXPECT_EQ(other->Walk(), nullptr) << "a reserved bin is left to its collector";
    collector->Arrive();
    ASSERT_NE(collector->Animation(), nullptr);
    EXPECT_EQ(collector->Animation()->AnimationName(), "CollectWastebin");
    collector->Animation()->Complete();

    ASSERT_EQ(waste.emptied.size(), 1u);
    EXPECT_EQ(waste.emptied[0].second, &collector->record);
    // The fake CollectWasteBin leaves reservations alone, so this release comes from the
    // behaviour, unlike a plant's, which its provider releases in DoJob.
    EXPECT_FALSE(bin->reservations.IsReserved(JobType::WasteCollecting(), nullptr));
    EXPECT_FALSE(spot.Occupied());

    // The collector that found nothing before can try again on a later Refill, now that bin and
    // spot are free.
    other->Refill();
    ASSERT_NE(other->Walk(), nullptr);
    bin->jobs.clear(); // a visitor's bin emptied by someone else
    other->Arrive();
    EXPECT_EQ(other->Animation(), nullptr);
    // Still one: the second collector found no job on arrival and so neither played the animation
    // nor emptied the bin.
    EXPECT_EQ(waste.emptied.size(), 1u);
    EXPECT_FALSE(bin->reservations.IsReserved(JobType::WasteCollecting(), nullptr));
    EXPECT_FALSE(spot.Occupied());
}

TEST_F(WorkFixture, AZookeeperSearchesBeyondItsReachOnlyAtTheConfiguredChance) {
    struct Case {
        float chance;
        double roll;
        bool walks;
    };
    // The wide search runs when the roll is at most the chance. Equality counts, as 0.0 against
    // 0.0 and 1.0 against 1.0 show, while 0.31 against 0.3 misses.
    const Case cases[] = {{0.0f, 0.5, false}, {0.0f, 0.0, true}, {1.0f, 1.0, true}, {0.3f, 0.31, false}};
    OpenPaths(10, 10, 40, 1);
    // 29 cells away: beyond the local search.
    Pen(40, 11)->AddSpot(-1, -1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chance << " " << c.roll);
        constants.chance = c.chance;
        roll = c.roll;
        auto keeper = Zookeeper(10, 10);
        keeper->Refill();
        EXPECT_EQ(keeper->Walk() != nullptr, c.walks);
        if (keeper->Walk() != nullptr) {
            // The cases share one pen; a reservation left by the second would make the third fail.
            keeper->Walk()->DoneForced(true);
        }
    }
}

TEST_F(WorkFixture, AZookeeperCaresForTheNearestConnectedEnclosureAndWorksInFront) {
    OpenPaths(10, 10, 30, 1);
    auto unconnected = Pen(12, 11);
    unconnected->AddSpot(0, -1);
    // This pen is the nearer one, so distance alone would choose it; the missing connection has to
    // rule it out.
    unconnected->Owner()->GetModule<Connection>()->connected = false;
    auto pen = Pen(16, 11);
    pen->AddSpot(0, -1);
    auto keeper = Zookeeper(10, 10);

    keeper->Refill();
    ASSERT_NE(keeper->Walk(), nullptr);
    EXPECT_EQ(keeper->Walk()->JobProvider(), pen.get());
    EXPECT_TRUE(pen->reservations.IsReserved(JobType::AnimalKeeping(), nullptr));

    // A job that is already waiting shows where the work animation goes: it must come before
    // "Later", so that the keeper works on arrival.
    keeper->queue.push_back(std::make_shared<movement::SpecialAnimationJob>("Later", nullptr, nullptr));
    keeper->Arrive();
    ASSERT_NE(keeper->Animation(), nullptr);
    EXPECT_EQ(keeper->Animation()->AnimationName(), "Work");
    keeper->Animation()->Complete();
    ASSERT_EQ(pen->done.size(), 1u);
    EXPECT_EQ(pen->done[0].second, &keeper->record);
    EXPECT_FALSE(pen->reservations.IsReserved(JobType::AnimalKeeping(), nullptr));
}

} // namespace
