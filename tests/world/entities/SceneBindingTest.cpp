/*
 * Checks three small pieces that tie entities to what is drawn: the local offset of a visual's
 * part under rotation, the state flags a visual reads from its entity, and the scale and anchor of
 * an info display. Each is driven directly with small test modules, a fixed pin and chosen zoom
 * values. The visual binding is the stateful one: an entity is bound, answers flag queries through
 * its modules, and has to be cleared before another is bound.
 */
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/EntityInfoComponent.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameObjectOffsetComponent.h"
#include "world/entities/VisualGameEntityBinding.h"
#include "world/seams/IPinProvider.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace mirelon;
using world::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class OffsetTest : public ::testing::Test {
protected:
    // Sets the position before adding the component, whose Offset() is expected to be the position
    // the part had at that point. Moving the part afterwards must not change what the component
    // remembers.
    world::GameObjectOffsetComponent& PartAt(Vector3 local, bool ignoreRotation) {
        auto& part = graph.CreateObject("part", &graph.CreateObject("visual"));
        part.SetLocalPosition(local);
        return part.AddComponent<world::GameObjectOffsetComponent>(ignoreRotation);
    }
    // Declared before the graph that is built on it, so it is also destroyed after the graph.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
};

TEST_F(OffsetTest, QuarterTurnsMirrorTheOffsetOnTheTurnedAxes) {
    const Vector3 offset{0.5f, 2.0f, -1.5f};
    // The signs flip while the magnitudes stay on their axes: 90 negates x, 180 negates x and z,
    // 270 negates z, and 360 matches 0. A true quarter turn would swap 0.5 and 1.5 between x and z
    // instead.
    const struct {
        float rotation;
        Vector3 expected;
    } cases[] = {
        {0.0f, {0.5f, 2.0f, -1.5f}},  {90.0f, {-0.5f, 2.0f, -1.5f}}, {180.0f, {-0.5f, 2.0f, 1.5f}},
        {270.0f, {0.5f, 2.0f, 1.5f}}, {360.0f, {0.5f, 2.0f, -1.5f}},
    };
    auto& part = PartAt(offset, false);
    ExpectNear(part.Offset(), offset);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        part.AdjustOffset(c.rotation);
        // Applied to the remembered offset each time, never to the last result.
        ExpectNear(part.Owner().LocalPosition(), c.expected);
    }
}

TEST_F(OffsetTest, IgnoringRotationRestoresTheOriginalOffset) {
    auto& part = PartAt({0.5f, 2.0f, -1.5f}, true);
    // A displaced part shows that the original offset is written back, not merely left alone.
    part.Owner().SetLocalPosition({9.0f, 9.0f, 9.0f});
    part.AdjustOffset(90.0f);
    ExpectNear(part.Owner().LocalPosition(), {0.5f, 2.0f, -1.5f});
}

class FlagModule final : public world::EntityModule, public world::IVisualStateProvider {
public:
    explicit FlagModule(std::vector<std::string> flags) : _flags(std::move(flags)) {}
    bool HasVisualState(std::string_view flag) const override {
        ++asked;
        return std::find(_flags.begin(), _flags.end(), flag) != _flags.end();
    }
    // Mutable because the query is const; the count shows whether the binding reached this module.
    mutable int asked = 0;

private:
    std::vector<std::string> _flags;
};

TEST(VisualBindingTest, FlagsComeFromNamesOrTheEntitysStateModules) {
    auto entity = std::make_shared<world::GameEntity>();
    auto first = std::make_shared<FlagModule>(std::vector<std::string>{"open"});
    auto second = std::make_shared<FlagModule>(std::vector<std::string>{"open", "broken"});
    entity->AddModule(first);
    entity->AddModule(second);

    world::VisualGameEntityBinding binding;
    binding.SetNamedFlag("night");
    EXPECT_TRUE(binding.HasStateFlag("night"));
    EXPECT_FALSE(binding.HasStateFlag("open")); // nothing bound: named flags only

    binding.SetEntity(entity);
    EXPECT_TRUE(binding.HasStateFlag("open"));
    EXPECT_EQ(second->asked, 0); // asked in order until one answers
    EXPECT_TRUE(binding.HasStateFlag("broken"));
    EXPECT_FALSE(binding.HasStateFlag("closed"));

    // Set twice in total but unset once: named flags behave as a set, not as a counter.
    binding.SetNamedFlag("night");
    binding.UnsetNamedFlag("night");
    EXPECT_FALSE(binding.HasStateFlag("night"));
}

TEST(VisualBindingTest, BoundBindingRefusesASecondEntityUntilCleared) {
    auto a = std::make_shared<world::GameEntity>();
    a->AddModule(std::make_shared<FlagModule>(std::vector<std::string>{"a"}));
    auto b = std::make_shared<world::GameEntity>();
    b->AddModule(std::make_shared<FlagModule>(std::vector<std::string>{"b"}));

    world::VisualGameEntityBinding binding;
    binding.SetEntity(a);
    EXPECT_THROW(binding.SetEntity(b), std::logic_error);
    // The refused call leaves the first binding as it was.
    EXPECT_EQ(binding.Entity(), a.get());
    binding.ClearEntity();
    binding.SetEntity(b);
    EXPECT_TRUE(binding.HasStateFlag("b"));
    EXPECT_FALSE(binding.HasStateFlag("a"));
}

TEST(VisualBindingTest, AVisualDoesNotKeepItsEntityAlive) {
    // A pooled visual may outlive its entity (and, at shut-down, the services an entity's
    // disposal talks to), so it must not be the entity's last owner.
    world::VisualGameEntityBinding binding;
    std::weak_ptr<world::GameEntity> gone;
    {
        auto entity = std::make_shared<world::GameEntity>();
        entity->AddModule(std::make_shared<FlagModule>(std::vector<std::string>{"open"}));
        binding.SetEntity(entity);
        gone = entity;
    }
    EXPECT_TRUE(gone.expired());
    // With the entity gone, queries fall back to the named flags instead of reaching a dead
    // module.
    EXPECT_FALSE(binding.HasStateFlag("open"));
    binding.SetNamedFlag("open");
    EXPECT_TRUE(binding.HasStateFlag("open"));
}

class FixedPin final : public world::IPinProvider {
public:
    void PinClicked(world::PinConfig&) override {}
    // Echoes the offset as x, so a test can see that the component passed its PixelOffsetX on.
    Vector3 GetPinPosition(float offsetX) override { return {offsetX, 3.0f, 4.0f}; }
    world::GameEntity* Entity() const override { return nullptr; }
    void HidePin(world::PinConfig&) override {}
};

TEST(EntityInfoTest, ScaleFollowsTheZoomFromMaxToMin) {
    float zoom = 0.01f;
    world::EntityInfoComponent info([&zoom] { return zoom; });
    EXPECT_NEAR(info.Scale(), 1.2f, 1e-5f);
    zoom = 1.0f;
    EXPECT_NEAR(info.Scale(), 0.7f, 1e-5f);
    // Halfway between 0.01 and 1: (0.505 - 0.01) / 0.99 is 0.5, so the scale is 1.2 - 0.5 * 0.5 =
    // 0.95, and with the limits 0.5 and 2 it is 1.25.
    zoom = 0.505f;
    EXPECT_NEAR(info.Scale(), 0.95f, 1e-5f);

    info.MinScale = 0.5f;
    info.MaxScale = 2.0f;
    EXPECT_NEAR(info.Scale(), 1.25f, 1e-5f);
    info.Scalable = false;
    EXPECT_EQ(info.Scale(), 1.0f);
}

TEST(EntityInfoTest, AnchorIsThePinPositionLoweredByTheZoom) {
    float zoom = 0.25f;
    world::EntityInfoComponent info([&zoom] { return zoom; });
    ExpectNear(info.GetWorldPosition(), {0.0f, 0.0f, 0.0f});
    FixedPin pin;
    info.SetInfoProvider(&pin);
    info.PixelOffsetX = 12.0f;
    // y is 3 - 0.25 = 2.75; x and z come straight from the pin.
    ExpectNear(info.GetWorldPosition(), {12.0f, 2.75f, 4.0f});
    info.AllowZoomOffset = false;
    ExpectNear(info.GetWorldPosition(), {12.0f, 3.0f, 4.0f});
}

} // namespace
