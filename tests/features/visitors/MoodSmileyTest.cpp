/*
 * Follows a mood smiley from its place over a visitor to the end of its animation. The fixture
 * builds the effect object by hand in a scene graph, wires an effect manager to the bus, the
 * tweens and the root, and feeds time straight to the smiley. When the animation ends, the object
 * either goes back to the manager's pool, inactive, or is destroyed. That choice already shows
 * after PlayEffect, in whether the pooling extension is present.
 */
#include "features/visitors/MoodSmiley.h"

#include "kernel/services/MessageBus.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "presentation/effects/EffectManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"

#include <gtest/gtest.h>
#include <memory>

namespace mirelon::features {
namespace {

using presentation::Mood;

struct MoodSmileyTest : ::testing::Test {
    MoodSmileyTest() { manager.Configure({bus, tweens, &root}); }

    // The effect object as its template builds it: the component and the smiley image beneath.
    MoodChangedComponent& Smiley() {
        platform::SceneObject& object = graph.CreateObject("MoodChangeEffect", &root);
        object.AddComponent<platform::RectTransform>();
        auto& smiley = object.AddComponent<MoodChangedComponent>();
        auto& image = graph.CreateObject("Smiley", &object);
        image.AddComponent<platform::RectTransform>();
        image.AddComponent<platform::Image>();
        return smiley;
    }
    std::shared_ptr<world::GameEntity> VisitorAt(int x, int y) {
        auto visitor = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SimpleSpatialModule>(visitor.get());
        spatial->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, 1, 1));
        visitor->SetSpatial(spatial);
        return visitor;
    }
    static void RunAnimation(MoodChangedComponent& smiley) {
        // The bound lies one step beyond AnimationSeconds and the first update happens at t = 0,
        // so the time fed in exceeds the animation's length even if the repeated 0.1f drifts a
        // little.
        for (float t = 0; t <= MoodChangedComponent::AnimationSeconds + 0.1f; t += 0.1f) {
            smiley.OnUpdate(0.1f);
        }
    }

    // Members are built in this order, so the loop must precede the graph and tweens that take it,
    // and the root must precede the canvas added to it. The constructor body then configures the
    // manager with finished parts.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    kernel::MessageBus bus;
    platform::SceneObject& root = graph.CreateObject("EffectRoot");
    platform::RectTransform& canvas = root.AddComponent<platform::RectTransform>();
    presentation::EffectManager& manager =
        graph.CreateObject("Effects").AddComponent<presentation::EffectManager>();
};

TEST_F(MoodSmileyTest, TheSmileyStandsOverTheVisitorsCellCornerAtHeightTwo) {
    MoodChangedComponent& smiley = Smiley();
    auto visitor = VisitorAt(10, 20);
    smiley.SetVisitor(visitor);
    // Cell x becomes world x and cell y becomes world z, while the height is fixed at 2. The test
    // holds the visitor's owning pointer; if the smiley kept the visitor alive, the position after
    // the reset would still be (10, 2, 20) instead of zero.
    EXPECT_EQ(smiley.GetWorldPosition(), (platform::Vector3{10, 2, 20}));
    visitor.reset();
    EXPECT_EQ(smiley.GetWorldPosition(), (platform::Vector3{0, 0, 0}));
}

TEST_F(MoodSmileyTest, AnEndedSmileyReturnsToThePoolUnlessItIsFull) {
    struct Case {
        const char* name;
        int alreadyPooled;
        Mood mood;
        const char* sprite;
        bool pooled;
    };
    const Case cases[] = {{"pooled", 0, Mood::HAPPY, "Happy_icn", true},
                          {"pool full", 50, Mood::ANGRY, "Angry_icn", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < c.alreadyPooled; ++i) {
            manager.PoolEffect(graph.CreateObject("pooled", &root),
                               presentation::MoodChangedEffect::EffectName);
        }
        // Both cases share one manager, so the smiley pooled by the first is still counted in the
        // second. Reading the count after the filling keeps the later comparison relative to
        // whatever is there.
        const std::size_t before = manager.PooledCount(presentation::MoodChangedEffect::EffectName);
        MoodChangedComponent& smiley = Smiley();
        // A handle is taken up front because the smiley reference must not be used once its object
        // is destroyed, as happens when the pool is full.
        const auto object = smiley.Owner().Ref();
        auto visitor = VisitorAt(3, 4);
        smiley.SetVisitor(visitor);

        smiley.PlayEffect(c.mood, &canvas);
        EXPECT_EQ(smiley.Owner().GetComponentInChildren<platform::Image>(true)->Sprite(), c.sprite);
        EXPECT_EQ(smiley.Owner().GetComponent<presentation::PartAnimatorPoolingExtension>() != nullptr,
                  c.pooled);
        RunAnimation(smiley);
        loop.Step(0.0f);

        EXPECT_EQ(manager.PooledCount(presentation::MoodChangedEffect::EffectName),
                  before + (c.pooled ? 1 : 0));
        EXPECT_EQ(object.Destroyed(), !c.pooled);
        if (c.pooled) {
            EXPECT_FALSE(object.Get()->ActiveSelf());
        }
    }
}

} // namespace
} // namespace mirelon::features
