/*
 * Tests how animals and passers-by pick jobs by chance: a refill on a new cell rolls against the
 * chances and, on a hit, looks for a provider of that job. For an animal, control then runs
 * through a queued walk to the provider's spot, the job on arrival, and an animation handed over
 * by the next refill, whose end frees the spot and the reservation. The fixture scripts the rolls
 * and builds the enclosure, its objects and the animals, while the tests play the controller's
 * part by calling Finish and animationFinished themselves.
 */
#include "movement/CharacterFixtures.h"
#include "movement/jobs/CallbackTimedAnimationJob.h"
#include "movement/jobs/FollowPathJob.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobProviderRegistry.h"
#include "movement/jobs/JobType.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "movement/jobs/WorldActionSpot.h"
#include "movement/needs/AnimalPossibilityJobBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/VisualGameEntityBinding.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IGameEntityView.h"

#include <cmath>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

namespace movement = mirelon::movement;
namespace platform = mirelon::platform;
namespace world = mirelon::world;
using mirelon::testing::FakeAnimalHome;
using mirelon::testing::FakeAnimator;
using mirelon::testing::ParkFixture;
using mirelon::testing::StrollController;
using movement::JobType;
using movement::PathGroups;
using world::Cell;
using world::Vector3;

// Accepts any entity and hands back what was registered, in that order. Unregistering does
// nothing; tests empty contents directly when a pass must start without the objects of the one
// before.
class FakeContainer : public world::GameEntityModule, public world::IEnclosureContainerModule {
public:
    std::vector<Cell> GetInvalidCells(const world::GameEntity&,
                                      std::vector<world::NotPlaceableReason>&) override {
        return {};
    }
    const world::CellSet& GetInnerCells() const override { return inner; }
    bool CanHost(const world::GameEntity&, bool) const override { return true; }
    world::EntitySequence ContainedEntities() const override { return contents; }
    void RegisterContainedEntity(const world::GameEntityPtr& entity) override { contents.push_back(entity); }
    void UnregisterContainedEntity(const world::GameEntityPtr&) override {}

    world::CellSet inner;
    world::EntitySequence contents;
};

// An enclosure object offering one job at the spots placed in its visual.
class FakeObject : public world::GameEntityModule, public movement::IJobProvider {
public:
    // Keeps the address of the job type, so it has to be given one of the long-lived types such as
    // JobType::AnimalEat(), not a temporary.
    explicit FakeObject(const JobType& job) : job(&job) {}
    bool HasJob(const JobType& type) const override { return offering && type == *job; }
    void DoJob(const JobType& type, mirelon::park::VOEmployee*) override { done.push_back(&type); }
    Cell GetJobDirection(Cell) const override { return Cell::GetCell(0, 0); }
    Cell ClosestCell(Cell from) const override { return from; }
    movement::JobreservationHandler& GetJobreservationHandler() override { return reservations; }
    std::vector<movement::IActionSpot*> ActionSpots() override { return spots; }
    void ResetActionSpots() override {}

    const JobType* job;
    bool offering = true;
    std::vector<const JobType*> done;
    std::vector<movement::IActionSpot*> spots;
    movement::JobreservationHandler reservations;
};

// One animal with what it needs to run jobs. MakeAnimal keeps it behind a unique_ptr because the
// controller holds a pointer to the animator next to it, which a move of the struct would leave
// pointing at the old place.
struct Animal {
    std::shared_ptr<world::GameEntity> entity;
    std::unique_ptr<movement::AnimalPossibilityJobBehaviour> behaviour;
    StrollController ctrl;
    FakeAnimator animator;
    // Declared last and so destroyed first: the jobs go before the controller, animator, behaviour
    // and entity they work with.
    movement::JobQueue queue;

    void Refill() { behaviour->FillQueue(queue, entity.get(), 0.1f, &ctrl); }
    movement::FollowPathJob* Walk() {
        return queue.empty() ? nullptr : dynamic_cast<movement::FollowPathJob*>(queue.front().get());
    }
};

// An enclosure open for animals over (10..19, 10..14); a feeder's spot at (12.5, 14.2) faces -z,
// so an animal eating 1.2 units back from it stands on (12, 15), outside the open cells.
struct NeedsFixture : ::testing::Test, ParkFixture {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    movement::JobProviderRegistry registry;
    std::shared_ptr<world::GameEntity> enclosure = Enclosure("A", 10, 10, 10, 5);
    std::shared_ptr<FakeContainer> container = std::make_shared<FakeContainer>();
    std::deque<double> rolls;
    int rollCount = 0;
    std::vector<const JobType*> effects;

    void SetUp() override { enclosure->AddModule(container); }

    // Hands out the scripted rolls in order, then 0.0 for good. A roll of 0.0 hits even the 0.01
    // chance of a first new cell, so a test without scripted rolls gets the first possibility,
    // Eat, right away. rollCount goes on counting after the script has run out.
    movement::AnimalPossibilityJobBehaviour::NextDouble Random() {
        return [this] {
            ++rollCount;
            if (rolls.empty()) {
                return 0.0;
            }
            const double r = rolls.front();
            rolls.pop_front();
            return r;
        };
    }
    std::unique_ptr<Animal> MakeAnimal(Vector3 at, bool baby = false) {
        auto animal = std::make_unique<Animal>();
        animal->entity = Character(static_cast<int>(at.x), static_cast<int>(at.z));
        auto home = std::make_shared<FakeAnimalHome>();
        home->enclosure = enclosure;
        animal->entity->AddModule(home);
        auto definition = std::make_shared<world::GameObjectDefinition>();
        // How far back from a spot the animal stands: 1.2 units to eat, 0.5 to play. The walk
        // targets expected in the tests follow from these.
        definition->EatOffset = 1.2f;
        definition->PlayOffset = 0.5f;
        animal->entity->AddModule(definition);
        movement::AnimalPossibilityJobBehaviour::Hooks hooks;
        hooks.isBaby = [baby](const world::GameEntity&) { return baby; };
        hooks.showEffect = [this](const JobType& type, world::GameEntity&) { effects.push_back(&type); };
        animal->behaviour = std::make_unique<movement::AnimalPossibilityJobBehaviour>(
            registry, network, PathGroups::Enclosure, Random(), std::move(hooks));
        animal->behaviour->SetOwner(animal->entity.get());
        animal->ctrl.position = at;
        animal->ctrl.Animator(&animal->animator);
        animal->animator.bools["Idle"] = true;
        return animal;
    }
    // The scene object holds the component, so the reference stays good while that object exists.
    // Yaw sets the facing: 180 faces -z, 90 faces +x.
    movement::WorldActionSpot& Spot(Vector3 at, float yaw) {
        platform::SceneObject& object = graph.CreateObject("spot");
        object.SetPosition(at);
        object.SetRotation(platform::Quaternion::Euler(0.0f, yaw, 0.0f));
        return object.AddComponent<movement::WorldActionSpot>();
    }
    std::shared_ptr<FakeObject> Object(const JobType& job, std::vector<movement::IActionSpot*> spots) {
        auto entity = world::GameEntity::Create();
        auto object = std::make_shared<FakeObject>(job);
        object->spots = std::move(spots);
        entity->AddModule(object);
        // The container's list is what keeps the entity alive once this function returns; the
        // caller gets the module alone.
        container->RegisterContainedEntity(entity);
        return object;
    }
};

TEST_F(NeedsFixture, TheChanceOnTheNthNewCellIsTheSquareOfATenthOfNCappedAtOne) {
    auto animal = MakeAnimal({11.5f, 0, 11.5f});
    // Rolls just below 1 miss until the chance reaches 1, and the container is empty, so no job
    // gets done that would set a need back to 0.
    rolls.assign(40, 0.999);
    for (int n = 1; n <= 12; ++n) {
        // n = 1 is the starting cell, which counts as new at the first refill. From there x grows
        // by 1, so each refill in the loop lands on another cell. Moving the controller is enough;
        // the entity's own cell is not touched.
        animal->ctrl.position = {10.5f + static_cast<float>(n), 0, 11.5f};
        animal->Refill();
        // On the third cell the need is 0.3 and the chance 0.3 * 0.3 = 0.09; from the tenth on
        // both stay at 1.
        const float need = std::min(1.0f, 0.1f * static_cast<float>(n));
        for (const auto& possibility : animal->behaviour->GetPossibilities()) {
            EXPECT_NEAR(possibility.probability, need * need, 1e-5f) << "cell " << n;
        }
        EXPECT_NEAR(animal->behaviour->Need(JobType::AnimalEat()).Current(), need, 1e-5f);
    }
    EXPECT_EQ(animal->behaviour->GetPossibilities()[0].probability, 1.0f);

    const int before = rollCount;
    animal->Refill();
    animal->Refill();
    EXPECT_EQ(rollCount, before) << "the same cell twice: no roll";
    EXPECT_EQ(animal->behaviour->Need(JobType::AnimalPlay()).Current(), 1.0f);
}

TEST_F(NeedsFixture, TwoAnimalsAndOneFeederSpotTheFirstReservesItTheSecondPlaysInstead) {
    movement::WorldActionSpot& feederSpot = Spot({12.5f, 0, 14.2f}, 180.0f);
    movement::WorldActionSpot& toySpot = Spot({17.5f, 0, 12.5f}, 90.0f);
    auto feeder = Object(JobType::AnimalEat(), {&feederSpot});
    auto toy = Object(JobType::AnimalPlay(), {&toySpot});
    auto first = MakeAnimal({11.5f, 0, 11.5f});
    auto second = MakeAnimal({13.5f, 0, 11.5f});

    // No rolls are scripted, so both animals hit Eat first. The reservation is made when the walk
    // is queued, not on arrival, which is what turns the second animal away.
    first->Refill();
    ASSERT_NE(first->Walk(), nullptr);
    EXPECT_TRUE(first->Walk()->IsPriorityPath());
    EXPECT_TRUE(feederSpot.Occupied());
    EXPECT_TRUE(feeder->reservations.IsReserved(JobType::AnimalEat(), second->entity.get()));
    EXPECT_FALSE(first->animator.Bool("Idle"));

    // Finding the feeder reserved doesn't end the attempt; the next possibility, Play, gets its
    // turn. A spot that can't be reached does end it, as a later test shows.
    second->Refill();
    ASSERT_NE(second->Walk(), nullptr);
    EXPECT_TRUE(toySpot.Occupied());
    EXPECT_TRUE(toy->reservations.IsReserved(JobType::AnimalPlay(), first->entity.get()));
    const Vector3 target = second->Walk()->GetPath().Nodes().back()->TargetPosition();
    EXPECT_NEAR(target.x, 17.0f, 1e-4f) << "half a unit back from a spot facing +x";
    EXPECT_NEAR(target.z, 12.5f, 1e-4f);
}

TEST_F(NeedsFixture, TheApproachIsOpenedForTheSearchOnlyAndTheWalkEndsOffsetFromTheSpot) {
    // Eating happens at z = 14.2 + 1.2 = 15.4, in cell (12, 15), one row past the enclosure's last
    // row 14, so the search needs that cell opened for it.
    movement::WorldActionSpot& spot = Spot({12.5f, 0, 14.2f}, 180.0f);
    Object(JobType::AnimalEat(), {&spot});
    // Around the spot cell (12, 15): (13, 15) is open for decorations, (12, 16) is a park path.
    Open(world::CellSet(13, 15, 1, 1), PathGroups::EnclosureDecos);
    Open(world::CellSet(12, 16, 1, 1), PathGroups::ParkPaths);
    auto animal = MakeAnimal({12.5f, 0, 11.5f});

    animal->Refill();
    ASSERT_NE(animal->Walk(), nullptr);
    const auto& nodes = animal->Walk()->GetPath().Nodes();
    const Vector3 target = nodes.back()->TargetPosition();
    EXPECT_NEAR(target.x, 12.5f, 1e-4f);
    EXPECT_NEAR(target.z, 15.4f, 1e-4f);
    EXPECT_EQ(nodes.front()->TargetPosition(), (Vector3{12.5f, 0, 11.5f}));

    struct Case {
        int x, y;
        PathGroups group;
        bool blocked;
    };
    // After the refill the cells must be as before: the approach closed again to Enclosure, the
    // decoration and park path cells still open to their own groups, and (12, 14) still part of
    // the enclosure. A cleanup that closed the surrounding cells to all groups would fail on (13,
    // 15) and (12, 16).
    for (const Case& c :
         {Case{12, 15, PathGroups::Enclosure, true}, Case{11, 15, PathGroups::Enclosure, true},
          Case{13, 15, PathGroups::Enclosure, true}, Case{13, 15, PathGroups::EnclosureDecos, false},
          Case{12, 16, PathGroups::Enclosure, true}, Case{12, 16, PathGroups::ParkPaths, false},
          Case{12, 14, PathGroups::Enclosure, false}}) {
        EXPECT_EQ(network.IsCellBlocked(Cell::GetCell(c.x, c.y), c.group), c.blocked) << c.x << "," << c.y;
    }
}

TEST_F(NeedsFixture, ArrivalDoesTheJobAndDeliversTheAnimationBeforeAnyRollWhichFreesEverything) {
    movement::WorldActionSpot& spot = Spot({12.5f, 0, 14.2f}, 180.0f);
    auto feeder = Object(JobType::AnimalEat(), {&spot});
    auto animal = MakeAnimal({12.5f, 0, 11.5f});
    animal->Refill();
    std::shared_ptr<movement::IBehaviourJob> walk = animal->queue.front();
    walk->Start(animal->entity.get(), &animal->ctrl);
    // Plays the arrival. The callback does the job, sets the Eat need to 0 and shows the effect,
    // all before this returns, while the Play need keeps its build-up.
    animal->ctrl.Finish(movement::MotionActionResult::Success);

    EXPECT_EQ(feeder->done, std::vector<const JobType*>{&JobType::AnimalEat()});
    EXPECT_EQ(animal->behaviour->Need(JobType::AnimalEat()).Current(), 0.0f);
    EXPECT_EQ(animal->behaviour->GetPossibilities()[0].probability, 0.0f);
    EXPECT_GT(animal->behaviour->Need(JobType::AnimalPlay()).Current(), 0.0f);
    EXPECT_EQ(effects, std::vector<const JobType*>{&JobType::AnimalEat()});

    animal->queue.clear();
    animal->ctrl.position = {12.5f, 0, 15.4f};
    const int before = rollCount;
    animal->Refill();
    EXPECT_EQ(rollCount, before) << "a pending animation is delivered without rolling, even on a new cell";
    ASSERT_EQ(animal->queue.size(), 1u);
    auto* eat = dynamic_cast<movement::SpecialAnimationJob*>(animal->queue.front().get());
    ASSERT_NE(eat, nullptr);
    EXPECT_EQ(eat->AnimationName(), "Eat");

    eat->Start(animal->entity.get(), &animal->ctrl);
    eat->Update(animal->entity.get(), &animal->ctrl, 0.1f); // turned and moved
    eat->Update(animal->entity.get(), &animal->ctrl, 0.1f); // final check, trigger
    ASSERT_EQ(animal->ctrl.triggers, std::vector<std::string>{"Eat"});
    // The end of the animation is what frees things: spot and reservation are held through walk
    // and animation until this call.
    animal->ctrl.animationFinished(platform::Animator::StringToHash("Eat"));
    EXPECT_FALSE(spot.Occupied());
    EXPECT_FALSE(feeder->reservations.IsReserved(JobType::AnimalEat(), nullptr));
}

TEST_F(NeedsFixture, AMovedSpotOrAnAbortedWalkReleasesTheReservationAndTheSpotWithoutTheJob) {
    // Two ways for a walk to miss its purpose. Without abort the walk itself succeeds, but the
    // spot has been turned meanwhile, so the place the animal walked to no longer fits it; with
    // abort the walk reports Failed. Both must end in the same state.
    for (const bool abort : {false, true}) {
        movement::WorldActionSpot& spot = Spot({12.5f, 0, 14.2f}, 180.0f);
        auto feeder = Object(JobType::AnimalEat(), {&spot});
        auto animal = MakeAnimal({12.5f, 0, 11.5f});
        animal->Refill();
        ASSERT_TRUE(spot.Occupied());
        animal->queue.front()->Start(animal->entity.get(), &animal->ctrl);
        if (abort) {
            animal->ctrl.Finish(movement::MotionActionResult::Failed);
        } else {
            spot.Owner().SetRotation(platform::Quaternion::Euler(0.0f, 90.0f, 0.0f));
            animal->ctrl.Finish(movement::MotionActionResult::Success);
        }
        EXPECT_TRUE(feeder->done.empty());
        EXPECT_FALSE(spot.Occupied());
        EXPECT_FALSE(feeder->reservations.IsReserved(JobType::AnimalEat(), nullptr));
        // No animation may be left waiting, or the next refill would play Eat without a meal.
        EXPECT_TRUE(animal->behaviour->UnqueuedJobs().empty());
        // Otherwise the next pass would still find this pass's feeder and its spot next to the new
        // one.
        container->contents.clear();
    }
}

TEST_F(NeedsFixture, NoReachableSpotEndsTheAttemptAndSelectedPettedOrBabyAnimalsNeverRoll) {
    // (40.5, 40.5) lies far outside the enclosure, so no path leads there. The roll for Eat hits,
    // the search fails, and Play is not rolled: one roll in all.
    movement::WorldActionSpot& spot = Spot({40.5f, 0, 40.5f}, 0.0f);
    auto feeder = Object(JobType::AnimalEat(), {&spot});
    auto animal = MakeAnimal({12.5f, 0, 11.5f});
    animal->Refill();
    EXPECT_TRUE(animal->queue.empty());
    EXPECT_FALSE(spot.Occupied());
    EXPECT_FALSE(feeder->reservations.IsReserved(JobType::AnimalEat(), nullptr));
    EXPECT_EQ(rollCount, 1) << "a provider without a reachable spot ends the attempt";

    for (const auto state : {world::GameEntityState::Selected, world::GameEntityState::Pet}) {
        auto still = MakeAnimal({12.5f, 0, 11.5f});
        still->entity->SetCurrentState(state);
        still->Refill();
        // 0 rather than 0.1 shows that such an animal's needs don't even grow on a new cell.
        EXPECT_EQ(still->behaviour->Need(JobType::AnimalEat()).Current(), 0.0f);
    }
    auto baby = MakeAnimal({12.5f, 0, 11.5f}, true);
    baby->Refill();
    EXPECT_EQ(baby->behaviour->Need(JobType::AnimalEat()).Current(), 0.0f);
    EXPECT_EQ(rollCount, 1);
}

// A passer-by that looks at decorations: one possibility, certain.
class LookingBehaviour : public movement::PossibilityJobBehaviour {
public:
    using PossibilityJobBehaviour::PossibilityJobBehaviour;
    // A chance of 1 makes a roll certain to hit, so a job that fails to appear later can't be put
    // down to bad luck.
    std::vector<JobPossiblity> possibilities{{&JobType::Decorations(), "look", 1.0f}};
    int newCells = 0;
    std::vector<Vector3> doneDirections;

protected:
    void OnNewCell(world::GameEntity&, Cell) override { ++newCells; }
    std::vector<JobPossiblity>& GetPossibilities() override { return possibilities; }
    void OnJobDone(const JobType&, Vector3 direction, Vector3, movement::IActionSpot*,
                   movement::JobreservationHandler*, movement::IJobProvider&) override {
        doneDirections.push_back(direction);
    }
};

TEST_F(NeedsFixture, APasserByUsesTheFirstFreeProviderAtItsCellOnceItsShortAnimationEnds) {
    FakeObject reserved(JobType::Decorations());
    FakeObject free(JobType::Decorations());
    const auto other = world::GameEntity::Create();
    reserved.reservations.SetReserved(JobType::Decorations(), other.get());
    const Cell cell = Cell::GetCell(3, 3);
    // Registered ahead of the free one, so taking the first provider without a look at its
    // reservations would show in reserved.done.
    registry.RegisterJobProviderAt(reserved, cell);
    registry.RegisterJobProviderAt(free, cell);
    const auto visitor = Character(3, 3);
    LookingBehaviour looking(registry, network, PathGroups::ParkPaths, Random());
    movement::JobQueue queue;
    StrollController ctrl;

    // Puts the visitor's next job into an emptied queue and returns a plain pointer into it. The
    // pointer is good until the next call, which clears the queue and with it the job.
    const auto lookOnce = [&] {
        queue.clear();
        looking.FillQueue(queue, visitor.get(), 0.1f, &ctrl);
        EXPECT_EQ(queue.size(), 1u);
        auto* look =
            queue.empty() ? nullptr : dynamic_cast<movement::CallbackTimedAnimationJob*>(queue.front().get());
        EXPECT_NE(look, nullptr);
        if (look != nullptr) {
            EXPECT_EQ(look->AnimationName(), "look");
        }
        return look;
    };
    movement::CallbackTimedAnimationJob* look = lookOnce();
    ASSERT_NE(look, nullptr);
    look->Start(visitor.get(), nullptr);
    EXPECT_TRUE(look->IsDone(visitor.get(), nullptr));
    EXPECT_EQ(free.done.size(), 1u);
    EXPECT_TRUE(reserved.done.empty());

    visitor->Spatial()->MoveTo(Cell::GetCell(4, 3));
    registry.RegisterJobProviderAt(free, Cell::GetCell(4, 3));
    look = lookOnce();
    ASSERT_NE(look, nullptr);
    // The provider leaves while the job is already queued, so it has to be looked up again after
    // queuing and not remembered from the refill.
    registry.DeregisterJobProviderFrom(free, Cell::GetCell(4, 3));
    look->Start(visitor.get(), nullptr);
    EXPECT_TRUE(look->IsDone(visitor.get(), nullptr));
    EXPECT_EQ(free.done.size(), 1u) << "a provider that left the cell is not used";
    EXPECT_EQ(looking.doneDirections.size(), 1u);
    EXPECT_EQ(looking.newCells, 2);
    queue.clear();
    looking.FillQueue(queue, visitor.get(), 0.1f, &ctrl);
    EXPECT_TRUE(queue.empty()) << "the same cell again: no roll";
}

// An animal's body in the scene, as far as the play handlers reach it.
class SceneBody : public platform::Component, public world::IActorController {
public:
    Vector3 GetPosition() const override { return Owner().Position(); }
};
class BodyView : public world::IGameEntityView {
public:
    explicit BodyView(SceneBody& body) : body(body) {}
    world::IFocusTransformProvider* FocusTransformProvider() override { return nullptr; }
    world::IActorController* Actor() override { return &body; }
    SceneBody& body;
};
// The template id is the one value that varies; it decides whether playing mirrors the animal.
class ToyData : public world::GameEntityModule, public world::IParkObjectDataProvider {
public:
    explicit ToyData(std::string templateId) : templateId(std::move(templateId)) {}
    std::string TemplateName() const override { return "enclosure_object"; }
    world::GameEntityType GameEntityType() const override {
        return world::GameEntityTypes::ENCLOSURE_OBJECTS();
    }
    std::string Id() const override { return "toy"; }
    std::string TemplateId() const override { return templateId; }
    std::string templateId;
};

TEST_F(NeedsFixture, AnAnimalEnteringTheToyWheelAgainstItsFacingIsMirroredWhilePlaying) {
    struct Case {
        const char* templateId;
        float mirroredX;
    };
    for (const Case& c :
         {Case{"enclosure_object_grass_toy_wheel", -1.0f}, Case{"enclosure_object_grass_toy_ball", 1.0f}}) {
        container->contents.clear();
        auto toyEntity = world::GameEntity::Create();
        auto toy = std::make_shared<FakeObject>(JobType::AnimalPlay());
        toyEntity->AddModule(std::make_shared<ToyData>(c.templateId));
        toyEntity->AddModule(toy);
        container->RegisterContainedEntity(toyEntity);
        platform::SceneObject& visual = graph.CreateObject("toy");
        visual.AddComponent<world::VisualGameEntityBinding>().SetEntity(toyEntity);
        // Child of the visual that is bound to toyEntity, so the spot's toy can be found through
        // its parent object.
        platform::SceneObject& spotObject = graph.CreateObject("spot", &visual);
        spotObject.SetPosition({12.5f, 0, 14.2f});
        spotObject.SetRotation(platform::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        toy->spots = {&spotObject.AddComponent<movement::WorldActionSpot>()};

        auto animal = MakeAnimal({12.5f, 0, 11.5f});
        platform::SceneObject& bodyObject = graph.CreateObject("body");
        BodyView view(bodyObject.AddComponent<SceneBody>());
        animal->entity->SetEntityComponent(&view);
        // Two rolls for one refill: Eat misses, as 0.999 is above its chance of 0.01, and Play
        // hits with 0.0.
        rolls.assign({0.999, 0.0});
        animal->Refill();
        ASSERT_NE(animal->Walk(), nullptr);
        animal->queue.front()->Start(animal->entity.get(), &animal->ctrl);
        animal->ctrl.Finish(movement::MotionActionResult::Success);
        animal->queue.clear();
        animal->Refill();
        ASSERT_EQ(animal->queue.size(), 1u);
        auto* play = dynamic_cast<movement::SpecialAnimationJob*>(animal->queue.front().get());
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(play->AnimationName(), "Play");

        play->Start(animal->entity.get(), &animal->ctrl);
        // Two updates, as with Eat: the first turns and moves, the second checks the pose and
        // fires the trigger. The mirroring is in place by then and is taken back when the
        // animation ends.
        play->Update(animal->entity.get(), &animal->ctrl, 0.1f);
        play->Update(animal->entity.get(), &animal->ctrl, 0.1f);
        EXPECT_EQ(bodyObject.LocalScale().x, c.mirroredX) << c.templateId;
        animal->ctrl.animationFinished(platform::Animator::StringToHash("Play"));
        EXPECT_EQ(bodyObject.LocalScale().x, 1.0f) << c.templateId;
        // view is a local that goes out of scope before animal does, so the entity must drop its
        // pointer to it here.
        animal->entity->SetEntityComponent(nullptr);
    }
}

} // namespace
