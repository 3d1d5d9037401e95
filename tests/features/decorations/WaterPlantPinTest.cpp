/*
 * Checks the pin that waters plants when it is dragged: which addresses count as that pin, and
 * what a drag of it does to the input mode, the advisor hints and the splash sound. WaterDragRig
 * builds a canvas with a drag manager and a main camera, and WaterPin() adds an active pin view to
 * it. Sounds and hints end up in plain lists that the tests count. Time passes only through
 * loop.Step, so the spacing of splashes follows from the step lengths alone.
 */
#include "features/decorations/WaterPlantPin.h"

#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragObject.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/modes/InputManager.h"
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/Camera.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "server/seams/ISoundManager.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

struct Sounds : server::ISoundManager {
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::size_t Count(const std::string& name) const {
        return static_cast<std::size_t>(std::count(played.begin(), played.end(), name));
    }
    std::vector<std::string> played;
};

struct IdleMode : input::InputMode {
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

// The pin layer's canvas with the drag manager and the shipped cursor templates.
struct WaterDragRig {
    // The order of the members matters: the graph is built from the loop and the canvas from the
    // graph. Destruction runs in reverse, so the token goes before the hints its handler writes to
    // and before the bus.
    kernel::MessageBus bus;
    Sounds sound;
    input::InputManager input;
    IdleMode idle;
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    input::DragDropManager* manager = nullptr;
    std::vector<std::string> hints;
    kernel::MessageSubscriptionToken token;

    WaterDragRig() {
        platform::RegisterUiComponents(graph.Components());
        input::RegisterDragDropComponents(graph.Components());
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        canvas.AddComponent<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        // The idle mode is what the input manager has to fall back to; the drag test compares the
        // current mode with it after the drag has ended.
        input.SetDefaultInputMode(idle);
        input.StopInputMode(kernel::InputModeStop::Cancel);
        platform::SceneObject& managerObject = graph.CreateObject("DragDrop", &canvas);
        managerObject.AddComponent<platform::RectTransform>();
        manager = &managerObject.AddComponent<input::DragDropManager>();
        manager->Connect({&bus, &input, &sound, nullptr});
        token = bus.Subscribe<input::ShowAdvisorHintMessage>(
            [this](const input::ShowAdvisorHintMessage& m) { hints.push_back(m.Config.HintType); });
        platform::SceneObject& cameraObject = graph.CreateObject("MainCamera");
        cameraObject.SetPosition({0.0f, 0.0f, -10.0f});
        cameraObject.AddComponent<platform::Camera>().SetMain(true);
        loop.Step(0.02f);
    }

    WaterPlantPinComponent& WaterPin() {
        platform::SceneObject& root = MakeWaterPinView(graph, canvas);
        // The search passes true to take in inactive children, and the pin's owner is switched on
        // only afterwards, so callers get a pin that is active.
        auto* pin = root.GetComponentInChildren<WaterPlantPinComponent>(true);
        pin->Owner().SetActive(true);
        return *pin;
    }
};

TEST(WaterPlantPinTest, OnlyALiveWaterPinIsTheWateringCan) {
    WaterDragRig rig;
    WaterPlantPinComponent& pin = rig.WaterPin();
    WaterPinDrags drags{kernel::Later<kernel::IInputManager>(rig.input)};
    // The pin is asked about through its data provider base and through its own type. With several
    // bases the two pointers may hold different addresses, and both have to be recognised.
    EXPECT_TRUE(drags.IsWaterPlantPin(static_cast<const input::IDragObjectDataProvider*>(&pin)));
    EXPECT_TRUE(drags.IsWaterPlantPin(&pin));
    int other = 0;
    EXPECT_FALSE(drags.IsWaterPlantPin(&other));
    EXPECT_FALSE(drags.IsWaterPlantPin(nullptr));
    EXPECT_EQ(pin.Sprite(), "water_big");
    EXPECT_EQ(pin.CursorType(), input::DragCursorType::WaterPlantCursor);
    // Only the address is kept. After Destroy and one step the object may no longer be read, so
    // the answer has to come from knowing which pins are alive.
    const void* gone = &pin;
    rig.graph.Destroy(pin.Owner());
    rig.loop.Step(0.02f);
    EXPECT_FALSE(drags.IsWaterPlantPin(gone));
}

TEST(WaterPlantPinTest, AWateringDragHintsAndSpacesItsSplashesATenthOfASecondApart) {
    WaterDragRig rig;
    WaterPlantPinComponent& pin = rig.WaterPin();
    WaterPinDrags drags{kernel::Later<kernel::IInputManager>(rig.input)};
    EXPECT_FALSE(drags.PlayDelayedWaterSound()) << "outside a watering drag the plant splashes itself";

    auto* draggable = pin.Owner().GetComponent<input::DragObject>();
    ASSERT_NE(draggable, nullptr);
    rig.loop.Step(0.02f);
    platform::PointerEventData event;
    event.pointerDrag = pin.Owner().Ref();
    event.position = {540.0f, 960.0f};
    draggable->OnBeginDrag(event);
    ASSERT_NE(dynamic_cast<WaterPlantInputMode*>(rig.input.GetCurrentInputMode()), nullptr);
    EXPECT_EQ(rig.hints, std::vector<std::string>{"advisor_hint_water_plants"});
    EXPECT_EQ(rig.sound.Count("back-button-03"), 1u);

    // Three plants in one sweep: one splash.
    for (int plant = 0; plant < 3; ++plant) {
        EXPECT_TRUE(drags.PlayDelayedWaterSound());
    }
    // The three calls above fall at time 0 and share one splash. The steps of 0.05, 0.06 and 0.01
    // bring the time to 0.12 s, past the tenth of a second, so the next call earns a second
    // splash, counted one step later.
    rig.loop.Step(0.05f);
    EXPECT_EQ(rig.sound.Count("water-splash"), 1u);
    rig.loop.Step(0.06f);
    rig.loop.Step(0.01f);
    EXPECT_TRUE(drags.PlayDelayedWaterSound());
    rig.loop.Step(0.01f);
    EXPECT_EQ(rig.sound.Count("water-splash"), 2u);

    // The drag ends through the manager here, although it began on the drag object; the watering
    // mode must be gone afterwards.
    rig.manager->OnEndDrag(event);
    EXPECT_EQ(rig.input.GetCurrentInputMode(), &rig.idle);
}

} // namespace
} // namespace mirelon::features
