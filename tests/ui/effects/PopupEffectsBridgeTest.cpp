/*
 * Checks that closing a popup brings up the effects only if no other popup is queued, using one
 * bus shared by the popup manager, the bridge and the effects.
 */
#include "ui/effects/PopupEffectsBridge.h"

#include "platform/tween/TweenManager.h"
#include "presentation/effects/EffectManager.h"
#include "ui/testing/PopupRig.h"

#include <gtest/gtest.h>

namespace mirelon::ui {
namespace {

struct BridgeRig : testing::PopupRig {
    platform::TweenManager tweens{loop};
    platform::SceneObject& effectsRoot = graph.CreateObject("Effects");
    presentation::EffectManager& effects = effectsRoot.AddComponent<presentation::EffectManager>();
    // Declared last, so it is destroyed before the effects and tweens above it.
    kernel::MessageSubscriptionToken bridge;

    BridgeRig() {
        // The effects are configured before the bridge is made, since the bridge is handed them
        // ready for use.
        effects.Configure({bus, tweens, &effectsRoot});
        bridge = BridgePopupsToEffects(bus, *manager, effects);
        Advance(0.05f);
    }
};

TEST(PopupEffectsBridgeTest, EffectsShowOnlyWhenThePopupClosedLeavesNoneWaiting) {
    BridgeRig rig;
    rig.Show("A", 5);
    rig.Show("B", 3);
    ASSERT_EQ(rig.Open(), "A");
    ASSERT_TRUE(rig.manager->HasNext());

    rig.CloseTop();
    rig.Advance(0.1f);
    EXPECT_FALSE(rig.effects.Visible()) << "B was waiting behind A";
    ASSERT_EQ(rig.Open(), "B");

    rig.CloseTop();
    rig.Advance(0.1f);
    EXPECT_TRUE(rig.effects.Visible()) << "the last popup closed";
}

} // namespace
} // namespace mirelon::ui
