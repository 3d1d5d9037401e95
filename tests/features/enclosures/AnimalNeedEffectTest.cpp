/*
 * Checks the icon that shows over an animal while it eats or plays: which sprite it carries, where
 * it stands and when it goes away. The fixture builds a scene with one animal, its body and an
 * effect manager; a test then publishes an effect on the bus, steps the frame loop by hand and
 * looks for the icon below the effects' root. The icon's position comes from the body's focus
 * point, which the tests set or clear through the fixture's pointer.
 */
#include "features/enclosures/AnimalNeedEffectComponent.h"
#include "kernel/services/MessageBus.h"
#include "park/spawning/ParkMessages.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Component.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "presentation/effects/AnimalEffects.h"
#include "presentation/effects/EffectManager.h"
#include "presentation/effects/IEffect.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::features {
namespace {

// The focus point an animal's body offers, a component of the body as its controller is.
struct Focus : platform::Component, world::IFocusTransformProvider {
    std::optional<platform::Vector3> FocusTransform() const override { return point; }
    std::optional<platform::Vector3> PinTransform() const override { return std::nullopt; }
    std::optional<platform::Vector3> point;
};

struct AnimalNeedEffectTest : ::testing::Test {
    AnimalNeedEffectTest() {
        // Configured before the park message at the end of this constructor, because the manager
        // learns of the bus here.
        manager.Configure({bus, tweens, &root});
        RegisterAnimalNeedEffectViews(graph.Components());
        RegisterAnimalNeedEffectTemplates(graph);
        platform::SceneObject& body = graph.CreateObject("Stego");
        auto& view = body.AddComponent<world::GameEntityComponent>();
        view.SetGameEntity(animal);
        focus = &body.AddComponent<Focus>();
        // The link has to run both ways: the view knows the animal, and the animal leads back to
        // the body, where the icon finds the focus point.
        animal->SetEntityComponent(&view);
        // Effects play once a park is shown.
        bus.Publish(park::ParkMessage(sender, nullptr));
    }
    // The icons the effects left under the effects' root.
    AnimalNeedEffectComponent* Shown() const {
        return root.GetComponentInChildren<AnimalNeedEffectComponent>(true);
    }

    // The loop stands first because the graph and the tweens are built from it; members are made
    // in this order and destroyed in reverse.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    platform::SceneObject& root = graph.CreateObject("EffectRoot");
    platform::RectTransform& canvas = root.AddComponent<platform::RectTransform>();
    presentation::EffectManager& manager =
        graph.CreateObject("Effects").AddComponent<presentation::EffectManager>();
    std::shared_ptr<world::GameEntity> animal = world::GameEntity::Create();
    Focus* focus = nullptr;
};

// Eating and playing each show their icon over the animal's focus point for three seconds.
TEST_F(AnimalNeedEffectTest, TheEatAndPlayIconsStandOverTheAnimalForThreeSeconds) {
    struct Case {
        const char* what;
        std::shared_ptr<presentation::IEffect> effect;
        const char* sprite;
    };
    const Case cases[] = {{"eat", std::make_shared<presentation::AnimalEatEffect>(animal), "feed_2"},
                          {"play", std::make_shared<presentation::AnimalPlayEffect>(animal), "toy_big"}};
    focus->point = platform::Vector3{4, 1.5f, 9};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.Publish(presentation::EffectMessage(sender, c.effect));
        // A step of zero seconds runs a frame without using up any of the icon's time.
        loop.Step(0.0f);
        AnimalNeedEffectComponent* icon = Shown();
        ASSERT_NE(icon, nullptr) << "the effect's template carries the component";
        EXPECT_EQ(icon->Animal().lock(), animal);
        EXPECT_EQ(icon->RootCanvasRectTransform(), &canvas);
        EXPECT_EQ(icon->GetWorldPosition(), (platform::Vector3{4, 1.5f, 9}));
        EXPECT_EQ(icon->Owner().GetComponentInChildren<platform::Image>(true)->Sprite(), c.sprite);
        // Taken while the icon lives: the component pointer must not be used once its object is
        // destroyed, but this reference can still be asked.
        const auto object = icon->Owner().Ref();
        for (int frame = 0; frame < 28; ++frame) {
            loop.Step(0.1f);
        }
        EXPECT_FALSE(object.Destroyed()) << "still shown after 2.8 s";
        // Four more frames reach 3.2 s, not 3.0, so rounding in the summed steps cannot leave the
        // icon just short of its end.
        for (int frame = 0; frame < 4; ++frame) {
            loop.Step(0.1f);
        }
        EXPECT_TRUE(object.Destroyed()) << "gone after 3 s";
    }
}

TEST_F(AnimalNeedEffectTest, WithoutABodyOrAFocusPointTheIconStandsAtTheOrigin) {
    AnimalNeedEffectComponent& icon =
        graph.CreateObject("Icon", &root).AddComponent<AnimalNeedEffectComponent>();
    icon.SetAnimal(animal);
    focus->point.reset();
    EXPECT_EQ(icon.GetWorldPosition(), (platform::Vector3{0, 0, 0})) << "a body without a focus point";
    // This animal never had SetEntityComponent called, so the way to a focus point already ends at
    // the missing body.
    icon.SetAnimal(world::GameEntity::Create());
    EXPECT_EQ(icon.GetWorldPosition(), (platform::Vector3{0, 0, 0})) << "an animal without a body";
}

} // namespace
} // namespace mirelon::features
