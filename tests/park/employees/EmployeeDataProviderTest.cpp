/*
 * Ticks an employee's data provider against a clock that stands still and checks its two duties:
 * offering collected XP through a pin, and asking for a window when the team's contract has ended.
 * The provider works on the test's own record and team list, so a test changes those and ticks
 * again to see the effect. Window requests travel over the message bus into a fake queue, which
 * the provider also consults before it asks. Commands for the server gather in a batch that the
 * tests flush to read.
 */
#include "park/employees/EmployeeDataProvider.h"

#include "kernel/messages/Navigate.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/PlacementFakes.h"
#include "park/employees/EmployeeSeams.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/Writer.h"
#include "server/account/IStatistics.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/ISoundManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "world/entities/EntityCollection.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

// The one moment all tests run at. Contract times are written relative to it.
constexpr std::int64_t kNow = 1'900'000'000;

using RecordedStats = mirelon::testing::RecordedStatistics;

// Holds the teams by value and hands out pointers to them. The pointers lead to the stored
// records, so editing a team between ticks is seen by the provider; adding a team may move the
// records and leave older pointers dangling until the next call.
class Teams : public IEmployeeTeams {
public:
    const std::vector<VOEmployeeTeam*>& EmployeeTeams() const override {
        // Refilled on each call. Without the clear, a second call would list every team twice.
        pointers.clear();
        for (VOEmployeeTeam& team : teams) {
            pointers.push_back(&team);
        }
        return pointers;
    }
    // Mutable because the const accessor has to give out pointers to non-const teams.
    mutable std::vector<VOEmployeeTeam> teams;
    mutable std::vector<VOEmployeeTeam*> pointers;
};

// The navigator and its queue: a published request waits until the test opens it.
class Windows : public kernel::INavigator, public IWindowRequests {
public:
    bool IsAnyWindowOpen() const override { return current.has_value(); }
    std::optional<std::string> CurrentBaseWindowType() const override { return current; }
    // With no window open the optional is empty and equals no type, so this is false.
    bool IsWindowOpen(std::string_view type) const override { return current == type; }
    bool IsWindowOfTypeInQueue(const std::string&) const override { return false; }
    // Looks through what was published so far. This is how a second provider learns that a
    // colleague has already asked for the window.
    bool IsWindowRequested(const std::string& type) const override {
        for (const kernel::Navigate& request : requests) {
            if (request.WindowType == type) {
                return true;
            }
        }
        return false;
    }
    // A test names a window type in "missing" to play a client that does not have it.
    bool HasWindowType(std::string_view type) const override { return type != missing; }
    std::optional<std::string> current;
    std::vector<kernel::Navigate> requests;
    std::string missing;
};

class Sounds : public server::ISoundManager {
public:
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

// A dragged pin is recognised by its address alone; the value of the integer does not matter.
class Drags : public IDraggedPins {
public:
    bool IsCollectXpPin(const void* dragged) const override { return dragged == &collectXpPin; }
    int collectXpPin = 0;
};

// Stays at the own park throughout. Whether a provider belongs to the own park is decided by the
// argument passed to Make.
class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

class EmployeeDataProviderTest : public ::testing::Test {
protected:
    EmployeeDataProviderTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<IPlacementXpGrant>(&xp);
        batches.Initialize();
        // Each published request is stored and stays pending until the test clears the list.
        token = bus.Subscribe<kernel::Navigate>(
            [this](const kernel::Navigate& m) { windows.requests.push_back(m); });
        // The team starts with a minute of contract left. A test ends the contract by moving
        // ContractTime to kNow or earlier, not by moving the clock.
        VOEmployeeTeam team;
        team.Id = kernel::MongoId("000000005f00000000002328");
        team.ContractTime = kernel::EpochTime(kNow + 60);
        teams.teams.push_back(team);
    }

    // Keeps together what one provider needs. The record is declared before the entity and so is
    // destroyed after it, since the provider inside the entity goes on using the record. The
    // provider pointer does not own anything.
    struct Employee {
        VOEmployee record;
        world::GameEntityPtr entity = world::GameEntity::Create();
        EmployeeDataProvider* provider = nullptr;
    };

    // Returns the employee on the heap, so the record keeps its address when the result is moved;
    // the provider is built with that record and writes to it. All employees made here belong to
    // the one team of the fixture.
    std::unique_ptr<Employee> Make(const char* id, std::vector<VOEmployeeWork> workLog, bool own = true) {
        auto employee = std::make_unique<Employee>();
        employee->record.Id = kernel::MongoId(id);
        employee->record.EmployeeTeamId = "000000005f00000000002328";
        employee->record.WorkLog = std::move(workLog);
        employee->entity->AddModule(std::make_shared<world::PinModule>(bus, instances, pins));
        // The same fake is passed twice, once as the navigator that knows open windows and once as
        // the queue of requests.
        EmployeeDataProvider::Services services{&bus, &clock, &windows, &windows, &sounds, &drags};
        auto provider = std::make_shared<EmployeeDataProvider>(templ, employee->record, teams,
                                                               world::GameEntityType(), own, services);
        // The raw pointer remains valid because the entity shares ownership of the module from the
        // next line on.
        employee->provider = provider.get();
        employee->entity->AddModule(provider);
        return employee;
    }

    bool PinShown(Employee& e) const { return pins.IsPinVisible(e.provider->XpPin()); }

    // Executes the lazy batch and returns the payloads of the last batch the service received.
    // Null JSON means that nothing has been sent at all, which the tests use to prove silence.
    json Flush() {
        batches.LazyBatch().Execute();
        return service.sent.empty() ? json() : service.sent.back().payloads;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    // Declared after the bus and the service because it is built with both; members are destroyed
    // in reverse, so both also outlive it.
    server::BatchManager batches{bus, &service};
    RecordedStats stats;
    fakes::XpGrant xp;
    Teams teams;
    Windows windows;
    Sounds sounds;
    Drags drags;
    Instances instances;
    ShownPins pins{bus};
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    VOEmployeeTemplate templ;
    kernel::MessageSubscriptionToken token;
};

TEST_F(EmployeeDataProviderTest, TheXpPinShowsFromTenCollectedXpInTheOwnParkOnly) {
    using W = EmployeeWorkType;
    struct Case {
        std::vector<VOEmployeeWork> workLog;
        bool own;
        bool shown;
    };
    // The total over all lines counts: 9 is too little, while 9 + 10 = 19 is enough. The fourth
    // row has plenty of XP and fails only because the park is not the player's own, and the last
    // has no work at all.
    const Case cases[] = {
        {{{W::Water, 2, 9}}, true, false},
        {{{W::Water, 2, 9}, {W::Waste, 1, 10}}, true, true},
        {{{W::Water, 2.5f, 12}}, true, true},
        {{{W::Water, 2, 50}}, false, false},
        {{}, true, false},
    };
    for (const Case& c : cases) {
        // Prints the work log of the row that fails.
        SCOPED_TRACE(platform::json::ToJson(c.workLog).dump());
        auto employee = Make("000000005f00000000002329", c.workLog, c.own);
        employee->provider->UpdateSimulation();
        EXPECT_EQ(PinShown(*employee), c.shown);
    }
}

TEST_F(EmployeeDataProviderTest, TappingThePinGrantsTheCollectedXpAndResetsOnlyLinesWithXp) {
    auto employee = Make("000000005f00000000002329", {{EmployeeWorkType::Water, 3, 12},
                                                      {EmployeeWorkType::Waste, 2, 0},
                                                      {EmployeeWorkType::SatisfyNeedFood, 1, 4}});
    employee->provider->UpdateSimulation();
    ASSERT_TRUE(PinShown(*employee));

    // Goes through the entity's pin module and not straight to the provider, so the link between
    // pin and provider is tested too.
    employee->entity->GetModule<world::PinModule>()->PinClicked(employee->provider->XpPin());
    // The pin follows the log at the next tick. The log now holds 0 XP, so the pin goes away.
    employee->provider->UpdateSimulation();

    EXPECT_FALSE(PinShown(*employee));
    EXPECT_EQ(sounds.played, std::vector<std::string>{"scoring_point"});
    EXPECT_EQ(stats.GetStatValue("xp_pins_collected"), 1);
    EXPECT_EQ(xp.grants, std::vector<std::string>{"16@0,0"}) << "the player gets the XP it sends";
    // The water and food lines had XP and lose both amount and XP. The waste line had none, so its
    // amount of 2 stays and goes on counting towards later XP.
    EXPECT_EQ(platform::json::ToJson(employee->record.WorkLog), json::parse(R"([
        {"work_type":"water","amount":0,"xp_collected":0},
        {"work_type":"waste","amount":2,"xp_collected":0},
        {"work_type":"satisfyneedfood","amount":0,"xp_collected":0}])"));
    // One command carries the sum of all lines: 12 + 0 + 4 = 16.
    EXPECT_EQ(Flush(),
              json::parse(R"([{"command_name":"grantEmployeeXP","instance_id":"000000005f00000000002329",
        "employee_team_id":"000000005f00000000002328","client_xp":16}])"));
}

TEST_F(EmployeeDataProviderTest, DraggingTheCollectXpPinCollectsBelowThePinThresholdAndOtherDragsDoNothing) {
    auto employee = Make("000000005f00000000002329", {{EmployeeWorkType::Water, 1, 3}});
    // Any address other than that of the collect pin will do.
    int somethingElse = 0;
    employee->provider->HandleDragOver(&somethingElse);
    EXPECT_TRUE(sounds.played.empty());

    // 3 XP would not bring up the pin, and no tick has run either: a drag collects whatever is
    // there.
    employee->provider->HandleDragOver(&drags.collectXpPin);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"scoring_point"});
    EXPECT_EQ(Flush()[0]["client_xp"], 3);
}

TEST_F(EmployeeDataProviderTest, AnEmployeeWithoutServerIdSendsNothing) {
    auto employee = Make("", {{EmployeeWorkType::Water, 1, 30}});
    // Called directly, with 30 XP in the log, so the missing id is the only reason left to refuse.
    // The XP stays in the log and is not lost.
    employee->provider->CollectEmployeeXp();
    EXPECT_EQ(employee->record.WorkLog[0].XPCollected, 30);
    EXPECT_EQ(stats.GetStatValue("xp_pins_collected"), 0);
    EXPECT_EQ(Flush(), json());
}

TEST_F(EmployeeDataProviderTest, AClientWithoutTheExpiredWindowRequestsNothing) {
    windows.missing = "EmployeesExpiredWindow";
    auto employee = Make("000000005f00000000002329", {});
    // A contract that ends exactly now already counts as expired.
    teams.teams[0].ContractTime = kernel::EpochTime(kNow);
    employee->provider->UpdateSimulation();
    // The second tick would reveal a provider that keeps asking because its first attempt
    // published nothing.
    employee->provider->UpdateSimulation();
    EXPECT_TRUE(windows.requests.empty());
    EXPECT_TRUE(employee->provider->ExpiredWindowOpened()) << "asked once, not on every tick";
}

TEST_F(EmployeeDataProviderTest, AnExpiredTeamRequestsItsWindowOnceForAllItsEmployees) {
    auto first = Make("000000005f00000000002329", {});
    auto second = Make("000000005f0000000000232a", {});
    first->provider->UpdateSimulation();
    EXPECT_TRUE(windows.requests.empty()); // a minute of contract left

    teams.teams[0].ContractTime = kernel::EpochTime(kNow);
    first->provider->UpdateSimulation();
    // The first provider's request is still pending at this point, so the second one finds it and
    // publishes none of its own.
    second->provider->UpdateSimulation();
    first->provider->UpdateSimulation();

    ASSERT_EQ(windows.requests.size(), 1u);
    const kernel::Navigate& request = windows.requests[0];
    EXPECT_EQ(request.WindowType, "EmployeesExpiredWindow");
    EXPECT_EQ(request.Action, kernel::NavigateAction::Show);
    EXPECT_EQ(request.Mode, kernel::WindowMode::FullyModal);
    // No action is attached to the request.
    EXPECT_FALSE(request.WindowAction);
    EXPECT_TRUE(request.ShowFadeIn && request.ShowAdvisor && request.Tracking &&
                request.ShowNextWindowInHistory && request.ForceWindowClose);
    EXPECT_FALSE(request.StartNewTracking || request.DeleteHistory);
    // The second provider sets its flag too, although it did not send the request.
    EXPECT_TRUE(first->provider->ExpiredWindowOpened() && second->provider->ExpiredWindowOpened());

    // Closed and dequeued: neither provider asks again.
    windows.requests.clear();
    // No window is open and none is pending any more, so the flag inside each provider is all that
    // prevents a new request.
    first->provider->UpdateSimulation();
    second->provider->UpdateSimulation();
    EXPECT_TRUE(windows.requests.empty());
}

TEST_F(EmployeeDataProviderTest, AnOpenWindowSetsTheFlagWithoutARequestAndForeignParksNeverAsk) {
    teams.teams[0].ContractTime = kernel::EpochTime(kNow - 10);
    windows.current = "EmployeesExpiredWindow";
    auto employee = Make("000000005f00000000002329", {});
    employee->provider->UpdateSimulation();
    EXPECT_TRUE(employee->provider->ExpiredWindowOpened());
    // Closing the window must not lead to a request: the flag was set while it was open.
    windows.current.reset();
    employee->provider->UpdateSimulation();
    EXPECT_TRUE(windows.requests.empty());

    // The team is still expired and no window is open, so the foreign park alone keeps this
    // provider from asking.
    auto visited = Make("000000005f0000000000232a", {}, false);
    visited->provider->UpdateSimulation();
    EXPECT_FALSE(visited->provider->ExpiredWindowOpened());
    EXPECT_TRUE(windows.requests.empty());
}

TEST_F(EmployeeDataProviderTest, AnUnknownTeamSkipsTheExpiryButThePinStillFollowsTheLog) {
    // Already expired, so if no request comes, the reason is the unknown team and not the time
    // left.
    teams.teams[0].ContractTime = kernel::EpochTime(kNow - 10);
    auto employee = Make("000000005f00000000002329", {{EmployeeWorkType::Water, 1, 10}});
    employee->record.EmployeeTeamId = "000000005f0000000000ffff";
    employee->provider->UpdateSimulation();
    // A team id that matches no entry gives null, and the tick has to go on past it to the pin.
    EXPECT_EQ(employee->provider->EmployeeTeam(), nullptr);
    EXPECT_FALSE(employee->provider->ExpiredWindowOpened());
    EXPECT_TRUE(windows.requests.empty());
    EXPECT_TRUE(PinShown(*employee));

    // Found once it is known, then kept.
    employee->record.EmployeeTeamId = "000000005f00000000002328";
    // The failed look-up was not remembered: this tick searches again, finds the team and asks for
    // the window at once.
    employee->provider->UpdateSimulation();
    EXPECT_EQ(windows.requests.size(), 1u);
}

TEST_F(EmployeeDataProviderTest, TheEntityIndexFindsEmployeesByTheirKind) {
    // The staff's look-ups (respawning a renewed team, removing a fired one) ask the index for
    // the employees kind; an employee filed under no kind would be spawned twice and never removed.
    VOEmployee record;
    record.Id = kernel::MongoId("000000005f00000000000042");
    auto entity = world::GameEntity::Create();
    // Empty services are enough because this test never ticks the provider. The kind is given here
    // and reaches the index through the entity.
    entity->AddModule(std::make_shared<EmployeeDataProvider>(
        templ, record, teams, world::GameEntityTypes::EMPLOYEES(), true, EmployeeDataProvider::Services{}));
    world::EntityCollection index(bus);
    index.Add(entity);
    // The index is asked by the name of the kind, not by the type object.
    const auto& employees = index.GetEntitiesOfTypeName(world::GameEntityTypes::EMPLOYEES().TypeString());
    ASSERT_EQ(employees.size(), 1u);
    EXPECT_EQ(employees.front(), entity);
}

} // namespace
} // namespace mirelon::park
