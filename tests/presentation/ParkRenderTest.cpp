/*
 * Exercises the component that turns a layer's entities into scene objects. A test announces
 * entities on the bus, runs a frame, then looks up the base object built for an entity and,
 * beneath it, the visual made from a template. Whether the template is there before the frame or
 * is added later decides between a visual built at once and one that is requested and arrives
 * afterwards. Further tests carry this through to actors, animals, enclosures and park switches.
 * The renderer is set up before an entity is announced, since it has to be listening by then.
 */
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/seams/IInputManager.h"
#include "movement/actors/AnimalActorController.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/JobreservationHandler.h"
#include "movement/jobs/SpecialAnimationJob.h"
#include "park/instances/IPathRouting.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/paths/EntranceConnectionModule.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/scene/AsyncInstantiation.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Physics.h"
#include "presentation/IVisitorFacilityModule.h"
#include "presentation/RenderRig.h"
#include "presentation/SceneVisual.h"
#include "server/seams/IPlacementInputMode.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GroundModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/placement/PlacementFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <tuple>

using namespace mirelon;
using mirelon::testing::RenderRig;

namespace {

using Component = world::GameObjectDefinition::Component;

// Holds one renderer for the "GameObject" layer. The rig is declared before the reference into it,
// because members are initialised in declaration order, and a first frame has already run when a
// test body starts.
class ParkRenderTest : public ::testing::Test {
protected:
    ParkRenderTest() : objects(rig.AddLayer("GameObject")) { rig.Frame(); }

    // Benches share one definition, so several of them wait for the same template, "deco.bench".
    // They stand at the rig's default place, read back as (3, 0, 4), and occupy 2 x 3 cells.
    std::shared_ptr<world::GameEntity> Bench() {
        return rig.Entity("GameObject",
                          RenderRig::Definition("deco.bench", "decoration", {{"deco.bench", {}, "object"}}));
    }
    // The visual instance under an entity's base object, or null.
    static platform::SceneObject* VisualOf(platform::SceneObject* base) {
        auto* visual = base ? base->GetComponentInChildren<presentation::SceneVisual>(true) : nullptr;
        return visual ? &visual->Owner() : nullptr;
    }

    RenderRig rig;
    presentation::ParkRenderComponent& objects;
};

TEST_F(ParkRenderTest, EntitiesOfTheLayerAreBuiltOnceInTheNextUpdateAtTheirSpatialPlace) {
    rig.AddPrefab("deco.bench");
    auto bench = Bench();
    bench->Spatial()->SetRotation(90);
    rig.Announce({bench, bench}, "GameObject");
    EXPECT_EQ(objects.GetGameObjectByEntity(*bench), nullptr) << "built in the update, not on the message";

    rig.Frame();
    ASSERT_EQ(objects.ShownCount(), 1u);
    platform::SceneObject* base = objects.GetGameObjectByEntity(*bench);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->Parent(), &objects.Owner());
    EXPECT_EQ(base->Name(), "deco.bench");
    EXPECT_TRUE(base->IsStatic());
    EXPECT_EQ(base->LocalPosition(), (platform::Vector3{3.0f, 0.0f, 4.0f}));
    EXPECT_NEAR(base->LocalRotation().EulerAngles().y, 90.0f, 1e-3f);
    // Entity and scene must be linked both ways: the entity names the component on its base
    // object, and its render module names the visual beneath.
    EXPECT_EQ(bench->EntityComponent(), base->GetComponent<world::GameEntityComponent>());
    platform::SceneObject* visual = VisualOf(base);
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->Name(), "deco.bench");
    EXPECT_EQ(dynamic_cast<world::MeshRenderModule*>(bench->Renderer())->PrefabInstance(),
              visual->GetComponent<presentation::SceneVisual>());
    EXPECT_EQ(rig.resources.requested.size(), 0u);
}

// The two conditions are tried one at a time: first a bench of this layer under another layer's
// message, then an agent under this layer's message. Neither may get even a base object.
TEST_F(ParkRenderTest, OnlyMessagesAndEntitiesOfTheLayerAreQueued) {
    auto bench = Bench();
    auto walker = rig.Entity("Agent", nullptr);
    rig.Announce({bench}, "Agent");
    rig.Announce({walker}, "GameObject");
    rig.Frame();
    EXPECT_EQ(objects.ShownCount(), 0u);
}

TEST_F(ParkRenderTest, AnEntityRemovedBeforeTheUpdateIsNeverBuiltAndARemovedOneLeavesTheScene) {
    rig.AddPrefab("deco.bench");
    auto early = Bench();
    auto late = Bench();
    rig.Announce({early, late}, "GameObject");
    // Still queued, the early bench has no object to destroy; the removal has to take it out of
    // the queue, or the next frame would build an entity that is already gone.
    rig.bus.Publish(world::EntitiesRemovedMessage(rig.sender, {early}));
    rig.Frame();
    EXPECT_EQ(objects.GetGameObjectByEntity(*early), nullptr);
    platform::SceneRef<platform::SceneObject> base = objects.GetGameObjectByEntity(*late)->Ref();
    platform::SceneRef<platform::SceneObject> visual = VisualOf(base.Get())->Ref();

    rig.bus.Publish(world::EntitiesRemovedMessage(rig.sender, {late}));
    rig.Frame();
    EXPECT_TRUE(base.Destroyed());
    EXPECT_TRUE(visual.Destroyed());
    // The entity outlives its scene objects here, so both of its links to them have to be cleared,
    // or they would dangle.
    EXPECT_EQ(late->EntityComponent(), nullptr);
    EXPECT_EQ(dynamic_cast<world::MeshRenderModule*>(late->Renderer())->PrefabInstance(), nullptr);
}

TEST_F(ParkRenderTest, AMissingTemplateIsRequestedWithAnIndicatorAndServesEveryWaiter) {
    auto first = Bench();
    auto second = Bench();
    rig.Announce({first, second}, "GameObject");
    rig.Frame();
    EXPECT_EQ(rig.resources.Count("deco.bench"), 2) << "requested once per waiting object";
    platform::SceneObject* indicator = objects.LoadIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->LocalPosition(), (platform::Vector3{1.0f, 1.2f, 1.5f}))
        << "centre of the 2 x 3 occupation";
    EXPECT_EQ(VisualOf(objects.GetGameObjectByEntity(*first)), nullptr);

    // No frame follows: the arrival itself gives both waiting benches their visual.
    rig.AddPrefab("deco.bench");
    EXPECT_NE(VisualOf(objects.GetGameObjectByEntity(*first)), nullptr);
    EXPECT_NE(VisualOf(objects.GetGameObjectByEntity(*second)), nullptr);
}

// The first build and the rebuild each ask for the template, so two requests are open for one
// bench when it arrives. Together they must produce one visual; if each request made its own, the
// bench would carry two.
TEST_F(ParkRenderTest, AnObjectRebuiltWhileItsTemplateLoadsGetsOneVisualWhenItArrives) {
    auto bench = Bench();
    rig.Announce({bench}, "GameObject");
    rig.Frame();
    // A state change rebuilds the visual while the template is still on its way.
    rig.bus.Publish(world::EntityStateChangedMessage(rig.sender, bench));
    rig.Frame();
    EXPECT_EQ(rig.resources.Count("deco.bench"), 2) << "asked for again by the rebuild";

    rig.AddPrefab("deco.bench");
    platform::SceneObject* base = objects.GetGameObjectByEntity(*bench);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetComponentsInChildren<presentation::SceneVisual>(true).size(), 1u);
}

// Counts the look-ups of its action spots being reset.
class SpotsProvider : public world::GameEntityModule, public movement::IJobProvider {
public:
    bool HasJob(const movement::JobType&) const override { return false; }
    void DoJob(const movement::JobType&, park::VOEmployee*) override {}
    world::Cell GetJobDirection(world::Cell) const override { return {}; }
    world::Cell ClosestCell(world::Cell from) const override { return from; }
    movement::JobreservationHandler& GetJobreservationHandler() override { return handler; }
    std::vector<movement::IActionSpot*> ActionSpots() override { return {}; }
    void ResetActionSpots() override { ++resets; }

    movement::JobreservationHandler handler;
    int resets = 0;
};

// Implements the move interface besides the plain input mode, which is how it differs from the
// bare mode in the test below: the renderer is given some input mode and must find out whether it
// has arrows to renew.
class MovingMode : public kernel::IInputMode, public server::IMoveEntityInputMode {
public:
    void RenewArrows() override { ++renewed; }
    int renewed = 0;
};

class OneModeInput : public kernel::IInputManager {
public:
    kernel::IInputMode* GetCurrentInputMode() override { return current; }
    void StopInputMode(kernel::InputModeStop) override {}
    kernel::IInputMode* current = nullptr;
};

// Every cell counts as linked to the entrance.
struct LinkedPaths : park::IPathRouting {
    bool IsCellBlocked(world::Cell, std::uint32_t) const override { return false; }
    void SetAccessibleCells(const std::vector<world::Cell>&, std::uint32_t) override {}
    void SetInaccessibleCells(const std::vector<world::Cell>&, std::uint32_t) override {}
    std::vector<world::Cell> FindPath(world::Cell, world::Cell, std::uint32_t) override { return {}; }
    // With a constant true, a café becomes connected as soon as its entrance is checked. Its
    // record starts out false, so the flag tells whether a check has taken place.
    bool IsCellConnectedWithEntrance(world::Cell) const override { return true; }
    void RefreshEntranceConnections() override {}
    std::optional<world::Cell> GetRandomFreeCellAmong(std::uint32_t,
                                                      std::span<const world::CellSet* const>) override {
        return std::nullopt;
    }
};

struct ConnectionRecord : park::IEntranceConnectionData {
    const kernel::MongoId& Id() const override { return id; }
    bool ConnectedToEntrance() const override { return connected; }
    void ConnectedToEntrance(bool value) override { connected = value; }
    kernel::MongoId id{"b1"};
    bool connected = false;
};

// A café with action spots and an entrance connection, not yet linked to the entrance.
struct Cafe {
    // Paths and record are declared before the entrance module because it is handed both while the
    // members are being initialised. The modules join the store in the body, once all of them
    // exist.
    explicit Cafe(RenderRig& rig)
        : store(rig.Entity("GameObject",
                           RenderRig::Definition("shop.cafe", "building", {{"shop.cafe", {}, "object"}}))),
          entrance(std::make_shared<park::EntranceConnectionModule>(
              rig.bus, &paths, park::EntranceConnectionFlags{}, record)) {
        store->AddModule(spots);
        store->AddModule(entrance);
    }
    // The entrance module was given the address of this café's paths; in a copy it would still
    // point at the first one.
    Cafe(const Cafe&) = delete;
    Cafe& operator=(const Cafe&) = delete;

    std::tuple<std::shared_ptr<world::GameEntity>, std::shared_ptr<SpotsProvider>,
               std::shared_ptr<park::EntranceConnectionModule>>
    Parts() const {
        return {store, spots, entrance};
    }

    LinkedPaths paths;
    ConnectionRecord record;
    std::shared_ptr<world::GameEntity> store;
    std::shared_ptr<SpotsProvider> spots = std::make_shared<SpotsProvider>();
    std::shared_ptr<park::EntranceConnectionModule> entrance;
};

// The café has no facility marker here, and a late arrival still resets its spots and checks its
// entrance. The arrows depend on the current mode: renewed once when it is a moving mode, not at
// all otherwise.
TEST(LateVisualTest, ALateTemplateResetsTheActionSpotsAndRenewsTheMoveArrowsOnlyWhileMoving) {
    struct Case {
        bool moving;
        int arrows;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        RenderRig rig;
        OneModeInput input;
        MovingMode moving;
        kernel::IInputMode other;
        input.current = c.moving ? static_cast<kernel::IInputMode*>(&moving) : &other;
        auto& holder = rig.graph.CreateObject("GameObject", &rig.park);
        auto& objects = holder.AddComponent<mirelon::testing::TestParkRenderer>("GameObject");
        auto services = rig.Services();
        services.Input = &input;
        objects.SetServices(services);
        rig.Frame();
        Cafe cafe(rig);
        const auto& [store, spots, entrance] = cafe.Parts();
        rig.Announce({store}, "GameObject");
        rig.Frame();
        // The frame has built the café without its visual, so these are the starting values the
        // arrival is measured against.
        ASSERT_EQ(spots->resets, 0) << "nothing arrived yet";
        ASSERT_FALSE(entrance->Connected());

        rig.AddPrefab("shop.cafe");
        EXPECT_EQ(spots->resets, 1) << "moving " << c.moving;
        EXPECT_TRUE(entrance->Connected()) << "checked again with the visual";
        EXPECT_EQ(moving.renewed, c.arrows) << "moving " << c.moving;
    }
}

// The buildings area's store and ticket-office modules carry the marker.
struct VisitorFacility : world::GameEntityModule, presentation::IVisitorFacilityModule {};

// The template is loaded beforehand, so the visual is made during the build rather than by a late
// arrival. On this path the marker module decides: with it the spots are reset once and the
// entrance is checked, without it neither happens.
TEST(VisualArrivalTest, AShopsVisualAppliedAtOnceResetsItsSpotsAndChecksItsEntrance) {
    for (const bool shop : {true, false}) {
        RenderRig rig;
        auto& objects = rig.graph.CreateObject("GameObject", &rig.park)
                            .AddComponent<mirelon::testing::TestParkRenderer>("GameObject");
        objects.SetServices(rig.Services());
        rig.Frame();
        rig.AddPrefab("shop.cafe");
        Cafe cafe(rig);
        const auto& [store, spots, entrance] = cafe.Parts();
        if (shop) {
            store->AddModule(std::make_shared<VisitorFacility>());
        }
        rig.Announce({store}, "GameObject");
        rig.Frame();
        // Guards the case without the marker: a café that was not built at all would pass the two
        // checks below as well.
        ASSERT_NE(objects.GetGameObjectByEntity(*store), nullptr);
        EXPECT_EQ(spots->resets, shop ? 1 : 0) << "shop " << shop;
        EXPECT_EQ(entrance->Connected(), shop) << "shop " << shop;
    }
}

using mirelon::testing::ActorParkRenderer;

// Notes which actor its entity's view names when the pose is refreshed.
struct PosingAnimal : world::placement_fixtures::FakeAnimalData {
    PosingAnimal() : FakeAnimalData("a1", "raptor", "grass") {}
    // One entry is added per refresh, null when the entity has no view or its view names no actor.
    // The base class runs first so that its own refresh count, which the test reads, goes on as
    // usual.
    void RefreshAnimations() override {
        FakeAnimalData::RefreshAnimations();
        world::IGameEntityView* view = Owner()->EntityComponent();
        posedOn.push_back(view != nullptr ? view->Actor() : nullptr);
    }
    // Entries may name actors that have since been destroyed: compare older ones by address, and
    // follow just the latest.
    std::vector<world::IActorController*> posedOn;
};

TEST(VisualArrivalTest, AnAnimalsNewVisualRefreshesItsPoseOnTheNewActor) {
    RenderRig rig;
    auto& objects =
        rig.graph.CreateObject("GameObject", &rig.park).AddComponent<ActorParkRenderer>("GameObject");
    objects.SetServices(rig.Services());
    objects.actorBus = &rig.bus;
    rig.Frame();
    rig.AddPrefab("animal.raptor");
    rig.AddPrefab("deco.bench");
    auto raptor = rig.Entity(
        "GameObject", RenderRig::Definition("animal.raptor", "animal", {{"animal.raptor", {}, "object"}}));
    auto animal = std::make_shared<PosingAnimal>();
    raptor->AddModule(animal);
    dynamic_cast<world::MeshRenderModule*>(raptor->Renderer())->AddRenderState(std::nullopt);
    auto bench = rig.Entity(
        "GameObject", RenderRig::Definition("deco.bench", "decoration", {{"deco.bench", {}, "object"}}));
    // The bench is announced alongside to show that another entity's visual does not count as a
    // refresh for the raptor: the counter stands at 1 after both are built.
    rig.Announce({raptor, bench}, "GameObject");
    rig.Frame();
    platform::SceneObject* base = objects.GetGameObjectByEntity(*raptor);
    ASSERT_NE(base, nullptr);
    auto* view = base->GetComponent<world::GameEntityComponent>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(animal->poseRefreshes, 1);
    auto* first = base->GetComponentInChildren<movement::AnimalActorController>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(animal->posedOn.back(), static_cast<world::IActorController*>(first));

    // A rebuild replaces the visual: the pose is refreshed again, and on the new actor.
    rig.bus.Publish(world::EntityDeformedMessage(rig.sender, raptor));
    rig.Frame();
    EXPECT_EQ(animal->poseRefreshes, 2);
    // The order inside the rebuild matters: the view must name the new actor before the pose is
    // refreshed, or the latest entry would still be the first actor, whose visual is on its way
    // out.
    auto* second = dynamic_cast<movement::AnimalActorController*>(animal->posedOn.back());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "posed on the visual being destroyed";
    EXPECT_EQ(second->Entity(), raptor.get());
}

// A walking character's visuals each carry an animal actor; its job queue runs nothing.
class WalkerRenderTest : public ::testing::Test {
protected:
    WalkerRenderTest()
        : objects(
              rig.graph.CreateObject("GameObject", &rig.park).AddComponent<ActorParkRenderer>("GameObject")) {
        objects.SetServices(rig.Services());
        objects.actorBus = &rig.bus;
        rig.Frame();
    }

    // Builds a walker of either kind, with animal data or as a plain agent. The agent module gets
    // no behaviours, and the default render state is registered so that a test can later switch
    // away from it.
    std::shared_ptr<world::GameEntity> Walker(bool animal) {
        auto entity =
            rig.Entity("GameObject", RenderRig::Definition("walker", "agent", {{"walker", {}, "object"}}));
        if (animal) {
            entity->AddModule(
                std::make_shared<world::placement_fixtures::FakeAnimalData>("a1", "raptor", "grass"));
        }
        entity->AddModule(std::make_shared<movement::AgentModule>(
            std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr));
        dynamic_cast<world::MeshRenderModule*>(entity->Renderer())->AddRenderState(std::nullopt);
        return entity;
    }
    // Looks the actor up afresh from the base object, so after a rebuild it gives the new one. It
    // gives null while there is no base or no visual with an actor.
    movement::AnimalActorController* ActorOf(const world::GameEntity& entity) const {
        platform::SceneObject* base = objects.GetGameObjectByEntity(entity);
        return base ? base->GetComponentInChildren<movement::AnimalActorController>() : nullptr;
    }
    // Unlike the actor, the view sits on the base object and survives a rebuild, so a test may
    // keep this pointer across one.
    world::GameEntityComponent* ViewOf(const world::GameEntity& entity) const {
        platform::SceneObject* base = objects.GetGameObjectByEntity(entity);
        return base ? base->GetComponent<world::GameEntityComponent>() : nullptr;
    }

    RenderRig rig;
    ActorParkRenderer& objects;
};

TEST_F(WalkerRenderTest, TheJobQueueDrivesTheActorOfTheVisualShownAndNoneWhileItsNextVisualLoads) {
    auto walker = Walker(true);
    auto* agent = walker->GetModule<movement::AgentModule>();
    rig.Announce({walker}, "GameObject");
    rig.Frame();
    EXPECT_EQ(agent->Controller(), nullptr) << "the template is still loading";

    rig.AddPrefab("walker");
    movement::AnimalActorController* first = ActorOf(*walker);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(agent->Controller(), first);
    EXPECT_EQ(first->Entity(), walker.get());

    // The state change rebuilds the visual from another template, not loaded yet: the old actor
    // goes at once.
    auto* renderer = dynamic_cast<world::MeshRenderModule*>(walker->Renderer());
    renderer->AddRenderState("_baby");
    renderer->SetState("_baby");
    // No frame has run since SetState: actor and controller must both be gone already, or the job
    // queue could drive an actor that is being destroyed.
    EXPECT_EQ(ActorOf(*walker), nullptr);
    EXPECT_EQ(agent->Controller(), nullptr) << "names the destroyed actor";
    // Two frames give the old visual time to be freed; the controller must stay null through that
    // and not come back before the next template arrives.
    rig.Frame();
    rig.Frame();
    EXPECT_EQ(agent->Controller(), nullptr) << "names the freed actor";

    rig.AddPrefab("walker_baby");
    movement::AnimalActorController* second = ActorOf(*walker);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(agent->Controller(), second);
}

TEST_F(WalkerRenderTest, TheViewNamesTheActorOfTheNewVisualInTheFrameOfTheRebuildAndAfter) {
    rig.AddPrefab("walker");
    for (const bool animal : {false, true}) {
        auto walker = Walker(animal);
        rig.Announce({walker}, "GameObject");
        rig.Frame();
        world::GameEntityComponent* view = ViewOf(*walker);
        ASSERT_NE(view, nullptr);
        movement::AnimalActorController* first = ActorOf(*walker);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(view->Actor(), static_cast<world::IActorController*>(first)) << animal;
        ASSERT_EQ(view->FocusTransformProvider(), static_cast<world::IFocusTransformProvider*>(first));

        // The deformation rebuilds the visual inside the publication, which is why the second
        // actor can be fetched before a frame has run.
        rig.bus.Publish(world::EntityDeformedMessage(rig.sender, walker));
        movement::AnimalActorController* second = ActorOf(*walker);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(second, first);
        EXPECT_EQ(view->Actor(), static_cast<world::IActorController*>(second))
            << "same frame, animal " << animal;
        EXPECT_EQ(view->FocusTransformProvider(), static_cast<world::IFocusTransformProvider*>(second));
        // The old visual goes with the passing frame. Its end must not clear links that already
        // name the second actor.
        rig.Frame();
        ASSERT_EQ(view->Actor(), static_cast<world::IActorController*>(second))
            << "next frame, animal " << animal;
        EXPECT_EQ(view->Actor()->GetPosition(), second->GetPosition());
        ASSERT_EQ(view->FocusTransformProvider(), static_cast<world::IFocusTransformProvider*>(second));
        // Culling is checked through the animator of the new body: a view that still held the
        // first one would leave this animator enabled.
        view->CullElement(false);
        EXPECT_FALSE(second->Owner().GetComponent<platform::Animator>()->Enabled()) << "culls the new body";
    }
}

// A figure walks: its body and, with it, its spatial place leave the base object, which keeps the
// collider that taps meet and the footprint drawn from above.
TEST(WalkingFigureTest, ATapMeetsTheBaseObjectWhereTheBodyWalkedNotWhereItWasShown) {
    const struct {
        const char* layer;
        bool animal;
    } cases[] = {{"Agent", false}, {"GameObject", true}};
    for (const auto& c : cases) {
        RenderRig rig;
        // The test brings its own base template because it relies on a collider and a mesh
        // renderer on the base object itself: the one is hit by the taps, the other gives the
        // footprint's centre.
        rig.graph.RegisterTemplate("TappableBase", [](platform::SceneObject& root) {
            root.AddComponent<world::GameEntityComponent>();
            root.AddComponent<platform::MeshRenderer>();
            root.AddComponent<platform::BoxCollider>();
        });
        auto& renderer = rig.graph.CreateObject(c.layer, &rig.park).AddComponent<ActorParkRenderer>(c.layer);
        renderer.SetServices(rig.Services());
        renderer.SetGameObjectBasePrefab("TappableBase");
        renderer.actorBus = &rig.bus;
        rig.Frame();
        rig.AddPrefab("walker");
        auto walker =
            rig.Entity(c.layer, RenderRig::Definition("walker", "agent", {{"walker", {}, "object"}}), 3, 4);
        // All bits set means every layer. For the animal the ray is narrowed to the "Animal"
        // layer, so a hit also proves that the base object was put on that layer.
        int mask = -1;
        if (c.animal) {
            walker->AddModule(
                std::make_shared<world::placement_fixtures::FakeAnimalData>("a1", "raptor", "grass"));
            mask = 1 << platform::LayerMask::NameToLayer("Animal");
        } else {
            auto spatial = std::make_shared<world::SimpleSpatialModule>(walker.get());
            spatial->Init(3, 4, world::CellSet(0, 0, 1, 1));
            walker->SetSpatial(spatial);
        }
        dynamic_cast<world::MeshRenderModule*>(walker->Renderer())->AddRenderState(std::nullopt);
        rig.Announce({walker}, c.layer);
        rig.Frame();
        platform::SceneObject* base = renderer.GetGameObjectByEntity(*walker);
        ASSERT_NE(base, nullptr) << c.layer;
        auto* actor = base->GetComponentInChildren<movement::AnimalActorController>();
        ASSERT_NE(actor, nullptr) << c.layer;

        // The actor moves its body and keeps the spatial place with it; no move message is sent.
        actor->Owner().SetPosition({10.5f, 0.0f, 8.5f});
        walker->Spatial()->MoveTo(10.5f, 8.5f);
        rig.Frame();
        const auto tapAt = [&](float x, float z) {
            return platform::Raycast(rig.graph, {{x, 10.0f, z}, {0.0f, -1.0f, 0.0f}}, mask);
        };
        const auto atBody = tapAt(10.5f, 8.5f);
        EXPECT_TRUE(atBody.has_value()) << c.layer << ": the figure cannot be tapped where it is drawn";
        if (atBody.has_value()) {
            EXPECT_EQ(atBody->object, base)
                << c.layer << ": the tap handlers look for the entity from the base";
        }
        // (3.5, 4.5) is the middle of cell (3, 4), where the walker was first shown. A collider
        // left behind would be hit here.
        EXPECT_FALSE(tapAt(3.5f, 4.5f).has_value()) << c.layer << ": the place it left still takes taps";
        const auto* footprint = base->GetComponent<platform::MeshRenderer>();
        const platform::Vector3 drawn = base->TransformPoint(footprint->Center());
        EXPECT_NEAR(drawn.x, 10.5f, 1e-3f) << c.layer;
        EXPECT_NEAR(drawn.z, 8.5f, 1e-3f) << c.layer;

        // A step within the cell, and one into the next after frames standing still, are
        // followed as well: a figure exactly, an animal by the cell it stands on.
        for (const float x : {10.9f, 11.2f}) {
            // The extra frame lets the walker stand still before each move, so following has to
            // start again after a pause.
            rig.Frame();
            actor->Owner().SetPosition({x, 0.0f, 8.2f});
            walker->Spatial()->MoveTo(x, 8.2f);
            rig.Frame();
            const platform::Vector3 now = base->TransformPoint(footprint->Center());
            // For x = 10.9 the figure's footprint is centred on 10.9 and the animal's on 10 + 0.5
            // = 10.5; for 11.2 it is 11.2 and 11.5. In z, 8.2 stays 8.2 for the figure and becomes
            // 8.5 for the animal.
            EXPECT_NEAR(now.x, c.animal ? std::floor(x) + 0.5f : x, 1e-3f) << c.layer;
            EXPECT_NEAR(now.z, c.animal ? 8.5f : 8.2f, 1e-3f) << c.layer;
            EXPECT_TRUE(tapAt(x, 8.2f).has_value()) << c.layer;
        }
    }
}

// An animal of colour variant "_red": template "animal.raptor", material "animal.raptor_red".
class AnimalRenderTest : public ParkRenderTest {
protected:
    // The state is a suffix made of a colour and an optional age: "_red" leads to template
    // "animal.raptor" and material "animal.raptor_red", "_red_baby" to "animal.raptor_baby" and
    // "animal.raptor_red_baby". Listing "_red" as a colour variant is what keeps it out of the
    // template's name. The 0.5 is the scale a baby gets.
    std::shared_ptr<world::GameEntity> Raptor(const std::string& state) {
        auto definition =
            RenderRig::Definition("animal.raptor", "animal", {{"animal.raptor", {}, "object", 0.5f}});
        definition->ColorVariants = {"_red"};
        auto entity = rig.Entity("GameObject", definition);
        entity->AddModule(
            std::make_shared<world::placement_fixtures::FakeAnimalData>("a1", "raptor", "grass"));
        auto* renderer = dynamic_cast<world::MeshRenderModule*>(entity->Renderer());
        renderer->AddRenderState(state);
        renderer->SetState(state);
        return entity;
    }
};

TEST_F(AnimalRenderTest, AMaterialArrivingBeforeItsTemplateIsWornOnceTheTemplateArrives) {
    auto raptor = Raptor("_red");
    rig.Announce({raptor}, "GameObject");
    rig.Frame();
    EXPECT_EQ(rig.resources.Count("animal.raptor"), 1);
    EXPECT_EQ(rig.resources.Count("animal.raptor_red"), 1);

    // The material comes while there is no mesh to wear it. It has to be remembered until the
    // template is there, as the test does not deliver it a second time.
    rig.AddMaterial("animal.raptor_red");
    rig.AddPrefab("animal.raptor");
    auto* skin =
        objects.GetGameObjectByEntity(*raptor)->GetComponentInChildren<platform::SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_NE(skin->SharedMaterial(), nullptr);
    EXPECT_EQ(skin->SharedMaterial()->Name(), "animal.raptor_red");
}

TEST_F(AnimalRenderTest, ABabyIsScaledByItsDefinitionAndAnAnimalKeepsItsRotation) {
    rig.AddPrefab("animal.raptor_baby");
    rig.AddPrefab("animal.raptor");
    rig.AddMaterial("animal.raptor_red_baby");
    rig.AddMaterial("animal.raptor_red");
    auto baby = Raptor("_red_baby");
    auto adult = Raptor("_red");
    // A bench turned by 90 degrees turns its base object; for an animal, the 180 set here must
    // leave the base at 0.
    adult->Spatial()->SetRotation(180);
    rig.Announce({baby, adult}, "GameObject");
    rig.Frame();
    platform::SceneObject* babyVisual = VisualOf(objects.GetGameObjectByEntity(*baby));
    ASSERT_NE(babyVisual, nullptr);
    EXPECT_EQ(babyVisual->Name(), "animal.raptor_baby");
    EXPECT_EQ(babyVisual->LocalScale(), (platform::Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(VisualOf(objects.GetGameObjectByEntity(*adult))->LocalScale(), platform::Vector3::One());
    EXPECT_NEAR(objects.GetGameObjectByEntity(*adult)->LocalRotation().EulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(ParkRenderTest, VisualsWaitForTheManifestAndAStateChangeRebuildsOnlyInTheOwnPark) {
    // Both templates are present from the start, so the manifest is the one thing holding the
    // visual back. Once it is loaded, the next frame builds the visual without a new message.
    rig.manifestLoaded = false;
    rig.AddPrefab("deco.bench");
    rig.AddPrefab("deco.bench_broken");
    auto definition =
        RenderRig::Definition("deco.bench", "decoration",
                              {{"deco.bench", {}, "object"}, {"deco.bench_broken", "broken", "object"}});
    auto bench = rig.Entity("GameObject", definition);
    auto* renderer = dynamic_cast<world::MeshRenderModule*>(bench->Renderer());
    renderer->AddRenderState(std::nullopt);
    renderer->AddRenderState("broken");
    rig.Announce({bench}, "GameObject");
    rig.Frame();
    EXPECT_EQ(VisualOf(objects.GetGameObjectByEntity(*bench)), nullptr);
    rig.manifestLoaded = true;
    rig.Frame();
    ASSERT_NE(VisualOf(objects.GetGameObjectByEntity(*bench)), nullptr);

    // While a foreign park is shown, the renderer takes the new state but the visual stays as it
    // is.
    rig.parks.showForeign = true;
    renderer->SetState("broken");
    rig.Frame();
    EXPECT_EQ(VisualOf(objects.GetGameObjectByEntity(*bench))->Name(), "deco.bench");

    // Back in the own park, the message triggers the rebuild, and the renderer's state is still
    // "broken" from the visit. The visual follows that state, not the entity's, which is set to
    // Default here.
    rig.parks.showForeign = false;
    bench->SetCurrentState(world::GameEntityState::Default);
    rig.bus.Publish(world::EntityStateChangedMessage(rig.sender, bench));
    rig.Frame();
    EXPECT_EQ(VisualOf(objects.GetGameObjectByEntity(*bench))->Name(), "deco.bench_broken");
}

// A "ground" component is handed on as a name: the module gets it as its material, and neither a
// visual nor a resource request results.
TEST_F(ParkRenderTest, AGroundComponentOnlyNamesTheGroundModulesMaterial) {
    auto tile =
        rig.Entity("GameObject", RenderRig::Definition("path.stone", "path", {{"path.stone", {}, "ground"}}));
    auto ground = std::make_shared<world::GroundModule>();
    tile->AddModule(ground);
    rig.Announce({tile}, "GameObject");
    rig.Frame();
    EXPECT_EQ(ground->MaterialName, "path.stone");
    EXPECT_EQ(VisualOf(objects.GetGameObjectByEntity(*tile)), nullptr);
    EXPECT_TRUE(rig.resources.requested.empty());
}

class FakeEnclosureData : public world::IEnclosureDataProvider {
public:
    std::string EnclosureType() const override { return "grass"; }
};

TEST_F(ParkRenderTest, ALateSecondEnclosureVisualIsDestroyedNotLeaked) {
    int made = 0;
    rig.graph.RegisterTemplate("enclosure_grass.prefab", [&made](platform::SceneObject& root) {
        ++made;
        root.AddComponent<world::GameEntityComponent>();
    });
    auto enclosure = rig.Entity("GameObject", RenderRig::Definition("enclosure.grass", "enclosure", {}));
    enclosure->AddModule(std::make_shared<FakeEnclosureData>());
    // Nothing is registered until a load finishes, so the second call starts another one. Two
    // instances are made, and the one that does not become the entity's object has to be
    // destroyed.
    objects.AddGameEntity(enclosure);
    objects.AddGameEntity(enclosure); // queued again while the first load runs
    EXPECT_EQ(objects.GetGameObjectByEntity(*enclosure), nullptr);
    const std::size_t before = rig.graph.ObjectCount();

    rig.Frame();
    EXPECT_EQ(made, 2);
    platform::SceneObject* shown = objects.GetGameObjectByEntity(*enclosure);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Parent(), &objects.Owner());
    EXPECT_EQ(enclosure->EntityComponent(), shown->GetComponent<world::GameEntityComponent>());
    rig.Frame();
    // Destruction completes a frame later; then the count is one above the value taken before the
    // loads finished.
    EXPECT_EQ(rig.graph.ObjectCount(), before + 1) << "only the registered visual is left";
}

TEST_F(ParkRenderTest, AFailedEnclosureLoadIsLoggedAndLeavesNoObject) {
    auto enclosure = rig.Entity("GameObject", RenderRig::Definition("enclosure.fire", "enclosure", {}));
    std::vector<std::string> errors;
    auto listen = platform::EngineLog::Listen([&errors](const platform::LogEntry& entry) {
        if (entry.type == platform::LogType::Error) {
            errors.push_back(entry.text);
        }
    });
    objects.AddGameEntity(enclosure);
    rig.Frame();
    EXPECT_EQ(objects.GetGameObjectByEntity(*enclosure), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    // No data module was added, so the name has nothing between "enclosure_" and ".prefab".
    // Comparing rfind(..., 0) with 0 tests the start of the text, which leaves the rest of the
    // message free.
    EXPECT_EQ(errors[0].rfind("enclosure_.prefab failed hard ", 0), 0u) << errors[0];
}

// Adds a second layer for agents to the same rig. Both templates are loaded in advance, so a
// missing object in these tests comes from hiding or switching, not from a pending load.
class ParkSwitchTest : public ParkRenderTest {
protected:
    ParkSwitchTest() : agents(rig.AddLayer("Agent")) {
        rig.AddPrefab("agent.visitor");
        rig.AddPrefab("deco.bench");
        rig.Frame();
    }
    std::shared_ptr<world::GameEntity> Visitor() {
        return rig.Entity(
            "Agent", RenderRig::Definition("agent.visitor", "visitor", {{"agent.visitor", {}, "agent"}}));
    }
    presentation::ParkRenderComponent& agents;
};

TEST_F(ParkSwitchTest, AFriendVisitHidesTheOwnAgentsAndReturningShowsThemUnbuilt) {
    auto visitor = Visitor();
    rig.Announce({visitor}, "Agent");
    rig.Frame();
    platform::SceneObject* body = agents.GetGameObjectByEntity(*visitor);
    ASSERT_NE(body, nullptr);

    rig.bus.Publish(server::SwitchToOtherUserParkMessage(rig.sender, "friend", 1));
    EXPECT_FALSE(body->ActiveInHierarchy());
    EXPECT_TRUE(objects.Owner().ActiveInHierarchy()) << "only the agents hide";
    auto arriving = Visitor();
    // Announced while the layer is hidden: it has to stay queued through the frame below and be
    // built after the return, not be lost.
    rig.Announce({arriving}, "Agent");
    park::Instance& own = rig.parks.Own();
    park::Instance& foreign = *rig.parks.Friend();
    rig.bus.Publish(park::ParkSwitchedMessage(rig.sender, &own, &foreign, false));
    rig.Frame();
    EXPECT_EQ(agents.GetGameObjectByEntity(*visitor), body) << "kept, hidden";
    EXPECT_EQ(agents.GetGameObjectByEntity(*arriving), nullptr) << "queued while hidden";

    rig.bus.Publish(content::SwitchToOwnParkMessage(rig.sender, {}));
    rig.bus.Publish(park::ParkSwitchedMessage(rig.sender, &foreign, &own, true));
    rig.Frame();
    EXPECT_TRUE(body->ActiveInHierarchy());
    EXPECT_EQ(agents.GetGameObjectByEntity(*visitor), body);
    EXPECT_NE(agents.GetGameObjectByEntity(*arriving), nullptr);
}

TEST_F(ParkSwitchTest, AFriendVisitFinishesTheSpecialAnimationsOfTheOwnAgents) {
    auto visitor = Visitor();
    auto agent = std::make_shared<movement::AgentModule>(
        std::vector<std::unique_ptr<movement::IAgentBehaviour>>{}, nullptr);
    visitor->AddModule(agent);
    int finished = 0;
    auto job = std::make_shared<movement::SpecialAnimationJob>(
        "cheer", [&finished] { ++finished; }, nullptr);
    agent->CurrentJob(job);
    // No frame runs in this test, so the visitor has no scene object. The agents to finish
    // therefore have to come from the park's entity manager, not from what is shown.
    rig.parks.Own().EntityManager().AddEntities({visitor}, "Agent", false);

    rig.bus.Publish(server::SwitchToOtherUserParkMessage(rig.sender, "friend", 1));
    EXPECT_TRUE(job->AnimationComplete());
    EXPECT_EQ(finished, 1);
    rig.bus.Publish(server::SwitchToOtherUserParkMessage(rig.sender, "friend", 1));
    EXPECT_EQ(finished, 1) << "a finished job is not finished again";
}

TEST_F(ParkSwitchTest, SwitchingParksRebuildsTheLayerFromTheNewParkAtOnce) {
    auto old = Bench();
    rig.Announce({old}, "GameObject");
    rig.Frame();
    // The old bench is on screen but was not put into the entity manager; the fresh bench and the
    // walker are the other way round. After the switch the layers show what the manager holds.
    platform::SceneRef<platform::SceneObject> oldObject = objects.GetGameObjectByEntity(*old)->Ref();
    auto fresh = Bench();
    auto walker = Visitor();
    rig.parks.Own().EntityManager().AddEntity(fresh, false);
    rig.parks.Own().EntityManager().AddEntity(walker, false);

    park::Instance& own = rig.parks.Own();
    rig.bus.Publish(park::ParkSwitchedMessage(rig.sender, &own, &own, true));
    EXPECT_EQ(objects.GetGameObjectByEntity(*old), nullptr);
    EXPECT_NE(objects.GetGameObjectByEntity(*fresh), nullptr) << "built in the frame of the switch";
    EXPECT_NE(agents.GetGameObjectByEntity(*walker), nullptr)
        << "an own-to-own switch rebuilds the agents too";
    // The old object leaves the look-up at once but is destroyed with the next frame; the scene
    // reference can still be asked after that.
    rig.Frame();
    EXPECT_TRUE(oldObject.Destroyed());
}

TEST_F(ParkSwitchTest, DeInitialisationEmptiesEveryLayer) {
    auto bench = Bench();
    rig.Announce({bench}, "GameObject");
    rig.Frame();
    // The frame after the message lets the destruction finish: the look-up and the children of the
    // layer object must both be empty, while the layer object itself stays.
    rig.bus.Publish(kernel::DeInitializeApplicationMessage(rig.sender));
    rig.Frame();
    EXPECT_EQ(objects.ShownCount(), 0u);
    EXPECT_EQ(objects.Owner().ChildCount(), 0u);
}

} // namespace
