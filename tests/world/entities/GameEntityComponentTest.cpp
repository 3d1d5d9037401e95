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

#include <gtest/gtest.h>
#include <memory>

using namespace mirelon;
using namespace mirelon::world::placement_fixtures;

namespace {

class FakeActor : public platform::Component, public world::IActorController {
public:
    explicit FakeActor(bool human) : _human(human) {}
    world::Vector3 GetPosition() const override { return {}; }
    bool IsHumanActor() const override { return _human; }

private:
    bool _human;
};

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
        eye.SetLocalPosition({0, 0, -10});
        camera = &eye.AddComponent<platform::Camera>();
    }
    // The renderers' visibility is settled after the frame's late update.
    void Seen(bool seen) {
        camera->SetEnabled(seen);
        loop.Step(0.1f);
    }
    world::GameEntityComponent& Build(std::shared_ptr<world::GameEntity> entity,
                                      bool visibilityMayCull = false) {
        auto& root = graph.CreateObject("entity");
        view = &root.AddComponent<world::GameEntityComponent>();
        view->SetMessageBus(&bus);
        entities.push_back(entity); // the view holds its entity weakly, as the park's manager owns it
        view->SetGameEntity(std::move(entity));
        visual = &graph.CreateObject("visual", &root);
        renderer = &visual->AddComponent<platform::SkinnedMeshRenderer>();
        visual->AddComponent<world::VisibilityComponent>(visibilityMayCull);
        animator = &graph.CreateObject("body", visual).AddComponent<platform::Animator>();
        return *view;
    }
    static std::shared_ptr<world::GameEntity> Animal() {
        auto entity = world::GameEntity::Create();
        entity->AddModule(std::make_shared<FakeAnimalData>("a1", "raptor", "grass"));
        return entity;
    }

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
        world::GameEntityComponent component;
        component.SetGameEntity(entity);
        EXPECT_EQ(component.MayCull(), c.mayCull);
    }
}

TEST_F(EntityViewTest, AnAnimalsAnimatorsStopOffScreenAndRunAgainInView) {
    Build(Animal());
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
        view->GetGameEntity()->SetCurrentState(world::GameEntityState::Placing);
        Seen(false);
        EXPECT_TRUE(animator->Enabled()) << "an entity being placed keeps animating";
    }
    {
        Build(Animal());
        visual->AddComponent<FakeActor>(true);
        Seen(true);
        Seen(false);
        EXPECT_TRUE(animator->Enabled()) << "a person's body keeps animating";
    }
    {
        Build(world::GameEntity::Create());
        Seen(true);
        Seen(false);
        EXPECT_FALSE(view->OnScreen());
        EXPECT_TRUE(animator->Enabled()) << "a plain object is never culled";
    }
}

TEST_F(EntityViewTest, AnActorsOwnAnimatorIsTheOneSwitched) {
    Build(Animal());
    auto& actorObject = graph.CreateObject("actor", visual);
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
    auto& second = graph.CreateObject("second", visual).AddComponent<platform::Animator>();
    view->TogglePlacementAnimators(false);
    EXPECT_FALSE(animator->Enabled());
    EXPECT_TRUE(second.Enabled());

    // A destroyed animator makes the cache be collected again.
    graph.DestroyImmediate(animator->Owner());
    view->TogglePlacementAnimators(false);
    EXPECT_FALSE(second.Enabled());

    Build(Animal());
    view->TogglePlacementAnimators(false);
    EXPECT_TRUE(animator->Enabled()) << "cullable entities leave their animators to culling";
}

TEST_F(EntityViewTest, AnchorsAreFoundInactiveOnFirstUseAndRefoundAmongActiveOnesAfterAStateChange) {
    Build(world::GameEntity::Create());
    auto& hidden = graph.CreateObject("hidden", visual);
    auto& first = hidden.AddComponent<FakeFocus>();
    hidden.SetActive(false);
    EXPECT_EQ(view->FocusTransformProvider(), &first);
    loop.Step(0.1f);

    auto& second = graph.CreateObject("shown", visual).AddComponent<FakeFocus>();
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
    auto& chosen = graph.CreateObject("elsewhere").AddComponent<FakeFocus>();
    view->SetFocusTransformProvider(&chosen);
    EXPECT_EQ(view->FocusTransformProvider(), &chosen) << "a refresh still due must not undo a later choice";
    loop.Step(0.1f);
    EXPECT_EQ(view->FocusTransformProvider(), &shown) << "the end of the frame finds the anchors again";

    // A change after the end-of-frame pass is heard again.
    auto& later = graph.CreateObject("later", visual).AddComponent<FakeFocus>();
    shown.Owner().SetActive(false);
    bus.Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create()));
    EXPECT_EQ(view->FocusTransformProvider(), &later);
}

TEST_F(EntityViewTest, ADestroyedViewIgnoresStateChanges) {
    Build(world::GameEntity::Create());
    loop.Step(0.1f);
    graph.DestroyImmediate(view->Owner());
    EXPECT_NO_THROW(bus.Publish(world::EntityStateChangedMessage(sender, world::GameEntity::Create())));
    loop.Step(0.1f);
}

} // namespace
