/*
 * Checks how the pool hands out scene copies of prefab templates, when it reuses one and when it
 * makes a new one. There is no call to give an instance back: the pool reads from its active state
 * whether it is free. Templates reach the pool as a pointer or by name through the
 * PrefabRepository, and the last test also sends JSON body templates through the PrefabTypeHandler
 * that fills that repository.
 */
#include "content/resources/GameObjectPool.h"

#include "content/resources/Repositories.h"
#include "content/resources/ResourceDefinition.h"
#include "content/resources/TypeHandlers.h"
#include "kernel/services/MessageBus.h"
#include "platform/anim/Animator.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace mirelon::content {
namespace {

using platform::Prefab;
using platform::SceneObject;

ResourceDefinitionPtr Definition(const std::string& name) {
    auto definition = std::make_shared<ResourceDefinition>();
    definition->Name = name;
    return definition;
}

class GameObjectPoolTest : public ::testing::Test {
protected:
    GameObjectPoolTest() : scene(loop), prefabs(bus), pool(prefabs, scene) {
        // The same shared pointer is kept in tree and added to the repository, so requests by
        // pointer and by name mean the same template. The position, rotation and child names are
        // set so that a copy can be told from an empty object.
        tree = std::make_shared<Prefab>("deco.tree", platform::Vector3{1, 0, 2},
                                        platform::Quaternion::Euler(0, 90, 0),
                                        std::vector<std::string>{"Trunk", "Crown"});
        prefabs.Add("deco.tree", tree);
    }
    void EndFrame() { loop.Step(0.02f); }

    platform::FrameLoop loop;
    platform::SceneGraph scene;
    kernel::MessageBus bus;
    PrefabRepository prefabs;
    GameObjectPool pool;
    std::shared_ptr<Prefab> tree;
};

TEST_F(GameObjectPoolTest, NewInstancesCopyTheTemplateAndKeepItsExactName) {
    // The first instance is still active when the second is requested, so the pool has to make
    // another one.
    SceneObject* a = pool.GetPrefabInstance(tree);
    SceneObject* b = pool.GetPrefabInstance("deco.tree");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    for (SceneObject* instance : {a, b}) {
        EXPECT_EQ(instance->Name(), "deco.tree");
        EXPECT_EQ(instance->Parent(), nullptr);
        EXPECT_EQ(instance->LocalPosition().x, 1.0f);
        EXPECT_NE(instance->FindChild("Crown"), nullptr);
    }
    // An unknown name throws, whereas a template that is known but destroyed gives null when no
    // instance is free.
    EXPECT_THROW(pool.GetPrefabInstance("deco.rock"), std::out_of_range);
}

TEST_F(GameObjectPoolTest, ReuseRules) {
    SceneObject* first = pool.GetPrefabInstance(tree);
    SceneObject* second = pool.GetPrefabInstance(tree);

    // Switching the instance off is all a user does to return it; the pool switches it on again
    // when it hands it out.
    first->SetActive(false); // given back
    EXPECT_EQ(pool.GetPrefabInstance(tree), first);
    EXPECT_TRUE(first->ActiveSelf());

    // Active itself under an inactive parent counts as free, and stays where it is.
    SceneObject& holder = scene.CreateObject("holder");
    // With first in use, second is the one candidate: its own flag is on, but the inactive holder
    // makes it inactive in the hierarchy. The pool does not reparent it, so a caller must do that
    // itself before the object can become active in the scene.
    second->SetParent(&holder);
    holder.SetActive(false);
    EXPECT_EQ(pool.GetPrefabInstance(tree), second);
    EXPECT_EQ(second->Parent(), &holder);
    EXPECT_FALSE(second->ActiveInHierarchy());

    // Both are free now, first by its own flag and second through its holder, so the order of
    // creation decides.
    first->SetActive(false);
    EXPECT_EQ(pool.GetPrefabInstance(tree), first) << "the first free one in creation order";

    // Destroyed instances are dropped and never returned.
    scene.Destroy(*first);
    scene.Destroy(*second);
    EndFrame();
    SceneObject* third = pool.GetPrefabInstance(tree);
    EXPECT_NE(third, nullptr);
    // A count of 1 means that the two destroyed instances left the list and only third is in it.
    EXPECT_EQ(pool.InstanceCount(tree), 1u);
}

TEST_F(GameObjectPoolTest, DestroyingThePoolAndTheTemplate) {
    SceneObject* old = pool.GetPrefabInstance(tree);
    old->SetActive(false);
    // The pool forgets its list here, so old is not found again although it is inactive. It isn't
    // switched on either.
    pool.DestroyPrefabPool(tree);
    SceneObject* fresh = pool.GetPrefabInstance(tree);
    EXPECT_NE(fresh, old) << "old instances are no longer reused";
    EXPECT_FALSE(old->ActiveSelf());

    fresh->SetActive(false);
    tree->MarkDestroyed();
    EXPECT_EQ(pool.GetPrefabInstance(tree), fresh)
        << "free instances of a destroyed template are still handed out";
    // The request before made fresh active again, so nothing is free, and a destroyed template
    // can't be copied: the result is null, not an exception.
    EXPECT_EQ(pool.GetPrefabInstance(tree), nullptr) << "but none is made";
    // For a destroyed template this call changes nothing, so fresh stays counted.
    pool.DestroyPrefabPool(tree);
    EXPECT_EQ(pool.InstanceCount(tree), 1u) << "a destroyed template's list is kept";
}

// A body template names its components: each copy gets them from the scene's registry with the
// template's fields; a class the registry lacks refuses the template at load.
TEST_F(GameObjectPoolTest, ABodyTemplateIsCopiedThroughTheRegistryAndAnUnknownClassIsALoadError) {
    // The class must be in the scene's registry before the handler runs, because the handler
    // checks class names at load and not when a copy is made.
    platform::RegisterComponent<platform::Animator>(scene.Components(), "Animator");
    // A child may be a plain string, like "Tail", or an object with its own components, like
    // "Body". Both forms end up in ChildNames in the order written.
    auto body = std::make_shared<platform::TextAsset>("animal.raptor", R"({"position": [0, 0.5, 0],
        "components": [{"class": "Animator", "fields": {"controller": {"states": [{"name": "Idle", "length": 1}]}}}],
        "children": ["Tail", {"name": "Body", "components": [{"class": "Animator"}]}]})");
    PrefabTypeHandler handler(prefabs, &pool);
    platform::RoutineHost routines(loop);
    // No frame is stepped before the checks below, so they also require the handler's routine to
    // finish inside Start.
    routines.Start(handler.Handle(Definition("animal.raptor"), AssetPtr(body)));
    ASSERT_TRUE(prefabs.Contains("animal.raptor"));
    const auto prefab = prefabs.GetEntry("animal.raptor");
    EXPECT_EQ(prefab->ChildNames(), (std::vector<std::string>{"Tail", "Body"}));
    EXPECT_FLOAT_EQ(prefab->Position().y, 0.5f);

    SceneObject* first = pool.GetPrefabInstance("animal.raptor");
    SceneObject* second = pool.GetPrefabInstance("animal.raptor");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (SceneObject* copy : {first, second}) {
        EXPECT_EQ(copy->Name(), "animal.raptor");
        const auto* animator = copy->GetComponent<platform::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the template's fields reach every copy";
        ASSERT_NE(copy->FindChild("Body"), nullptr);
        EXPECT_NE(copy->FindChild("Body")->GetComponent<platform::Animator>(), nullptr);
        EXPECT_NE(copy->FindChild("Tail"), nullptr);
    }

    auto stray = std::make_shared<platform::TextAsset>("animal.stray",
                                                       R"({"components": [{"class": "WalkerBrain"}]})");
    testing::LogCapture log;
    routines.Start(handler.Handle(Definition("animal.stray"), AssetPtr(stray)));
    // A refused template is not added at all, so a later request by this name meets an unknown
    // entry and not a half-built body.
    EXPECT_FALSE(prefabs.Contains("animal.stray"));
    EXPECT_TRUE(log.Contains("body template \"animal.stray\" refused"));
    EXPECT_TRUE(log.Contains("unknown component class \"WalkerBrain\""));
}

} // namespace
} // namespace mirelon::content
