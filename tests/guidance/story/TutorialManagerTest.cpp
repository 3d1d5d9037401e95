/*
 * Checks the pointer that TutorialManager shows for a scene object after a start message and hides
 * after an end message or when its lifetime is over. PointerRig puts the manager into a small
 * scene, hands it the pointer object, publishes the two messages and steps the loop. The tests
 * then look at the manager's state, the markers left on the targets and the pending keys in the
 * store.
 */
#include "guidance/story/TutorialManager.h"

#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "support/FakeServiceLocator.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

struct PointerRig {
    PointerRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<platform::IKeyValueStore>(&store);
        pointer.AddComponent<platform::RectTransform>().SetSizeDelta({60, 90});
        // The bus and the store are in the locator before the component is added, as the manager
        // is given neither directly. The pointer is handed over last, still before the first start
        // message.
        manager = &root.AddComponent<TutorialManager>();
        manager->_pointer = pointer.GetComponent<platform::RectTransform>();
    }
    // A lifeTime of -1 stands for no time limit: with it the pointer on button B outlasts five
    // seconds.
    void Start(platform::SceneObject& target, float lifeTime, std::vector<platform::Vector2> positions = {},
               std::optional<std::string> key = std::nullopt) {
        bus.Publish(ui::StartHighlightMessage(sender, target.Ref(), true, std::move(positions),
                                              ui::PositionTweenType::ForwardLoop, lifeTime, std::move(key)));
    }
    void End(platform::SceneObject& target, bool destroy, std::optional<std::string> key = std::nullopt) {
        bus.Publish(ui::EndHighlightMessage(target.Ref(), sender, destroy, std::move(key)));
    }
    // Real seconds, in frames of 50 ms.
    void Real(float seconds) {
        // The small tolerance absorbs float rounding in the sum of the 0.05 steps, which could
        // otherwise add one frame too many.
        for (float done = 0; done < seconds - 1e-4f; done += 0.05f) {
            loop.Step(0.05f);
        }
    }
    std::size_t Markers(const platform::SceneObject& target) const {
        return target.GetComponents<TutorialComponent>().size();
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    platform::MemoryKeyValueStore store;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& root = graph.CreateObject("UI");
    platform::SceneObject& pointer = graph.CreateObject("Pointer", &root);
    platform::SceneObject& buttonA = graph.CreateObject("A", &root);
    platform::SceneObject& buttonB = graph.CreateObject("B", &root);
    TutorialManager* manager = nullptr;
    kernel::MessageSender sender{this};
};

TEST(TutorialManagerTest, TheLifetimeCountsRealTimeAndANewStartCancelsTheOldTimer) {
    PointerRig rig;
    // At scale 4 a timer on game time would run out after 0.625 s. The pointer must still be there
    // at 2.4 s and gone at 2.6 s, on either side of the 2.5 s lifetime.
    rig.loop.SetTimeScale(4.0f);
    rig.Start(rig.buttonA, 2.5f);
    ASSERT_TRUE(rig.manager->PointerShown());
    EXPECT_TRUE(rig.manager->Pulsing()) << "no positions: the pointer pulses";
    rig.Real(2.4f);
    EXPECT_TRUE(rig.manager->PointerShown()) << "9.6 s of game time, 2.4 s of real time";
    rig.Real(0.2f);
    EXPECT_FALSE(rig.manager->PointerShown());
    EXPECT_EQ(rig.manager->Current(), nullptr);

    rig.Start(rig.buttonA, 5.0f);
    rig.Real(1.0f);
    // A's 5 s timer has 4 s to go when B starts. The 5 s that follow take it past its end, which
    // must leave B alone.
    rig.Start(rig.buttonB, -1.0f);
    rig.Real(5.0f);
    EXPECT_TRUE(rig.manager->PointerShown()) << "A's timer must not end B";
    EXPECT_EQ(&rig.manager->Current()->Owner(), &rig.buttonB);
}

TEST(TutorialManagerTest, PendingKeysMarkersAndTheForwardLoop) {
    PointerRig rig;
    rig.Start(rig.buttonA, -1.0f, {}, "warehouse");
    EXPECT_EQ(rig.store.GetInt("pending_tutorial_pointer_warehouse", -1), 1);
    rig.Start(rig.buttonA, -1.0f);
    EXPECT_EQ(rig.Markers(rig.buttonA), 2u) << "one marker per request";
    // Target and key are handled apart: the key clears the stored entry although the end names
    // button B, and B has no marker to lose.
    rig.End(rig.buttonB, true, "warehouse");
    EXPECT_EQ(rig.store.GetInt("pending_tutorial_pointer_warehouse", -1), 0);
    EXPECT_FALSE(rig.manager->PointerShown()) << "any end ends the pointing";
    EXPECT_EQ(rig.Markers(rig.buttonA), 2u) << "the end's target, not the pointed one, loses a marker";
    rig.End(rig.buttonA, true);
    EXPECT_EQ(rig.Markers(rig.buttonA), 1u);

    // A single position neither pulses nor moves.
    rig.Start(rig.buttonA, -1.0f, {{5, 5}});
    EXPECT_FALSE(rig.manager->Pulsing());
    EXPECT_TRUE(rig.manager->PointerShown());

    // Without tweens the move jumps: the pointer ends on the last point (with the offset), hidden,
    // and shows again every 3 s of game time.
    rig.Start(rig.buttonA, -1.0f, {{0, 0}, {50, 50}, {100, 0}});
    // The last point is (100, 0) and the offset (40, -40), so the pointer rests at (140, -40).
    const platform::Vector2 last = rig.pointer.GetComponent<platform::RectTransform>()->AnchoredPosition();
    EXPECT_FLOAT_EQ(last.x, 100 + 30 + 10);
    EXPECT_FLOAT_EQ(last.y, 0 - 30 - 10);
    EXPECT_FALSE(rig.manager->PointerShown()) << "hidden on arrival";
    rig.Real(3.1f);
    EXPECT_FALSE(rig.manager->PointerShown());
    EXPECT_NE(rig.manager->Current(), nullptr) << "the loop goes on while the marker is current";
}

} // namespace
} // namespace mirelon::guidance
