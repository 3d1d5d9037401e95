/*
 * Tests the small UI helpers: easing curves, button tints, material animators, list filling, fade
 * scaling and icon loading. Tests that need a scene build their own frame loop and graph, so no
 * state passes from one to another, and time moves only through explicit Step calls. Many
 * expectations depend on exactly how many steps have run, so adding or removing one changes the
 * result. In the rigs the loop is declared before the graph, which takes it by reference.
 */
#include "platform/assets/BuiltInResources.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "support/LogCapture.h"
#include "ui/UiViews.h"
#include "ui/utility/ButtonExtensions.h"
#include "ui/utility/EasingCurve.h"
#include "ui/utility/ImageExtensions.h"
#include "ui/utility/MaterialAnimators.h"
#include "ui/utility/UiExtensions.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

namespace utility = corvane::services::utility;
namespace easing = corvane::services::contextmenus::ui;
namespace animations = corvane::packages::materialanimations;

// Uses EXPECT for each channel, so one failure does not hide the others. The tolerance absorbs the
// rounding of colour conversions.
void ExpectColor(const platform::Color& actual, const platform::Color& expected, const char* which) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << which;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << which;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << which;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << which;
}

TEST(EasingCurveTest, StandardCurvesAtTheirKeyPoints) {
    const easing::EaseOutCubic outCubic;
    const easing::EaseInSine inSine;
    const easing::EaseInOutSine inOutSine;
    const easing::EaseOutSine outSine;
    // The expected values follow from the usual formulas. Cubic out at 0.5 is 1 - 0.5^3 = 0.875;
    // sine in at 0.5 is 1 - cos(45 degrees) = 0.29289; sine in-out at 0.25 is half of that,
    // 0.14645.
    struct Case {
        // A reference keeps the concrete curve, so Evaluate reaches its override; the curves above
        // must outlive the table.
        const easing::EasingCurve& curve;
        float x;
        float expected;
    } cases[] = {
        {outCubic, 0.0f, 0.0f},       {outCubic, 0.5f, 0.875f},  {outCubic, 1.0f, 1.0f},
        {inSine, 0.5f, 0.29289f},     {inSine, 1.0f, 1.0f},      {inOutSine, 0.5f, 0.5f},
        {inOutSine, 0.25f, 0.14645f}, {outSine, 0.5f, 0.70711f}, {outSine, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.x), c.expected, 1e-4f) << "x " << c.x;
    }
}

TEST(ButtonExtensionsTest, SetColorDerivesOpaqueTintsAndKeepsTheRest) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    auto& button = graph.CreateObject("Button").AddComponent<platform::Button>();
    platform::ColorBlock before = button.Colors();
    // Unusual values for the two fields SetColor must leave alone; a block rebuilt from defaults
    // would fail the checks below.
    before.disabledColor = {0.1f, 0.2f, 0.3f, 0.4f};
    before.fadeDuration = 0.25f;
    button.SetColors(before);

    utility::ButtonExtensions::SetColor(button, {1, 0, 0, 0.5f});

    const platform::ColorBlock& after = button.Colors();
    ExpectColor(after.normalColor, {1, 0, 0, 0.5f}, "normal");
    ExpectColor(after.selectedColor, {1, 0, 0, 0.5f}, "selected");
    // Highlighting multiplies the saturation by 0.55: pure red drops from 1 to 0.55, which lifts
    // green and blue to 0.45. Pressing multiplies the brightness by 0.7. Both come out opaque
    // although the colour given has alpha 0.5.
    ExpectColor(after.highlightedColor, {1, 0.45f, 0.45f, 1}, "highlighted");
    ExpectColor(after.pressedColor, {0.7f, 0, 0, 1}, "pressed");
    ExpectColor(after.disabledColor, {0.1f, 0.2f, 0.3f, 0.4f}, "disabled");
    EXPECT_FLOAT_EQ(after.fadeDuration, 0.25f);

    // A hue away from a primary checks the conversion back and forth.
    utility::ButtonExtensions::SetColor(button, {0.2f, 0.6f, 0.4f, 1});
    // Brightness is 0.6 and saturation 2/3. Times 0.55 the saturation is 0.3667, so the lowest
    // channel becomes 0.6 * 0.6333 = 0.38, and blue stays halfway between it and green at 0.49.
    ExpectColor(button.Colors().highlightedColor, {0.38f, 0.6f, 0.49f, 1}, "green highlighted");
    ExpectColor(button.Colors().pressedColor, {0.14f, 0.42f, 0.28f, 1}, "green pressed");
}

// Animators made from a template, as the game makes them: fields first, then they wake. Without
// an assigned material each takes a blank one of its own.
struct AnimatorRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};

    AnimatorRig() {
        platform::RegisterUiComponents(graph.Components());
        RegisterUiViews(graph.Components());
    }
    // Sets the fields on an inactive prototype, then copies it and activates the copy, which wakes
    // with those fields in place. The reference returned is to the copy; the prototype stays in
    // the scene, inactive.
    template <class A> A& Make(const std::function<void(A&)>& set) {
        platform::SceneObject& prototype = graph.CreateObject("Prototype");
        // Must come before the animator is added, or it would wake before set has run.
        prototype.SetActive(false);
        // The animator takes its material from a renderer and throws when there is none, so the
        // renderer goes on first.
        prototype.AddComponent<platform::Renderer>();
        set(prototype.AddComponent<A>());
        platform::SceneObject& copy = graph.Instantiate(prototype);
        copy.SetActive(true);
        return *copy.GetComponent<A>();
    }
    // Shorthand for tests that care only about timing; the start and end values keep their
    // defaults.
    animations::MaterialFloatAnimator& Make(animations::AnimationType type, float duration) {
        return Make<animations::MaterialFloatAnimator>([=](animations::MaterialFloatAnimator& animator) {
            animator.TypeOfAnimation = type;
            animator.Duration = duration;
        });
    }
};

TEST(BaseAnimatorTest, NormalisedTimePerAnimationType) {
    using animations::AnimationType;
    // All cases use a duration of 2 s. Ping runs forth and back in 4 s: 2.5 s is a quarter into
    // the way back, so 0.75, and 4 s wraps to 0. Loop wraps 2.5 s to 0.5 s, a sample of 0.25. Once
    // stops at 1 and leaves its timer alone. Inverse gives one minus the sample, so 0.25 becomes
    // 0.75.
    struct Case {
        AnimationType type;
        bool inverse;
        float timer;
        float sample;
        float timerAfter;
    } cases[] = {
        {AnimationType::Ping, false, 1.0f, 0.5f, 1.0f},  {AnimationType::Ping, false, 3.0f, 0.5f, 3.0f},
        {AnimationType::Ping, false, 4.0f, 0.0f, 0.0f},  {AnimationType::Ping, false, 2.5f, 0.75f, 2.5f},
        {AnimationType::Loop, false, 2.5f, 0.25f, 0.5f}, {AnimationType::Once, false, 3.0f, 1.0f, 3.0f},
        {AnimationType::Once, true, 0.5f, 0.75f, 0.5f},  {AnimationType::Loop, true, 4.0f, 1.0f, 0.0f},
    };
    AnimatorRig rig;
    for (const Case& c : cases) {
        // A new animator for each case, so no finished state or timer carries over.
        auto& animator = rig.Make(c.type, 2.0f);
        animator.PlayInverse = c.inverse;
        animator.CurrentTimer = c.timer;
        // A step of zero adds no time, so any change in the timer afterwards comes from wrapping.
        EXPECT_NEAR(animator.GetSample(0.0f), c.sample, 1e-5f) << "timer " << c.timer;
        EXPECT_NEAR(animator.CurrentTimer, c.timerAfter, 1e-5f) << "timer " << c.timer;
    }

    // A duration of zero has to give 0, where dividing 5 by it would give infinity.
    auto& still = rig.Make(AnimationType::Loop, 0.0f);
    still.CurrentTimer = 5.0f;
    EXPECT_EQ(still.GetSample(0.0f), 0.0f);
    // A type value the animator does not know must raise an exception and not yield some default
    // sample.
    auto& broken = rig.Make(static_cast<AnimationType>(7), 1.0f);
    EXPECT_THROW(broken.GetSample(0.0f), std::out_of_range);
}

TEST(BaseAnimatorTest, OnceRaisesFinishedOnceUntilReset) {
    AnimatorRig rig;
    auto& animator = rig.Make<animations::MaterialFloatAnimator>([](animations::MaterialFloatAnimator& a) {
        a.TypeOfAnimation = animations::AnimationType::Once;
        a.Duration = 0.1f;
        a.StartValue = 2.0f;
        a.EndValue = 4.0f;
    });
    EXPECT_FLOAT_EQ(animator.TheMaterial->GetFloat(animator.ValueHash).value(), 2.0f) << "wakes at the start";
    int finished = 0;
    auto token = animator.EventAnimationFinished.Subscribe([&] { ++finished; });
    const auto& material = animator.TheMaterial;
    const std::uint32_t id = platform::Material::PropertyToID("");
    // Ten steps make 0.5 s, five times the duration, so an event raised again in later frames
    // would push the count above one.
    for (int i = 0; i < 10; ++i) {
        rig.loop.Step(0.05f);
    }
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(animator.AnimationFinished);
    EXPECT_FLOAT_EQ(material->GetFloat(id).value(), 4.0f);

    animator.Reset();
    // The first step after Reset still writes the start value. If its 0.05 s already counted, half
    // of the 0.1 s would be over and the value would be 3.
    rig.loop.Step(0.05f);
    EXPECT_FLOAT_EQ(material->GetFloat(id).value(), 2.0f) << "Reset restarts the timer";
    // Two more steps bring the timer to the full duration, so the event is raised a second time.
    rig.loop.Step(0.05f);
    rig.loop.Step(0.05f);
    EXPECT_EQ(finished, 2);
}

TEST(MaterialAnimatorTest, TakesItsOwnCopyOfTheRenderersMaterialAndNeedsOne) {
    AnimatorRig rig;
    const auto shared = std::make_shared<platform::Material>("Tint", "shader", "");
    platform::SceneObject& object = rig.graph.CreateObject("Tinted");
    auto& renderer = object.AddComponent<platform::Renderer>();
    renderer.SetSharedMaterial(shared);
    // The object is active, so the animator wakes inside AddComponent and copies the material
    // there. The renderer must have its shared material by then.
    auto& colour = object.AddComponent<animations::MaterialColorAnimator>();
    colour.StartValue = {0, 0, 0, 1};
    colour.EndValue = {1, 0.5f, 0, 1};

    ASSERT_NE(colour.TheMaterial, nullptr);
    EXPECT_NE(colour.TheMaterial, shared) << "the shared material stays untouched";
    EXPECT_EQ(colour.TheMaterial->ShaderName(), "shader");
    // The renderer is switched to the copy, so the animation shows on this object and not on
    // others using the shared material.
    EXPECT_EQ(renderer.SharedMaterial(), colour.TheMaterial);
    EXPECT_FALSE(colour.UsesSharedMaterial);
    const std::uint32_t tint = colour.ValueHash;
    EXPECT_EQ(colour.TheMaterial->GetColor(tint), (platform::Rgba{0, 0, 0, 1})) << "wakes at the start";
    EXPECT_FALSE(shared->GetColor(tint).has_value());

    // Without the clamp, a sample of 2 would run past the end value to {2, 1, 0, 1}.
    colour.Sample(2.0f); // clamped
    EXPECT_EQ(colour.TheMaterial->GetColor(tint), (platform::Rgba{1, 0.5f, 0, 1}));

    // With no renderer there is no material to copy, and the exception comes out of AddComponent
    // itself.
    platform::SceneObject& bare = rig.graph.CreateObject("Bare");
    EXPECT_THROW(bare.AddComponent<animations::MaterialColorAnimator>(), std::runtime_error);
}

TEST(MaterialAnimatorTest, FloatIsNotClampedAndTextureOffsetPicksItsProperty) {
    AnimatorRig rig;
    auto& glow = rig.Make<animations::MaterialFloatAnimator>([](animations::MaterialFloatAnimator& a) {
        a.StartValue = 1.0f;
        a.EndValue = 3.0f;
    });
    // Runs past the end value: 1 + (3 - 1) * 1.5 = 4.
    glow.Sample(1.5f);
    EXPECT_FLOAT_EQ(glow.TheMaterial->GetFloat(glow.ValueHash).value(), 4.0f);

    auto& main = rig.Make<animations::MaterialTextureOffset>([](animations::MaterialTextureOffset& offset) {
        offset.Speed = {2.0f, -1.0f};
    });
    // The offset is speed times sample: {2, -1} * 0.5 = {1, -0.5}. With Value left at its default
    // it goes to the main texture.
    main.Sample(0.5f);
    EXPECT_EQ(main.TheMaterial->MainTextureOffset(), (platform::Vector2{1.0f, -0.5f}));

    auto& custom = rig.Make<animations::MaterialTextureOffset>([](animations::MaterialTextureOffset& offset) {
        offset.Value = "_FlowOffset";
        offset.Speed = {2.0f, 4.0f};
    });
    // With a property name set, the offset {2, 4} * 0.25 goes into x and y of that vector; z and w
    // are zero.
    custom.Sample(0.25f);
    const auto vector = custom.TheMaterial->GetVector(platform::Material::PropertyToID("_FlowOffset"));
    ASSERT_TRUE(vector.has_value());
    EXPECT_EQ(*vector, (std::array<float, 4>{0.5f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(custom.TheMaterial->MainTextureOffset(), (platform::Vector2{})) << "main offset untouched";
}

// The item view of the lists below; its text shows which entry it was last filled with. ScaleRig
// uses it as a plain component to run a scaling on.
struct Row : platform::Component {
    std::string text;
};

struct ListRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& parent = graph.CreateObject("List");
    Row* itemTemplate = nullptr;
    // Kept between calls of Fill, since the views to reuse are found in it.
    std::vector<Row*> renderers;
    int created = 0;

    ListRig() {
        platform::RegisterComponent<Row>(graph.Components(), "Row");
        // The template lies outside the list's parent, so it is not counted among the parent's
        // children.
        platform::SceneObject& templ = graph.CreateObject("RowTemplate");
        itemTemplate = &templ.AddComponent<Row>();
    }
    // The cache flag decides what happens to surplus views: hidden and kept when true, destroyed
    // when false. The text is the entry plus its index, so "a" at 0 becomes "a0", and created
    // counts the views newly made.
    void Fill(const std::vector<std::string>& datas, bool cache) {
        utility::UiExtensions::UpdateUiList(
            *itemTemplate, parent, datas, renderers,
            [](Row& row, const std::string& data, std::size_t index) {
                row.text = data + std::to_string(index);
            },
            [this](Row&) { ++created; }, cache, true);
    }
};

TEST(UiExtensionsTest, UpdateUiListReusesViewsAndHidesOrDestroysTheRest) {
    for (const bool cache : {true, false}) {
        ListRig rig;
        rig.Fill({"a", "b", "c", "d", "e", "f", "g", "h"}, cache);
        ASSERT_EQ(rig.renderers.size(), 8u);
        // A copy of the pointers, to prove later that the same views were refilled and not
        // replaced by equal ones.
        const std::vector<Row*> first = rig.renderers;

        rig.Fill({"v", "w", "x", "y", "z"}, cache);
        // Gives destroyed views a frame to go before the children are counted.
        rig.loop.Step(0.02f);

        EXPECT_EQ(rig.created, 8) << "cache " << cache;
        ASSERT_EQ(rig.renderers.size(), cache ? 8u : 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(rig.renderers[i], first[i]);
            EXPECT_EQ(rig.renderers[i]->text, std::string(1, "vwxyz"[i]) + std::to_string(i));
        }
        if (cache) {
            for (std::size_t i = 5; i < 8; ++i) {
                EXPECT_FALSE(rig.renderers[i]->Owner().ActiveSelf()) << i;
            }
        }
        EXPECT_EQ(rig.parent.ChildCount(), cache ? 8u : 5u);

        rig.Fill({"p", "q", "r", "s", "t", "u"}, cache);
        // Six entries need one view more than the last fill. With the cache the sixth is still
        // there, hidden, and the count stays 8; without it only five are left, so a ninth is made.
        EXPECT_EQ(rig.created, cache ? 8 : 9) << "a hidden view comes back before a new one is made";
        EXPECT_TRUE(rig.renderers[5]->Owner().ActiveSelf());
    }
}

TEST(UiExtensionsTest, RoutineFormFillsInBatchesPerFrame) {
    ListRig rig;
    auto fill = utility::UiExtensions::UpdateUiList(
        *rig.itemTemplate, rig.parent, std::vector<int>{1, 2, 3, 4, 5}, rig.renderers, 2,
        [](Row& row, const int& data) { row.text = std::to_string(data); });
    const platform::RoutineHandle handle = rig.itemTemplate->StartRoutine(std::move(fill));
    // The first batch of two runs as soon as the routine starts, before any frame. Each step adds
    // the next batch, 4 and then 5, and the short last batch ends the routine.
    EXPECT_EQ(rig.renderers.size(), 2u);
    rig.loop.Step(0.02f);
    EXPECT_EQ(rig.renderers.size(), 4u);
    rig.loop.Step(0.02f);
    EXPECT_EQ(rig.renderers.size(), 5u);
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(rig.renderers[4]->text, "5");
}

TEST(UiExtensionsTest, DestroyChildrenDetachesAtOnce) {
    ListRig rig;
    rig.graph.CreateObject("A", &rig.parent);
    rig.graph.CreateObject("B", &rig.parent);
    const std::size_t before = rig.graph.ObjectCount();
    utility::UiExtensions::DestroyChildren(rig.parent);
    // The children have left the parent before any frame runs, so a list can be refilled at once;
    // the object count is checked only after a step.
    EXPECT_EQ(rig.parent.ChildCount(), 0u);
    rig.loop.Step(0.02f);
    EXPECT_EQ(rig.graph.ObjectCount(), before - 2);
}

// The scaler is declared last and so destroyed first, while the object and component it worked on
// still exist.
struct ScaleRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& object = graph.CreateObject("Badge");
    platform::CanvasGroup& group = object.AddComponent<platform::CanvasGroup>();
    Row& behaviour = object.AddComponent<Row>();
    utility::FadeScaler scaler;
};

TEST(FadeScalingTest, EasesTowardsTheTargetAndEndsExactlyOnIt) {
    // At a tenth of the time, growing to 2 gives 1 + (1 - 0.9^3) = 1.271, while shrinking to 0.5
    // gives about 0.994: the two directions use different curves.
    struct Case {
        float target;
        float firstStep; // the scale once 0.1 s of a 1 s scaling have passed
    } cases[] = {
        {0.5f, 1.0f - 0.5f * (1.0f - std::cos(0.1f * 3.14159265f / 2.0f))}, // shrinking eases in
        {2.0f, 1.0f + 1.0f * (1.0f - 0.9f * 0.9f * 0.9f)},                  // growing eases out
    };
    for (const Case& c : cases) {
        ScaleRig rig;
        int ended = 0;
        // The last argument is the alpha to fade to, checked on the canvas group at the end.
        rig.scaler.FadeScaling(
            rig.behaviour, c.target, 1.0f, [&] { ++ended; }, 0.0f);
        rig.loop.Step(0.1f);
        EXPECT_FLOAT_EQ(rig.object.LocalScale().x, 1.0f) << "a step applies the time left before its frame";
        rig.loop.Step(0.1f);
        EXPECT_NEAR(rig.object.LocalScale().y, c.firstStep, 1e-4f);
        EXPECT_TRUE(rig.scaler.IsScaling(rig.behaviour));
        // Twenty steps of 0.07 s go well past the 1 s, and no step lands on it exactly, so the
        // target is met only if the end value is set outright.
        for (int i = 0; i < 20; ++i) {
            rig.loop.Step(0.07f);
        }
        EXPECT_EQ(rig.object.LocalScale(), (platform::Vector3{c.target, c.target, c.target}));
        EXPECT_EQ(rig.group.Alpha(), 0.0f);
        EXPECT_EQ(ended, 1);
        EXPECT_FALSE(rig.scaler.IsScaling(rig.behaviour));
        // A finished scaling must leave no entry behind in the scaler.
        EXPECT_EQ(rig.scaler.RunningCount(), 0u);
    }
}

TEST(FadeScalingTest, ASecondCallStopsTheFirst) {
    ScaleRig rig;
    int firstEnded = 0;
    int secondEnded = 0;
    rig.scaler.FadeScaling(rig.behaviour, 0.5f, 1.0f, [&] { ++firstEnded; });
    rig.loop.Step(0.1f);
    // Starts on the same component while the first is still running, and so takes its place.
    rig.scaler.FadeScaling(rig.behaviour, 3.0f, 0.2f, [&] { ++secondEnded; });
    // Three seconds would be enough for the first scaling to end as well, so its count of zero
    // shows that it was stopped and not just slow.
    for (int i = 0; i < 30; ++i) {
        rig.loop.Step(0.1f);
    }
    EXPECT_EQ(firstEnded, 0);
    EXPECT_EQ(secondEnded, 1);
    EXPECT_FLOAT_EQ(rig.object.LocalScale().z, 3.0f);
    EXPECT_FLOAT_EQ(rig.group.Alpha(), 1.0f) << "no fade asked for";
}

struct Icon : corvane::services::core::IHasIcon {
    Icon(std::string sheetName, std::string iconName)
        : sheet(std::move(sheetName)), name(std::move(iconName)) {}
    std::string sheet;
    std::string name;
    std::string SpriteSheetName() const override { return sheet; }
    void SetSpriteSheetName(std::string value) override { sheet = std::move(value); }
    std::string IconName() const override { return name; }
    void SetIconName(std::string value) override { name = std::move(value); }
};

TEST(ImageExtensionsTest, LoadSpriteFindsTheIconInItsSheet) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    // Reads the project's own assets from a directory given at build time, so the test needs
    // IconAtlas with icon_xp in it.
    const platform::BuiltInResources resources{std::string(MIRELON_DATA_DIR) + "/assets/builtin"};
    auto& image = graph.CreateObject("Icon").AddComponent<platform::Image>();
    std::vector<std::string> calls;
    const auto callback = [&](const std::string& sprite) { calls.push_back(sprite); };

    Icon xp{"Sprites/Atlas/IconAtlas", "icon_xp"};
    utility::ImageExtensions::LoadSprite(resources, &image, &xp, callback);
    EXPECT_EQ(image.Sprite(), "icon_xp");

    // Created before the failing load, so that it catches the message naming the icon.
    testing::LogCapture log;
    Icon missing{"Sprites/Atlas/IconAtlas", "icon_unknown"};
    utility::ImageExtensions::LoadSprite(resources, &image, &missing, callback);
    // An unknown icon clears the picture set before; the old one does not stay. The callback is
    // still called.
    EXPECT_EQ(image.Sprite(), "");
    EXPECT_TRUE(log.Contains("icon_unknown"));

    Icon unnamed{"Sprites/Atlas/IconAtlas", ""};
    utility::ImageExtensions::LoadSprite(resources, &image, &unnamed, callback);
    utility::ImageExtensions::LoadSprite(resources, &image, nullptr, callback);
    utility::ImageExtensions::LoadSprite(resources, nullptr, &xp, callback);
    // Five loads make two calls, one for the icon found and one for the unknown one. The unnamed
    // icon, the null icon and the null image make none.
    EXPECT_EQ(calls, (std::vector<std::string>{"icon_xp", ""}));
}

} // namespace
} // namespace mirelon::ui
