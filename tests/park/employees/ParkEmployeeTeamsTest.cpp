/*
 * Checks that the teams of the player's own park reach the employees a factory makes. Publishing a
 * park message fills the team source, which also gives each listed employee its team id; the
 * factory then builds an entity whose provider finds its team through that source.
 */
#include "park/employees/ParkEmployeeTeams.h"

#include "kernel/values/json/EpochTimeJson.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/factories/CharacterFactories.h"
#include "park/factories/FactoryRig.h"
#include "park/records/VOPark.h"
#include "park/spawning/ParkMessages.h"
#include "platform/json/Reader.h"
#include "world/entities/GameEntity.h"
#include "world/factories/PendingModule.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

// Parses the file anew for each test, so a test may change its park without affecting another.
std::shared_ptr<VOPark> FixturePark() {
    std::ifstream in(std::string(MIRELON_DATA_DIR) + "/localserver/complete_park.json");
    std::stringstream text;
    text << in.rdbuf();
    return std::make_shared<VOPark>(platform::json::ReadText<VOPark>(text.str()));
}

// The park from the local server's fixture: one team whose gardener is listed inside it and names
// no team of its own.
struct ParkEmployeeTeamsTest : ::testing::Test {
    mirelon::testing::FactoryRig rig;
    // Built on the rig's bus and park source, so it must be declared after the rig.
    ParkEmployeeTeams teams{rig.bus, rig.parks};
    kernel::MessageSender sender{this};
    std::shared_ptr<VOPark> park = FixturePark();

    // The definition, the template and the request all use the same id. The factory ends with this
    // function while the entity lives on, and the record is passed by pointer, so it must outlive
    // the entity.
    std::shared_ptr<world::GameEntity> Hire(VOEmployee& record, const IEmployeeTeams* source) {
        EmployeeFactory factory(CharacterServices{rig.bus, rig.parks, rig.pins, nullptr, source});
        factory.ConditionallyAddGameObjectDefinition(
            mirelon::testing::MakeDefinition("employee_gardener", 1, 1));
        VOEmployeeTemplate gardener;
        gardener.Id = "employee_gardener";
        factory.Templates().SetTemplates(std::vector<VOEmployeeTemplate>{gardener});
        return factory.CreateEntity("employee_gardener", nullptr, &record);
    }
};

TEST_F(ParkEmployeeTeamsTest, TheOwnParksTeamsReachTheEmployeesTheFactoryMakes) {
    ASSERT_EQ(park->EmployeeTeams.size(), 1u);
    VOEmployee& gardener = park->EmployeeTeams[0].Employees.at(0);
    ASSERT_TRUE(gardener.EmployeeTeamId.empty());
    // A second team whose employee already names a different team, to show that an id that is
    // present is not overwritten.
    VOEmployeeTeam other;
    other.Id = kernel::MongoId("000000005f0000000000aaaa");
    other.Employees.emplace_back().EmployeeTeamId = "000000005f0000000000bbbb";
    park->EmployeeTeams.push_back(other);

    // The same message is published twice; only the answer about whose park is shown differs.
    rig.parks.showForeign = true;
    rig.bus.Publish(ParkMessage(sender, park));
    EXPECT_TRUE(teams.EmployeeTeams().empty()) << "a foreign park's teams are not the player's";

    rig.parks.showForeign = false;
    rig.bus.Publish(ParkMessage(sender, park));
    ASSERT_EQ(teams.EmployeeTeams().size(), 2u);
    // Fetched again because the push_back above may have moved the teams, which would leave the
    // earlier reference dangling.
    VOEmployee& listed = park->EmployeeTeams[0].Employees.at(0);
    EXPECT_EQ(listed.EmployeeTeamId, "000000005f00000000002328") << "taken from the team that lists it";
    EXPECT_EQ(park->EmployeeTeams[1].Employees[0].EmployeeTeamId, "000000005f0000000000bbbb")
        << "a team id the record names is kept";

    const auto entity = Hire(listed, &teams);
    auto* provider = entity->GetModule<EmployeeDataProvider>();
    ASSERT_NE(provider, nullptr);
    // Compares addresses: the provider points at the park's own team record and not at a copy, so
    // later changes to the contract reach it.
    EXPECT_EQ(provider->EmployeeTeam(), &park->EmployeeTeams[0]);
    ASSERT_TRUE(provider->EmployeeTeam()->ContractTime.has_value());

    // Without a team source the employee keeps the stand-in.
    const auto unwired = Hire(listed, nullptr);
    // The employee is still created, but with a pending module in place of the provider.
    EXPECT_EQ(unwired->GetModule<EmployeeDataProvider>(), nullptr);
    EXPECT_NE(unwired->GetModule<world::PendingModule>(), nullptr);
}

} // namespace
} // namespace mirelon::park
