/*
 * Drives the employee manager with a park record, a wallet and a command batch, and compares the
 * local changes with what is sent. Most tests publish a park whose teams the manager then lists by
 * pointer, run a hire, an extension, a collection or a dismissal, and read the result back from
 * the park record, the building slots, the balance and the statistics. Commands collect in the
 * batch manager until Flush executes the lazy batch, so the checks on the sent JSON come at the
 * end. The clock stands still at kNow, which makes contract ends exact to the second.
 */
#include "features/staff/EmployeeManager.h"

#include "features/buildings/money/MoneyServices.h"
#include "features/buildings/waste/WasteBinModule.h"
#include "features/staff/EmployeeContractCommands.h"
#include "features/staff/EmployeeWorkCommands.h"
#include "features/staff/StaffMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/FactoryRig.h"
#include "park/managers/ParkService.h"
#include "park/objects/PlacementSeams.h"
#include "park/records/BuildingType.h"
#include "park/records/VOPark.h"
#include "park/spawning/ParkMessages.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

using nlohmann::json;
using park::EmployeeWorkType;
using server::EmployeeType;

// Contract ends in the tests are written as distances from this second, so none depends on the
// real time.
constexpr std::int64_t kNow = 1'900'000'000;
constexpr std::int64_t kDay = 86400;

// Keeps both kinds of grant in one list, in order of arrival, so a test can compare the whole list
// at once.
class RecordingXpGrant : public park::IPlacementXpGrant {
public:
    // A grant from a cell is stored with -1 for both coordinates. A command that took this way
    // instead of the screen point would then fail the comparison.
    void GrantXp(std::int32_t amount, world::Cell) override { grants.push_back({amount, -1, -1}); }
    void GrantXpFromScreen(std::int32_t amount, const server::ScreenPoint& start) override {
        grants.push_back({amount, start.X, start.Y});
    }
    struct Grant {
        std::int32_t amount;
        float x;
        float y;
        bool operator==(const Grant&) const = default;
    };
    std::vector<Grant> grants;
};

class StaffConstants : public kernel::IGameConstants {
public:
    // at() throws for an unknown key, so a misspelt constant fails the test instead of counting as
    // 0.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view) const override { return empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) != 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    std::map<std::string, float> values = {{"waste_per_minute_per_visitor", 0.5f},
                                           {"simulation_garbagemen_wastebins_per_day", 4},
                                           {"simulation_garbagemen_waste_per_day", 300},
                                           {"simulation_gardener_plants_per_day", 10},
                                           {"simulation_zookeeper_enclosures_per_day", 3}};
    std::string empty;
};

// Builds a team with one employee for each inner list, which becomes that employee's work log.
// {{}} is therefore one employee without work and {{}, {}} two, while the outer list being empty
// would give a team of nobody. The contract runs one more day unless a test says otherwise.
park::VOEmployeeTeam Team(const std::string& id, std::vector<std::vector<park::VOEmployeeWork>> logs,
                          std::int64_t contractEnd = kNow + kDay) {
    park::VOEmployeeTeam team;
    team.Id = kernel::MongoId(id);
    team.EmployeesTeamId = "team_gardeners";
    team.ContractTime = kernel::EpochTime(contractEnd);
    int n = 0;
    for (auto& log : logs) {
        park::VOEmployee employee;
        // Takes 22 characters of the team id, an e and the running number, which keeps the id at
        // 24 characters for up to ten employees.
        employee.Id = kernel::MongoId(id.substr(0, 22) + "e" + std::to_string(n++));
        employee.employee_id = "employee_gardener";
        employee.WorkLog = std::move(log);
        team.Employees.push_back(std::move(employee));
    }
    return team;
}

// The manager with the own park of the rig, an employee building whose first slot is free, a
// wallet of 1000 coins and the hireable gardener team.
class EmployeeManagerTest : public ::testing::Test {
protected:
    // Initialize asks for the team templates, so the reply has to come after it. The counters
    // subscribe before the manager starts, so they see its messages from the beginning.
    EmployeeManagerTest() {
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        locator.Provide<server::IBalanceProvider>(&wallet);
        batches.Initialize();
        wallet.Initialize();
        // The first figure is the coin balance that hires are paid from.
        wallet.OnUserDataReceived(server::Balance(1000, 20, 0, 0, 0, 0));
        tokens.push_back(rig.bus.Subscribe<EmployeesChangedMessage>([this](const auto&) { ++changed; }));
        tokens.push_back(rig.bus.Subscribe<EmployeeHiredMessage>([this](const auto&) { ++hired; }));
        manager.Initialize();
        remote.Reply("getEmployeeTeams", json::parse(R"([{"_id":"team_gardeners",
            "price_per_day":{"price":10,"Currency":"Default"},
            "employees":["employee_gardener","employee_gardener"],"icon":"icon_team_gardeners"}])"));
    }
    // Runs before the members are destroyed, so the building is disposed while the rig and the
    // records it refers to still exist. The pointer is empty in tests that add no building.
    ~EmployeeManagerTest() override {
        if (building) {
            building->Dispose();
        }
    }

    // The fixture keeps the same shared record that it publishes, so a test can read the manager's
    // changes directly from park. Each team sits in its own allocation, so its address stays the
    // same when the list grows.
    void LoadOwnPark(std::vector<park::VOEmployeeTeam> teams) {
        park = std::make_shared<park::VOPark>();
        for (park::VOEmployeeTeam& team : teams) {
            park->EmployeeTeams.push_back(std::make_unique<park::VOEmployeeTeam>(std::move(team)));
        }
        rig.bus.Publish(park::ParkMessage(sender, park));
    }

    // Needs the park of the rig, to which the building is added. Template and record are fixture
    // members because the provider works on them and not on copies: tests edit buildingRecord
    // afterwards and the manager sees it, and a hire writes its team id back there.
    void AddEmployeeBuilding() {
        buildingTemplate.Id = "building_employee";
        buildingTemplate.BuildingType = park::BuildingType::EMPLOYEE();
        buildingRecord.InstanceId = kernel::MongoId("b00000000000000000000001");
        // The values read id, team id, unlocked, name. An empty team id means a free slot, but the
        // second one is locked, so there is just one place to hire into.
        buildingRecord.EmployeeSlots = {
            {kernel::MongoId("500000000000000000000001"), "", true, "slot_0"},
            {kernel::MongoId("500000000000000000000002"), "", false, "slot_1"},
        };
        building = world::GameEntity::Create();
        building->AddModule(std::make_shared<park::BuildingDataProvider>(
            buildingTemplate, buildingRecord, nullptr, park::BuildingDataProvider::Services{}));
        rig.parks.own->EntityManager().AddEntity(building, false);
    }

    // Returns the payloads of the newest batch, or null JSON if none was ever sent. Tests call it
    // once, after all their commands, so that these arrive together in one array in order of
    // execution.
    json Flush() {
        batches.LazyBatch().Execute();
        return service.sent.empty() ? json() : service.sent.back().payloads;
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse. The manager stands below the bus, constants, clock and wallet that it is given, so
    // it never outlives them.
    mirelon::testing::FactoryRig rig;
    testing::FakeServiceLocator locator;
    testing::FakeBatchService service;
    server::BatchManager batches{rig.bus, &service};
    mirelon::testing::RecordedStatistics stats;
    server::PaymentManager wallet{nullptr, rig.bus, nullptr};
    mirelon::testing::RecordingRemote remote;
    park::ParkService parkService{remote};
    StaffConstants constants;
    // Both sources are constant, so time stands still however long a test takes.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // Of the three late services only the wallet is filled; the tests must get by without the
    // factory manager and the premium bonus.
    EmployeeManager manager{rig.bus,
                            parkService,
                            rig.parks,
                            &constants,
                            &clock,
                            &rig.ids,
                            kernel::Later<park::IFactoryManager>(),
                            kernel::Later<server::IPaymentManager>(wallet),
                            kernel::Later<park::IPremiumAccountBonusManager>()};
    kernel::MessageSender sender{this};
    std::shared_ptr<park::VOPark> park;
    park::VOBuildingTemplate buildingTemplate;
    park::VOBuilding buildingRecord;
    world::GameEntityPtr building;
    int changed = 0;
    int hired = 0;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(EmployeeManagerTest, TheTemplatesArriveAndTheOwnParksTeamsAreListedWithTheirMembersTeamIds) {
    EXPECT_TRUE(manager.IsInitialized());
    ASSERT_TRUE(manager.TeamTemplates().has_value());
    EXPECT_NE(manager.FindTeamTemplate("team_gardeners"), nullptr);

    LoadOwnPark({Team("000000005f00000000002328", {{}}), Team("000000005f00000000002330", {{}, {}})});
    ASSERT_EQ(manager.EmployeeTeams().size(), 2u);
    // Extensions and XP resets have to reach the park record, which works only if the manager
    // points to the record's own teams.
    EXPECT_EQ(manager.EmployeeTeams()[0], park->EmployeeTeams[0].get()) << "the record's teams, not copies";
    // The Team helper leaves this id unset, so it is filled in when the park arrives. The expiry
    // check later finds an employee's team through it.
    EXPECT_EQ(park->EmployeeTeams[1]->Employees[1].EmployeeTeamId, "000000005f00000000002330");
    EXPECT_EQ(manager.GetEmployeeCount(), 3);
    EXPECT_EQ(changed, 1);

    // A friend's park leaves the own staff alone.
    rig.parks.showForeign = true;
    // This park has no teams, so taking it for the own one would empty the list and raise the
    // counter.
    rig.bus.Publish(park::ParkMessage(sender, std::make_shared<park::VOPark>()));
    EXPECT_EQ(manager.EmployeeTeams().size(), 2u);
    EXPECT_EQ(changed, 1);
}

TEST(EmployeeManagerTemplates, AFailedTemplateCallIsAskedAgainAFewTimesThenLeftUninitialised) {
    mirelon::testing::FactoryRig rig;
    mirelon::testing::RecordingRemote remote;
    park::ParkService service{remote};
    // Loading the templates needs just the bus, the park service and the parks, so the other
    // services can stay null or empty.
    EmployeeManager manager{rig.bus, service, rig.parks, nullptr, nullptr, nullptr, {}, {}, {}};
    manager.Initialize();
    // Each failure answers the open call and, until the limit is reached, brings about the next
    // one. That is why the loop needs one failure per permitted attempt.
    for (int i = 0; i < EmployeeManager::MaxTemplateAttempts; ++i) {
        remote.Fail("getEmployeeTeams", "gone");
    }
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_FALSE(remote.Pending("getEmployeeTeams")) << "no further attempt after the last";
    EXPECT_EQ(remote.Methods().size(), static_cast<std::size_t>(EmployeeManager::MaxTemplateAttempts));
}

// One gardener alone and a team of three: the team flag picks one or the other.
TEST_F(EmployeeManagerTest, WorkLogsAreReadBackPerKindFromSingleHiresOrFromTeams) {
    using W = EmployeeWorkType;
    // A work line reads type, amount, XP. The first team has one employee and counts as a single
    // hire; the second has three and counts as a team.
    LoadOwnPark({Team("000000005f00000000002328", {{{W::Water, 2.5f, 6}, {W::Waste, 1, 5}}}),
                 Team("000000005f00000000002330",
                      {{{W::Water, 3, 4}}, {{W::Water, 4, 0}}, {{W::SatisfyNeedPlay, 0, 0}}})});
    struct Case {
        EmployeeType type;
        bool team;
        std::int32_t xp;
        std::int32_t active;
    };
    const Case cases[] = {
        {EmployeeType::Gardener, false, 6, 1},   {EmployeeType::Gardener, true, 4, 2},
        {EmployeeType::Garbageman, false, 5, 1}, {EmployeeType::Garbageman, true, 0, 0},
        {EmployeeType::Zookeeper, true, 0, 1}, // a line of no amount still makes a zookeeper active
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + (c.team ? " team" : " single"));
        // The last argument asks for a reset. It is false here, so one row doesn't change the
        // numbers of the next.
        EXPECT_EQ(manager.GetXpByEmployeeType(c.type, c.team, false), c.xp);
        // Having a line of the right kind is enough to be active: the second water line has 0 XP
        // and still makes two active gardeners.
        EXPECT_EQ(manager.GetActiveEmployeesOfType(c.type, c.team), c.active);
    }
    // 3 + 4 from the two water lines of the team; the line of the single hire stays out.
    EXPECT_EQ(manager.GetWorkTypeAmount(W::Water, true), 7);
    EXPECT_EQ(manager.GetWorkTypeAmount(W::Water, false), 2) << "the fraction is dropped";

    // Resetting zeroes only the lines that gave XP.
    EXPECT_EQ(manager.GetXpByEmployeeType(EmployeeType::Gardener, true, true), 4);
    const park::VOEmployeeTeam& team = *park->EmployeeTeams[1];
    EXPECT_EQ(team.Employees[0].WorkLog[0].Amount, 0);
    EXPECT_EQ(team.Employees[1].WorkLog[0].Amount, 4) << "a line of 0 XP keeps its amount";
    EXPECT_EQ(park->EmployeeTeams[0]->Employees[0].WorkLog[0].XPCollected, 6) << "single hires untouched";
    // A kind without known work types is an error, not a sum of 0.
    EXPECT_THROW(manager.GetXpByEmployeeType(static_cast<EmployeeType>(7), false, false), std::out_of_range);
}

TEST_F(EmployeeManagerTest, CollectingAKindsXpSendsWhatItResetAndNamesTheFirstTeamWithSuchWork) {
    using W = EmployeeWorkType;
    LoadOwnPark({Team("000000005f00000000002328", {{{W::Waste, 1, 5}}}),
                 Team("000000005f00000000002330", {{{W::Water, 3, 4}}, {{W::Water, 1, 2}}})});
    // The helper gives its teams the same template id. Renaming the second one lets employee_type
    // in the sent command show which team was found.
    park->EmployeeTeams[1]->EmployeesTeamId = "team_gardeners_two";
    const int before = changed;
    struct Case {
        EmployeeType type;
        bool team;
        std::int32_t xp;
        const char* employeeType;
    };
    // The second gardener collection finds the reset lines still there, so the team is named.
    const Case cases[] = {{EmployeeType::Gardener, true, 6, "team_gardeners_two"},
                          {EmployeeType::Gardener, true, 0, "team_gardeners_two"},
                          {EmployeeType::Gardener, false, 0, ""},
                          {EmployeeType::Garbageman, false, 5, "team_gardeners"}};
    RecordingXpGrant grant;
    // The command isn't handed the grant, it finds it through the locator, so this must come
    // before the first Execute.
    locator.Provide<park::IPlacementXpGrant>(&grant);
    // The rows build on each other. The first collects 4 + 2 = 6 and resets both lines, so the
    // second finds the lines but 0 XP. The third looks for a gardener hired alone, and the only
    // such employee has waste work, so neither XP nor a team name comes out.
    for (const Case& c : cases) {
        auto command = std::make_shared<GrantEmployeeTypeXPCommand>(manager, c.type,
                                                                    server::ScreenPoint{30, 40}, c.team);
        command->Execute();
        EXPECT_EQ(command->GrantedXp(), c.xp);
    }
    // The player gets what was collected, flown from the collect button; nothing collected grants nothing.
    EXPECT_EQ(grant.grants, (std::vector<RecordingXpGrant::Grant>{{6, 30, 40}, {5, 30, 40}}));
    EXPECT_EQ(park->EmployeeTeams[1]->Employees[0].WorkLog[0].XPCollected, 0);
    // Counts collections and not XP: four commands ran, two of them with nothing to collect, while
    // the XP adds up to 11.
    EXPECT_EQ(stats.GetStatValue(GrantEmployeeTypeXPCommand::StatisticName), 4);
    EXPECT_EQ(changed - before, 4);
    const json sent = Flush();
    ASSERT_EQ(sent.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        // Collections of 0 XP are sent as well, so the array has one entry per row, in the same
        // order.
        EXPECT_EQ(sent[i], (json{{"command_name", "grantEmployeeTypeXP"},
                                 {"employee_type", cases[i].employeeType},
                                 {"client_xp", cases[i].xp}}));
    }
}

TEST_F(EmployeeManagerTest, AnEmployeeIsExpiredOnlyThroughAKnownTeamWhoseEndIsNotInTheFuture) {
    LoadOwnPark(
        {Team("000000005f00000000002328", {{}}, kNow), Team("000000005f00000000002330", {{}}, kNow + 1)});
    park::VOEmployee stranger;
    // Matches no team in the park. Without a team there is no contract end to compare, and the
    // employee doesn't count as expired.
    stranger.EmployeeTeamId = "000000005f0000000000ffff";
    struct Case {
        const char* what;
        // A reference, so the rows look at the employees in the park record itself, with the team
        // ids filled in on arrival.
        const park::VOEmployee& employee;
        bool expired;
    };
    const Case cases[] = {
        {"contract ends this second", park->EmployeeTeams[0]->Employees[0], true},
        {"contract ends next second", park->EmployeeTeams[1]->Employees[0], false},
        {"unknown team", stranger, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(park::IsEmployeeExpired(c.employee, &manager.EmployeeTeams(), kNow), c.expired);
    }
    // This contract still has one second to run, so here the flag alone makes the employee
    // expired.
    park->EmployeeTeams[1]->Expired = true;
    EXPECT_TRUE(
        park::IsEmployeeExpired(park->EmployeeTeams[1]->Employees[0], &manager.EmployeeTeams(), kNow));
    // The same employee was expired in the first row; without a team list the answer is no.
    EXPECT_FALSE(park::IsEmployeeExpired(park->EmployeeTeams[0]->Employees[0], nullptr, kNow));
}

TEST_F(EmployeeManagerTest, HiringIntoAFreeSlotMakesATeamWithFreshIdsAndRehiringRenewsIt) {
    LoadOwnPark({});
    AddEmployeeBuilding();
    // The slot leads back to its building: the command sent below carries the building's id
    // although ExecuteHire is given only the slot.
    park::VOEmployeeSlot* slot = manager.GetFreeEmployeeSlot();
    ASSERT_NE(slot, nullptr);
    const park::VOEmployeeTeamTemplate& templ = *manager.FindTeamTemplate("team_gardeners");

    manager.ExecuteHire(*slot, templ, server::VOPrice(270, server::Currency::Default), 30);
    ASSERT_EQ(park->EmployeeTeams.size(), 1u) << "the hired team joins the park record";
    const park::VOEmployeeTeam& team = *park->EmployeeTeams[0];
    EXPECT_EQ(manager.EmployeeTeams().size(), 1u);
    EXPECT_EQ(team.EmployeesTeamId, "team_gardeners");
    EXPECT_EQ(team.ContractTime->ToLong(), kNow + 30 * kDay);
    ASSERT_EQ(team.Employees.size(), 2u);
    EXPECT_EQ(buildingRecord.EmployeeSlots[0].EmployeeTeamId, team.Id.ToString());
    EXPECT_EQ(manager.GetFreeEmployeeSlot(), nullptr) << "the other slot is locked";
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 730);
    // Counts the days of the contract once, not once for each of the two employees.
    EXPECT_EQ(stats.GetStatValue(AllEmployeesDaysHired), 30);
    EXPECT_EQ(hired, 1);

    // The slot now holds the team hired above with the same template, so this renews the contract.
    // The new end counts from now: 7 days, not 30 + 7.
    manager.ExecuteHire(buildingRecord.EmployeeSlots[0], templ,
                        server::VOPrice(70, server::Currency::Default), 7);
    EXPECT_EQ(park->EmployeeTeams.size(), 1u);
    EXPECT_EQ(park->EmployeeTeams[0]->ContractTime->ToLong(), kNow + 7 * kDay);
    EXPECT_EQ(hired, 1) << "a renewal hires nobody new";

    const json sent = Flush();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["command_name"], "hireEmployee");
    EXPECT_EQ(sent[0]["price_payed"], 270);
    EXPECT_EQ(sent[0]["building_instance_id"], "b00000000000000000000001");
    EXPECT_EQ(sent[0]["slot_instance_id"], "500000000000000000000001");
    EXPECT_EQ(sent[0]["days"], 30);
    // The ids were made locally for the park record, and the command carries the same ones, so
    // both sides can name the new team and its members alike.
    EXPECT_EQ(sent[0]["forced_team_id"], team.Id.ToString());
    EXPECT_EQ(sent[0]["forced_employee_ids"],
              json({team.Employees[0].Id.ToString(), team.Employees[1].Id.ToString()}));
    EXPECT_EQ(sent[1]["days"], 7);
    // A renewal keeps the existing team, so there are no new ids to send.
    EXPECT_FALSE(sent[1].contains("forced_team_id"));
    EXPECT_FALSE(sent[1].contains("forced_employee_ids"));
}

TEST_F(EmployeeManagerTest, AHireIntoALockedSlotOrBeyondTheBalanceSendsNothing) {
    LoadOwnPark({});
    AddEmployeeBuilding();
    const park::VOEmployeeTeamTemplate& templ = *manager.FindTeamTemplate("team_gardeners");
    // Each of the two calls breaks a single condition: here the price is affordable but the slot
    // is locked, next the slot is free but 5000 exceeds the 1000 coins.
    manager.ExecuteHire(buildingRecord.EmployeeSlots[1], templ,
                        server::VOPrice(70, server::Currency::Default), 7);
    manager.ExecuteHire(buildingRecord.EmployeeSlots[0], templ,
                        server::VOPrice(5000, server::Currency::Default), 7);
    EXPECT_TRUE(park->EmployeeTeams.empty());
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 1000);
    // Null JSON means that no batch went out at all, not that an empty one did.
    EXPECT_EQ(Flush(), json());
}

TEST_F(EmployeeManagerTest, ExtensionsMoveTheEndOrRestartARunOutContractFromNow) {
    // The ends lie one day ahead, one day back and two days ahead, so running and run-out
    // contracts are both extended.
    LoadOwnPark({Team("000000005f00000000002328", {{}}, kNow + kDay),
                 Team("000000005f00000000002330", {{}}, kNow - kDay),
                 Team("000000005f00000000002332", {{}}, kNow + 2 * kDay)});
    park->EmployeeTeams[1]->Expired = true;
    manager.ExtendEmployeeContract(*park->EmployeeTeams[0], server::VOPrice(10, server::Currency::Default),
                                   30);
    manager.ExtendAllEmployeeContracts({park->EmployeeTeams[1].get(), park->EmployeeTeams[2].get()},
                                       server::VOPrice(20, server::Currency::Default), 30);
    // A running contract keeps its remaining time: 1 day left + 30 = 31.
    EXPECT_EQ(park->EmployeeTeams[0]->ContractTime->ToLong(), kNow + 31 * kDay);
    // Adding 30 days to the old end would give only 29 from now.
    EXPECT_EQ(park->EmployeeTeams[1]->ContractTime->ToLong(), kNow + 30 * kDay)
        << "yesterday's end restarts now";
    EXPECT_FALSE(park->EmployeeTeams[1]->Expired) << "a new end is a running contract";
    EXPECT_EQ(park->EmployeeTeams[2]->ContractTime->ToLong(), kNow + 32 * kDay);
    // Three teams of 30 days each; extending two with one command still counts both.
    EXPECT_EQ(stats.GetStatValue(AllEmployeesDaysHired), 90);
    const json sent = Flush();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["command_name"], "extendEmployeeContract");
    EXPECT_EQ(sent[0]["employee_team_instance_id"], "000000005f00000000002328");
    EXPECT_EQ(sent[1]["command_name"], "extendAllEmployeeContracts");
    // One command with one total price covers both teams, listed in the order in which they were
    // passed in.
    EXPECT_EQ(sent[1]["employee_team_instance_ids"],
              json({"000000005f00000000002330", "000000005f00000000002332"}));
    EXPECT_EQ(sent[1]["price_payed"], 20);
}

TEST_F(EmployeeManagerTest, ARunOutContractIsReportedOnceAndFiringFreesTheSlot) {
    LoadOwnPark({Team("000000005f00000000002328", {{}}, kNow - 5), Team("000000005f00000000002330", {{}})});
    AddEmployeeBuilding();
    buildingRecord.EmployeeSlots[0].EmployeeTeamId = "000000005f00000000002328";

    const std::optional<std::vector<park::EmployeeContract>> contracts = manager.OwnParkContracts();
    ASSERT_TRUE(contracts.has_value());
    ASSERT_EQ(contracts->size(), 2u);
    // The contract ended five seconds ago, and the remaining time stops at 0 instead of going
    // negative.
    EXPECT_EQ((*contracts)[0].RemainingSeconds, 0);
    manager.ExpireEmployeeTeam((*contracts)[0].TeamId);
    // The second call finds the team already marked as expired and sends nothing, which is why
    // just one expireEmployee is found below.
    manager.ExpireEmployeeTeam((*contracts)[0].TeamId);
    EXPECT_TRUE(park->EmployeeTeams[0]->Expired);

    // Executing the command removes the team from the park record, so index 0 means the other team
    // afterwards.
    std::make_shared<FireEmployeeCommand>(manager, *park->EmployeeTeams[0])->Execute();
    EXPECT_TRUE(buildingRecord.EmployeeSlots[0].EmployeeTeamId.empty());
    // The second team has no slot; firing it removes it all the same.
    std::make_shared<FireEmployeeCommand>(manager, *park->EmployeeTeams[0])->Execute();
    EXPECT_TRUE(manager.EmployeeTeams().empty());
    EXPECT_TRUE(park->EmployeeTeams.empty());
    // The optional is still filled: a loaded park without staff gives an empty list, not a missing
    // one.
    EXPECT_FALSE(manager.OwnParkContracts()->size());

    const json sent = Flush();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0],
              json::parse(R"({"command_name":"expireEmployee","instance_id":"000000005f00000000002328"})"));
    EXPECT_EQ(sent[1],
              json::parse(R"({"command_name":"fireEmployee","instance_id":"000000005f00000000002328"})"));
    EXPECT_EQ(sent[2]["instance_id"], "000000005f00000000002330");
}

TEST_F(EmployeeManagerTest, TheGarbageMenNeededFollowTheDailyWasteAndTheBinsCapacity) {
    LoadOwnPark({});
    // Starts at a value that no calculation should give, so a result left unwritten would fail the
    // checks.
    std::int32_t bins = -1;
    std::int32_t waste = -1;
    // 0.5 × 1440 × 2 = 1440 units a day and no bins: every unit lies on the paths.
    manager.CalcRequiredGarbagemenCount(bins, waste, 2);
    EXPECT_EQ(bins, 0);
    // 1440 units at 300 per person and day make 4.8, rounded up to 5.
    EXPECT_EQ(waste, 5);

    // Two bins of 10 hold 2000 a day; 720 fill none of them completely.
    park::VOBuildingTemplate binTemplate;
    binTemplate.Id = "building_bin";
    binTemplate.WasteCap = 10;
    // Created at its full size, because the data providers refer to the elements and a growing
    // vector would move them.
    std::vector<park::VOBuilding> records(2);
    std::vector<world::GameEntityPtr> entities;
    for (park::VOBuilding& record : records) {
        auto entity = world::GameEntity::Create();
        auto data = std::make_shared<park::BuildingDataProvider>(binTemplate, record, nullptr,
                                                                 park::BuildingDataProvider::Services{});
        auto pin = std::make_shared<world::PinModule>(rig.bus, rig.parks, rig.pins);
        entity->AddModule(data);
        entity->AddModule(pin);
        // The bin module is handed the data and pin modules by reference; the entity shares
        // ownership of both, so they live on after this round of the loop.
        entity->AddModule(std::make_shared<WasteBinModule>(*data, *pin, MoneyServices{}));
        rig.parks.own->EntityManager().AddEntity(entity, false);
        entities.push_back(entity);
    }
    // One visitor makes 720 units, which the bins can hold, so the 5 left in waste by the first
    // call has to be replaced by 0.
    manager.CalcRequiredGarbagemenCount(bins, waste, 1);
    EXPECT_EQ(bins, 0);
    EXPECT_EQ(waste, 0);
    // This test adds neither plants nor enclosures, and no work means nobody needed, not a minimum
    // of one.
    EXPECT_EQ(manager.CalcRequiredGardenersCount(), 0);
    EXPECT_EQ(manager.CalcRequiredZookeepersCount(), 0);
    // The fixture's destructor disposes only the employee building, so these have to be disposed
    // here.
    for (const world::GameEntityPtr& entity : entities) {
        entity->Dispose();
    }
}

TEST_F(EmployeeManagerTest, ShowingTheWindowMovesTheCameraToABuildingStillUnderConstruction) {
    std::vector<world::FocusTransformMessage> focuses;
    std::vector<kernel::Navigate> requests;
    tokens.push_back(rig.bus.Subscribe<world::FocusTransformMessage>(
        [&](const world::FocusTransformMessage& message) { focuses.push_back(message); }));
    tokens.push_back(rig.bus.Subscribe<kernel::Navigate>(
        [&](const kernel::Navigate& message) { requests.push_back(message); }));

    // Without an employee building nothing opens and the camera stays.
    manager.ShowEmployeeWindow();
    EXPECT_TRUE(focuses.empty());
    EXPECT_TRUE(requests.empty());

    AddEmployeeBuilding();
    auto spatial = std::make_shared<world::SpatialModule>(building.get());
    building->SetSpatial(spatial);
    spatial->Init(14.0f, 32.0f, world::CellSet(0, 0, 3, 3));
    // A completion time in the future is what makes the building count as under construction.
    buildingRecord.Completion = kernel::EpochTime(kNow + kDay);
    manager.ShowEmployeeWindow();
    ASSERT_EQ(focuses.size(), 1u);
    EXPECT_TRUE(requests.empty());
    // The camera aims one unit past the position given to Init on both axes, 14 to 15 and 32 to
    // 33, and not at that position itself.
    EXPECT_FLOAT_EQ(focuses[0].Position.x, 15.0f);
    EXPECT_FLOAT_EQ(focuses[0].Position.z, 33.0f);
    EXPECT_TRUE(focuses[0].Tween);
    EXPECT_FALSE(focuses[0].LockInput);
    EXPECT_FALSE(focuses[0].FocusedBounds.has_value());

    // Without a completion time the building counts as finished, so the same call now opens the
    // window and leaves the camera alone: the number of focus messages stays at 1.
    buildingRecord.Completion.reset();
    manager.ShowEmployeeWindow();
    EXPECT_EQ(focuses.size(), 1u);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].WindowType, "EmployeesWindow");
    EXPECT_EQ(requests[0].Action, kernel::NavigateAction::Show);
    EXPECT_EQ(requests[0].Mode, kernel::WindowMode::FullyModal);
    EXPECT_TRUE(requests[0].ShowFadeIn);
    EXPECT_TRUE(requests[0].ShowAdvisor);
    EXPECT_EQ(requests[0].TypedWindowAction, nullptr);
}

} // namespace
} // namespace mirelon::features
