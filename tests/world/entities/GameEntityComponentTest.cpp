/*
 * Checks the component that ties a scene object to its game entity: when it stops animators off
 * screen, how it finds its anchors again after state changes, and in which order several views do
 * so. The first fixture builds a view in front of a camera and reads the animators after a stepped
 * frame; the second gives entities a pin and reads the order of refreshes from a journal. A view
 * starts to hear its bus in the first frame stepped after it is made. A published change only
 * makes a refresh due, which then runs at the end of the frame or when an anchor is read before
 * that.
 */
#include "world/entities/GameEntityComponent.h"

#include "../placement/PlacementFixture.h"
#include "kernel/services/MessageBus.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IPinUIRenderManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace mirelon;
using namespace mirelon::world::placement_fixtures;

namespace {

// An actor reduced to the one answer that matters here: whether it is human, which decides if
// culling leaves its animator alone.
class FakeActor : public platform::Component, public world::IActorController {
public:
    explicit FakeActor(bool human) : _human(human) {}
    world::Vector3 GetPosition() const override { return {}; }
    bool IsHumanActor() const override { return _human; }

private:
    bool _human;
};

// Tests tell providers apart by their address, so it does no harm that they all give the same
// point.
class FakeFocus : public platform::Component, public world::IFocusTransformProvider {
public:
    std::optional<world::Vector3> FocusTransform() const override { return world::Vector3{1, 2, 3}; }
    std::optional<world::Vector3> PinTransform() const override { return std::nullopt; }
};

// An entity's scene object: root with the view, a visual below it with a renderer that reports
// visibility, and an animator in a part of the visual; a camera in front of it sees it while the
// camera is enabled.
class EntityViewTest : public ::testing::Test {
protected:
    EntityViewTest() {
        auto& eye = graph.CreateObject("camera");
        // Objects are made at the origin, so a camera moved back along z has them in front of it.
        eye.SetLocalPosition({0, 0, -10});
        camera = &eye.AddComponent<platform::Camera>();
    }
    // The renderers' visibility is settled after the frame's late update.
    void Seen(bool seen) {
        // Switching the camera changes what is seen without moving the entity. The first call
        // after Build also starts the view, which collects its components in the same step.
        camera->SetEnabled(seen);
        loop.Step(0.1f);
    }
    world::GameEntityComponent& Build(std::shared_ptr<world::GameEntity> entity,
                                      bool visibilityMayCull = false) {
        // Each call points the fixture's members at the new object, while earlier ones stay in the
        // graph. After a second Build the tests therefore check only the latest view.
        auto& root = graph.CreateObject("entity");
        view = &root.AddComponent<world::GameEntityComponent>();
        view->SetMessageBus(&bus);
        entities.push_back(entity); // the view holds its entity weakly, as the park's manager owns it
        view->SetGameEntity(std::move(entity));
        visual = &graph.CreateObject("visual", &root);
        renderer = &visual->AddComponent<platform::SkinnedMeshRenderer>();
        // The component is present in either case; only its flag decides whether it makes the
        // entity cullable.
        visual->AddComponent<world::VisibilityComponent>(visibilityMayCull);
        animator = &graph.CreateObject("body", visual).AddComponent<platform::Animator>();
        return *view;
    }
    // The animal data alone makes this entity cullable; one without modules is not.
    static std::shared_ptr<world::GameEntity> Animal() {
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<FakeAnimalData>("a1", "raptor", "grass"));
        return entity;
    }

    // The graph keeps a reference to the loop, so the loop is declared first and destroyed after
    // it.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    world::GameEntityComponent* view = nullptr;
    platform::SceneObject* visual = nullptr;
    platform::SkinnedMeshRenderer* renderer = nullptr;
    platform::Animator* animator = nullptr;
    platform::Camera* camera = nullptr;
    std::vector<std::shared_ptr<world::GameEntity>> entities;
};

TEST_F(EntityViewTest, MayCullFollowsTheEntityKind) {
    const struct {
        const char* name;
        std::shared_ptr<world::EntityModule> module;
        bool mayCull;
    } cases[] = {
        {"animal", std::make_shared<FakeAnimalData>("a", "raptor", "grass"), true},
        {"toy", std::make_shared<FakeObjectData>("t", "Toy", "grass"), true},
        {"trough", std::make_shared<FakeObjectData>("f", "Food", "grass"), false},
        {"plain", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto entity = world::GameEntity::Create();
        if (c.module) {
            entity->AddModule(c.module);
        }
        // Needs neither a scene object, a bus nor a frame: the answer is there as soon as the
        // entity is set.
        world::GameEntityComponent component;
        component.SetGameEntity(entity);
        EXPECT_EQ(component.MayCull(), c.mayCull);
    }
}

TEST_F(EntityViewTest, AnAnimalsAnimatorsStopOffScreenAndRunAgainInView) {
    Build(Animal());
    // Begins in view, so that the later switch off is a real change and not the starting state.
    Seen(true);
    ASSERT_TRUE(view->OnScreen());
    EXPECT_TRUE(animator->Enabled());

    Seen(false);
    EXPECT_FALSE(view->OnScreen());
    EXPECT_FALSE(animator->Enabled());

    Seen(true);
    EXPECT_TRUE(view->OnScreen());
    EXPECT_TRUE(animator->Enabled());
}

TEST_F(EntityViewTest, CullingLeavesAlonePlacingEntitiesHumansAndUncullableOnes) {
    {
        Build(Animal());
        Seen(true);
        // Set after the entity has been seen and before it leaves the view, so the state is what
        // holds the culling back at that moment.
        view->GetGameEntity()->SetCurrentState(world::GameEntityState::Placing);
        Seen(false);
        EXPECT_TRUE(animator->Enabled()) << "an entity being placed keeps animating";
    }
    {
        Build(Animal());
        // Added before the first frame, so the view finds the actor when it starts.
        visual->AddComponent<FakeActor>(true);
        Seen(true);
        Seen(false);
        EXPECT_TRUE(animator->Enabled()) << "a person's body keeps animating";
    }
    {
        Build(world::GameEntity::Create());
        Seen(true);
        Seen(false);
        // Visibility is still tracked for a plain object; it just has no effect on the animators.
        EXPECT_FALSE(view->OnScreen());
        EXPECT_TRUE(animator->Enabled()) << "a plain object is never culled";
    }
}

TEST_F(EntityViewTest, AnActorsOwnAnimatorIsTheOneSwitched) {
    Build(Animal());
    auto& actorObject = graph.CreateObject("actor", visual);
    // Not human, so culling applies. The actor's own animator is then switched in place of the one
    // on the body, which keeps running although the entity is off screen.
    actorObject.AddComponent<FakeActor>(false);
    auto& actorAnimator = actorObject.AddComponent<platform::Animator>();
    Seen(true);
    Seen(false);
    EXPECT_FALSE(actorAnimator.Enabled());
    EXPECT_TRUE(animator->Enabled());
}

TEST_F(EntityViewTest, AVisibilitySwitchOnTheVisualMakesAPlainObjectCullable) {
    Build(world::GameEntity::Create(), true);
    Seen(true); // start refreshes the components
    EXPECT_TRUE(view->MayCull());
    Seen(false);
    EXPECT_FALSE(animator->Enabled());
}

TEST_F(EntityViewTest, PlacementAnimatorsSwitchOnlyTheFirstAnimatorOfUncullableEntities) {
    Build(world::GameEntity::Create());
    // A second animator below the same visual shows that just the first one found is touched.
    auto& second = graph.CreateObject("second", visual).AddComponent<platform::Animator>();
    view->TogglePlacementAnimators(false);
    EXPECT_FALSE(animator->Enabled());
    EXPECT_TRUE(second.Enabled());

    // A destroyed animator makes the cache be collected again.
    graph.DestroyImmediate(animator->Owner());
    // No frame is stepped in between: the call itself notices that the cached animator is gone,
    // collects again and now finds the second as the first.
    view->TogglePlacementAnimators(false);
    EXPECT_FALSE(second.Enabled());

    Build(Animal());
    view->TogglePlacementAnimators(false);
    EXPECT_TRUE(animator->Enabled()) << "cullable entities leave their animators to culling";
}

TEST_F(EntityViewTest, AnchorsAreFoundInactiveOnFirstUseAndRefoundAmongActiveOnesAfterAStateChange) {
    Build(world::GameEntity::Create());
    auto& hidden = graph.CreateObject("hidden", visual);
    // Placed before the later provider in the hierarchy, so it would be found first again if a
    // refresh counted inactive parts.
    auto& first = hidden.AddComponent<FakeFocus>();
    hidden.SetActive(false);
    EXPECT_EQ(view->FocusTransformProvider(), &first);
    // The view has to start before it can hear the change published below.
    loop.Step(0.1f);

    auto& second = graph.CreateObject("shown", visual).AddComponent<FakeFocus>();
    // The message names an entity that has nothing to do with this view. The read below carries
    // out the due refresh without waiting for the end of the frame.
    bus.Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create()));
    EXPECT_EQ(view->FocusTransformProvider(), &second)
        << "any entity's state change refreshes, active parts only";
}

TEST_F(EntityViewTest, ManyStateChangesInAFrameRefreshOnceAndAnAnchorSetAfterThemStays) {
    Build(world::GameEntity::Create());
    loop.Step(0.1f);
    auto& shown = graph.CreateObject("shown", visual).AddComponent<FakeFocus>();
    for (int i = 0; i < 50; ++i) {
        bus.Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create()));
    }
    // Lies outside the view's own hierarchy, where no refresh can find it. If the view returns it,
    // it was set by hand; if it returns the other one, a refresh has run.
    auto& chosen = graph.CreateObject("elsewhere").AddComponent<FakeFocus>();
    view->SetFocusTransformProvider(&chosen);
    EXPECT_EQ(view->FocusTransformProvider(), &chosen) << "a refresh still due must not undo a later choice";
    loop.Step(0.1f);
    EXPECT_EQ(view->FocusTransformProvider(), &shown) << "the end of the frame finds the anchors again";

    // A change after the end-of-frame pass is heard again.
    auto& later = graph.CreateObject("later", visual).AddComponent<FakeFocus>();
    // Takes the earlier provider out of the search, so that finding the new one proves a fresh
    // search.
    shown.Owner().SetActive(false);
    bus.Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create()));
    EXPECT_EQ(view->FocusTransformProvider(), &later);
}

TEST_F(EntityViewTest, ADestroyedViewIgnoresStateChanges) {
    Build(world::GameEntity::Create());
    loop.Step(0.1f);
    graph.DestroyImmediate(view->Owner());
    EXPECT_NO_THROW(bus.Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create())));
    // Runs an end-of-frame pass as well, where a refresh left over from the destroyed view would
    // show up.
    loop.Step(0.1f);
}

// Views named A, B, … whose entities carry a pin: every refresh that finds the focus anchor
// re-places the pin, so the pin manager's journal is the order of the refreshes.
class ViewRefreshTest : public ::testing::Test {
public: // the case table reaches in
    class Instances : public world::IParkInstanceView {
    public:
        bool IsOwn() const override { return true; }
        world::IEntityManager* CurrentEntityManager() const override { return nullptr; }
    };
    // Records refreshes and ignores the rest. No pin counts as visible, and showing or hiding one
    // does nothing.
    class PinJournal : public world::IPinUIRenderManager {
    public:
        explicit PinJournal(ViewRefreshTest& test) : _test(test) {}
        bool IsPinVisible(const world::PinConfig&) const override { return false; }
        void ShowPin(world::PinConfig&) override {}
        void HidePin(world::PinConfig&) override {}
        void RefreshPinComponent(world::GameEntity& entity) override { _test.Refreshed(entity); }

    private:
        ViewRefreshTest& _test;
    };

    ViewRefreshTest() {
        // Subscribed before any view starts, so it hears a change before the views do.
        _before = bus->Subscribe<world::EntityStateChangedMessage>([this](const auto&) {
            // The hook is emptied before it runs, so it acts on one change only, even where a test
            // publishes two.
            if (beforeViews) {
                std::exchange(beforeViews, nullptr)();
            }
        });
    }

    world::GameEntityComponent& Add(const std::string& name, std::shared_ptr<world::GameEntity> entity = {},
                                    kernel::IMessageBus* on = nullptr) {
        // A new entity gets a pin and an entry under the view's name. A passed one gets no entry,
        // so a second view of it is journalled under the first view's name.
        if (!entity) {
            entity = world::GameEntity::Create();
            entity->AddModule(std::make_shared<world::PinModule>(pinBus, instances, pins));
            entities.emplace_back(entity, name);
        }
        auto& root = graph.CreateObject(name);
        auto& view = root.AddComponent<world::GameEntityComponent>();
        // Without a bus of its own the view uses the fixture's, which must then still exist.
        view.SetMessageBus(on ? on : bus.get());
        view.SetGameEntity(entity);
        // Made before the first frame, so the start refresh already finds an anchor and reports
        // the pin.
        graph.CreateObject("focus", &root).AddComponent<FakeFocus>();
        views.emplace_back(name, root.Ref());
        return view;
    }
    world::GameEntityComponent& View(const std::string& name) {
        for (auto& [viewName, object] : views) {
            // A reference to a destroyed object tests false and is skipped. With no live view of
            // that name the call throws.
            if (viewName == name && object) {
                return *object->GetComponent<world::GameEntityComponent>();
            }
        }
        throw std::out_of_range(name);
    }
    void Refreshed(world::GameEntity& entity) {
        for (const auto& [known, name] : entities) {
            if (known.get() == &entity) {
                journal += journal.empty() ? name : " " + name;
                // Runs while the view's refresh and this loop are still under way. The hook may
                // destroy views, but must not add one with a new entity, as that would grow the
                // vector being walked.
                if (onRefreshed) {
                    onRefreshed(name);
                }
            }
        }
    }
    // Steps a frame (the new views start) and forgets their start refreshes.
    void Start() {
        loop.Step(0.1f);
        journal.clear();
        // Subscribed after the step in which the views started, so it hears a change after them. A
        // further call replaces the subscription, which puts it behind newly added views again.
        _after = bus->Subscribe<world::EntityStateChangedMessage>([this](const auto&) {
            if (afterViews) {
                std::exchange(afterViews, nullptr)();
            }
        });
    }
    void Change() { bus->Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create())); }
    std::string Frame() {
        // Drops what was journalled before, so the result holds just this frame's refreshes and
        // none caused by an earlier read.
        journal.clear();
        loop.Step(0.1f);
        return journal;
    }

    // The views' bus; the pins have their own, as this one may go.
    std::unique_ptr<kernel::MessageBus> bus = std::make_unique<kernel::MessageBus>();
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageSender sender{this};
    kernel::MessageBus pinBus;
    Instances instances;
    PinJournal pins{*this};
    std::vector<std::pair<std::shared_ptr<world::GameEntity>, std::string>> entities;
    std::vector<std::pair<std::string, platform::SceneRef<platform::SceneObject>>> views;
    std::function<void()> beforeViews;
    std::function<void()> afterViews;
    // Runs inside each view refresh, with the refreshed view's name.
    std::function<void(const std::string&)> onRefreshed;
    std::string journal;

private:
    kernel::MessageSubscriptionToken _before;
    kernel::MessageSubscriptionToken _after;
};

TEST_F(ViewRefreshTest, WhatHappensToAViewBetweenAChangeAndTheEndOfTheFrame) {
    const struct {
        const char* name;
        std::function<void(ViewRefreshTest&)> arrange; // before the change
        std::function<void(ViewRefreshTest&)> act;     // after it
        const char* endOfFrame;
    } cases[] = {
        {"nothing", {}, {}, "A B C"},
        {"destroyed", {}, [](auto& t) { t.graph.DestroyImmediate(t.View("B").Owner()); }, "A C"},
        {"destroyed by a subscriber heard before the views",
         [](auto& t) { t.beforeViews = [&t] { t.graph.DestroyImmediate(t.View("B").Owner()); }; },
         {},
         "A C"},
        {"destroyed by a subscriber heard after the views",
         [](auto& t) { t.afterViews = [&t] { t.graph.DestroyImmediate(t.View("B").Owner()); }; },
         {},
         "A C"},
        {"disabled keeps its refresh", {}, [](auto& t) { t.View("B").SetEnabled(false); }, "A B C"},
        {"deactivated drops it", {}, [](auto& t) { t.View("B").Owner().SetActive(false); }, "A C"},
        {"deactivated and active again drops it",
         {},
         [](auto& t) {
             // Going inactive takes the due refresh out of the frame's pass, and coming back does
             // not restore it. Disabling just the component, as in an earlier case, keeps it.
             t.View("B").Owner().SetActive(false);
             t.View("B").Owner().SetActive(true);
         },
         "A C"},
        {"active again and changed again is refreshed last",
         {},
         [](auto& t) {
             // B gave up its place when it went inactive, so the new change puts it behind A and
             // C.
             t.View("B").Owner().SetActive(false);
             t.View("B").Owner().SetActive(true);
             t.Change();
         },
         "A C B"},
        {"inactive during the change", [](auto& t) { t.View("B").Owner().SetActive(false); },
         [](auto& t) { t.View("B").Owner().SetActive(true); }, "A C"},
        {"read at once, then changed again",
         {},
         [](auto& t) {
             // The read carries out the due refresh at once, which gives the first B. The change
             // after it makes B due again in its old place, hence B A B C and not B A C B.
             t.View("B").FocusTransformProvider();
             t.Change();
         },
         "B A B C"},
        {"made by a subscriber starts next frame without the change",
         [](auto& t) { t.afterViews = [&t] { t.Add("D"); }; },
         {},
         "D A B C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewRefreshTest& t = *this;
        t.Add("A");
        t.Add("B");
        t.Add("C");
        t.Start();
        if (c.arrange) {
            c.arrange(t);
        }
        t.journal.clear();
        // Two changes, yet a view comes up once in the pass: the second change finds the refresh
        // already due. A view added by a hook during the first has not started and does not hear
        // the second either.
        t.Change();
        t.Change();
        if (c.act) {
            c.act(t);
        }
        // Steps the loop directly because Frame() would clear the journal and lose refreshes made
        // by a read. A view added during the change starts in this step, before the pass, so D
        // comes first.
        loop.Step(0.1f);
        EXPECT_EQ(t.journal, c.endOfFrame);
        EXPECT_EQ(t.Frame(), "") << "a frame without a change refreshes nothing";

        // The cases share one fixture and reuse the names A, B and C, so views, entities and
        // unused hooks must go before the next round.
        for (auto& [name, object] : views) {
            if (object) {
                graph.DestroyImmediate(*object.Get());
            }
        }
        views.clear();
        entities.clear();
        beforeViews = afterViews = nullptr;
    }
}

TEST_F(ViewRefreshTest, ADeactivatedViewKeepsItsStaleAnchorsUntilRead) {
    Add("A");
    Start();
    Change();
    View("A").Owner().SetActive(false);
    // The pass skips an inactive view, but its refresh is only put off, as the read below shows.
    EXPECT_EQ(Frame(), "");
    View("A").Owner().SetActive(true);
    View("A").FocusTransformProvider();
    EXPECT_EQ(journal, "A") << "the change is still due when the view is read";
}

TEST_F(ViewRefreshTest, AChangeNamingAnyEntityRefreshesEveryViewIncludingTwoOfOneEntity) {
    Add("A");
    // Shares the entity of A, so both views are journalled as A.
    Add("A2", entities.front().first);
    Add("B");
    Start();
    // Names the entity of B here and that of A next. The same result both times shows that the
    // entity in the message does not choose which views refresh.
    bus->Publish(world::EntityStateChangedMessage(sender, entities.back().first));
    EXPECT_EQ(Frame(), "A A B");
    bus->Publish(world::EntityStateChangedMessage(sender, entities.front().first));
    EXPECT_EQ(Frame(), "A A B");
}

TEST_F(ViewRefreshTest, AParkSwitchLeavesTheRemainingAndTheNewViewsInStartOrder) {
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
        Add(name);
    }
    Start();
    Change();
    // H's refresh is dropped and due again after the others'.
    View("H").Owner().SetActive(false);
    // H leaves the order and joins it again at the end with the next change; it was last before,
    // so the order of the others must come out undisturbed.
    View("H").Owner().SetActive(true);
    Change();
    // The old park goes while its refreshes are due; the new one comes.
    for (const char* name : {"B", "C", "D", "E", "F"}) {
        // Removes five of eight views in the middle of the order while all of them are due.
        graph.DestroyImmediate(View(name).Owner());
    }
    EXPECT_EQ(Frame(), "A G H");
    Add("I");
    Add("J");
    loop.Step(0.1f);
    Change();
    EXPECT_EQ(Frame(), "A G H I J");
    // Takes views from the start and the middle, both old and new ones, so that one of each kind
    // is left.
    for (const char* name : {"A", "G", "I"}) {
        graph.DestroyImmediate(View(name).Owner());
    }
    Change();
    EXPECT_EQ(Frame(), "H J");
}

TEST_F(ViewRefreshTest, TheLastRefreshOfAFrameMayDestroyMostViews) {
    for (const char* name : {"A", "B", "C", "D"}) {
        Add(name);
    }
    Start();
    Change();
    // D's refresh comes last and leaves D alone among the views.
    onRefreshed = [this](const std::string& name) {
        // Acts at the last refresh only, when A, B and C have had theirs; they are therefore still
        // in this frame's journal.
        if (name == "D") {
            for (const char* gone : {"A", "B", "C"}) {
                graph.DestroyImmediate(View(gone).Owner());
            }
        }
    };
    EXPECT_EQ(Frame(), "A B C D");
    // Has to go before the next change: D refreshes again then, and looking up the destroyed A
    // would throw.
    onRefreshed = nullptr;
    Change();
    EXPECT_EQ(Frame(), "D");
    // A view added after the cleanup must still be taken in, behind the one that survived.
    Add("E");
    loop.Step(0.1f);
    Change();
    EXPECT_EQ(Frame(), "D E");
}

TEST_F(ViewRefreshTest, ViewsOfABusThatIsGoneStayDeafAndANewBusIsHeard) {
    Add("A");
    Start();
    auto newBus = std::make_unique<kernel::MessageBus>();
    // The view of A has started on this bus and outlives it. From here on Change() cannot be used,
    // since it publishes through this pointer.
    bus.reset();
    // Gets the new bus explicitly, as the fixture's default is null now.
    Add("B", {}, newBus.get());
    loop.Step(0.1f);
    journal.clear();
    newBus->Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create()));
    EXPECT_EQ(Frame(), "B");
    // Destroying a view whose bus has gone must not disturb the views on the new one.
    graph.DestroyImmediate(View("A").Owner());
    newBus->Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create()));
    EXPECT_EQ(Frame(), "B");
}

} // namespace
