/*
 * Collects money from a store and a ticket office and checks what the server credits, with the
 * client wallet compared as well for valid tills. The fixture seeds the server's park and account,
 * logs in, and gives the client wallet the same starting balance. Make then builds the client's
 * half of a building under the id the server knows, and the test fills its till before collecting.
 * Collecting sends commands in batches, so balances are read after the batches are answered.
 */
#include "features/buildings/money/StoreModule.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/wallet/PaymentManager.h"
#include "support/FakeGameConstants.h"
#include "support/TransportFixture.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::features {
namespace {

using json = nlohmann::json;

// Used for both the server's buildings and the client's records, so that a collect command names a
// building the server has.
constexpr const char* StoreId = "000000005f0000000000008e";
constexpr const char* OfficeId = "000000005f0000000000008c";

class OwnPark : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

// A store with 122.5 coins and a ticket office with 900 in the server's park, and the same
// buildings on the client; the player has 500 coins.
class TillIntegrationTest : public testing::BatchFixture {
protected:
    TillIntegrationTest() {
        server.Rpc().WithState([](localserver::ServerState& state) {
            state.documents["game_prototypes"] = {
                {"buildings",
                 {{{"_id", "building_store"}, {"store_info", {{"money_increase", 10}, {"buy_duration", 10}}}},
                  {{"_id", "building_ticket_office"}}}}};
            state.documents["complete_park"] = {
                {"Buildings",
                 {{{"_id", StoreId},
                   {"building_id", "building_store"},
                   {"store_info", {{"money", 122.5}, {"money_cap", 5000}}}},
                  {{"_id", OfficeId},
                   {"building_id", "building_ticket_office"},
                   {"ticket_office_info", {{"money", 900}, {"max_money", 1000}}}}}}};
            state.documents["accounts"]["acc-1"] = {{"record", {{"balance", {{"balance_default", 500}}}}}};
        });
        constants.factor = 0; // no bonus video multiplier, no pin share
        locator.Provide<kernel::IGameConstants>(&constants);
        locator.Provide<server::IBalanceProvider>(&wallet);
        TickBatches();
        wallet.Initialize();
        LogIn();
        // Matches the 500 seeded in the server's account, so that both wallets can be checked
        // against the same sum.
        wallet.OnUserDataReceived(server::Balance(500, 0, 0, 0, 0, 0));
    }
    // Runs before the members are destroyed, so the entities are disposed while the bus, pins,
    // park and records they were built with still exist.
    ~TillIntegrationTest() override {
        for (auto& entity : entities) {
            entity->Dispose();
        }
    }

    // Builds one entity with its pin, its data provider and the money module, in that order
    // because the module's constructor takes the other two. The entity shares ownership of the
    // module, so the returned reference holds as long as the fixture keeps the entity. The till is
    // left unset for the test to fill.
    template <class Module>
    Module& Make(const char* id, const park::BuildingType& type, const char* templateId) {
        // Template and record live behind unique pointers, so a second Make may grow the vectors
        // without moving the objects the first building refers to.
        auto& templ = *templates.emplace_back(std::make_unique<park::VOBuildingTemplate>());
        auto& record = *records.emplace_back(std::make_unique<park::VOBuilding>());
        templ.Id = templateId;
        templ.BuildingType = type;
        record.InstanceId = kernel::MongoId(id);
        record.BuildingId = templateId;
        auto entity = entities.emplace_back(world::GameEntity::Create());
        auto pin = std::make_shared<world::PinModule>(bus, park, pins);
        entity->AddModule(pin);
        auto data = std::make_shared<park::BuildingDataProvider>(templ, record, nullptr,
                                                                 park::BuildingDataProvider::Services{});
        entity->AddModule(data);
        MoneyServices services;
        services.Constants = kernel::Later<kernel::IGameConstants>(constants);
        auto module = std::make_shared<Module>(*data, *pin, services);
        entity->AddModule(module);
        return *module;
    }
    std::int64_t ServerCoins() {
        return ServerAccount()["record"]["balance"]["balance_default"].get<std::int64_t>();
    }

    testing::FakeGameConstants constants;
    server::PaymentManager wallet{nullptr, bus, nullptr};
    OwnPark park;
    park::ShownPins pins{bus};
    std::vector<std::unique_ptr<park::VOBuildingTemplate>> templates;
    std::vector<std::unique_ptr<park::VOBuilding>> records;
    // Declared last and so destroyed first, ahead of the records, templates, pins and park above.
    std::vector<world::GameEntityPtr> entities;
};

TEST_F(TillIntegrationTest, CollectedTillsReachBothWalletsOnce) {
    StoreModule& store = Make<StoreModule>(StoreId, park::BuildingType::STORE(), "building_store");
    store.Building().Data().StoreInfo = park::StoreInfo{122.5, 5000};
    TicketOfficeModule& office =
        Make<TicketOfficeModule>(OfficeId, park::BuildingType::TICKETOFFICE(), "building_ticket_office");
    // The client's till has a fraction that the server's 900 lacks. Whole coins are credited:
    // 122.5 gives 122 and 900.7 gives 900, so both wallets end at 500 + 122 + 900 = 1522.
    office.Building().Data().TicketOfficeInfo = park::TicketOfficeInfo{900.7, 1000};

    store.CollectMoney();
    office.CollectMoney();
    ASSERT_TRUE(StepUntilBatchesAnswered());
    // The text after << is evaluated just when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(FailedCommands().empty()) << FailedCommands().front();
    EXPECT_EQ(ServerCoins(), 500 + 122 + 900);
    // Nobody plays the coins' flights here: the wallet is credited as they are dropped.
    EXPECT_EQ(wallet.Balance().BalanceDefault(), 500 + 122 + 900);
}

TEST_F(TillIntegrationTest, TheServerRefusesAnInflatedTillAndCreditsNothing) {
    StoreModule& store = Make<StoreModule>(StoreId, park::BuildingType::STORE(), "building_store");
    // A till the server never saw fill: more than the cap itself.
    store.Building().Data().StoreInfo = park::StoreInfo{6000, 5000};
    // The client still sends the claim of 6000, although the server's own record holds 122.5, so
    // it is the server that has to turn it down.
    store.CollectMoney();
    ASSERT_TRUE(StepUntilBatchesAnswered());
    ASSERT_EQ(FailedCommands().size(), 1u);
    // The failure text must name the store command, which ties the refusal to this collect. The
    // server's balance then stays at its seeded 500, with no partial credit up to the cap.
    EXPECT_NE(FailedCommands().front().find("collectMoneyFromStore"), std::string::npos)
        << FailedCommands().front();
    EXPECT_EQ(ServerCoins(), 500);
}

} // namespace
} // namespace mirelon::features
