/*
 * Follows an effect from a publisher call or a bus message to the view that plays it. The fixture
 * wires a message bus, an effect manager and a canvas on the root object, and registers templates
 * whose components record the calls they get instead of drawing. A test asks for an effect, steps
 * the frame loop and then looks at the active children of the root. A pooled effect is a child
 * too, but inactive, so the same look tells a reused object from a new one.
 */
#include "presentation/effects/AnimalEffects.h"

#include "kernel/services/MessageBus.h"
#include "movement/jobs/JobType.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/tween/TweenManager.h"
#include "presentation/effects/EffectManager.h"
#include "support/LogCapture.h"
#include "world/entities/GameEntity.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon {
namespace {

using presentation::Mood;

// Stands in for the features' icon elements: records what the effect hands it.
class NeedView : public platform::Component, public presentation::IAnimalNeedEffectView {
public:
    // The parameter hides the field of the same name, so this-> is needed to reach the field.
    void SetAnimal(std::weak_ptr<world::GameEntity> animal) override { this->animal = std::move(animal); }
    void PlayEffect(platform::RectTransform* canvas) override { playedOn = canvas; }
    std::weak_ptr<world::GameEntity> animal;
    platform::RectTransform* playedOn = nullptr;
};

class MoodView : public platform::Component, public presentation::IMoodChangedView {
public:
    void SetVisitor(std::weak_ptr<world::GameEntity> visitor) override { this->visitor = std::move(visitor); }
    void PlayEffect(Mood mood, platform::RectTransform* canvas) override {
        moods.push_back(mood);
        playedOn = canvas;
    }
    // Weak, so the recording view does not keep the visitor alive once the test drops it.
    std::weak_ptr<world::GameEntity> visitor;
    // A list rather than the last value, so a second play would show up in the comparison.
    std::vector<Mood> moods;
    platform::RectTransform* playedOn = nullptr;
};

struct AnimalEffectRig : ::testing::Test {
    // Members are built in this order: the graph and the tweens take the loop, and the canvas is a
    // component on the root, so each must come after what it uses.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    platform::SceneObject& root = graph.CreateObject("EffectRoot");
    platform::RectTransform& canvas = root.AddComponent<platform::RectTransform>();
    presentation::EffectManager& manager =
        graph.CreateObject("Effects").AddComponent<presentation::EffectManager>();
    presentation::AnimalNeedEffectPublisher publisher{kernel::Later<kernel::IMessageBus>(bus)};
    std::shared_ptr<world::GameEntity> animal = world::GameEntity::Create();

    AnimalEffectRig() {
        manager.Configure({bus, tweens, &root});
        bus.Publish(park::ParkMessage(sender, nullptr));
        for (const char* name : {"AnimalEatEffect", "AnimalPlayEffect"}) {
            graph.RegisterTemplate(std::string("Prefabs/Effects/") + name,
                                   [](platform::SceneObject& object) { object.AddComponent<NeedView>(); });
        }
        graph.RegisterTemplate("Prefabs/Effects/MoodChangeEffect",
                               [](platform::SceneObject& object) { object.AddComponent<MoodView>(); });
    }

    // Inactive children are left out, because an effect waiting in the pool stays under the root.
    std::vector<platform::SceneObject*> Shown() const {
        std::vector<platform::SceneObject*> shown;
        for (platform::SceneObject* child : root.Children()) {
            if (child->ActiveSelf()) {
                shown.push_back(child);
            }
        }
        return shown;
    }
};

TEST_F(AnimalEffectRig, AnAnimalThatAteOrPlayedGetsItsIconOverItOnTheCanvas) {
    struct Case {
        const movement::JobType& job;
        const char* templateName;
    };
    const Case cases[] = {{movement::JobType::AnimalEat(), "AnimalEatEffect"},
                          {movement::JobType::AnimalPlay(), "AnimalPlayEffect"}};
    for (const Case& c : cases) {
        // The icon of the case before is cleared and a frame is run, so the single object counted
        // below belongs to this case.
        root.DestroyChildren();
        loop.Step(0.02f);
        publisher.ShowNeedEffect(c.job, *animal);
        loop.Step(0.02f);
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u) << c.templateName;
        EXPECT_EQ(shown[0]->Name(), std::string("Prefabs/Effects/") + c.templateName);
        auto* view = shown[0]->GetComponent<NeedView>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->animal.lock(), animal);
        EXPECT_EQ(view->playedOn, &canvas);
    }

    root.DestroyChildren();
    loop.Step(0.02f);
    // A frame is run after this call too, so an effect that appears with the next step would still
    // be caught.
    publisher.ShowNeedEffect(movement::JobType::Gardening(), *animal);
    loop.Step(0.02f);
    EXPECT_TRUE(Shown().empty()) << "no effect for other jobs";
}

TEST_F(AnimalEffectRig, AMoodChangeReusesAPooledObjectAndAGoneVisitorShowsNothing) {
    auto visitor = world::GameEntity::Create();
    platform::SceneObject* pooled = graph.Instantiate("Prefabs/Effects/MoodChangeEffect", &root);
    ASSERT_NE(pooled, nullptr);
    // Deactivated before pooling, so Shown returns it later only if playing the effect switches it
    // on again.
    pooled->SetActive(false);
    manager.PoolEffect(*pooled, presentation::MoodChangedEffect::EffectName);

    bus.Publish(presentation::EffectMessage(
        sender, std::make_shared<presentation::MoodChangedEffect>(Mood::ANGRY, visitor)));
    loop.Step(0.02f);
    ASSERT_EQ(Shown(), std::vector<platform::SceneObject*>{pooled}) << "the pooled object, not a new one";
    auto* view = pooled->GetComponent<MoodView>();
    EXPECT_EQ(view->visitor.lock(), visitor);
    EXPECT_EQ(view->moods, std::vector<Mood>{Mood::ANGRY});
    EXPECT_EQ(view->playedOn, &canvas);
    EXPECT_EQ(manager.PooledCount(presentation::MoodChangedEffect::EffectName), 0u);

    pooled->SetActive(false);
    manager.PoolEffect(*pooled, presentation::MoodChangedEffect::EffectName);
    testing::LogCapture log;
    // The effect is built while the visitor still lives, and then the test drops its own strong
    // reference. The expected log line depends on the effect holding no strong reference either.
    auto gone = std::make_shared<presentation::MoodChangedEffect>(Mood::HAPPY, visitor);
    visitor.reset();
    bus.Publish(presentation::EffectMessage(sender, gone));
    loop.Step(0.02f);
    EXPECT_TRUE(log.Contains("Visitor has been deleted!"));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(manager.PooledCount(presentation::MoodChangedEffect::EffectName), 1u)
        << "the pooled object stays pooled";
}

} // namespace
} // namespace mirelon
