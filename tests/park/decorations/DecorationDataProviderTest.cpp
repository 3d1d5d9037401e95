/*
 * Drives a decoration's data provider through watering, gardener jobs, cutscenes, selling and
 * premium bonuses, and checks the effects it leaves behind. The fixture builds a provider on a
 * real entity with a real message bus, batch manager, tween manager and frame loop, while small
 * fakes stand in for sound, drags, events, sales and texts. Each test prepares a template and a
 * record, triggers the provider directly, by pin, by drag or by message, and then reads the
 * record, the recorded messages, the sent commands or the scene object. Time moves only when a
 * test changes the shared clock value or steps the loop, so the results are exact.
 */
#include "park/decorations/DecorationDataProvider.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/PlacementFakes.h"
#include "park/decorations/CutsceneMessages.h"
#include "park/factories/FactoryEnvironment.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/PlacementSeams.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/SeamRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/json/Writer.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/tween/TweenManager.h"
#include "server/account/AccountFakes.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/ISoundManager.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/PinModule.h"
#include "world/entities/SpatialModule.h"
#include "world/grid/CellSet.h"
#include "world/seams/IParkInstanceView.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::park {
namespace {

using json = nlohmann::json;
using world::Cell;

using RecordedStats = mirelon::testing::RecordedStatistics;

// Keeps the names in the order played and drops the sound type, so a test can tell which sound was
// played but not how it was classified.
class Sounds : public server::ISoundManager {
public:
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

// A dragged thing is recognised by its address alone: the pointer to waterPin is the water pin,
// and every other pointer, even to another int, is something else.
class Drags : public IWaterPinDrags {
public:
    bool IsWaterPlantPin(const void* dragged) const override { return dragged == &waterPin; }
    int waterPin = 0;
};

// Handed to the pin module in Make; the park counts as the player's own, and there is no current
// entity manager to look entities up in.
class Instances : public world::IParkInstanceView {
public:
    bool IsOwn() const override { return true; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
};

// An event runs exactly while its id is in the set, so a test can start or stop one between two
// checks on the same provider.
class Events : public IDecorationEvents {
public:
    bool EventRunning(const std::string& eventId) const override { return running.count(eventId) > 0; }
    std::set<std::string> running;
};

// Answers every template id with the same product at a price of 250, the figure the sell popup
// must show. SellItem does nothing, so only the popup can be checked, not a completed sale.
class Sale : public IParkObjectSale {
public:
    const server::IProduct* GetProductByObjectTemplateId(const std::string&) const override {
        return &product;
    }
    std::uint32_t SellPrice(const server::IProduct&) const override { return 250; }
    void SellItem(server::IWarehouseProduct&, std::int32_t, std::optional<world::Cell>) override {}
    fakes::Product product{"product_deco_lantern"};
};

class Loca : public kernel::ILoca {
public:
    // Wraps the key in brackets, so a text that went through localisation differs from a bare key:
    // popup_sell_title becomes [popup_sell_title].
    std::string Get(std::string_view key) const override { return "[" + std::string(key) + "]"; }
};

class DecorationDataProviderTest : public ::testing::Test {
protected:
    // The template values set here are the numbers behind the later checks: a watering is worth 3
    // XP and lasts 600 seconds, unless a test changes templ first.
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

    // The provider writes new water times into this record, so the two must live together. Members
    // are destroyed in reverse order, which releases the entity, and with it the provider it
    // holds, before the record goes.
    struct Plant {
        VODecoration record;
        world::GameEntityPtr entity = world::GameEntity::Create();
        DecorationDataProvider* provider = nullptr;
    };

    // Passing no water time leaves the record's WaterTime unset, which makes a decoration that
    // never gets thirsty. Otherwise the value is an absolute time in Unix seconds, and the plant
    // is thirsty once the clock has reached it. Tests that need another template change templ
    // before calling this.
    std::unique_ptr<Plant> Make(const char* id, std::optional<std::int64_t> waterTime) {
        auto plant = std::make_unique<Plant>();
        plant->record.InstanceId = kernel::MongoId(id);
        plant->record.decoration_id = "deco_palm";
        if (waterTime) {
            plant->record.WaterTime = kernel::EpochTime(*waterTime);
        }
        // The pin module goes on first, so it is already on the entity when the provider is added.
        plant->entity->AddModule(std::make_shared<world::PinModule>(bus, instances, pins));
        auto provider = std::make_shared<DecorationDataProvider>(
            templ, plant->record,
            DecorationDataProvider::Services{&bus, &clock, &sounds, &drags, &tweens, &events, &users});
        // A plain pointer is enough here because the entity shares ownership of the provider from
        // the next line on; it must not be used after the entity is gone.
        plant->provider = provider.get();
        plant->entity->AddModule(provider);
        return plant;
    }
    // The decoration's scene object, as the entity renderer builds it.
    platform::SceneObject& Show(Plant& plant) {
        platform::SceneObject& object = graph.CreateObject(plant.record.InstanceId.ToString());
        auto& view = object.AddComponent<world::GameEntityComponent>();
        view.SetGameEntity(plant.entity);
        // The link is made both ways: the component knows its entity and the entity its component.
        // Through the entity the provider reaches the object it shakes or hides, so a test that
        // looks at either has to call Show after Make.
        plant.entity->SetEntityComponent(&view);
        return object;
    }

    // Flattens the payloads of every batch sent so far into one array, in sending order. The
    // result is cumulative: a second call returns the earlier commands again, so an unchanged size
    // means that nothing new went out.
    json Sent() {
        // Commands gather in the lazy batch, so it is executed first; otherwise those still
        // waiting would be missing from the result.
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
    // Members are built in the order they stand: the bus comes before the batch manager and the
    // pins that take it, and the frame loop further down before the scene graph and the tweens.
    // Keep that order when adding or moving one.
    kernel::MessageBus bus;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    RecordedStats stats;
    Sounds sounds;
    Drags drags;
    Instances instances;
    ShownPins pins{bus};
    // The clock's callback reads this at each call, so adding to it moves time on for providers
    // that already exist.
    std::int64_t now = 1'900'000'000;
    kernel::DateUtils clock{[this] { return kernel::DateUtils::FromUnixTime(now); },
                            [] { return kernel::TimeSpan{}; }};
    VODecorationTemplate templ;
    // One entry per announcement, in order: true when a plant's need for water starts, false when
    // it ends.
    std::vector<bool> needs;
    kernel::MessageSubscriptionToken token;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    Events events;
    mirelon::testing::FakeUserManager users;
};

// The plant is due four seconds ahead, so the first update finds no need and shows no pin. Once
// the clock reaches the due time, the need starts.
TEST_F(DecorationDataProviderTest, APlantsNeedIsAnnouncedOnceWhenItStartsAndOnceWhenWateringEndsIt) {
    auto plant = Make("d1", now + 4);
    plant->provider->UpdateSimulation();
    EXPECT_FALSE(pins.IsPinVisible(plant->provider->WaterPinConfig()));

    now += 4; // the water time passes during play
    plant->provider->UpdateSimulation();
    // A second update at the same time must add nothing, which is why needs still holds a single
    // true below.
    plant->provider->UpdateSimulation();
    EXPECT_TRUE(pins.IsPinVisible(plant->provider->WaterPinConfig()));
    EXPECT_EQ(needs, std::vector<bool>{true});

    // The click enters through the pin module, as a player's click would, so this also covers the
    // link from the pin to the watering.
    plant->entity->GetModule<world::PinModule>()->PinClicked(plant->provider->WaterPinConfig());
    plant->provider->UpdateSimulation();

    EXPECT_FALSE(pins.IsPinVisible(plant->provider->WaterPinConfig()));
    EXPECT_EQ(needs, (std::vector<bool>{true, false}));
    EXPECT_EQ(plant->record.WaterTime->ToLong(), now + 600);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"water-splash"});
    EXPECT_EQ(stats.GetStatValue("plants_watered"), 1);
    // The whole array is compared, so this also proves that exactly one command was sent. The 3 is
    // the template's water_xp.
    EXPECT_EQ(Sent(), json::parse(R"([{"command_name":"waterPlant","instance_id":"d1","client_xp":3}])"));
}

// Of the five decorations three are thirsty: d1 and d5 are overdue, and d2 is due at this very
// second, which already counts. For these the first pass of the pin sets the water time to now +
// 600, so the second pass finds no need and sends nothing.
TEST_F(DecorationDataProviderTest, DraggingTheWaterPinWatersEveryThirstyPlantItPassesOnce) {
    auto first = Make("d1", now - 100);
    auto second = Make("d2", now);
    auto fresh = Make("d3", now + 300);
    // Without a water time this is a plain decoration, and a passing water pin must not turn it
    // into a plant by giving it one.
    auto object = Make("d4", std::nullopt);
    auto third = Make("d5", now - 1);
    int somethingElse = 0;
    for (auto* plant : {first.get(), second.get(), fresh.get(), object.get(), third.get()}) {
        // Dragging something other than the water pin must have no effect. Were it to water the
        // plant, the command count would not show it, but the pin's own passes follow at once and
        // the total must still be three.
        plant->provider->HandleDragOver(&somethingElse);
        plant->provider->HandleDragOver(&drags.waterPin);
        plant->provider->HandleDragOver(&drags.waterPin); // the drag passes again
    }
    const json sent = Sent();
    // Asserted rather than expected, because the indexed reads below need all three entries to
    // exist.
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
        // Seconds relative to now, negative when overdue; empty means that the record gets no
        // water time at all.
        std::optional<std::int64_t> waterIn;
        world::GameEntityState state;
        const char* job;
        bool offered;
    };
    // The rows pin down three rules. Thirst begins at an offset of 0, not after it. The job any
    // offers watering to a thirsty plant but never looking at a decoration, which must be asked
    // for as decorations. An entity being placed offers no job, whatever its thirst.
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
        // The optional type is spelled out because a conditional needs one common type, and
        // std::nullopt converts to it.
        auto plant = Make("d1", c.waterIn ? std::optional<std::int64_t>(now + *c.waterIn) : std::nullopt);
        plant->entity->SetCurrentState(c.state);
        EXPECT_EQ(plant->provider->HasJob(c.job), c.offered);
    }
}

TEST_F(DecorationDataProviderTest, AGardenerWatersAThirstyPlantIntoItsWorkLog) {
    auto plant = Make("d1", now - 10);
    // Run before the job so that the provider has taken in the thirst; the checks for the hidden
    // pin and the single announcement build on it.
    plant->provider->UpdateSimulation();
    VOEmployee gardener;
    gardener.Id = kernel::MongoId("e1");
    gardener.EmployeeTeamId = "t1";
    // Starts with 2 waterings and 4 XP. The job must add to this entry instead of opening a second
    // one: 2 + 1 gives 3 and 4 + 3 gives 7.
    gardener.WorkLog = {{EmployeeWorkType::Water, 2, 4}};

    plant->provider->DoJob("plant", &gardener);

    // Unlike the player's waterPlant, the gardener's command carries no client_xp; the XP goes
    // into the work log instead.
    EXPECT_EQ(Sent(), json::parse(R"([{"command_name":"employeeWaterPlant","employee_instance_id":"e1",
        "work_type":"Water","employee_team_instance_id":"t1","instance_id":"d1"}])"));
    EXPECT_EQ(platform::json::ToJson(gardener.WorkLog),
              json::parse(R"([{"work_type":"water","amount":3,"xp_collected":7}])"));
    // The new time counts from the watering, not from the missed due time: the plant was due at
    // now - 10 and is next due at now + 600, not now + 590.
    EXPECT_EQ(plant->record.WaterTime->ToLong(), now + 600);
    EXPECT_FALSE(pins.IsPinVisible(plant->provider->WaterPinConfig()));
    EXPECT_EQ(needs, std::vector<bool>{false}) << "thirsty from the start: only the end is announced";
    EXPECT_EQ(stats.GetStatValue("plants_watered"), 0) << "the player's statistic is not the gardener's";

    // Watered already, without an employee, or another job: nothing more goes out.
    plant->provider->DoJob("plant", &gardener);
    auto other = Make("d2", now - 10);
    other->provider->DoJob("plant", nullptr);
    other->provider->DoJob("decorations", &gardener);
    // Sent is cumulative, so the 1 is still the first watering, and none of the three later calls
    // added a command.
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(other->provider->NeedsWater());
}

// The first round has a plant without an id and the second a gardener without one. Either gap is
// enough to refuse: the plant stays thirsty, the work log stays as it was and no command goes out.
TEST_F(DecorationDataProviderTest, AGardenersWateringIsRefusedWithoutServerIds) {
    for (const char* plantId : {"", "d1"}) {
        auto plant = Make(plantId, now - 10);
        VOEmployee gardener;
        gardener.Id = kernel::MongoId(std::string(plantId).empty() ? "e1" : "");
        // Both states of the log are compared as JSON, so a change to any written field would
        // show.
        const json log = platform::json::ToJson(gardener.WorkLog);
        plant->provider->DoJob("plant", &gardener);
        EXPECT_TRUE(plant->provider->NeedsWater()) << plantId;
        EXPECT_EQ(platform::json::ToJson(gardener.WorkLog), log);
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DecorationDataProviderTest, TheJobDirectionStepsTowardsTheClosestOccupiedCell) {
    struct Case {
        Cell from;
        Cell direction;
    };
    auto plant = Make("d1", std::nullopt);
    // Make adds no spatial module, so tests that depend on a position set one up themselves.
    plant->entity->SetSpatial(std::make_shared<world::SpatialModule>(plant->entity.get()));
    // A 2 x 2 plant over (7..8, 5..6).
    plant->entity->Spatial()->Init(7.0f, 5.0f, world::CellSet(0, 0, 2, 2));
    // The direction is the sign, on each axis, of the way to the closest occupied cell. From (10,
    // 9) that cell is (8, 6), a way of (-2, -3), which becomes (-1, -1). From a cell the plant
    // itself occupies the way is zero, and so is the direction.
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

// Watering shakes the scene object's scale on the vertical axis only: 0.4 at four shakes a second,
// fading, so a quarter second in it stands 0.3 above its scale and after a second on it again.
TEST_F(DecorationDataProviderTest, EveryPlantADragWatersShakesItsOwnSceneObject) {
    std::vector<std::unique_ptr<Plant>> plants;
    std::vector<platform::SceneObject*> objects;
    for (const char* id : {"d1", "d2", "d3"}) {
        plants.push_back(Make(id, now - 10));
        objects.push_back(&Show(*plants.back()));
    }
    auto quenched = Make("d4", now + 300);
    platform::SceneObject& still = Show(*quenched);
    // The plant that needs no water sits between thirsty ones, so passing it must neither shake it
    // nor keep the drag from watering the next.
    for (auto* plant : {plants[0].get(), plants[1].get(), quenched.get(), plants[2].get()}) {
        plant->provider->HandleDragOver(&drags.waterPin);
    }
    EXPECT_EQ(Sent().size(), 3u);

    // At four shakes a second, 0.25 s is one whole shake, so the swing is at its peak again while
    // a quarter of its strength has faded: 0.4 x 0.75 = 0.3.
    loop.Step(0.25f);
    for (platform::SceneObject* object : objects) {
        EXPECT_NEAR(object->LocalScale().y, 1.3f, 1e-4f);
        EXPECT_FLOAT_EQ(object->LocalScale().x, 1.0f);
        EXPECT_FLOAT_EQ(object->LocalScale().z, 1.0f);
    }
    EXPECT_FLOAT_EQ(still.LocalScale().y, 1.0f) << "a plant that was not watered does not shake";
    // Three more quarters complete the full second, after which the scale must be back at exactly
    // 1 and no tween may be left running.
    for (int i = 0; i < 3; ++i) {
        loop.Step(0.25f);
    }
    for (platform::SceneObject* object : objects) {
        EXPECT_FLOAT_EQ(object->LocalScale().y, 1.0f);
    }
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Made before the tutorial's end, a decoration hides for every cutscene; made after it, never.
TEST_F(DecorationDataProviderTest, DuringTheTutorialADecorationHidesWhileACutscenePlays) {
    // Has to be set before Make: the provider settles at its creation whether it follows
    // cutscenes. Finishing the tutorial afterwards does not release the early decoration.
    users.User()->TutorialFinished(false);
    auto early = Make("d1", std::nullopt);
    platform::SceneObject& earlyObject = Show(*early);
    users.User()->TutorialFinished(true);
    auto late = Make("d2", std::nullopt);
    platform::SceneObject& lateObject = Show(*late);
    const kernel::MessageSender sender{this};

    // The second round shows that the hiding is not used up by the first cutscene.
    for (int cutscene = 0; cutscene < 2; ++cutscene) {
        SCOPED_TRACE(cutscene);
        bus.Publish(StartCutsceneMessage(sender));
        EXPECT_FALSE(earlyObject.ActiveSelf());
        EXPECT_TRUE(lateObject.ActiveSelf());
        bus.Publish(CutsceneFinishedMessage(sender));
        EXPECT_TRUE(earlyObject.ActiveSelf());
    }
}

// An event decoration is bought, and asks before its removal, only while its event runs; selling
// it asks with the event texts and one button.
TEST_F(DecorationDataProviderTest, AnEventDecorationFollowsItsEvent) {
    Sale sale;
    Loca loca;
    locator.Provide<IParkObjectSale>(&sale);
    locator.Provide<kernel::ILoca>(&loca);
    std::vector<std::shared_ptr<SellPopupData>> shown;
    const auto popups = bus.Subscribe<kernel::ShowPopupMessage>([&](const kernel::ShowPopupMessage& m) {
        // The cast yields null for popup data of another kind, so such a popup still counts in
        // shown but holds no sell data.
        shown.push_back(std::dynamic_pointer_cast<SellPopupData>(m.Data()));
    });

    auto ordinary = Make("d1", std::nullopt);
    EXPECT_FALSE(ordinary->provider->IsEventDecoration());
    EXPECT_TRUE(ordinary->provider->MayBuy());
    EXPECT_FALSE(ordinary->provider->RemoveNeedsConfirmation());
    ordinary->provider->OnSell();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Title, "[popup_sell_title]");

    // Set between the two calls to Make, so the first decoration is created as an ordinary one and
    // the second as an event decoration.
    templ.EventInfo = VOEventDecorationInfo{json::parse(R"({"event_id":"halloween","drop_amount":2})")};
    auto lantern = Make("d2", std::nullopt);
    struct Case {
        bool running;
        bool mayBuy;
        bool confirm;
    };
    // The running case comes last on purpose to be kept: it leaves halloween in the set, so the
    // sale after the loop happens while the event is on.
    for (const Case c : {Case{false, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(c.running);
        events.running.clear();
        if (c.running) {
            events.running.insert("halloween");
        }
        // Being an event decoration depends on the template alone and holds in both rounds; only
        // buying and confirming follow the running event.
        EXPECT_TRUE(lantern->provider->IsEventDecoration());
        EXPECT_EQ(lantern->provider->MayBuy(), c.mayBuy);
        EXPECT_EQ(lantern->provider->RemoveNeedsConfirmation(), c.confirm);
    }
    lantern->provider->OnSell();
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_NE(shown[1], nullptr);
    const SellPopupData& popup = *shown[1];
    EXPECT_EQ(popup.Title, "[popup_confirm_event_deco_removal_title]");
    // The event text travels in AdditionalTexts, so the ordinary text must stay empty.
    EXPECT_TRUE(popup.Text.empty());
    EXPECT_EQ(popup.AdditionalTexts, std::vector<std::string>{"[popup_confirm_event_deco_removal_content]"});
    EXPECT_EQ(popup.Price.Price(), 250u);
    EXPECT_EQ(popup.Price.Currency(), server::Currency::Default);
    ASSERT_EQ(popup.Config.NotificationButtons.size(), 1u);
    EXPECT_EQ(popup.Config.NotificationButtons[0].Label, "[alert_button_yes]");
}

} // namespace
} // namespace mirelon::park

namespace mirelon::park {
namespace {

// Grants a bonus for watering only, and only when percent is not 0; every other question gets an
// empty answer. Duration bonuses are never active.
class WateringBonus : public park::IPremiumAccountBonusManager {
public:
    std::optional<park::PremiumAccountDurationBonus>
    GetActiveDurationBonus(park::PremiumDurationBonusType) const override {
        return std::nullopt;
    }
    std::optional<park::PremiumAccountXpBonus>
    GetActiveXpBonus(park::PremiumXpBonusType type) const override {
        if (type != park::PremiumXpBonusType::WaterPlant || percent == 0) {
            return std::nullopt;
        }
        return park::PremiumAccountXpBonus{percent};
    }
    // Registered by pointer, so a change made between two waterings applies to the next one.
    std::int32_t percent = 0;
};

TEST_F(DecorationDataProviderTest, ThePremiumWateringBonusJoinsTheGrantedAndReportedXp) {
    WateringBonus premium;
    fakes::XpGrant grants;
    locator.Provide<park::IPremiumAccountBonusManager>(&premium);
    locator.Provide<IPlacementXpGrant>(&grants);
    std::vector<std::string> bonusTexts;
    auto bonusToken = bus.Subscribe<park::TriggerPremiumAccountEffectMessage>(
        [&](const park::TriggerPremiumAccountEffectMessage& m) {
            // The -1 marks a message that carries no XP bonus, which keeps that case apart from a
            // real percentage.
            bonusTexts.push_back(m.SourceText + " " + std::to_string(m.XpBonus ? m.XpBonus->XpPercent : -1));
        });
    templ.water_xp = 10;
    auto plain = Make("d1", now);
    auto bonused = Make("d2", now);
    for (auto* plant : {plain.get(), bonused.get()}) {
        // The granted XP is recorded with its place, so each plant needs a position; the differing
        // cells, 7,5 and 9,5, show which plant a grant belongs to.
        plant->entity->SetSpatial(std::make_shared<world::SpatialModule>(plant->entity.get()));
    }
    plain->entity->Spatial()->Init(7.0f, 5.0f, world::CellSet(0, 0, 1, 1));
    bonused->entity->Spatial()->Init(9.0f, 5.0f, world::CellSet(0, 0, 1, 1));

    plain->provider->WaterPlant(); // no premium bonus
    premium.percent = 20;
    bonused->provider->WaterPlant();

    const json sent = Sent();
    ASSERT_EQ(sent.size(), 2u) << sent.dump();
    EXPECT_EQ(sent[0]["client_xp"], 10);
    // 10 plus 20 percent of 10 makes 12. The same sum must appear in the command and in the local
    // grant, or the player would see a different amount from the one reported.
    EXPECT_EQ(sent[1]["client_xp"], 12) << "20 percent more of 10";
    EXPECT_EQ(grants.grants, (std::vector<std::string>{"10@7,5", "12@9,5"}));
    // A single text for two waterings: the one without a bonus raises no effect message.
    EXPECT_EQ(bonusTexts, std::vector<std::string>{"xp_bonus_water_plant 20"});
}

TEST_F(DecorationDataProviderTest, ARunningWateringDragTakesTheSplashOver) {
    // Returning true tells the provider that the drag takes care of the sound. The counter is
    // mutable because the method is const.
    struct SpacedSplash : Drags {
        bool PlayDelayedWaterSound() const override {
            ++taken;
            return true;
        }
        mutable int taken = 0;
    } spaced;
    auto plant = Make("d1", now - 5);
    // Built by hand because Make always passes the fixture's own drags. It works on the same
    // record as the provider from Make but is added to no entity, so watering has to cope without
    // one.
    auto provider = std::make_shared<DecorationDataProvider>(
        templ, plant->record,
        DecorationDataProvider::Services{&bus, &clock, &sounds, &spaced, &tweens, &events, &users});
    provider->WaterPlant();
    EXPECT_EQ(spaced.taken, 1);
    EXPECT_TRUE(sounds.played.empty()) << "the drag plays it, spaced out";
}

} // namespace
} // namespace mirelon::park
