/*
 * Checks how a zookeeper is called to an enclosure: who is chosen, where the walk begins, which
 * spot is taken and what happens on arrival. CallPark lays out one street with a pen beside it and
 * hires employees who carry a real agent with a job queue. A call puts a walk in that queue,
 * Keeper::Arrive plays the walk to its end through a fake controller, and the work job that may
 * follow reports to the fake Site. The tests read the queue, the spots' occupancy and the cells at
 * which a text was shown.
 */
#include "features/enclosures/jobs/ZookeeperCall.h"

#include "movement/CharacterFixtures.h"
#include "movement/MovementFakes.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/ActionSpot.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/EmployeeSeams.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObjectTemplate.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using movement::JobType;
using movement::PathGroups;
using world::Cell;

// The enclosure's job provider: care while `care` is set, spots as offsets from its cell.
class Site : public world::GameEntityModule, public movement::IJobProvider {
public:
    // Job types are compared by address, so this relies on JobType::AnimalKeeping() giving the
    // same object each time. Clearing `care` makes the site refuse the job, as when the animals
    // have been served.
    bool HasJob(const JobType& type) const override { return care && &type == &JobType::AnimalKeeping(); }
    // Records who worked and leaves `care` as it is; a test that wants the care to be over clears
    // the flag itself.
    void DoJob(const JobType&, park::VOEmployee* employee) override { done.push_back(employee); }
    Cell GetJobDirection(Cell) const override { return Cell::GetCell(0, 1); }
    Cell ClosestCell(Cell from) const override { return from; }
    movement::JobreservationHandler& GetJobreservationHandler() override { return reservations; }
    // Hands out plain pointers in the order the spots were added; `spots` keeps ownership.
    std::vector<movement::IActionSpot*> ActionSpots() override {
        std::vector<movement::IActionSpot*> result;
        for (const auto& spot : spots) {
            result.push_back(spot.get());
        }
        return result;
    }
    void ResetActionSpots() override {}
    // The module must already be on its entity, since the spot takes Owner() as its owner. With
    // the pen at (20, 11), AddSpot(1, -1) is the street cell (21, 10). Each spot has its own
    // allocation, so a returned reference survives further calls.
    movement::ActionSpot& AddSpot(int dx, int dy) {
        auto spot = std::make_unique<movement::ActionSpot>();
        spot->OwnerEntity(Owner());
        spot->Cell(Cell::GetCell(dx, dy));
        spots.push_back(std::move(spot));
        return *spots.back();
    }

    bool care = true;
    std::vector<park::VOEmployee*> done;
    std::vector<std::unique_ptr<movement::ActionSpot>> spots;
    movement::JobreservationHandler reservations;
};

// An employee character's kind, as its factory gives it.
class EmployeeKind : public world::GameEntityModule, public world::IParkObjectDataProvider {
public:
    std::string TemplateName() const override { return world::GameEntityTypes::EMPLOYEES().TypeString(); }
    world::GameEntityType GameEntityType() const override { return world::GameEntityTypes::EMPLOYEES(); }
    std::string Id() const override { return "employee"; }
    std::string TemplateId() const override { return "employee"; }
};

// Gives an empty list of teams. It is a member because the interface returns a reference, which
// has to outlive the call.
class NoTeams : public park::IEmployeeTeams {
public:
    const std::vector<park::VOEmployeeTeam*>& EmployeeTeams() const override { return teams; }
    std::vector<park::VOEmployeeTeam*> teams;
};

// One hired employee with everything a test needs to drive it. Queue() goes through `agent`, so it
// can be used only once Hire has set that.
struct Keeper {
    park::VOEmployee record;
    std::shared_ptr<world::GameEntity> entity;
    std::shared_ptr<movement::AgentModule> agent;
    testing::FakeActorController ctrl;

    movement::JobQueue& Queue() { return agent->BehaviorJobs(); }
    // Turns a path into cells by cutting off fractions, with world z as the cell's y: a node at
    // (12.5, 0, 10.5) becomes (12, 10).
    std::vector<Cell> WalkCells(const movement::FollowPathJob& walk) const {
        std::vector<Cell> cells;
        for (const auto& node : walk.GetPath().Nodes()) {
            const world::Vector3 p = node->TargetPosition();
            cells.push_back(Cell::GetCell(static_cast<int>(p.x), static_cast<int>(p.z)));
        }
        return cells;
    }
    // The last queued walk reaches its end.
    void Arrive() {
        // The queue must not be empty. The walk is copied out and removed before it is started, so
        // the local pointer keeps it alive, and a job queued by its ending is not mixed up with
        // the walk itself.
        auto walk = Queue().back();
        Queue().pop_back();
        walk->Start(entity.get(), &ctrl);
        ctrl.Finish(movement::MotionActionResult::Success);
    }
};

// A street along y = 10 from x = 10 to 39; the pen of 4 x 3 cells stands below it at (20, 11).
struct CallPark : testing::ParkFixture {
    // The street cells are opened as park paths and the pen covers x 20 to 23 and y 11 to 13, so a
    // spot one cell above the pen lies on the street. The site joins the pen here, before any
    // AddSpot call needs its owner.
    CallPark() {
        Open(world::CellSet(10, 10, 30, 1), PathGroups::ParkPaths);
        pen = Enclosure("pen", 20, 11, 4, 3);
        site = std::make_shared<Site>();
        pen->AddModule(site);
        texts = bus.Subscribe<park::ShowTextEffectMessageMessage>(
            [this](const park::ShowTextEffectMessageMessage& m) { shown.push_back(m.At); });
    }
    // Employees are zookeepers unless another template id is given. Adding the entity to the
    // manager is what lets a call find it.
    Keeper& Hire(int x, int y, const std::string& templateId = EnclosureZookeeperCall::ZookeeperTemplate) {
        // Tests keep references to several keepers while hiring more, so each one lives in its own
        // allocation and does not move when the vector grows.
        auto& keeper = *keepers.emplace_back(std::make_unique<Keeper>());
        keeper.record.employee_id = templateId;
        keeper.entity = Character(x, y);
        keeper.entity->AddModule(std::make_shared<EmployeeKind>());
        keeper.entity->AddModule(std::make_shared<park::EmployeeDataProvider>(
            employeeTemplate, keeper.record, teams, world::GameEntityTypes::EMPLOYEES(), true,
            park::EmployeeDataProvider::Services{}));
        // The agent gets no behaviours, which leaves the queue to the jobs that the test or the
        // call puts there.
        keeper.agent = std::make_shared<movement::AgentModule>(
            std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr);
        keeper.entity->AddModule(keeper.agent);
        manager.AddEntity(keeper.entity, false);
        return keeper;
    }
    EnclosureZookeeperCall::Outcome Call() {
        return EnclosureZookeeperCall::Call(*pen, {&manager, &network, &bus, sender});
    }

    park::VOEmployeeTemplate employeeTemplate;
    NoTeams teams;
    std::shared_ptr<world::GameEntity> pen;
    std::shared_ptr<Site> site;
    std::vector<std::unique_ptr<Keeper>> keepers;
    std::vector<Cell> shown;
    kernel::MessageSubscriptionToken texts;
    kernel::MessageSender sender{this};
};

// CallPark does not depend on the test framework, so a test can also create further parks of its
// own, as the arrival test does for each row.
struct ZookeeperCallTest : ::testing::Test, CallPark {};

// Selection works in two steps: Zookeepers filters the manager's entities by template, here in the
// order of hiring, and Nearest picks one from that list. The gardener stands right beside the pen
// and is still left out.
TEST_F(ZookeeperCallTest, TheZookeeperNearestToTheCentreIsCalledAndOtherEmployeesAreNot) {
    Keeper& gardener = Hire(21, 10, "employee_gardener");
    Keeper& far = Hire(10, 10);
    Keeper& near = Hire(25, 10);
    Keeper& tied = Hire(14, 10);
    EXPECT_EQ(EnclosureZookeeperCall::Zookeepers(manager),
              (std::vector<world::GameEntity*>{far.entity.get(), near.entity.get(), tied.entity.get()}));
    const Cell centre = pen->Spatial()->OccupiedCells().CenterCell();
    EXPECT_EQ(EnclosureZookeeperCall::Nearest(EnclosureZookeeperCall::Zookeepers(manager), centre),
              near.entity.get());
    // (19, 10) lies 5 cells from both (14, 10) and (24, 10): the first of equals stays.
    Keeper& other = Hire(24, 10);
    EXPECT_EQ(EnclosureZookeeperCall::Nearest({tied.entity.get(), other.entity.get()}, Cell::GetCell(19, 10)),
              tied.entity.get());
    EXPECT_EQ(EnclosureZookeeperCall::Nearest({other.entity.get(), tied.entity.get()}, Cell::GetCell(19, 10)),
              other.entity.get());
    // At (24, 10) this one would be nearer to the pen than `near` at (25, 10) and would take the
    // call below.
    manager.RemoveEntity(other.entity, false);
    EXPECT_EQ(EnclosureZookeeperCall::Nearest({}, centre), nullptr);

    site->AddSpot(1, -1);
    EXPECT_EQ(Call(), EnclosureZookeeperCall::Outcome::Walking);
    EXPECT_EQ(near.Queue().size(), 1u);
    EXPECT_TRUE(far.Queue().empty() && tied.Queue().empty() && gardener.Queue().empty());
    // One text is shown, at the centre of the pen and not at the spot or the zookeeper.
    EXPECT_EQ(shown, std::vector<Cell>{centre});
}

// The start of a new walk is found by looking for the end of the last queued walk, then of the
// walk under way, and finally at the cell where the employee stands. The three expectations build
// this up from the last to the first.
TEST_F(ZookeeperCallTest, TheWalkStartsWhereTheQueuedWalksEndAndWaitsBehindThem) {
    Keeper& keeper = Hire(30, 10);
    EXPECT_EQ(EnclosureZookeeperCall::WalkStart(*keeper.entity), Cell::GetCell(30, 10))
        << "no walk: its cell";
    // The current job is set on the agent and is not part of the queue, which is why the queue
    // holds three jobs and not four at the end.
    keeper.agent->CurrentJob(std::make_shared<movement::FollowPathJob>(
        testing::Line({30.5f, 0, 10.5f}, {35.5f, 0, 10.5f}), true, nullptr, nullptr));
    EXPECT_EQ(EnclosureZookeeperCall::WalkStart(*keeper.entity), Cell::GetCell(35, 10))
        << "the walk under way";
    keeper.Queue().push_back(std::make_shared<movement::FollowPathJob>(
        testing::Line({35.5f, 0, 10.5f}, {12.5f, 0, 10.5f}), true, nullptr, nullptr));
    // An animation has no path, so as the last job in the queue it does not hide the walk before
    // it.
    auto later = std::make_shared<movement::SpecialAnimationJob>("Later", nullptr, nullptr);
    keeper.Queue().push_back(later);
    EXPECT_EQ(EnclosureZookeeperCall::WalkStart(*keeper.entity), Cell::GetCell(12, 10))
        << "the last queued walk";

    // Spots at (20, 10) and (23, 10): the one nearest to (12, 10) is taken, not the one nearest
    // to where the zookeeper stands.
    movement::ActionSpot& left = site->AddSpot(0, -1);
    // From (12, 10) the spots are 8 and 11 cells away, so the left one wins. Measured from (30,
    // 10), where the zookeeper stands, they would be 10 and 7 away and the right one would win.
    movement::ActionSpot& right = site->AddSpot(3, -1);
    ASSERT_EQ(Call(), EnclosureZookeeperCall::Outcome::Walking);
    ASSERT_EQ(keeper.Queue().size(), 3u);
    EXPECT_EQ(*std::next(keeper.Queue().begin()), later) << "behind the jobs it had";
    auto* walk = dynamic_cast<movement::FollowPathJob*>(keeper.Queue().back().get());
    ASSERT_NE(walk, nullptr);
    const std::vector<Cell> cells = keeper.WalkCells(*walk);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front(), Cell::GetCell(12, 10));
    EXPECT_EQ(cells.back(), Cell::GetCell(20, 10));
    // The spot is taken as soon as the walk is queued, before the zookeeper has started on it, so
    // another call would not find it free.
    EXPECT_TRUE(left.Occupied());
    EXPECT_FALSE(right.Occupied());
}

// Arrival checks again what was true at the time of the call. Each row changes at most one thing
// between the two, and whatever the outcome, the spot has to be free at the end.
TEST_F(ZookeeperCallTest, OnArrivalTheZookeeperWorksInFrontUnlessTheSpotMovedOrNothingIsLeft) {
    struct Case {
        const char* name;
        bool moveThePen;
        bool careLeft;
        bool works;
    };
    const Case cases[] = {
        {"care is due", false, true, true},
        {"the pen moved meanwhile", true, true, false},
        {"the animals were served meanwhile", false, false, false},
    };
    for (const Case& c : cases) {
        // A new park for each row, so that queues, spots and recorded work do not carry over. It
        // stays on the heap at one address because its bus subscription captures `this`.
        auto fresh = std::make_unique<CallPark>();
        CallPark& t = *fresh;
        Keeper& keeper = t.Hire(30, 10);
        movement::ActionSpot& spot = t.site->AddSpot(1, -1);
        ASSERT_EQ(t.Call(), EnclosureZookeeperCall::Outcome::Walking) << c.name;
        if (c.moveThePen) {
            // The spot is an offset from the pen and moves along with it, from (21, 10) to (26,
            // 10). The zookeeper arrives at the old cell. Care is still due in this row, so only
            // the move prevents the work.
            t.pen->Spatial()->MoveTo(Cell::GetCell(25, 11));
        }
        t.site->care = c.careLeft;
        keeper.Arrive();
        // Arrive has removed the walk, so a job at the front can only have been queued by the
        // arrival.
        auto* work = keeper.Queue().empty()
                         ? nullptr
                         : dynamic_cast<movement::SpecialAnimationJob*>(keeper.Queue().front().get());
        EXPECT_EQ(work != nullptr, c.works) << c.name;
        if (work != nullptr) {
            EXPECT_EQ(work->AnimationName(), "Work") << c.name;
            EXPECT_TRUE(spot.Occupied()) << c.name << ": held while working";
            // The site is served when the animation completes, not when the zookeeper arrives.
            // Completion also frees the spot, which the check after the branch relies on.
            work->Complete();
            EXPECT_EQ(t.site->done, std::vector<park::VOEmployee*>{&keeper.record}) << c.name;
        } else {
            EXPECT_TRUE(t.site->done.empty()) << c.name;
        }
        EXPECT_FALSE(spot.Occupied()) << c.name;
    }
}

// Goes through the three ways a call can fail on one park, in order. The text depends on having a
// zookeeper: it is shown without a spot and without a route, and the count stays at 2 once nobody
// is left to call.
TEST_F(ZookeeperCallTest, WithoutAFreeSpotOrARouteNothingIsQueuedButTheCallIsShown) {
    Keeper& keeper = Hire(30, 10);
    movement::ActionSpot& taken = site->AddSpot(1, -1);
    taken.Occupied(true);
    site->AddSpot(1, 1); // inside the pen: no work cell
    EXPECT_EQ(Call(), EnclosureZookeeperCall::Outcome::NoSpot);
    EXPECT_TRUE(keeper.Queue().empty());
    EXPECT_EQ(shown.size(), 1u);

    // A free spot on a street the zookeeper's street does not reach.
    taken.Occupied(false);
    // Closing (26, 10) cuts the street in two. The zookeeper at (30, 10) is on the right part and
    // the spot at (21, 10) on the left.
    world::CellSet gap(26, 10, 1, 1);
    network.SetInaccessibleCells(&gap, PathGroups::ParkPaths);
    EXPECT_EQ(Call(), EnclosureZookeeperCall::Outcome::NoRoute);
    EXPECT_TRUE(keeper.Queue().empty());
    // A spot is held only for a walk that was really queued; if a failed call kept it, later calls
    // would find no spot.
    EXPECT_FALSE(taken.Occupied()) << "the spot stays free";
    EXPECT_EQ(shown.size(), 2u);

    manager.RemoveEntity(keeper.entity, false);
    EXPECT_EQ(Call(), EnclosureZookeeperCall::Outcome::NoZookeeper);
    EXPECT_EQ(shown.size(), 2u) << "no zookeeper, no text";
}

} // namespace
} // namespace mirelon::features
