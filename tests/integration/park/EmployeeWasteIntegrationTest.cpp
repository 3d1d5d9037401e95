/*
 * Has an employee clear waste on the client, sends the queued commands to the local server and
 * checks that both sides credit the same XP. The fixture describes one bin and one employee twice,
 * as server documents and as client records, tied together by shared ids. The collect commands
 * fill the employee's work log, Send() delivers them, and only then does the grant command turn
 * the log into player XP. A second test names a team the server does not have and expects the
 * claim to fail.
 */
#include "kernel/services/IGameConstants.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/EmployeeSeams.h"
#include "park/employees/EmployeeWasteCommands.h"
#include "park/employees/GrantEmployeeXPCommand.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/commands/BatchManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/transport/IRemoteServices.h"
#include "support/TransportFixture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/MeshRenderModule.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

// These ids appear both in the server's park document and in the client's records; the server can
// only match a command to its bin, team and employee if they are equal.
constexpr const char* Bin = "b00000000000000000000001";
constexpr const char* Team = "000000005f00000000002328";
constexpr const char* Collector = "000000005f00000000002329";

class Constants : public kernel::IGameConstants {
public:
    // Gives 2 for whatever key is asked, the same value as the server's xp_per_collected_waste, so
    // both logs must come to the same XP.
    float GetNumber(std::string_view) const override { return 2.0f; }
    const std::string& GetString(std::string_view) const override { return text; }
    bool HasConstant(std::string_view key) const override { return key == "xp_per_collected_waste"; }
    bool HasStringConstant(std::string_view) const override { return false; }
    // GetString() returns a reference, so the text has to live in the object.
    std::string text;
};

class Waste : public IWasteCollection {
public:
    // Does nothing, as these tests look at the XP credited and not at the waste entity leaving the
    // park.
    void CollectWaste(world::GameEntity&) override {}
};

// Owns the teams by value and lends out pointers to them. The pointer list is rebuilt on every
// call, so a reference from an earlier call shows the new content, and pointers taken from it hold
// only while teams is not resized. Both vectors are mutable because the interface method is const.
class Teams : public IEmployeeTeams {
public:
    const std::vector<VOEmployeeTeam*>& EmployeeTeams() const override {
        pointers.clear();
        for (VOEmployeeTeam& team : teams) {
            pointers.push_back(&team);
        }
        return pointers;
    }
    mutable std::vector<VOEmployeeTeam> teams;
    mutable std::vector<VOEmployeeTeam*> pointers;
};

// A garbage man of the player's team sweeps up an item and empties a full bin; the server credits
// the same work log the client does, so collecting the employee's XP afterwards is accepted.
class EmployeeWasteIntegrationTest : public testing::BatchFixture {
protected:
    EmployeeWasteIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["game_prototypes"] = {
                {"parks", {{{"_id", "park_test"}, {"extensions", json::array()}}}},
                {"buildings",
                 {{{"_id", "building_bin"}, {"building_type", "waste_bin"}, {"waste_cap", 20}}}}};
            // Must equal what Constants returns on the client, or the line by line comparison of
            // the logs fails.
            state.documents["constants"] = {{"xp_per_collected_waste", 2}};
            // One bin filled to its cap of 20 and one team with a single employee whose work log
            // is empty.
            state.documents["complete_park"] = {{"template_id", "park_test"},
                                                {"Buildings",
                                                 {{{"_id", Bin},
                                                   {"cell_x", 2},
                                                   {"cell_y", 2},
                                                   {"building_id", "building_bin"},
                                                   {"current_waste", 20}}}},
                                                {"employee_teams",
                                                 {{{"_id", Team},
                                                   {"employees",
                                                    {{{"_id", Collector},
                                                      {"employee_id", "employee_garbageman"},
                                                      {"work_log", json::array()}}}}}}}};
            state.documents["accounts"]["acc-1"] = {
                {"record", {{"warehouse", json::array()}, {"current_xp", 0}}}};
        });
        LogIn();

        // From here on the client's records repeat the server's park: same ids, same waste, empty
        // log.
        employee.Id = kernel::MongoId(Collector);
        employee.EmployeeTeamId = Team;
        employee.WorkLog.clear();
        bin.InstanceId = kernel::MongoId(Bin);
        bin.CurrentWaste = 20;
        piece->SetRenderer(std::make_shared<world::MeshRenderModule>(bus));
    }

    // Sends the queued commands and waits for their answers.
    void Send() {
        // Counted before sending because a test may send twice. On the second round an earlier
        // executeBatch call is already recorded, and a plain check for any call would pass at
        // once.
        const std::size_t before = server.Rpc().Calls("commands", "executeBatch").size();
        batches.LazyBatch().Execute();
        // A failed ASSERT returns from this function only, and needs it to return void; the
        // calling test goes on.
        ASSERT_TRUE(
            StepUntil([&] { return server.Rpc().Calls("commands", "executeBatch").size() > before; }));
        // The server having seen the call is not enough: the client must also have worked through
        // the answer before FailedCommands() is read.
        ASSERT_TRUE(StepUntil([&] { return !batches.BatchesPending(); }));
    }

    Constants constants;
    Waste waste;
    VOEmployee employee;
    VOBuilding bin;
    std::shared_ptr<world::GameEntity> piece = world::GameEntity::Create();
};

TEST_F(EmployeeWasteIntegrationTest, TheServerCreditsTheSweepAndTheBinSoTheEmployeesXpIsCollected) {
    // The order of the two commands fixes the order of the log lines, which are compared by index
    // further down.
    ASSERT_TRUE(
        std::make_shared<EmployeeCollectWasteCommand>(*piece, employee, waste, &constants)->Execute());
    ASSERT_TRUE(std::make_shared<EmployeeCollectWasteBinCommand>(bin, employee, &constants)->Execute());
    Send();
    EXPECT_EQ(FailedCommands().size(), 0u);
    // Taken by value, so the reference to the work log below points into a copy that lives until
    // the end of the test.
    const json park = ServerAccount()["park"];
    EXPECT_EQ(park["Buildings"][0]["current_waste"], 0);
    // The server credits the same XP per line as the client's log holds.
    const json& serverLog = park["employee_teams"][0]["employees"][0]["work_log"];
    // Stops the test on a length mismatch, so the loop cannot index past the end of the server's
    // log.
    ASSERT_EQ(serverLog.size(), employee.WorkLog.size());
    for (std::size_t i = 0; i < employee.WorkLog.size(); ++i) {
        EXPECT_EQ(serverLog[i]["xp_collected"], employee.WorkLog[i].XPCollected);
    }

    VOEmployeeTemplate templ;
    // Holds no teams; the provider gets its employee directly.
    Teams teams;
    EmployeeDataProvider provider(templ, employee, teams, world::GameEntityTypes::EMPLOYEES(), true, {});
    // Must come after the first Send(), because the server accepts the XP only once its own log
    // holds the same work.
    const auto grant = std::make_shared<GrantEmployeeXPCommand>(provider);
    ASSERT_TRUE(grant->Execute());
    // One swept item and 20 units from the bin at 2 XP each: (1 + 20) * 2 = 42.
    EXPECT_EQ(grant->GrantedXp(), 42);
    Send();
    EXPECT_EQ(FailedCommands().size(), 0u);
    // The record started at 0, so the whole amount stems from this one grant.
    EXPECT_EQ(ServerAccount()["record"]["current_xp"], 42);
}

// The client executes the command without complaint, since it does not compare the team with the
// server's park. The refusal appears only after Send(), as one failed command, and the server's
// bin keeps its 20.
TEST_F(EmployeeWasteIntegrationTest, AClaimTheServerCannotCreditFails) {
    employee.EmployeeTeamId = "000000005f0000000000ffff"; // a team the player has not hired
    ASSERT_TRUE(std::make_shared<EmployeeCollectWasteBinCommand>(bin, employee, &constants)->Execute());
    Send();
    EXPECT_EQ(FailedCommands().size(), 1u);
    EXPECT_EQ(ServerAccount()["park"]["Buildings"][0]["current_waste"], 20);
}

} // namespace
} // namespace mirelon::park
