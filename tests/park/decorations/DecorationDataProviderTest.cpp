#include "park/decorations/DecorationDataProvider.h"

#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "server/account/IStatistics.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/ISoundManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"
#include "world/grid/CellSet.h"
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
using world::Cell;

using RecordedStats = mirelon::testing::RecordedStatistics;

class Sounds : public server::ISoundManager {
public:
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

class Drags : public IWaterPinDrags {
public:
    bool IsWaterPlantPin(const void* dragged) const override { return dragged == &waterPin; }
    int waterPin = 0;
};

class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

class DecorationDataProviderTest : public ::testing::Test {
protected:
    DecorationDataProviderTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&stats);
        batches.Initialize();
        token = bus.Subscribe<DecorationWaterNeedChangedMessage>(
            [this](const DecorationWaterNeedChangedMessage& m) { needs.push_back(m.NeedActive); });
        templ.Id = "deco_palm";
        templ.water_xp = 3;
        templ.water_duration = 600;
    }

    struct Plant {
        VODecoration record;
        world::GameEntityPtr entity = world::GameEntity::Create();
        DecorationDataProvider* provider = nullptr;
    };

    std::unique_ptr<Plant> Make(const char* id, std::optional<std::int64_t> waterTime) {
        auto plant = std::make_unique<Plant>();
        plant->record.InstanceId = kernel::MongoId(id);
        plant->record.decoration_id = "deco_palm";
        if (waterTime) {
            plant->record.WaterTime = kernel::EpochTime(*waterTime);
        }
        plant->entity->AddModule(std::make_shared<world::PinModule>(bus, instances, pins));
        auto provider = std::make_shared<DecorationDataProvider>(
            templ, plant->record, DecorationDataProvider::Services{&bus, &clock, &sounds, &drags});
        plant->provider = provider.get();
        plant->entity->AddModule(provider);
        return plant;
    }

    json Sent() {
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : service.sent) {
            for (const auto& entry : batch.payloads) {
                all.push_back(entry);
            }
        }
        return all;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    RecordedStats stats;
    Sounds sounds;
    Drags drags;
    Instances instances;
    ShownPins pins{bus};
    std::int64_t now = 1'900'000'000;
    kernel::DateUtils clock{[this] { return kernel::DateUtils::FromUnixTime(now); },
                            [] { return kernel::TimeSpan{}; }};
    VODecorationTemplate templ;
    std::vector<bool> needs;
    kernel::MessageSubscriptionToken token;
};

TEST_F(DecorationDataProviderTest, APlantsNeedIsAnnouncedOnceWhenItStartsAndOnceWhenWateringEndsIt) {
    auto plant = Make("d1", now + 4);
    plant->provider->UpdateSimulation();
    EXPECT_FALSE(pins.IsPinVisible(plant->provider->WaterPinConfig()));

    now += 4; // the water time passes during play
    plant->provider->UpdateSimulation();
    plant->provider->UpdateSimulation();
    EXPECT_TRUE(pins.IsPinVisible(plant->provider->WaterPinConfig()));
    EXPECT_EQ(needs, std::vector<bool>{true});

    plant->entity->GetModule<world::PinModule>()->PinClicked(plant->provider->WaterPinConfig());
    plant->provider->UpdateSimulation();

    EXPECT_FALSE(pins.IsPinVisible(plant->provider->WaterPinConfig()));
    EXPECT_EQ(needs, (std::vector<bool>{true, false}));
    EXPECT_EQ(plant->record.WaterTime->ToLong(), now + 600);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"water-splash"});
    EXPECT_EQ(stats.GetStatValue("plants_watered"), 1);
    EXPECT_EQ(Sent(), json::parse(R"([{"command_name":"waterPlant","instance_id":"d1","client_xp":3}])"));
}

TEST_F(DecorationDataProviderTest, DraggingTheWaterPinWatersEveryThirstyPlantItPassesOnce) {
    auto first = Make("d1", now - 100);
    auto second = Make("d2", now);
    auto fresh = Make("d3", now + 300);
    auto object = Make("d4", std::nullopt);
    auto third = Make("d5", now - 1);
    int somethingElse = 0;
    for (auto* plant : {first.get(), second.get(), fresh.get(), object.get(), third.get()}) {
        plant->provider->HandleDragOver(&somethingElse);
        plant->provider->HandleDragOver(&drags.waterPin);
        plant->provider->HandleDragOver(&drags.waterPin); // the drag passes again
    }
    const json sent = Sent();
    ASSERT_EQ(sent.size(), 3u) << sent.dump();
    EXPECT_EQ(sent[0]["instance_id"], "d1");
    EXPECT_EQ(sent[1]["instance_id"], "d2");
    EXPECT_EQ(sent[2]["instance_id"], "d5");
    EXPECT_EQ(fresh->record.WaterTime->ToLong(), now + 300);
    EXPECT_FALSE(object->provider->NeedsWater());
    EXPECT_FALSE(object->record.WaterTime);
}

TEST_F(DecorationDataProviderTest, GardenersAreOfferedTheWateringOfAThirstyPlantOnly) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> waterIn;
        world::GameEntityState state;
        const char* job;
        bool offered;
    };
    const Case cases[] = {
        {"thirsty", -1, world::GameEntityState::Default, "plant", true},
        {"thirsty, any job", 0, world::GameEntityState::Default, "any", true},
        {"not yet thirsty", 5, world::GameEntityState::Default, "plant", false},
        {"never watered", std::nullopt, world::GameEntityState::Default, "plant", false},
        {"never watered, any job", std::nullopt, world::GameEntityState::Default, "any", false},
        {"a decoration to look at", std::nullopt, world::GameEntityState::Default, "decorations", true},
        {"another kind of job", -1, world::GameEntityState::Default, "trash", false},
        {"being placed", -1, world::GameEntityState::Placing, "plant", false},
        {"being placed, decorations", -1, world::GameEntityState::Placing, "decorations", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto plant = Make("d1", c.waterIn ? std::optional<std::int64_t>(now + *c.waterIn) : std::nullopt);
        plant->entity->SetCurrentState(c.state);
        EXPECT_EQ(plant->provider->HasJob(c.job), c.offered);
    }
}

TEST_F(DecorationDataProviderTest, AGardenerWatersAThirstyPlantIntoItsWorkLog) {
    auto plant = Make("d1", now - 10);
    plant->provider->UpdateSimulation();
    VOEmployee gardener;
    gardener.Id = kernel::MongoId("e1");
    gardener.EmployeeTeamId = "t1";
    gardener.WorkLog = json::parse(R"([{"work_type":"Water","amount":2,"xp_collected":4}])");

    plant->provider->DoJob("plant", &gardener);

    EXPECT_EQ(Sent(), json::parse(R"([{"command_name":"employeeWaterPlant","employee_instance_id":"e1",
        "work_type":"Water","employee_team_instance_id":"t1","instance_id":"d1"}])"));
    EXPECT_EQ(gardener.WorkLog, json::parse(R"([{"work_type":"Water","amount":3,"xp_collected":7}])"));
    EXPECT_EQ(plant->record.WaterTime->ToLong(), now + 600);
    EXPECT_FALSE(pins.IsPinVisible(plant->provider->WaterPinConfig()));
    EXPECT_EQ(needs, std::vector<bool>{false}) << "thirsty from the start: only the end is announced";
    EXPECT_EQ(stats.GetStatValue("plants_watered"), 0) << "the player's statistic is not the gardener's";

    // Watered already, without an employee, or another job: nothing more goes out.
    plant->provider->DoJob("plant", &gardener);
    auto other = Make("d2", now - 10);
    other->provider->DoJob("plant", nullptr);
    other->provider->DoJob("decorations", &gardener);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(other->provider->NeedsWater());
}

TEST_F(DecorationDataProviderTest, AGardenersWateringIsRefusedWithoutServerIds) {
    for (const char* plantId : {"", "d1"}) {
        auto plant = Make(plantId, now - 10);
        VOEmployee gardener;
        gardener.Id = kernel::MongoId(std::string(plantId).empty() ? "e1" : "");
        const json log = gardener.WorkLog;
        plant->provider->DoJob("plant", &gardener);
        EXPECT_TRUE(plant->provider->NeedsWater()) << plantId;
        EXPECT_EQ(gardener.WorkLog, log);
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DecorationDataProviderTest, TheJobDirectionStepsTowardsTheClosestOccupiedCell) {
    struct Case {
        Cell from;
        Cell direction;
    };
    auto plant = Make("d1", std::nullopt);
    plant->entity->SetSpatial(std::make_shared<world::SpatialModule>(plant->entity.get()));
    // A 2 x 2 plant over (7..8, 5..6).
    plant->entity->Spatial()->Init(7.0f, 5.0f, world::CellSet(0, 0, 2, 2));
    const Case cases[] = {
        {Cell::GetCell(5, 5), Cell::GetCell(1, 0)},
        {Cell::GetCell(8, 6), Cell::GetCell(0, 0)},
        {Cell::GetCell(10, 9), Cell::GetCell(-1, -1)},
        {Cell::GetCell(7, 2), Cell::GetCell(0, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plant->provider->GetJobDirection(c.from), c.direction) << c.from.X() << "," << c.from.Y();
    }
    EXPECT_EQ(plant->provider->ClosestCell(Cell::GetCell(5, 5)), Cell::GetCell(7, 5));
}

} // namespace
} // namespace mirelon::park
