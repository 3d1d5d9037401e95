/*
 * Checks the data provider that an animal entity carries as a module, from render state and
 * growing up to needs, gender, warehouse data and removal. The fixture has an AnimalFactory build
 * the animals and fetches the provider back from the entity; the two window tests at the end
 * construct a provider directly. Provider and test share one VOAnimal record, so a test can change
 * it after Build and read the provider's changes from it, and it has to outlive the entity. Time,
 * random draw, input mode and constants come from fixture members that a test sets before the call
 * it checks.
 */
#include "features/enclosures/AnimalDataProvider.h"

#include "features/enclosures/EnclosureServices.h"
#include "kernel/messages/Navigate.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/INavigator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "movement/ActorFixture.h"
#include "movement/actors/AnimalActorController.h"
#include "movement/agents/AgentModule.h"
#include "movement/agents/IBehaviourJob.h"
#include "park/decorations/DecorationSeams.h"
#include "park/factories/FactoryRig.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "presentation/ComponentFactories.h"
#include "presentation/RenderRig.h"
#include "presentation/SceneVisual.h"
#include "server/commands/AbstractCommand.h"
#include "support/FakeGameConstants.h"
#include "support/LogCapture.h"
#include "ui/account/ParkStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/MeshRenderModule.h"
#include "world/seams/IGameEntityView.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace mirelon::features {
namespace {

// The clock stands still at this Unix time in seconds. Tests write times relative to it: kNow +
// 100 is a hundred seconds ahead, kNow - 10 is ten seconds past.
constexpr std::int64_t kNow = 1'767'225'600;

// An enclosure that accepts every animal and reports no invalid cells. Its public list of
// contained entities is what the gender tests fill and what the removal test expects to find
// empty.
class Container : public world::IEnclosureContainerModule {
public:
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity&,
                                             std::vector<world::NotPlaceableReason>&) override {
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return inner; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return contained; }
    void RegisterContainedEntity(const world::GameEntityPtr& entity) override { contained.push_back(entity); }
    void UnregisterContainedEntity(const world::GameEntityPtr& entity) override {
        // Removes every entry equal to the entity, so one call is enough even if it was registered
        // twice, and an entity that is not in the list changes nothing.
        std::erase(contained, entity);
    }

    world::CellSet inner;
    world::EntitySequence contained;
};

// The input-mode switchboard with one current mode.
struct OneMode : kernel::IInputManager {
    kernel::IInputMode* GetCurrentInputMode() override { return current; }
    void StopInputMode(kernel::InputModeStop) override {}
    kernel::IInputMode* current = nullptr;
};

// Animals made by the park's animal factory with this area's provider.
class AnimalDataProviderTest : public ::testing::Test {
protected:
    AnimalDataProviderTest() {
        templ.Id = "animal_raptor";
        // One hour, the amount that each extension of the baby time adds in the ExtendBabyTime
        // test.
        templ.GrowDuration = 3600;
        templ.AllowedEnclosureType = "sand";
        enclosure->AddModule(std::make_shared<Container>());
    }

    park::FactoryServices Services() {
        park::FactoryServices services = rig.Services();
        // Works on a copy of the rig's services and swaps in this fixture's providers, so the
        // factory equips its animals with the provider under test.
        services.DataProviders = &providers;
        return services;
    }

    // A fresh factory per setting, as the factory reads low graphics once.
    world::GameEntityPtr Build(park::VOAnimal& record, bool lowGraphics = false) {
        // The fixture keeps each factory until the test ends, so a second Build does not destroy
        // the factory that made an earlier animal.
        factories.push_back(std::make_unique<park::AnimalFactory>(Services(), lowGraphics));
        park::AnimalFactory& factory = *factories.back();
        // The template is copied here, at the time of the call. A test that wants another template
        // value has to change templ before it calls Build.
        factory.Templates().SetTemplates(std::vector<park::VOAnimalTemplate>{templ});
        auto definition = testing::MakeDefinition("animal_raptor", 2, 2);
        // The variant suffix that the record's variant id refers to: "animal_raptor_red" is the
        // definition id followed by "_red".
        definition->ColorVariants = {"_red"};
        factory.ConditionallyAddGameObjectDefinition(definition);
        record.animal_id = "animal_raptor";
        return factory.CreateEntity(record, {});
    }

    // The module is dereferenced without a check, so the entity has to come from Build or carry
    // the provider in some other way.
    static AnimalDataProvider& Provider(const world::GameEntityPtr& entity) {
        return *entity->GetModule<AnimalDataProvider>();
    }

    // An animal of that gender living in the enclosure.
    void Resident(const std::string& gender) {
        // The record lives on the heap because the provider goes on using it: a growing vector
        // moves the pointers, but the record keeps its address.
        auto& record = *records.emplace_back(std::make_unique<park::VOAnimal>());
        record.Gender = gender;
        const world::GameEntityPtr animal = Build(record);
        container().RegisterContainedEntity(animal);
        residents.push_back(animal);
    }
    Container& container() { return *enclosure->GetModule<Container>(); }

    testing::FactoryRig rig;
    // Both functions return constants, the fixed time and a zero time span, so remaining seconds
    // come out as exact numbers.
    kernel::DateUtils clock{[] { return kernel::DateUtils::FromUnixTime(kNow); },
                            [] { return kernel::TimeSpan{}; }};
    // The next random draw. The provider's function reads this member at each call, so a new value
    // also counts for animals that are already built.
    float draw = 0.5f;
    OneMode modes;
    testing::FakeGameConstants constants;
    // Declared after the clock, the draw, the modes and the constants it refers to, so it is built
    // after them and destroyed before them.
    KindDataProviders providers{kernel::Later<kernel::DateUtils>(clock),
                                [this] { return draw; },
                                kernel::Later<kernel::IInputManager>(modes),
                                {},
                                {},
                                {},
                                {},
                                {},
                                kernel::Later<kernel::IGameConstants>(constants)};
    park::VOAnimalTemplate templ;
    std::vector<std::unique_ptr<park::AnimalFactory>> factories;
    std::vector<std::unique_ptr<park::VOAnimal>> records;
    std::vector<world::GameEntityPtr> residents;
    world::GameEntityPtr enclosure = world::GameEntity::Create();
};

TEST_F(AnimalDataProviderTest, RenderStateByAgeVariantAndGraphics) {
    struct Case {
        bool baby;
        std::optional<std::string> variant;
        bool low;
        std::optional<std::string> state;
    };
    // The state is put together in a fixed order: variant suffix, then "_baby", then "_low". A red
    // baby in low graphics gives "_red_baby_low", and a plain adult in normal graphics gives no
    // state at all.
    const Case cases[] = {
        {false, std::nullopt, false, std::nullopt},
        {false, std::string(), false, std::nullopt},
        {true, std::nullopt, false, "_baby"},
        {true, std::nullopt, true, "_baby_low"},
        {false, std::nullopt, true, "_low"},
        {false, "animal_raptor_red", false, "_red"},
        {true, "animal_raptor_red", true, "_red_baby_low"},
    };
    for (const Case& c : cases) {
        park::VOAnimal record;
        record.VariantId = c.variant;
        if (c.baby) {
            // A record with an adult time is a baby; one without it is an adult. The adult cases
            // therefore leave the field unset.
            record.AdultTime = kernel::EpochTime(std::int64_t{kNow + 100});
        }
        const world::GameEntityPtr entity = Build(record, c.low);
        EXPECT_EQ(Provider(entity).IsBaby(), c.baby);
        EXPECT_EQ(Provider(entity).GetRenderState(), c.state) << c.variant.value_or("-") << c.low;
        EXPECT_EQ(entity->Renderer()->State(), c.state) << "the factory sets the provider's state";
    }
}

// The visual choice sees the entity as an animal through its provider, so a baby's visual gets
// the baby template and a variant baby the variant's baby material.
TEST_F(AnimalDataProviderTest, TheVisualChoiceGivesBabiesTheirTemplateAndMaterial) {
    park::VOAnimal baby;
    baby.AdultTime = kernel::EpochTime(std::int64_t{kNow + 100});
    // The copy takes over the adult time, so the second record differs from the first only in its
    // colour variant.
    park::VOAnimal redBaby = baby;
    redBaby.VariantId = "animal_raptor_red";
    struct Case {
        park::VOAnimal* record;
        bool low;
        std::string skin;
        std::optional<std::string> material;
    };
    // Low graphics change the skin, from "skin_baby" to "skin_baby_low". A colour variant leaves
    // the skin as it is and adds a material instead, "skin_red_baby" for the red baby.
    const Case cases[] = {
        {&baby, false, "skin_baby", std::nullopt},
        {&baby, true, "skin_baby_low", std::nullopt},
        {&redBaby, false, "skin_baby", "skin_red_baby"},
    };
    for (const Case& c : cases) {
        const world::GameEntityPtr entity = Build(*c.record, c.low);
        ASSERT_TRUE(entity->HasModule<world::IAnimalDataProvider>());
        const auto* definition = entity->GetModule<world::GameObjectDefinition>();
        const auto choice = presentation::ChooseVisual(*definition, entity->Renderer()->State(),
                                                       entity->HasModule<world::IAnimalDataProvider>());
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->Component.Skin, c.skin);
        EXPECT_EQ(choice->Material, c.material);
    }
}

// The park's pointer input: the default camera mode.
struct ParkCamera : kernel::IParkInputComponent {
    bool ContextMenuOpen() const override { return false; }
};

// The scene view of an entity, naming its actor.
struct ActorView : world::IGameEntityView {
    world::IFocusTransformProvider* FocusTransformProvider() override { return nullptr; }
    world::IActorController* Actor() override { return actor; }
    world::IActorController* actor = nullptr;
};

// A job the animal is busy with; the idle pose stops it.
struct BusyJob : movement::IBehaviourJob {
    void Start(world::GameEntity*, movement::IActorController*) override {}
    void Stop(world::GameEntity*, movement::IActorController*) override { ++stops; }
    // The job never reports itself done, so the stop count rises only when something else ends it.
    bool IsDone(world::GameEntity*, movement::IActorController*) override { return false; }
    void Update(world::GameEntity*, movement::IActorController*, float) override {}
    world::Vector3 GetJobDirection() const override { return {}; }
    bool DoneForced() const override { return false; }
    void DoneForced(bool) override {}
    bool JobStarted() const override { return true; }
    void JobStarted(bool) override {}
    int stops = 0;
};

TEST_F(AnimalDataProviderTest, TheIdlePoseIsReplayedOnlyInTheDefaultCameraMode) {
    ParkCamera camera;
    // A mode that is no park input component. It has to leave the animal alone just as having no
    // current mode does.
    kernel::IInputMode otherMode;
    struct Case {
        kernel::IInputMode* mode;
        bool replayed;
    };
    for (const Case c : {Case{&camera, true}, Case{&otherMode, false}, Case{nullptr, false}}) {
        mirelon::testing::ActorFixture scene;
        auto& actor = scene.MakeBody<movement::AnimalActorController>({3.5f, 0, 3.5f}, 0);
        park::VOAnimal record;
        const world::GameEntityPtr animal = Build(record);
        // The job needs an agent module to hold it. If the factory added none, one with an empty
        // behaviour list takes its place.
        if (!animal->HasModule<movement::AgentModule>()) {
            animal->AddModule(std::make_shared<movement::AgentModule>(
                std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr));
        }
        auto* agent = animal->GetModule<movement::AgentModule>();
        // The links run both ways: the actor knows its entity, and the entity reaches the actor
        // through the view set below. Without the view the provider would have no actor to pose.
        actor.Entity(animal.get());
        ActorView view;
        view.actor = &actor;
        animal->SetEntityComponent(&view);
        auto job = std::make_shared<BusyJob>();
        agent->CurrentJob(job);
        modes.current = c.mode;

        Provider(animal).RefreshAnimations();
        // A replayed pose shows in three places at once: the job is stopped once, the agent has no
        // current job any more and the camera is released once. In the other modes none of the
        // three may change.
        EXPECT_EQ(job->stops, c.replayed ? 1 : 0) << c.replayed;
        EXPECT_EQ(agent->CurrentJob() == nullptr, c.replayed);
        EXPECT_EQ(scene.camera.releases, c.replayed ? 1 : 0) << "the pose's end lets the camera turn again";
        EXPECT_EQ(animal->CurrentState(), world::GameEntityState::Default);
        // The view is a local declared after the animal and so is destroyed before it. Clearing
        // the pointer keeps the entity from holding a view that no longer exists.
        animal->SetEntityComponent(nullptr);
    }
}

TEST_F(AnimalDataProviderTest, GrowingUpShowsTheAdultAtOnceAndPosesItWhenItsModelIsShown) {
    mirelon::testing::ActorFixture scene;
    park::VOAnimal record;
    record.CellX = 7;
    record.CellY = 9;
    // The adult time passed ten seconds ago, yet the animal is still built with the "_baby" state.
    // Reaching that time does not make it an adult; GrowAnimal does.
    record.AdultTime = kernel::EpochTime(std::int64_t{kNow - 10});
    const world::GameEntityPtr animal = Build(record);
    ASSERT_EQ(animal->Renderer()->State(), std::optional<std::string>("_baby"));
    animal->Spatial()->Init(7, 9, world::CellSet(0, 0, 1, 1)); // the baby's footprint
    auto* mesh = dynamic_cast<world::MeshRenderModule*>(animal->Renderer());
    ASSERT_NE(mesh, nullptr);

    // The entity's view, with the baby model below it.
    platform::SceneObject& base = scene.graph.CreateObject("Base");
    auto& view = base.AddComponent<world::GameEntityComponent>();
    view.SetMessageBus(&scene.bus);
    view.SetGameEntity(animal);
    animal->SetEntityComponent(&view);
    // Puts a model below the entity's view the way a loaded visual would be: a body with an actor,
    // parented to the base, attached to the mesh render module and bound to the animal. It is used
    // for the baby first and for the adult later, so the view has to find a new actor.
    const auto showModel = [&](const char* name) -> movement::AnimalActorController& {
        auto& actor = scene.MakeBody<movement::AnimalActorController>({7.5f, 0, 9.5f}, 0, 0, name);
        actor.Owner().SetParent(&base);
        actor.Owner().AddComponent<presentation::SceneVisual>(nullptr).Attach(mesh);
        actor.Entity(animal.get());
        return actor;
    };
    movement::AnimalActorController& baby = showModel("animal_raptor_baby");
    auto* agent = animal->GetModule<movement::AgentModule>();
    if (agent == nullptr) {
        animal->AddModule(std::make_shared<movement::AgentModule>(
            std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr));
        agent = animal->GetModule<movement::AgentModule>();
    }
    auto job = std::make_shared<BusyJob>();
    agent->CurrentJob(job);
    ParkCamera camera;
    modes.current = &camera;

    // GrowAnimal is a routine that spans several frames. The host advances it with the scene's
    // loop, and its running count tells whether the routine is still waiting.
    platform::RoutineHost host(scene.loop);
    host.Start(Provider(animal).GrowAnimal());
    // One frame is enough for the data side of growing up: age, render state and footprint change
    // before the routine starts to wait for the model.
    scene.Frames(1);
    EXPECT_FALSE(Provider(animal).IsBaby());
    EXPECT_EQ(animal->Renderer()->State(), std::nullopt) << "the adult state at once";
    // The definition is 2 by 2, so the adult covers 4 cells, and its cell stays at 7, 9.
    EXPECT_EQ(animal->Spatial()->OccupiedCells().Count(), 4) << "the adult footprint";
    EXPECT_EQ(animal->Spatial()->GetCell(), world::Cell::GetCell(7, 9));

    // The baby model is still shown: no pose yet.
    scene.Frames(3);
    // The two queries answer different questions. IsBaby has been false since the first frame,
    // while IsAnimalGrownUp stays false until the adult model is there and posed.
    EXPECT_FALSE(Provider(animal).IsAnimalGrownUp());
    EXPECT_EQ(job->stops, 0);
    EXPECT_EQ(host.RunningCount(), 1u);

    // The renderer drops the baby model, and the adult's arrives a frame later.
    scene.graph.Destroy(baby.Owner());
    scene.Frames(1);
    // In this frame there is no model at all. The routine must keep waiting rather than take the
    // missing baby for the arrival of the adult.
    EXPECT_EQ(job->stops, 0);
    movement::AnimalActorController& adult = showModel("animal_raptor");
    scene.Frames(1);
    EXPECT_TRUE(Provider(animal).IsAnimalGrownUp());
    EXPECT_EQ(view.Actor(), static_cast<world::IActorController*>(&adult)) << "the view found the adult";
    EXPECT_EQ(job->stops, 1) << "the adult is put into its idle pose";
    EXPECT_EQ(host.RunningCount(), 0u);
    animal->SetEntityComponent(nullptr);
}

TEST_F(AnimalDataProviderTest, AnUnmetNeedIsShownSadOnceTheAnimalsVisualHasArrived) {
    park::VOAnimal record;
    const world::GameEntityPtr animal = Build(record);
    auto* definition = animal->GetModule<world::GameObjectDefinition>();
    ASSERT_NE(definition, nullptr);
    // With a single component the visual needs a single prefab, so the request list below holds
    // exactly one entry, which the test answers by hand.
    definition->Components = {std::make_shared<const world::GameObjectDefinition::Component>(
        world::GameObjectDefinition::Component{"animal_raptor", std::nullopt, "object"})};
    if (!animal->HasModule<movement::AgentModule>()) {
        animal->AddModule(std::make_shared<movement::AgentModule>(
            std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr));
    }
    mirelon::testing::RenderRig scene;
    const std::string layer = animal->Renderer()->Layer();
    // The renderer is created for the layer that the animal's own render module names, and the
    // announcement below uses the same name, so the two match.
    auto& renderer =
        scene.graph.CreateObject(layer, &scene.park).AddComponent<mirelon::testing::ActorParkRenderer>(layer);
    renderer.SetServices(scene.Services());
    renderer.actorBus = &scene.bus;
    scene.Frame();
    // The announcement hands the animal to the renderer. After the next frame it has a game
    // object, but the model below it is still only requested.
    scene.Announce({animal}, layer);
    scene.Frame();
    ASSERT_NE(renderer.GetGameObjectByEntity(*animal), nullptr);
    ASSERT_EQ(scene.resources.requested.size(), 1u) << "the visual is loading";

    // Nothing to show the need on yet: it waits, and nothing breaks.
    Provider(animal).ToggleNeed(park::AnimalNeedType::Food, true, false);
    // The need was recorded without an actor to play it on, so the sad animation is owed. This
    // tick tries to play it, finds no actor and has to leave it owed.
    Provider(animal).UpdateSimulation();

    // Delivers the requested prefab, which puts an animator below the animal's game object.
    scene.AddPrefab(scene.resources.requested.front());
    auto* body = renderer.GetGameObjectByEntity(*animal)->GetComponentInChildren<platform::Animator>();
    ASSERT_NE(body, nullptr);
    // The arrival of the visual plays nothing by itself. The owed animation is played by the next
    // UpdateSimulation, which is why the trigger is checked before and after that call.
    EXPECT_FALSE(body->IsTriggerSet("TriggerSad"));
    Provider(animal).UpdateSimulation();
    EXPECT_TRUE(body->IsTriggerSet("TriggerSad")) << "through the actor of the visual that arrived";
    EXPECT_TRUE(body->GetBool("Sad"));
}

TEST_F(AnimalDataProviderTest, AnAnimalEnteringAnEnclosureTakesTheRarerGender) {
    struct Case {
        std::vector<std::string> residents;
        std::string gender;
    };
    // The gender with fewer residents wins: two males and one female give "female". Equal numbers,
    // as in an empty enclosure or with one of each, give "male" here, with the draw at 0.5.
    const Case cases[] = {
        {{}, "male"},
        {{"male"}, "female"},
        {{"male", "female"}, "male"},
        {{"male", "male", "female"}, "female"},
        {{"female"}, "male"},
    };
    for (const Case& c : cases) {
        // All cases share the fixture's enclosure, so the residents of the case before have to go
        // first or they would be counted again.
        container().contained.clear();
        for (const std::string& gender : c.residents) {
            Resident(gender);
        }
        park::VOAnimal record;
        const world::GameEntityPtr animal = Build(record);
        Provider(animal).SetEnclosureEntity(enclosure);
        // The animal is in the container itself while its gender is chosen. The expected values
        // are worked out from the listed residents alone.
        container().RegisterContainedEntity(animal);

        EXPECT_EQ(TypeString(Provider(animal).ChooseNextGender()), c.gender) << c.residents.size();
        // Choosing also writes: the result is stored in the record, not only returned.
        EXPECT_EQ(record.Gender, c.gender);
    }
}

TEST_F(AnimalDataProviderTest, GenderOutsideAnEnclosureIsDrawnAndTogglesBetweenTheTwo) {
    park::VOAnimal record;
    const world::GameEntityPtr animal = Build(record);
    AnimalDataProvider& provider = Provider(animal);
    // A draw up to and including 0.5 gives male and anything tested above it female, so 0.5 and
    // 0.51 sit on either side of the limit. No enclosure is set, so there are no room mates to
    // count.
    for (const auto& [value, gender] : {std::pair{0.5f, "male"}, {0.51f, "female"}, {0.0f, "male"}}) {
        draw = value;
        EXPECT_EQ(TypeString(provider.ChooseNextGender()), gender) << value;
    }
    // Only "male" turns into "female". The unknown value "other" becomes "male", so a toggle ends
    // on one of the two genders whatever the record held.
    for (const auto& [from, to] : {std::pair{"male", "female"}, {"female", "male"}, {"other", "male"}}) {
        record.Gender = from;
        provider.ToggleGender();
        EXPECT_EQ(record.Gender, to);
    }
}

// A gender the server should never send is logged and replaced as a placement would choose it:
// the rarer one among the room mates, else drawn.
TEST_F(AnimalDataProviderTest, AnUnknownGenderFromTheServerIsLoggedAndReassigned) {
    park::VOAnimal loose;
    loose.Gender = "none";
    const world::GameEntityPtr outside = Build(loose);
    draw = 0.51f;
    testing::LogCapture log;
    // The replacement happens in this getter, not in Build: the draw of 0.51 and the log capture
    // were set up after the animal was built, and both show in the result. The getter also stores
    // the new gender in the record.
    EXPECT_EQ(Provider(outside).GetGender(), AnimalGender::Female);
    EXPECT_EQ(loose.Gender, "female");
    EXPECT_TRUE(log.Contains("neither male nor female"));

    Resident("male");
    park::VOAnimal housed;
    housed.Gender = "";
    const world::GameEntityPtr inside = Build(housed);
    Provider(inside).SetEnclosureEntity(enclosure);
    container().RegisterContainedEntity(inside);
    draw = 0.0f; // a draw would give male
    EXPECT_EQ(Provider(inside).GetGender(), AnimalGender::Female);
    EXPECT_EQ(housed.Gender, "female");
}

// The native-park bonus is the bonus part only, truncated; the mood factor maps the average need.
TEST_F(AnimalDataProviderTest, NativeParkBonusesTruncateAndTheMoodFactorHasItsThresholds) {
    park::VOAnimal record;
    const world::GameEntityPtr animal = Build(record);
    // The factor is a percentage of the base value: 20 percent of 50 is 10, 15 percent of 7 is
    // 1.05 and 15.9 percent of 7 is about 1.11, and the last two are both cut to 1. Experience and
    // breeding bonuses use the same rule.
    for (const auto& [percent, base, bonus] : {std::tuple{20.0f, 50, 10}, {15.0f, 7, 1}, {15.9f, 7, 1}}) {
        constants.factor = percent;
        EXPECT_EQ(Provider(animal).GetParkXpBonus(base), bonus) << percent << " of " << base;
        EXPECT_EQ(Provider(animal).GetParkBreedingBonus(base), bonus) << percent << " of " << base;
    }
    // A need exactly on a threshold gets the lower factor: 0.76 gives 2.0 but 0.75 gives 1.0. At
    // the bottom the factor stays at 0.1, so it does not reach zero even when the average need
    // does.
    for (const auto& [need, factor] :
         {std::pair{1.0f, 2.0f}, {0.76f, 2.0f}, {0.75f, 1.0f}, {0.5f, 0.5f}, {0.25f, 0.1f}, {0.0f, 0.1f}}) {
        Provider(animal).AverageNeed = need;
        EXPECT_FLOAT_EQ(Provider(animal).CurrentMoodFactor(), factor) << need;
    }
}

TEST_F(AnimalDataProviderTest, ExtendingBabyTimeAddsOneGrowDurationToWhatIsLeft) {
    park::VOAnimal record;
    record.AdultTime = kernel::EpochTime(std::int64_t{kNow + 100});
    const world::GameEntityPtr entity = Build(record);
    AnimalDataProvider& provider = Provider(entity);

    provider.ExtendBabyTime();
    EXPECT_EQ(record.AdultTimeExtended, 1);
    // 100 seconds were left and one grow duration of 3600 is added, which makes 3700.
    EXPECT_EQ(record.AdultTime->GetRemainingSeconds(clock), 3700);

    record.AdultTime = kernel::EpochTime(std::int64_t{kNow - 50});
    EXPECT_TRUE(provider.YouthEnded());
    provider.ExtendBabyTime();
    EXPECT_EQ(record.AdultTimeExtended, 2);
    // The time had run out 50 seconds ago. The overdue part counts as nothing left, so the full
    // 3600 seconds remain and not 3550, and the youth is no longer over.
    EXPECT_EQ(record.AdultTime->GetRemainingSeconds(clock), 3600);
    EXPECT_FALSE(provider.YouthEnded());
}

TEST_F(AnimalDataProviderTest, ActiveNeedsAreRecordedAndTheSadAnimationWaitsForAnActor) {
    park::VOAnimal record;
    const world::GameEntityPtr entity = Build(record);
    AnimalDataProvider& provider = Provider(entity);
    // Each of the three needs has an entry from the start, set to inactive, so at() below finds
    // its key. The size of the map says nothing about whether a need is active.
    EXPECT_EQ(provider.ActiveNeeds().size(), 3u);
    EXPECT_FALSE(provider.HasActiveNeed());

    provider.ToggleNeed(park::AnimalNeedType::Food, true, true);
    // The need is recorded even while a mini game runs; the third argument holds back only the
    // animation.
    EXPECT_TRUE(provider.ActiveNeeds().at(park::AnimalNeedType::Food));
    EXPECT_FALSE(provider.SadAnimationOwed()) << "a mini game is running: nothing is played";

    provider.ToggleNeed(park::AnimalNeedType::Care, true, false);
    EXPECT_TRUE(provider.SadAnimationOwed()) << "no actor yet";

    park::VOAnimal calm;
    const world::GameEntityPtr calmEntity = Build(calm);
    // A second animal is needed because the first one already owes its animation. Switching a need
    // off must not create such a debt.
    AnimalDataProvider& other = Provider(calmEntity);
    other.ToggleNeed(park::AnimalNeedType::Play, false, false);
    EXPECT_FALSE(other.SadAnimationOwed());
    EXPECT_FALSE(other.HasActiveNeed());
}

TEST_F(AnimalDataProviderTest, TheWarehouseKeepsFrozenCoolingBabyOrLevelledAnimals) {
    struct Case {
        const char* name;
        bool frozen;
        std::optional<std::int64_t> cooldown;
        std::optional<std::int64_t> adultIn;
        std::int32_t level;
        std::optional<park::WarehouseProductInfo> info;
        bool shiny = false;
    };
    const auto Info = [](bool frozen, std::int32_t level, std::int32_t cooldown, bool baby,
                         std::int32_t adultLeft) {
        park::WarehouseProductInfo info;
        info.Frozen = frozen;
        info.Level(level);
        info.BreedingCooldownLeft = cooldown;
        info.Baby = baby;
        info.AdultTimeLeft = adultLeft;
        return info;
    };
    // The states exclude each other in this order: frozen, cooling, baby. The frozen animal has
    // level 4, a cool-down and an adult time, yet only the frozen flag is kept and the level is 0.
    // The cooling one keeps its level and its 500 seconds, but its youth is not reported. At 0
    // seconds the cool-down is over, so the baby shows with 100 seconds left. An adult gets an
    // entry only if it is shiny or above level 1.
    const Case cases[] = {
        {"adult level 1", false, std::nullopt, std::nullopt, 1, std::nullopt},
        {"shiny adult level 1", false, std::nullopt, std::nullopt, 1, Info(false, 1, 0, false, 0), true},
        {"adult level 3", false, std::nullopt, std::nullopt, 3, Info(false, 3, 0, false, 0)},
        {"frozen", true, 500, 100, 4, Info(true, 0, 0, false, 0)},
        {"cooling", false, 500, 100, 2, Info(false, 2, 500, false, 0)},
        {"cool-down over", false, 0, 100, 1, Info(false, 1, 0, true, 100)},
        {"baby", false, std::nullopt, 100, 1, Info(false, 1, 0, true, 100)},
    };
    for (const Case& c : cases) {
        park::VOAnimal record;
        if (c.frozen) {
            // A completion time that still lies ahead is what makes the animal count as frozen.
            record.Completion = kernel::EpochTime(std::int64_t{kNow + 60});
        }
        if (c.cooldown) {
            record.BreedingCooldown = kernel::EpochTime(kNow + *c.cooldown);
        }
        if (c.adultIn) {
            record.AdultTime = kernel::EpochTime(kNow + *c.adultIn);
        }
        record.Shiny = c.shiny;
        const world::GameEntityPtr entity = Build(record);
        // The level is set after Build and still reaches the warehouse info, because the provider
        // reads the record at the time of the call.
        record.Level = c.level;
        const auto info = Provider(entity).GetWarehouseProductInfo();
        ASSERT_EQ(info.has_value(), c.info.has_value()) << c.name;
        // A plain adult of level 1 has no info at all, so there are no fields to compare.
        if (!info) {
            continue;
        }
        EXPECT_EQ(info->Frozen, c.info->Frozen) << c.name;
        EXPECT_EQ(info->Level(), c.info->Level()) << c.name;
        EXPECT_EQ(info->BreedingCooldownLeft, c.info->BreedingCooldownLeft) << c.name;
        EXPECT_EQ(info->Baby, c.info->Baby) << c.name;
        EXPECT_EQ(info->AdultTimeLeft, c.info->AdultTimeLeft) << c.name;
        // Compared with the case's own flag, because the Info helper does not fill in the shiny
        // field of the expected value.
        EXPECT_EQ(info->Shiny, c.shiny) << c.name;
    }
}

TEST_F(AnimalDataProviderTest, RemovalLetsTheAnimalLeaveItsEnclosureFirst) {
    park::VOAnimal record;
    record.VariantId = "animal_raptor_red";
    const world::GameEntityPtr animal = Build(record);
    Provider(animal).SetEnclosureEntity(enclosure);
    container().RegisterContainedEntity(animal);

    // Making the command is enough to take the animal out of its enclosure. The container is
    // already empty although the test never executes the command.
    const auto removal = Provider(animal).RemoveEntityCommand({}, std::nullopt);
    ASSERT_NE(removal, nullptr);
    EXPECT_TRUE(container().contained.empty());
    EXPECT_EQ(removal->CommandName(), "collectAnimalFromEnclosure");
}

// The statistics window counts the animals that carry this provider, not only the stand-in.
// The popularity count finds what an object gives through this module of its entity: without it
// every animal gave the park nothing.
TEST_F(AnimalDataProviderTest, AnAnimalGivesItsTemplatesPopularity) {
    // Set before Build, which copies the template; a later change would not reach the animal.
    templ.Popularity = 40;
    park::VOAnimal record;
    const world::GameEntityPtr animal = Build(record);
    const auto* source = animal->GetModule<park::IPopularityProvider>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Popularity(), 40);
}

TEST_F(AnimalDataProviderTest, ParkStatisticsCountTheseAnimals) {
    park::VOAnimal baby;
    baby.AdultTime = kernel::EpochTime(std::int64_t{kNow + 100});
    park::VOAnimal old;
    old.Level = 12;
    ui::ParkStatisticsSources sources;
    sources.OwnEntities = {Build(baby), Build(old)};

    const ui::ParkStatistics stats = ui::CountParkStatistics(sources);
    // Both animals are counted. Only the one with an adult time is a baby, the one at level 12
    // counts as level 10 or above, and both were built with the same animal id, so there is one
    // species.
    EXPECT_EQ(stats.Animals, 2);
    EXPECT_EQ(stats.Babys, 1);
    EXPECT_EQ(stats.AnimalsLevel10, 1);
    EXPECT_EQ(stats.AnimalSpecies, 1);
}

// The navigator's view of the growing-up window: each request joins the queue.
struct BabyWindows : kernel::INavigator {
    bool IsAnyWindowOpen() const override { return open; }
    // This navigator knows one window only, so an open window is always the baby window.
    std::optional<std::string> CurrentBaseWindowType() const override {
        return open ? std::optional<std::string>(AnimalDataProvider::BabyWindow) : std::nullopt;
    }
    bool IsWindowOpen(std::string_view type) const override {
        return open && type == AnimalDataProvider::BabyWindow;
    }
    bool IsWindowOfTypeInQueue(const std::string& type) const override {
        return std::find(queue.begin(), queue.end(), type) != queue.end();
    }
    bool HasWindowType(std::string_view type) const override {
        // With known set to false the navigator has no such window type, which is the situation of
        // the last test.
        return known && type == AnimalDataProvider::BabyWindow;
    }
    bool open = false;
    bool known = true;
    std::vector<std::string> queue;
};

TEST_F(AnimalDataProviderTest, TheYouthWindowIsAskedForOnceWhileOneIsOpenOrQueued) {
    BabyWindows windows;
    int asked = 0;
    // Plays the navigator's part: each request is counted and its window type joins the queue, so
    // the provider sees its own earlier request when it looks again. The token is held to keep the
    // subscription for the whole test.
    auto token = rig.bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate& m) {
        ++asked;
        windows.queue.push_back(m.WindowType);
    });
    park::VOAnimal record;
    record.AdultTime = kernel::EpochTime(std::int64_t{kNow - 10});
    const AnimalDataProvider::Services services{&clock,
                                                [] { return 0.5f; },
                                                false,
                                                {},
                                                {},
                                                {},
                                                kernel::Later<kernel::INavigator>(windows),
                                                kernel::Later<kernel::IMessageBus>(rig.bus)};
    // The constructor already asks for the window, as the adult time has passed; the count is 1
    // before the first tick. From then on the queued entry holds further requests back.
    AnimalDataProvider baby(templ, record, services);
    EXPECT_EQ(asked, 1);
    baby.UpdateSimulation();
    EXPECT_EQ(asked, 1);
    // The window moves from the queue to the screen. Being open has to block the request on its
    // own, now that the queue no longer does.
    windows.queue.clear();
    windows.open = true;
    baby.UpdateSimulation();
    EXPECT_EQ(asked, 1);
    windows.open = false;
    baby.UpdateSimulation();
    EXPECT_EQ(asked, 2);

    // Still young, or grown up: never.
    windows.queue.clear();
    // The queue is empty and no window is open, so only the adult time can hold the request back:
    // first it lies ten seconds ahead, then it is gone, as for an adult.
    record.AdultTime = kernel::EpochTime(std::int64_t{kNow + 10});
    baby.UpdateSimulation();
    record.AdultTime.reset();
    baby.UpdateSimulation();
    EXPECT_EQ(asked, 2);
}

// Without a window to show it in, the request would fail on every tick: it is told once instead.
TEST_F(AnimalDataProviderTest, AGrownBabyWithoutABabyWindowIsToldOnceAndAsksForNothing) {
    BabyWindows windows;
    windows.known = false;
    int asked = 0;
    auto token = rig.bus.Subscribe<kernel::Navigate>([&](const kernel::Navigate&) { ++asked; });
    park::VOAnimal record;
    record.AdultTime = kernel::EpochTime(std::int64_t{kNow - 10});
    const AnimalDataProvider::Services services{&clock,
                                                [] { return 0.5f; },
                                                false,
                                                {},
                                                {},
                                                {},
                                                kernel::Later<kernel::INavigator>(windows),
                                                kernel::Later<kernel::IMessageBus>(rig.bus)};
    // The capture has to start before the provider is built, because the constructor already
    // checks for the window and its warning would otherwise be missed.
    testing::LogCapture log;
    AnimalDataProvider baby(templ, record, services);
    baby.UpdateSimulation();
    baby.UpdateSimulation();
    EXPECT_EQ(asked, 0);
    // Construction and two ticks give three occasions to warn, but only one warning may appear.
    // The provider has to remember that it has already spoken.
    EXPECT_EQ(log.Count(platform::LogType::Warning), 1u) << log.Text();
    EXPECT_TRUE(log.Contains("no BabyWindow")) << log.Text();
}

} // namespace
} // namespace mirelon::features
