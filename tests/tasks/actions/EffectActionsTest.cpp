/*
 * Runs ActivateNeedAction and ChangeToBabyAction on a small park and checks what they do to
 * animals and enclosures. The fixture makes each entity from a record with the park's factories,
 * adds it to the own park's entity manager and registers the animals in their enclosure. A test
 * then reads an action from JSON, executes it and looks at the same records again, since the
 * changes show up there. The park, the clock and the popularity come from the service locator, so
 * they have to be provided before an action runs. The clock stands still at kNow, which lets every
 * due time be checked to the second.
 */
#include "tasks/actions/EffectActions.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureServices.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "movement/MovementFakes.h"
#include "movement/agents/AgentModule.h"
#include "park/factories/FactoryRig.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "support/FakeServiceLocator.h"
#include "tasks/actions/ActionReader.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/seams/IGameEntityView.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;
using park::AnimalNeedType;

// The moment the test clock shows, in Unix seconds. Expected times are written as offsets from it.
constexpr std::int64_t kNow = 1'767'225'600;

// The factory services take a pin manager by reference, so one has to exist. This one shows
// nothing and reports each pin as hidden.
class NoPins : public world::IPinUIRenderManager {
public:
    bool IsPinVisible(const world::PinConfig&) const override { return false; }
    void ShowPin(world::PinConfig&) override {}
    void HidePin(world::PinConfig&) override {}
    void RefreshPinComponent(world::GameEntity&) override {}
};

// Holds no state, so a single instance serves as the view of all enclosures and animals of a test.
class StillView : public world::IGameEntityView {
public:
    world::IFocusTransformProvider* FocusTransformProvider() override { return nullptr; }
    world::IActorController* Actor() override { return nullptr; }
};

// Records the popularity calls by the animal's record id.
class Popularity : public park::IPopularityManager {
public:
    park::VOPopularityLevel GetPopularityLevelForValue(std::int64_t) const override { return {}; }
    std::int64_t GetPopularityForLevel(std::int32_t) const override { return 0; }
    std::int64_t GetTotalPopularityForInstance(const world::IEntityManager&, bool) const override {
        return 0;
    }
    std::int32_t GetPopularityForEnclosure(const world::IEnclosureContainerModule&, bool) const override {
        return 0;
    }
    std::int32_t GetPopularity(const park::ParkObjectDataProvider&, bool) const override { return 0; }
    // Adding and removing write to the same list, so a test can check their order and not just
    // their number.
    void AddPopularityOfEntity(world::GameEntity& entity) override { calls.push_back("add " + Id(entity)); }
    void RemovePopularityForEntity(world::GameEntity& entity) override {
        calls.push_back("remove " + Id(entity));
    }
    void SetNewPopularity() override {}
    const park::VOPopularityLevel* PopularityLevel() const override { return nullptr; }
    // The entity must carry an AnimalDataProvider, because the module is used without a null
    // check. Only animals may be passed.
    static std::string Id(world::GameEntity& entity) {
        return entity.GetModule<features::AnimalDataProvider>()->GetAnimalData().InstanceId.ToString();
    }
    std::vector<std::string> calls;
};

// Grass pens of the own park made by the park's factory with the enclosure area's providers,
// each holding animals of the given species; every need an hour away.
class EffectActionsTest : public ::testing::Test {
public:
    // All members exist when this body runs, so the factories are already built and only receive
    // their templates and definitions here. No RoutineHost is provided; the test that watches the
    // end of the frame adds it itself.
    EffectActionsTest() {
        pen.Id = "pen";
        pen.Type = "grass";
        for (const char* species : {"animal_trex", "animal_procompsognathus"}) {
            // The reference holds only until the next emplace_back, which may move the elements.
            // Each round is done with it by then.
            park::VOAnimalTemplate& templ = species_.emplace_back();
            templ.Id = species;
            templ.AllowedEnclosureType = "grass";
            templ.NeededSpace = 1;
            templ.MaxMates = 10;
            templ.GrowDuration = 7200;
            // The second number of a need is what its time is set to on a reset: 1200 for play is
            // the 1200 seconds the play test expects. The three needs have different numbers, so
            // mixing them up would show.
            templ.NeedsInfo = {{AnimalNeedType::Care, 600, 15, ""},
                               {AnimalNeedType::Food, 900, 10, ""},
                               {AnimalNeedType::Play, 1200, 20, "toy_ball"}};
            animals.ConditionallyAddGameObjectDefinition(testing::MakeDefinition(species, 1, 1));
        }
        // The vector takes a copy of pen, so id and type must be set before this line.
        enclosures.Templates().SetTemplates(std::vector<park::VOEnclosureTemplate>{pen});
        enclosures.ConditionallyAddGameObjectDefinition(testing::MakeDefinition("pen", 10, 10));
        animals.Templates().SetTemplates(species_);
        locator.Provide<kernel::IMessageBus>(&rig.bus);
        locator.Provide<park::IInstanceManager>(&rig.parks);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<park::IPopularityManager>(&popularity);
    }

    // Called from the member initializers of both factories. Whatever it reads, such as rig, pins
    // and providers, must therefore be declared above them.
    park::FactoryServices Services() {
        park::FactoryServices services{
            rig.bus,    rig.parks, pins,    world::PlacementContext{rig.ground, rig.bus, rig.loca},
            rig.offers, nullptr,   nullptr, nullptr,
            &rig.ids};
        services.DataProviders = &providers;
        return services;
    }

    // Builds one enclosure with an animal for each entry of the list and returns its record. The
    // records sit behind unique_ptr, so references from earlier calls stay valid while the vectors
    // grow; tests hold up to three of them at once.
    park::VOEnclosure& Pen(const std::vector<std::string>& species) {
        park::VOEnclosure& record = *penRecords.emplace_back(std::make_unique<park::VOEnclosure>());
        const std::string id = "e" + std::to_string(penRecords.size());
        record.enclosure_id = "pen";
        record.InstanceId = kernel::MongoId(id);
        // Pens stand at x 20, 40, 60 and so on. Their definition is 10 by 10, so they never
        // overlap.
        record.CellX = 20 * static_cast<std::int32_t>(penRecords.size());
        record.CellY = 30;
        record.Space = 100;
        record.IsConnectedToEntrance = true;
        // All three needs start 3600 seconds ahead. A need that an action leaves alone therefore
        // still reads 3600.
        record.CareTime = kernel::EpochTime(kNow + 3600);
        record.FoodTime = kernel::EpochTime(kNow + 3600);
        record.PlayTime = kernel::EpochTime(kNow + 3600);
        world::GameEntityPtr enclosure = enclosures.CreateEntity(record, {});
        rig.parks.own->EntityManager().AddEntity(enclosure, false);
        enclosure->SetEntityComponent(&view);
        for (const std::string& kind : species) {
            park::VOAnimal& data = *animalRecords.emplace_back(std::make_unique<park::VOAnimal>());
            // The number counts animals across all pens, in the order they are made: the second
            // animal of a test is a2, whichever pen it is in.
            data.InstanceId = kernel::MongoId("a" + std::to_string(animalRecords.size()));
            data.animal_id = kind;
            data.CellX = record.CellX + 5;
            data.CellY = 35;
            data.EnclosureInstanceId = id;
            data.Gender = "male";
            // The animal starts as a grown one with no AdultTime, so turning it back into a baby
            // changes both values visibly.
            data.AdultRewardGranted = true;
            world::GameEntityPtr animal = animals.CreateEntity(data, {});
            rig.parks.own->EntityManager().AddEntity(animal, false);
            auto agent = std::make_shared<movement::AgentModule>(
                std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr);
            // The agent receives a raw pointer only; the fixture's vector owns the controller.
            controllers.push_back(std::make_unique<testing::FakeActorController>());
            agent->Controller(controllers.back().get());
            animal->AddModule(agent);
            animal->SetEntityComponent(&view);
            // Registration follows the order of the species list. The tests depend on this,
            // because the first animal decides whether play falls due.
            enclosure->GetModule<features::EnclosureContainerModule>()->RegisterContainedEntity(animal);
        }
        return record;
    }

    // Goes through ReadAction, so the type name and the field names of the record are tested too.
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    void Run(const json& record) {
        auto action = ReadAction(record);
        ASSERT_NE(action, nullptr);
        server::GlobalActionParams globals;
        action->Execute(globals);
    }

    // Declared before rig and so destroyed after it: the agents of the park's animals point at
    // these controllers.
    std::vector<std::unique_ptr<testing::FakeActorController>> controllers;
    testing::FactoryRig rig;
    NoPins pins;
    StillView view;
    Popularity popularity;
    testing::FakeServiceLocator locator;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // Takes the same clock that the locator hands out, so the enclosures' modules and the actions
    // agree on what is due.
    features::KindDataProviders providers{
        kernel::Later<kernel::DateUtils>(clock),       [] { return 0.5f; }, {}, {}, {}, {}, {},
        kernel::Later<platform::RoutineHost>(routines)};
    park::VOEnclosureTemplate pen;
    std::vector<park::VOAnimalTemplate> species_;
    // Both factories must stay below the members that Services() reads, since members are
    // initialized in the order of their declaration.
    park::EnclosureFactory enclosures{Services()};
    park::AnimalFactory animals{Services(), false};
    std::vector<std::unique_ptr<park::VOEnclosure>> penRecords;
    std::vector<std::unique_ptr<park::VOAnimal>> animalRecords;
};

// Seconds from kNow to the given time. An unset time gives -1, a value no test expects, so the
// comparison fails without touching an empty optional.
std::int64_t Seconds(const std::optional<kernel::EpochTime>& time) {
    return time ? time->ToLong() - kNow : -1;
}

// Food does not depend on the animals: the pen without any falls due as well, unlike with play.
TEST_F(EffectActionsTest, FoodFallsDueNowInEveryEnclosure) {
    park::VOEnclosure& first = Pen({"animal_trex"});
    park::VOEnclosure& second = Pen({"animal_procompsognathus"});
    park::VOEnclosure& empty = Pen({});
    Run({{"type", "ActivateNeedAction"}, {"animal_need_type", "food"}});
    EXPECT_EQ(Seconds(first.FoodTime), 0);
    EXPECT_EQ(Seconds(second.FoodTime), 0);
    EXPECT_EQ(Seconds(empty.FoodTime), 0);
    EXPECT_EQ(Seconds(first.PlayTime), 3600) << "other needs keep their time";
}

// The raised need is served (by the pen's objects, each use a command) only at the end of the
// frame, after the command that carries the action has been queued.
TEST_F(EffectActionsTest, TheNeedMadeDueIsRaisedAtTheEndOfTheFrame) {
    locator.Provide<platform::RoutineHost>(&routines);
    Pen({"animal_trex"});
    const world::GameEntityPtr enclosure =
        rig.parks.own->EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES()).front();
    // Searches the enclosure's need modules for the one that handles food and returns null if
    // there is none. The ASSERT below settles that once, so the later calls can use the result
    // directly.
    const auto food = [&] {
        for (features::EnclosureNeedModule* need : enclosure->GetModules<features::EnclosureNeedModule>()) {
            if (need->NeedType() == AnimalNeedType::Food) {
                return need;
            }
        }
        // The cast gives both return statements the same type, which a lambda with a deduced
        // return type requires.
        return static_cast<features::EnclosureNeedModule*>(nullptr);
    };
    ASSERT_NE(food(), nullptr);
    Run({{"type", "ActivateNeedAction"}, {"animal_need_type", "food"}});
    // The two states differ here: the need exists as soon as its time has come, but it becomes
    // active only in the frame step below.
    EXPECT_TRUE(food()->HasNeed());
    EXPECT_FALSE(food()->NeedActive()) << "not raised while the action runs";
    loop.Step(0.02f);
    EXPECT_TRUE(food()->NeedActive());
}

// Play is due only where the first animal plays on command; another first animal resets it for
// its own play duration, and a pen without animals keeps its time.
TEST_F(EffectActionsTest, PlayFallsDueOnlyWhereTheFirstAnimalPlaysOnCommand) {
    // The first two pens hold the same species in opposite order, so only the order can explain
    // the different results: 0 with the compso first, 1200 with the trex first, and the untouched
    // 3600 in the empty pen.
    park::VOEnclosure& compso = Pen({"animal_procompsognathus", "animal_trex"});
    park::VOEnclosure& trex = Pen({"animal_trex", "animal_procompsognathus"});
    park::VOEnclosure& empty = Pen({});
    Run({{"type", "ActivateNeedAction"}, {"animal_need_type", "play"}});
    EXPECT_EQ(Seconds(compso.PlayTime), 0);
    EXPECT_EQ(Seconds(trex.PlayTime), 1200);
    EXPECT_EQ(Seconds(empty.PlayTime), 3600);
}

// The first animal of the template becomes a baby again, its popularity taken out and put back;
// a second run changes the same animal.
TEST_F(EffectActionsTest, ChangeToBabyBindsToTheFirstAnimalOfItsTemplate) {
    // Makes a1 the compso and a2 and a3 the trexes. The action must skip a1 and take a2, which is
    // animalRecords[1].
    Pen({"animal_procompsognathus", "animal_trex", "animal_trex"});
    auto action = ReadAction({{"type", "ChangeToBabyAction"}, {"animal_id", "animal_trex"}});
    ASSERT_NE(action, nullptr);
    server::GlobalActionParams globals;
    action->Execute(globals);
    park::VOAnimal& first = *animalRecords[1];
    EXPECT_FALSE(first.AdultRewardGranted);
    EXPECT_EQ(Seconds(first.AdultTime), 7200);
    EXPECT_TRUE(animalRecords[2]->AdultRewardGranted) << "the second trex stays as it was";
    EXPECT_FALSE(animalRecords[2]->AdultTime.has_value());
    EXPECT_EQ(popularity.calls, (std::vector<std::string>{"remove a2", "add a2"}));
    EXPECT_EQ(action->GetParams(), (json{{"animal_mongo", "a2"}}));

    // Clearing the time makes the second run visible, as 7200 would otherwise just be left over
    // from the first. If the action searched for another animal now, a3 would get an AdultTime.
    first.AdultTime.reset();
    action->Execute(globals);
    EXPECT_EQ(Seconds(first.AdultTime), 7200);
    EXPECT_FALSE(animalRecords[2]->AdultTime.has_value());
    EXPECT_EQ(action->GetParams(), (json{{"animal_mongo", "a2"}}));
}

// With no animal of the template the popularity is not touched, and the parameter is still
// reported, with null as its value.
TEST_F(EffectActionsTest, ChangeToBabyWithoutSuchAnAnimalChangesNothing) {
    Pen({"animal_procompsognathus"});
    auto action = ReadAction({{"type", "ChangeToBabyAction"}, {"animal_id", "animal_trex"}});
    server::GlobalActionParams globals;
    action->Execute(globals);
    EXPECT_TRUE(popularity.calls.empty());
    EXPECT_EQ(action->GetParams(), (json{{"animal_mongo", nullptr}}));
}

} // namespace
} // namespace mirelon::tasks
