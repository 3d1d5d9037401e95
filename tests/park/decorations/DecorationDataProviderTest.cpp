#include "park/decorations/DecorationDataProvider.h"

#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/factories/FactoryEnvironment.h"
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

} // namespace
} // namespace mirelon::park
