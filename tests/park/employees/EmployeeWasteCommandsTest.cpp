/*
 * Runs the two commands by which an employee sweeps up a piece of waste or empties a bin. An
 * accepted command deals with the waste, adds a line to the employee's work log, raises the
 * statistic and puts a server command into the lazy batch. A refused one does none of this. Both
 * take their XP per unit from a game constant, which the fake here can change or withhold.
 */
#include "park/employees/EmployeeWasteCommands.h"

#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "park/employees/EmployeeSeams.h"
#include "park/records/VOParkObject.h"
#include "platform/json/Writer.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;

// Gives the same number for any key, but reports just the one constant as present, and only while
// "has" is set. A command therefore has to ask before it reads.
class Constants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view) const override { return xp; }
    const std::string& GetString(std::string_view) const override { return text; }
    bool HasConstant(std::string_view key) const override { return has && key == "xp_per_collected_waste"; }
    bool HasStringConstant(std::string_view) const override { return false; }
    // The fraction shows where rounding takes place. It is dropped per unit, so 2.7 counts as 2,
    // and a bin of 20 gives 20 x 2 = 40 and not 54.
    float xp = 2.7f;
    bool has = true;
    std::string text;
};

// Only notes which entity was handed in. The piece itself is left as it was.
class Waste : public IWasteCollection {
public:
    void CollectWaste(world::GameEntity& waste) override { collected.push_back(&waste); }
    std::vector<world::GameEntity*> collected;
};

// A garbage man of a known team, a piece of waste lying on a path and a bin of the park.
struct EmployeeWasteCommandsTest : ::testing::Test {
    EmployeeWasteCommandsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        batches.Initialize();
        employee.Id = kernel::MongoId("000000005f00000000002329");
        employee.EmployeeTeamId = "000000005f00000000002328";
        // An older line of another kind of work. The commands must leave it alone, so their own
        // line appears at index 1.
        employee.WorkLog = {{EmployeeWorkType::Water, 2, 4}};
        // The renderer is what marks the piece as still lying there; without one the sweep is
        // refused.
        piece->SetRenderer(std::make_shared<world::MeshRenderModule>(bus));
        bin.InstanceId = kernel::MongoId("000000005f000000000000a1");
        bin.CurrentWaste = 20;
    }

    // Sends the lazy batch and returns what the service last received, or null JSON if it never
    // received anything.
    json Flush() {
        batches.LazyBatch().Execute();
        return service.sent.empty() ? json() : service.sent.back().payloads;
    }
    // Builds a new command on each call, so a repeated call meets only the state left in the
    // records.
    server::CommandResult Collect() {
        return std::make_shared<EmployeeCollectWasteCommand>(*piece, employee, waste, &constants)->Execute();
    }
    server::CommandResult Empty() {
        return std::make_shared<EmployeeCollectWasteBinCommand>(bin, employee, &constants)->Execute();
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    mirelon::testing::RecordedStatistics stats;
    Constants constants;
    Waste waste;
    VOEmployee employee;
    std::shared_ptr<world::GameEntity> piece = world::GameEntity::Create();
    VOBuilding bin;
};

TEST_F(EmployeeWasteCommandsTest, SweepingAnItemCollectsItThroughTheManagerAndCreditsOneUnitsXp) {
    ASSERT_TRUE(Collect());
    // The piece goes through the waste collection exactly once; the command does not dispose of it
    // on its own.
    EXPECT_EQ(waste.collected, std::vector<world::GameEntity*>{piece.get()});
    EXPECT_EQ(stats.GetStatValue("waste_collected"), 1);
    EXPECT_EQ(platform::json::ToJson(employee.WorkLog),
              json::parse(R"([{"work_type":"water","amount":2,"xp_collected":4},
        {"work_type":"waste","amount":1,"xp_collected":2}])"));
    // The work type is capitalised in the command but lower case in the work log. The JSON library
    // compares numbers by value, so 1.0 would also match an integer 1.
    EXPECT_EQ(Flush(), json::parse(R"([{"command_name":"employeeCollectWaste",
        "employee_instance_id":"000000005f00000000002329","work_type":"Waste",
        "employee_team_instance_id":"000000005f00000000002328","collected_waste":1.0,"client_xp":2}])"));
}

TEST_F(EmployeeWasteCommandsTest, EmptyingABinCreditsItsUnitsAsOneEmptyingAndLeavesItEmpty) {
    ASSERT_TRUE(Empty());
    EXPECT_EQ(bin.CurrentWaste, 0);
    // The statistic counts the 20 units, whereas the work log below counts a single emptying.
    EXPECT_EQ(stats.GetStatValue("waste_collected"), 20);
    EXPECT_EQ(platform::json::ToJson(employee.WorkLog[1]),
              json::parse(R"({"work_type":"wastebin","amount":1,"xp_collected":40})"));
    EXPECT_EQ(Flush(), json::parse(R"([{"command_name":"employeeCollectWasteBin",
        "instance_id":"000000005f000000000000a1","employee_instance_id":"000000005f00000000002329",
        "work_type":"Wastebin","employee_team_instance_id":"000000005f00000000002328",
        "collected_waste":20,"client_xp":40}])"));
    // A second emptying of the same bin has nothing to claim.
    EXPECT_FALSE(Empty());
}

TEST_F(EmployeeWasteCommandsTest, WithoutTheConstantTheWorkIsDoneForNoXp) {
    constants.has = false;
    // A missing constant is no reason to refuse: the bin is emptied, and the command goes out with
    // 0 XP.
    ASSERT_TRUE(Empty());
    EXPECT_EQ(employee.WorkLog[1].XPCollected, 0);
    EXPECT_EQ(Flush()[0]["client_xp"], 0);
}

// Every refusal leaves the work log, the waste, the bin, the statistic and the batch untouched.
TEST_F(EmployeeWasteCommandsTest, RefusalsChangeNothing) {
    // The last field picks the command to run: the bin command if true, the sweep if false.
    struct Case {
        const char* what;
        std::function<void(EmployeeWasteCommandsTest&)> arrange;
        bool bin;
    };
    // Each row breaks one condition and leaves the others met, so a refusal can be traced to that
    // condition.
    const Case cases[] = {
        {"employee without server id", [](auto& t) { t.employee.Id = kernel::MongoId(""); }, false},
        {"employee without team", [](auto& t) { t.employee.EmployeeTeamId.clear(); }, false},
        {"waste already disposed of", [](auto& t) { t.piece->SetRenderer(nullptr); }, false},
        {"bin employee without team", [](auto& t) { t.employee.EmployeeTeamId.clear(); }, true},
        {"bin without server id", [](auto& t) { t.bin.InstanceId = kernel::MongoId(""); }, true},
        {"empty bin", [](auto& t) { t.bin.CurrentWaste = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EmployeeWasteCommandsTest& t = *this;
        const json log = platform::json::ToJson(employee.WorkLog);
        c.arrange(t);
        // Read after the arrangement, because the "empty bin" row changes the fill itself.
        const std::int32_t fill = bin.CurrentWaste;
        EXPECT_FALSE(c.bin ? Empty() : Collect());
        EXPECT_EQ(platform::json::ToJson(employee.WorkLog), log);
        EXPECT_EQ(bin.CurrentWaste, fill);
        EXPECT_TRUE(waste.collected.empty());
        EXPECT_EQ(stats.GetStatValue("waste_collected"), 0);
        // Null JSON holds for every row only because no earlier row has sent a batch.
        EXPECT_EQ(Flush(), json());
        // Back to the fixture's state for the next case.
        employee.Id = kernel::MongoId("000000005f00000000002329");
        // Restores just what the rows alter. The work log and the statistic need no reset, since a
        // refusal leaves them as they were.
        employee.EmployeeTeamId = "000000005f00000000002328";
        piece->SetRenderer(std::make_shared<world::MeshRenderModule>(bus));
        bin.InstanceId = kernel::MongoId("000000005f000000000000a1");
        bin.CurrentWaste = 20;
    }
}

} // namespace
} // namespace mirelon::park
