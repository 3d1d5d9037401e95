/*
 * Drives the effect manager over a message bus and a scene whose time is one hand-stepped frame
 * loop. Effects go in as messages, wait in the manager's queue until it is visible and start on a
 * later step; the tests read them back through a journal, scene objects or a done callback.
 * Pooling, drop offsets and the look-up of the manager are tested by direct calls. What a test may
 * expect depends on the steps it has run so far.
 */
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/EffectComponents.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/Effects.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon {
namespace {

using platform::Vector3;
using presentation::CollectEffect;
using presentation::EffectManager;
using presentation::EffectMessage;

// Records its start in a shared journal.
class Probe : public presentation::AbstractEffect {
public:
    Probe(std::vector<std::string>& journal, std::string name) : _journal(journal), _name(std::move(name)) {}
    // The entry carries the parent's name, so "first@EffectRoot" also proves that the manager had
    // set the parent before it called Start.
    void Start() override { _journal.push_back(_name + (Parent() ? "@" + Parent()->Name() : "")); }

private:
    std::vector<std::string>& _journal;
    std::string _name;
};

// Members are built in declaration order: graph and tweens need the loop, the manager is created
// in the graph, and the toggle subscription needs the bus and the vector its handler writes to.
struct EffectRig : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    platform::SceneObject& root = graph.CreateObject("EffectRoot");
    EffectManager& manager = graph.CreateObject("Effects").AddComponent<EffectManager>();
    std::vector<std::string> journal;
    std::vector<bool> toggles;
    kernel::MessageSubscriptionToken toggleToken = bus.Subscribe<presentation::ToggleEffectsMessage>(
        [this](const presentation::ToggleEffectsMessage& m) { toggles.push_back(m.EnableEffects); });

    EffectRig() {
        manager.Configure({bus, tweens, &root});
        manager.SetUniform([] { return 0.0; });
        // The client's own icon template.
        presentation::RegisterCollectEffectTemplate(graph);
        graph.RegisterTemplate("Dust", [](platform::SceneObject& dust) {
            auto& particles = dust.AddComponent<platform::ParticleSystem>();
            particles.SetDuration(1.0f);
            particles.SetLoop(false);
            dust.AddComponent<presentation::ParticleSystemAutoDestroy>();
        });
    }

    void Publish(std::shared_ptr<presentation::IEffect> effect) {
        bus.Publish(EffectMessage(sender, std::move(effect)));
    }
    void Show() { bus.Publish(park::ParkMessage(sender, nullptr)); }
    // Deactivated icons and those marked for destruction are left out, so a finished icon drops
    // out whether it was pooled or destroyed.
    std::vector<platform::SceneObject*> Icons() const {
        std::vector<platform::SceneObject*> icons;
        for (auto* child : root.Children()) {
            if (child->Name() == "CollectEffect" && !child->DestroyRequested() && child->ActiveSelf()) {
                icons.push_back(child);
            }
        }
        return icons;
    }
    // Time is rounded up to whole steps: 1.1 s takes at least 22. The sum in t gathers rounding
    // errors, so expectations need a margin of a step.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) {
            loop.Step(0.05f);
        }
    }
};

TEST_F(EffectRig, EffectsWaitUntilVisibleThenStartInPublishOrderAndAReloadDropsTheQueue) {
    Publish(std::make_shared<Probe>(journal, "first"));
    Publish(nullptr);
    Publish(std::make_shared<Probe>(journal, "second"));
    loop.Step(0.1f);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager.QueuedEffects(), 2u);

    manager.OnPopupClosed(true); // another popup waits: still hidden
    EXPECT_FALSE(manager.Visible());
    manager.OnPopupClosed(false);
    Show(); // already visible: no second toggle
    EXPECT_EQ(toggles, (std::vector<bool>{true}));
    EXPECT_TRUE(journal.empty()); // started from the manager's frame, not inside the publication
    loop.Step(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"first@EffectRoot", "second@EffectRoot"}));

    // The leftover is no effect, yet de-initialisation must clear it from the root as well. The
    // manager was visible until then, so a queue that was kept could start "never" in the next
    // step.
    graph.CreateObject("Leftover", &root);
    Publish(std::make_shared<Probe>(journal, "never"));
    bus.Publish(kernel::DeInitializeApplicationMessage(sender));
    loop.Step(0.1f);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(EffectRig, ThePoolKeepsFiftyObjectsPerNameAndDestroysTheFiftyFirst) {
    std::vector<platform::SceneObject*> objects;
    for (int i = 0; i < 51; ++i) {
        objects.push_back(&graph.CreateObject("Pooled" + std::to_string(i)));
    }
    for (int i = 0; i < 50; ++i) {
        manager.PoolEffect(*objects[i], "Dust");
    }
    manager.PoolEffect(*objects[3], "Dust"); // already there: unchanged
    EXPECT_EQ(manager.PooledCount("Dust"), 50u);
    EXPECT_FALSE(manager.CanBePooled("Dust"));
    EXPECT_TRUE(manager.CanBePooled("Other"));
    // With 50 held, the pool marks the object for destruction at once, so a caller must not go on
    // using what it handed over.
    manager.PoolEffect(*objects[50], "Dust");
    EXPECT_TRUE(objects[50]->DestroyRequested());
    EXPECT_EQ(manager.PooledCount("Dust"), 50u);

    graph.Destroy(*objects[0]);
    loop.Step(0.01f);
    // Entries come out oldest first, and a dead one uses up a call: the destroyed objects[0]
    // yields null, the next call objects[1]. Null does not mean that the pool is empty.
    EXPECT_EQ(manager.CheckPool("Dust"), nullptr); // a destroyed entry counts as none
    EXPECT_EQ(manager.CheckPool("Dust"), objects[1]);
    EXPECT_EQ(manager.CheckPool("Unknown"), nullptr);
}

TEST_F(EffectRig, CollectAmountsUpToFourFlyAsSeveralIconsOthersAsOneNumberAndZeroAsNothing) {
    Show();
    struct Case {
        std::int64_t amount;
        std::size_t icons;
        std::string label;
        bool done;
    };
    // 3 makes three icons without a number, 7 one icon labelled 7. A negative amount is not split:
    // -2 is one icon labelled -2. For 0 the done callback stays silent too, so nothing may wait
    // for it.
    const Case cases[] = {{3, 3, "", true}, {0, 0, "", false}, {7, 1, "7", true}, {-2, 1, "-2", true}};
    for (const Case& c : cases) {
        int done = 0;
        auto effect = std::make_shared<CollectEffect>("coin", Vector3{0, 0, 0}, Vector3{100, 300, 0},
                                                      c.amount, "CollectEffect", true, 0.5f, "", 5,
                                                      CollectEffect::DropTypes::Park);
        effect->SetOnDoneCallback([&] { ++done; });
        Publish(effect);
        loop.Step(0.05f); // started
        loop.Step(0.05f); // the templates arrive at the end of the frame
        const auto icons = Icons();
        EXPECT_EQ(icons.size(), c.icons) << c.amount;
        for (auto* icon : icons) {
            auto* label = icon->FindChild("Amount")->GetComponent<platform::TextLabel>();
            EXPECT_EQ(label->Text(), c.label) << c.amount;
            if (!c.label.empty()) {
                EXPECT_EQ(label->GetColor(), (platform::HtmlColor{0.47f, 0.95f, 0.53f, 1}));
            }
            EXPECT_EQ(icon->FindChild("Icon")->GetComponent<platform::Image>()->Sprite(), "coin");
        }
        Run(1.0f); // drop 0.5 s, then waiting 0.6 s
        EXPECT_EQ(done, 0) << c.amount;
        // The stages add up to 0.5 + 0.6 + 0.5 + 0.4 = 2.0 s. The first check comes about 1.1 s
        // after publication, the second about 2.6 s after it, which leaves room for the start and
        // for rounding.
        Run(1.5f); // flight 0.5 s, shake and shrink 0.4 s
        EXPECT_EQ(done, c.done ? 1 : 0) << c.amount;
        EXPECT_TRUE(Icons().empty()) << c.amount;
    }
}

TEST_F(EffectRig, ADropNeverHopsByOneOfTheLastFourOffsetsAndAStraightDropStillRecordsZero) {
    std::vector<float> chosen;
    for (int i = 0; i < 6; ++i) {
        auto& object = graph.CreateObject("Hop", &root);
        auto& move = object.AddComponent<presentation::RandomMoveTo>();
        // The history belongs to the manager, so six separate components still avoid one another's
        // offsets. The second argument asks for a random hop; with false the drop is straight.
        move.StartMove({0, 0, 0}, true, {}, true, false, 0.1f, 0.1f, 40);
        chosen.push_back(move.ChosenOffset());
    }
    // With the random source fixed at 0 the lowest free offset wins. The fifth pick jumps from -80
    // to 80, with nothing chosen in between; by the sixth the last four are -160, -120, -80 and
    // 80, so -200 is free again.
    EXPECT_EQ(chosen, (std::vector<float>{-200, -160, -120, -80, 80, -200}));
    for (std::size_t i = 4; i < chosen.size(); ++i) {
        for (std::size_t back = 1; back <= 4; ++back) {
            EXPECT_NE(chosen[i], chosen[i - back]);
        }
    }
    auto& straight = graph.CreateObject("Straight", &root).AddComponent<presentation::RandomMoveTo>();
    straight.StartMove({0, 0, 0}, false, {}, true, false, 0.1f, 0.1f, 40);
    // The straight drop takes a place in the history too, pushing out the oldest of the four.
    EXPECT_EQ(manager.LastRandomOffsets().back(), 0.0f);
    EXPECT_EQ(manager.LastRandomOffsets().size(), 4u);
}

TEST_F(EffectRig, AParticleEffectPlaysInWorldSpaceAtUnitScaleAndReportsDoneWhenItsObjectGoes) {
    Show();
    int done = 0;
    // The height is 0 + 2 + 0.5 = 2.5, while x and z of the second vector do not reach the
    // position. A zero last vector gives unit scale; the reuse below passes 2, 2, 2 and gets just
    // that.
    auto effect = std::make_shared<presentation::ParticleEffect>(
        Vector3{3, 0, 7}, Vector3{1, 2, 1}, "Dust", Vector3{0, 0.5f, 0}, Vector3{}, nullptr, Vector3{});
    effect->SetOnDoneCallback([&] { ++done; });
    Publish(effect);
    loop.Step(0.05f);
    loop.Step(0.05f);
    platform::SceneObject* dust = effect->EffectObject();
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->Parent(), nullptr);
    EXPECT_EQ(dust->Position(), (Vector3{3, 2.5f, 7}));
    EXPECT_EQ(dust->LocalScale(), Vector3::One());
    EXPECT_TRUE(dust->GetComponent<platform::ParticleSystem>()->IsPlaying());

    Run(1.1f); // the system stops: its object goes back to the pool, deactivated
    EXPECT_FALSE(dust->ActiveSelf());
    EXPECT_EQ(manager.PooledCount("Dust"), 1u);
    // Done follows the destruction of the object, not the end of its particles, so a return to the
    // pool does not report it.
    EXPECT_EQ(done, 0);

    auto again = std::make_shared<presentation::ParticleEffect>(Vector3{}, Vector3{}, "Dust", Vector3{},
                                                                Vector3{}, nullptr, Vector3{2, 2, 2});
    again->SetOnDoneCallback([&] { ++done; });
    Publish(again);
    loop.Step(0.05f);
    EXPECT_EQ(again->EffectObject(), dust); // reused from the pool
    EXPECT_EQ(dust->LocalScale(), (Vector3{2, 2, 2}));
    graph.Destroy(*dust);
    loop.Step(0.05f);
    EXPECT_EQ(done, 1);
}

TEST_F(EffectRig, TheManagerFoundIsKeptUntilItGoesAndTheNextOneIsFoundThen) {
    ASSERT_EQ(EffectManager::Find(graph), &manager);
    // Structure changes elsewhere (an effect pooled, an object made) keep the answer.
    graph.CreateObject("Elsewhere").AddComponent<EffectManager>();
    EXPECT_EQ(EffectManager::Find(graph), &manager);

    platform::SceneObject& second = graph.CreateObject("Later");
    EffectManager& later = second.AddComponent<EffectManager>();
    manager.Owner().RemoveComponent(manager);
    // Two managers are left and the one made first is found: the checks below destroy it and then
    // expect the later one.
    EffectManager* found = EffectManager::Find(graph);
    EXPECT_NE(found, &manager); // removed: no longer found, though its memory lasts the frame
    EXPECT_NE(found, nullptr);

    graph.Destroy(found->Owner());
    loop.Step(0.05f);
    EXPECT_EQ(EffectManager::Find(graph), &later);
    graph.Destroy(second);
    loop.Step(0.05f);
    EXPECT_EQ(EffectManager::Find(graph), nullptr);
}

} // namespace
} // namespace mirelon
