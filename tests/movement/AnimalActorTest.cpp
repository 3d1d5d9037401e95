/*
 * Tests the animal controller on a scene graph with faked services: the shiny effect, the shadow,
 * timed runs, sleep during loading and avoidance of other animals. Animal wires a scene object,
 * the services and an entity with its AnimalData together. Tests then change the shared fakes and
 * let the controller notice through frames, timer ticks, published messages or a step of the
 * trigger contacts. Random numbers come from the draws queue, so delays and speeds can be checked
 * exactly. The services point at members of the fixture, which therefore have to outlive the
 * controllers' use of them.
 */
#include "ActorFixture.h"
#include "content/resources/ResourceMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IGameConstants.h"
#include "movement/actors/AnimalActorController.h"
#include "movement/motion/IBodyTransform.h"
#include "movement/motion/MecaDriver.h"
#include "platform/core/Event.h"
#include "platform/scene/MaterialOverrides.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/TriggerVolume.h"
#include "support/LogCapture.h"
#include "world/factories/GameObjectDefinition.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace movement = mirelon::movement;
namespace world = mirelon::world;
namespace kernel = mirelon::kernel;
namespace platform = mirelon::platform;
using movement::AnimalActorController;
using movement::MotionActionResult;
using movement::Path;
using world::Vector3;

namespace {

struct Constants : kernel::IGameConstants {
    // Throws std::out_of_range for a key that is not in the map, so a number the controller newly
    // needs has to be added to values.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    // Returns a reference, hence the member string instead of a temporary.
    const std::string& GetString(std::string_view) const override { return empty; }
    bool HasConstant(std::string_view key) const override { return values.count(std::string(key)) != 0; }
    bool HasStringConstant(std::string_view) const override { return false; }
    // With the default needed space of 10, the factor puts the limit for a roomy enclosure at 20;
    // the run is due on the third one-second tick.
    std::map<std::string, float> values{{"animal_needed_space_to_run_factor", 2.0f},
                                        {"animal_time_to_run", 3.0f}};
    std::string empty;
};

struct AnimalData : movement::IAnimalActorData {
    bool IsShiny() const override { return shiny; }
    bool DinoRun() const override { return run; }
    std::int32_t NeededSpace() const override { return neededSpace; }
    std::optional<std::int32_t> EnclosureSpace() const override { return space; }
    bool IsBaby() const override { return baby; }
    bool HasActiveNeed() const override { return false; }
    movement::AnimationTriggerComponent* FirstToyTrigger() const override { return nullptr; }
    bool shiny = false;
    bool run = false;
    bool baby = false;
    std::int32_t neededSpace = 10;
    // Empty means that the animal has no enclosure, which is a different case from a space of 0.
    std::optional<std::int32_t> space;
};

struct LoadingScreen : movement::ILoadingScreenState {
    bool IsVisible() const override { return visible; }
    bool visible = false;
};

// Raising closed plays a window being closed. It does not touch open, which the tests set on their
// own.
struct Windows : movement::IActorWindows {
    bool IsAnyWindowOpen() const override { return open; }
    platform::Subscription OnWindowClosed(std::function<void()> callback) override {
        return closed.Subscribe(std::move(callback));
    }
    bool open = false;
    platform::Event<> closed;
};

// Particle templates: an object with two emitters once "loaded".
struct Templates : movement::IActorTemplates {
    explicit Templates(platform::SceneGraph& graph) : graph(graph) {}
    platform::SceneObject* Instantiate(const std::string& name, platform::SceneObject& parent) override {
        if (!IsLoaded(name)) {
            return nullptr;
        }
        platform::SceneObject& root = graph.CreateObject(name, &parent);
        root.AddComponent<platform::ParticleSystem>();
        // The second emitter sits on a child, so the test can tell whether the whole effect is set
        // up or just its root.
        graph.CreateObject("Sparks", &root).AddComponent<platform::ParticleSystem>();
        ++instances;
        return &root;
    }
    bool IsLoaded(const std::string& name) const override { return loaded.count(name) != 0; }
    // Only notes the request. Loading ends when a test puts the name into loaded and publishes the
    // ResourceMessage for it.
    void Load(const std::string& name) override { requested.push_back(name); }
    platform::SceneGraph& graph;
    std::set<std::string> loaded;
    std::vector<std::string> requested;
    int instances = 0;
};

struct AnimalActorTest : ::testing::Test, mirelon::testing::ActorFixture {
    Constants constants;
    LoadingScreen loading;
    Windows windows;
    Templates templates{graph};
    kernel::MessageSender sender{this};

    // Builds an animal ready for use and returns its controller. The animator and the trigger
    // volume are added first, so they are already there when the controller arrives. Without data
    // the animal is a plain adult that does not run and has no enclosure.
    AnimalActorController& Animal(Vector3 pos, float yaw, std::shared_ptr<AnimalData> data = nullptr,
                                  const char* name = "Animal") {
        platform::SceneObject& object = graph.CreateObject(name);
        object.SetPosition(pos);
        object.SetRotation(platform::Quaternion::Euler(0, yaw, 0));
        object.AddComponent<platform::Animator>();
        // A volume of one unit a side: two unturned animals in line touch when their centres are
        // less than 1 apart, a fact the avoidance tests rely on.
        object.AddComponent<platform::TriggerVolume>().SetSize({1, 1, 1});
        movement::ActorServices services = Services();
        services.constants = &constants;
        services.loadingScreen = &loading;
        services.windows = &windows;
        services.templates = &templates;
        auto& controller = object.AddComponent<AnimalActorController>(services);
        auto entity = MakeEntity(true);
        entity->AddModule(data ? data : std::make_shared<AnimalData>());
        // Keeps the entity alive, as the controller is given a bare pointer. entities.back() is
        // always the animal made last, which tests use to reach its modules.
        entities.push_back(entity);
        controller.Entity(entity.get());
        // MakeEntity(true) has to bring an AgentModule along, because it is used here at once.
        entity->GetModule<movement::AgentModule>()->Controller(&controller);
        return controller;
    }
    float Speed(AnimalActorController& animal) { return animal.Animator()->Speed(); }
    // Goes through the scene object, where triggers and bools can be read back, instead of the
    // controller's own Animator accessor.
    platform::Animator& SceneAnimator(AnimalActorController& animal) {
        return *animal.Owner().GetComponent<platform::Animator>();
    }
    std::vector<std::shared_ptr<world::GameEntity>> entities;
};

TEST(AnimalParticles, TheCountFollowsSurfaceAndScaleWithinItsLimits) {
    struct Case {
        float area;
        float scale;
        bool lowMemory;
        std::int32_t expected;
    };
    // The count is area x 5 x scale x scale, cut to a whole number and held between 4 and 300. Low
    // memory takes a quarter after the limits: 500 becomes 300 and then 75, and 35 / 4 = 8.75
    // becomes 8. That is also why the result can fall below the minimum, down to 1.
    const Case cases[] = {
        {2, 0.5f, false, 4},  // 2.5 -> 2, raised to the minimum
        {2, 0.5f, true, 1},   // a quarter
        {100, 1, false, 300}, // 500 capped
        {100, 1, true, 75},   {7, 1, false, 35}, {7, 1, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.area) + " " + std::to_string(c.scale) + (c.lowMemory ? " low" : ""));
        EXPECT_EQ(AnimalActorController::ShinyParticleCount(c.area, c.scale, c.lowMemory), c.expected);
    }
}

TEST_F(AnimalActorTest, AShinyBabyGlowsAndGetsItsSparklesOnceTheTemplateHasLoaded) {
    auto data = std::make_shared<AnimalData>();
    data->shiny = true;
    data->baby = true;
    auto& animal = Animal({}, 0, data);
    auto definition = std::make_shared<world::GameObjectDefinition>();
    auto component = std::make_shared<world::GameObjectDefinition::Component>();
    // The baby scale counts twice in the particle formula, so 2 makes the effect four times as
    // dense.
    component->BabyScale = 2.0f;
    definition->Components.push_back(component);
    entities.back()->AddModule(definition);
    animal.MeshSurfaceArea = 3.0f;
    auto& mesh = graph.CreateObject("Mesh", &animal.Owner()).AddComponent<platform::SkinnedMeshRenderer>();

    animal.ModifyRendererProperties(mesh);
    auto* overrides = mesh.Owner().GetComponent<platform::MaterialOverrides>();
    ASSERT_NE(overrides, nullptr);
    EXPECT_EQ(overrides->GetFloat("_Fresnel"), 1.0f);
    EXPECT_TRUE(overrides->IsKeywordEnabled("FRESNEL_EFFECT"));
    // The template is not loaded yet, so it is asked for and nothing is created.
    EXPECT_EQ(templates.requested, (std::vector<std::string>{"animal_shiny_particles"}));
    EXPECT_EQ(templates.instances, 0);

    templates.loaded.insert("animal_shiny_particles");
    // The right template is already loaded here, so only the name in the message can hold the
    // effect back.
    bus.Publish(mirelon::content::ResourceMessage(sender, "some_other"));
    EXPECT_EQ(templates.instances, 0);
    bus.Publish(mirelon::content::ResourceMessage(sender, "animal_shiny_particles"));
    // The second message for the same template must not create another effect.
    bus.Publish(mirelon::content::ResourceMessage(sender, "animal_shiny_particles"));
    EXPECT_EQ(templates.instances, 1);
    const auto systems = mesh.Owner().GetComponentsInChildren<platform::ParticleSystem>(true);
    ASSERT_EQ(systems.size(), 2u);
    for (auto* system : systems) {
        EXPECT_EQ(system->MaxParticles(), 60); // 3 x 5 x 2 x 2
        EXPECT_EQ(system->EmissionRate(), 60.0f);
        // The sparkles are emitted from the animal's own mesh.
        EXPECT_EQ(system->ShapeMesh(), &mesh);
    }
    animal.ModifyRendererProperties(mesh); // the look again, no second effect
    EXPECT_EQ(templates.requested.size(), 1u);
}

TEST_F(AnimalActorTest, TheShadowLiesUnderItsTargetAtItsOwnHeight) {
    auto& animal = Animal({}, 0);
    auto& shadow = graph.CreateObject("Shadow", &animal.Owner());
    // The height of 0.05 must survive, while x and z come from the target; the target's height of
    // 1.2 is not taken over.
    shadow.SetPosition({0, 0.05f, 0});
    auto& target = graph.CreateObject("Hips", &animal.Owner());
    target.SetPosition({2, 1.2f, 3});
    animal.SetShadow(&shadow, &target);
    EXPECT_EQ(animal.ShadowObject(), &shadow);
    EXPECT_EQ(animal.GetShadowPlacement().position, (Vector3{2, 0.05f, 3}));
}

TEST_F(AnimalActorTest, ARunnerRunsAfterTheTimeToRunOnlyWhereTheEnclosureIsRoomy) {
    struct Case {
        std::optional<std::int32_t> space;
        bool runs;
    };
    // Needed space 10 x factor 2 = 20: 20 is not roomy.
    const Case cases[] = {{21, true}, {20, false}, {std::nullopt, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space ? std::to_string(*c.space) : "no enclosure");
        auto data = std::make_shared<AnimalData>();
        data->run = true;
        data->space = c.space;
        auto& animal = Animal({}, 0, data);
        // 93 frames at 30 a second; the three spare frames make sure that the third one-second
        // tick has come.
        Frames(30 * 3 + 3); // a little over three seconds
        EXPECT_EQ(SceneAnimator(animal).IsTriggerSet("Run"), c.runs);
        // -1 means that counting is off, here because the run has begun. In a cramped or missing
        // enclosure the timer does not even start to count and stays at 0.
        EXPECT_EQ(animal.RunTimer(), c.runs ? -1 : 0);
        // Takes the animal out of the scene, so the next case starts with a fresh one.
        graph.DestroyImmediate(animal.Owner());
    }
}

TEST_F(AnimalActorTest, AfterARunCountingStartsAgainOnlyWithAFinishedWalk) {
    mirelon::testing::LogCapture log;
    auto data = std::make_shared<AnimalData>();
    data->run = true;
    data->space = 100;
    auto& animal = Animal({}, 0, data);
    // Ticks the timer directly, without frames; three ticks reach the animal_time_to_run of 3.
    for (int i = 0; i < 3; ++i) {
        animal.OnTimerTick();
    }
    EXPECT_TRUE(SceneAnimator(animal).IsTriggerSet("Run"));
    // A tick while counting is off must leave the -1 alone.
    animal.OnTimerTick();
    EXPECT_EQ(animal.RunTimer(), -1);

    int heard = 0;
    animal.TriggerAnimation("Eat", [&](std::int32_t) { ++heard; });
    // The callback was given for Eat but hears the end of Run: whatever animation finishes is
    // passed on to it. The end of a run does not restart the counting.
    animal.OnAnimationFinished(platform::Animator::StringToHash("Run"));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(SceneAnimator(animal).IsTriggerSet("Run"));
    EXPECT_EQ(animal.RunTimer(), -1);

    // The turning walk counts as a walk too, and its end sets the timer from -1 to 0.
    animal.OnAnimationFinished(platform::Animator::StringToHash("WalkTurnLeft"));
    EXPECT_EQ(animal.RunTimer(), 0);
    animal.OnTimerTick();
    animal.OnAnimationFinished(platform::Animator::StringToHash("Walk")); // counting goes on
    EXPECT_EQ(animal.RunTimer(), 1);
    // The end of an animation that is not a walk switches counting off, even in the middle of a
    // count.
    animal.OnAnimationFinished(platform::Animator::StringToHash("Eat"));
    EXPECT_EQ(animal.RunTimer(), -1);

    // Without an enclosure a finished walk is logged and counts as roomy.
    data->space.reset();
    animal.OnAnimationFinished(platform::Animator::StringToHash("Walk"));
    EXPECT_TRUE(log.Contains("oh noes, there is something wrong with this dino"));
    EXPECT_EQ(animal.RunTimer(), 0);
}

TEST_F(AnimalActorTest, AnimalsMadeDuringLoadingWakeAfterItOrWhenTheOpenWindowCloses) {
    loading.visible = true;
    auto& sleeper = Animal({}, 0, nullptr, "Sleeper");
    auto& waiter = Animal({}, 0, nullptr, "Waiter");
    EXPECT_EQ(Speed(sleeper), 0.0f);
    EXPECT_EQ(Speed(waiter), 0.0f);

    loading.visible = false;
    // Both animals draw their delay before either draws its jitter, so the queue holds two delays
    // and then two jitters. 40 frames are 1.33 s, still short of 1.4 s, and 43 frames are 1.43 s.
    draws.assign({14, 14, 5, 5}); // 1.4 s of delay each, then a jitter of +0.05 each
    bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
    Frames(40);
    EXPECT_EQ(Speed(sleeper), 0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(Speed(sleeper), 1.05f);
    EXPECT_FLOAT_EQ(Speed(waiter), 1.05f);

    // A window open when the loading screen goes: the first close wakes the animal.
    loading.visible = true;
    // Made while the loading screen shows, so it starts asleep.
    auto& late = Animal({}, 0, nullptr, "Late");
    loading.visible = false;
    windows.open = true;
    bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
    // Two seconds, longer than the 1.4 s of delay used above, so it is the open window that keeps
    // the animal asleep.
    Frames(60);
    EXPECT_EQ(Speed(late), 0.0f);
    EXPECT_FLOAT_EQ(Speed(sleeper), 1.05f); // awake animals are left alone
    draws.assign({-20, 3, 3});
    // No frames pass before the check: closing the window wakes the animal at once, without a
    // delay.
    windows.closed.Raise();
    EXPECT_FLOAT_EQ(Speed(late), 1.03f);
    // Only the first close counts.
    late.Animator()->Speed(0.0f);
    windows.closed.Raise();
    EXPECT_EQ(Speed(late), 0.0f);
}

// Avoidance: the enclosure is an open 20 x 20 square; the animal stands on (10, 10).
struct AvoidanceTest : AnimalActorTest {
    // The contacts are stepped by hand, so animals notice each other exactly when a test asks for
    // it.
    platform::TriggerContacts& Contacts() { return graph.Extension<platform::TriggerContacts>(); }
    // Each pair is (x, y) and is stored as rows[y][x]. Cell (9, 10) has its centre at (9.5, 0,
    // 10.5), which is why the animals stand on halves.
    void Enclose(const std::vector<std::pair<int, int>>& blocked = {}) {
        std::vector<std::string> rows(20, std::string(20, '.'));
        for (auto [x, y] : blocked) {
            rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
        }
        Open(rows, movement::PathGroups::Enclosure);
    }
    static std::vector<Vector3> Nodes(const Path& path) {
        std::vector<Vector3> nodes;
        for (const auto& node : path.Nodes()) {
            nodes.push_back(node->TargetPosition());
        }
        return nodes;
    }
};

TEST_F(AvoidanceTest, ATouchedAnimalWalksAwayOnAnEscapePathThatKeepsItsWalksCallback) {
    Enclose();
    auto& animal = Animal({10.5f, 0, 10.5f}, 0);
    animal.GetRandomPath(network, movement::PathGroups::Enclosure,
                         1); // the network comes with the first stroll
    Path stroll = Path::Create(std::vector<Vector3>{{10.5f, 0, 10.5f}, {10.5f, 0, 16.5f}});
    std::vector<MotionActionResult> results;
    // The last argument marks a priority path; false leaves the stroll open to being replaced by
    // an escape.
    animal.MoveOnPath(
        stroll, 0, false, [&](MotionActionResult r) { results.push_back(r); }, false);

    // 0.8 to the left of the animal, so the two volumes overlap at the next contact step.
    auto& other = Animal({9.7f, 0, 10.5f}, 0, nullptr, "Other");
    Contacts().Step();
    ASSERT_EQ(animal.AvoidanceActorControllers(), (std::vector<movement::IActorController*>{&other}));
    EXPECT_TRUE(results.empty()); // replaced, not canceled
    const Path* escape = animal.GetMecaDriver()->ActivePath();
    // The stroll is no longer the active path, although its callback has not been told anything.
    ASSERT_NE(escape, &stroll);
    ASSERT_NE(escape, nullptr);
    const auto nodes = Nodes(*escape);
    ASSERT_GT(nodes.size(), 1u);
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        EXPECT_GT(nodes[i].x, nodes[i - 1].x - 0.01f); // never back towards the other animal
    }
    // Each step of the escape goes one whole cell in +x, straight away from the other animal.
    EXPECT_EQ(nodes.back().x, 10.5f + static_cast<float>(nodes.size() - 1));
    EXPECT_FALSE(SceneAnimator(animal).GetBool("Idle"));

    // Far out of reach; the next contact step has to drop it from the list.
    other.Owner().SetPosition({3.5f, 0, 3.5f});
    Contacts().Step();
    EXPECT_TRUE(animal.AvoidanceActorControllers().empty());

    // The escape's end reaches the stroll's callback.
    animal.ForcePosition(nodes.back());
    Frames(3);
    EXPECT_EQ(results, (std::vector<MotionActionResult>{MotionActionResult::Success}));
}

TEST_F(AvoidanceTest, OnAPriorityPathTheAnimalOnlyRemembersWhoTouchedIt) {
    Enclose();
    auto& animal = Animal({10.5f, 0, 10.5f}, 0);
    animal.GetRandomPath(network, movement::PathGroups::Enclosure, 1);
    // The driver keeps the address of this path, as the comparison below shows, so the path has to
    // live as long as the walk.
    Path home = Path::Create(std::vector<Vector3>{{10.5f, 0, 10.5f}, {10.5f, 0, 16.5f}});
    // True in the last place makes it a priority path: the contact is recorded but the walk goes
    // on.
    animal.MoveOnPath(home, 0, false, nullptr, true);
    auto& other = Animal({9.7f, 0, 10.5f}, 0, nullptr, "Other");
    Contacts().Step();
    EXPECT_EQ(animal.AvoidanceActorControllers(), (std::vector<movement::IActorController*>{&other}));
    EXPECT_EQ(animal.GetMecaDriver()->ActivePath(), &home);
}

TEST_F(AvoidanceTest, ASurroundedAnimalStandsIdleAndAfter500FailedAttemptsStrollsAsIfAlone) {
    // Everything around (10, 10) is closed except the cell behind it (9, 10).
    Enclose({{11, 10}, {11, 11}, {11, 9}, {10, 11}, {10, 9}, {9, 11}, {9, 9}});
    // A yaw of 90 faces +x, so the free cell (9, 10) lies behind the animal, on the side where the
    // other one stands.
    auto& animal = Animal({10.5f, 0, 10.5f}, 90);
    animal.GetRandomPath(network, movement::PathGroups::Enclosure, 1);
    Animal({9.9f, 0, 10.5f}, 0, nullptr, "Other");
    Contacts().Step();
    // A single contact step makes a single attempt, so the count is exact here.
    EXPECT_EQ(animal.AvoidanceTicks(), 1); // the escape failed once
    EXPECT_EQ(animal.GetMecaDriver()->ActivePath(), nullptr);
    EXPECT_TRUE(SceneAnimator(animal).GetBool("Idle"));

    // Every request for a path counts as one more failed attempt and returns a path of one node,
    // which leads nowhere. The assertion ends the test if an attempt succeeds before the limit.
    while (animal.AvoidanceTicks() < AnimalActorController::FailedAttemptLimit) {
        const Path attempt = animal.GetRandomPath(network, movement::PathGroups::Enclosure, 5);
        ASSERT_EQ(attempt.Nodes().size(), 1u);
    }
    // Now it turns back towards the other animal's side.
    const Path fallback = animal.GetRandomPath(network, movement::PathGroups::Enclosure, 5);
    ASSERT_GE(fallback.Nodes().size(), 2u);
    // The first node is the starting point; the second is the centre of the one open neighbour,
    // cell (9, 10).
    EXPECT_EQ(fallback.Nodes()[1]->TargetPosition(), (Vector3{9.5f, 0, 10.5f}));

    // A new contact starts the count again.
    auto& third = Animal({11.4f, 0, 10.5f}, 0, nullptr, "Third");
    Contacts().Step();
    EXPECT_EQ(animal.AvoidanceActorControllers().size(), 2u);
    // Checked against a small bound, not an exact number, since the new contact may itself cause
    // failed attempts. Without the restart the count would be at 500 or more.
    EXPECT_LT(animal.AvoidanceTicks(), 5);
    (void)third;
}

TEST_F(AvoidanceTest, PlacedAndSelectedAnimalsAndThoseWithoutANetworkIgnoreContacts) {
    Enclose();
    struct Case {
        const char* name;
        world::GameEntityState state;
        bool stroll;
        bool minigame;
    };
    const Case cases[] = {{"placing", world::GameEntityState::Placing, true, false},
                          {"selected", world::GameEntityState::Selected, true, false},
                          {"pet", world::GameEntityState::Pet, true, false},
                          {"no stroll yet", world::GameEntityState::Default, false, false},
                          {"mini game", world::GameEntityState::Default, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& animal = Animal({10.5f, 0, 10.5f}, 0);
        // Has to come before the other animal is made, after which entities.back() would be that
        // one.
        entities.back()->SetCurrentState(c.state);
        entities.back()->GetModule<movement::AgentModule>()->MinigameInProgress(c.minigame);
        if (c.stroll) {
            // The stroll gives the animal its network; the "no stroll yet" case leaves it out, so
            // there is nothing to plan an escape on.
            animal.GetRandomPath(network, movement::PathGroups::Enclosure, 1);
        }
        auto& other = Animal({9.7f, 0, 10.5f}, 0, nullptr, "Other");
        Contacts().Step();
        EXPECT_TRUE(animal.AvoidanceActorControllers().empty());
        // Both animals go, or they would touch the ones of the next case at the same spot.
        graph.DestroyImmediate(animal.Owner());
        graph.DestroyImmediate(other.Owner());
    }
}

} // namespace
