#pragma once

#include "features/buildings/money/PinCollectInputMode.h"
#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropTypes.h"
#include "kernel/services/ServiceManager.h"
#include "park/decorations/DecorationDataProvider.h"
#include "platform/loop/Routine.h"
#include "ui/pins/PinComponent.h"

#include <memory>
#include <utility>

namespace mirelon::kernel {
class IInputManager;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::platform {
class SceneGraph;
}
namespace mirelon::ui {
class PinUIRenderManager;
}

namespace mirelon::features {

class WaterPlantControl;

// The pin view of thirsty plants (base type WaterPlantPin). Dragged, it is the watering can: it
// waters every thirsty plant it passes and taps every water pin it touches.
class WaterPlantPinComponent : public ui::PinComponent, public input::IDragObjectDataProvider {
public:
    static constexpr const char* DragSprite = "water_big";

    WaterPlantPinComponent();
    ~WaterPlantPinComponent() override;
    WaterPlantPinComponent(const WaterPlantPinComponent&) = delete;
    WaterPlantPinComponent& operator=(const WaterPlantPinComponent&) = delete;

    // The water splash, the switch flash and the drops at the pin.
    void PlayEffect() override;

    std::string Sprite() const override { return DragSprite; }
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    // A new control each drag; the pin keeps it for the drag's length.
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return input::DragCursorType::WaterPlantCursor; }
    bool MayDrag() const override { return true; }

private:
    std::unique_ptr<WaterPlantControl> _control;
};

// Whether a dragged object is a live water pin (the pin itself or its drag data provider).
bool IsWaterPinDrag(const void* draggedObject);

class WaterPlantControl : public input::DragDropControl {
public:
    explicit WaterPlantControl(WaterPlantPinComponent& pin);
    std::unique_ptr<input::DragDropInputMode> CreateInputMode(input::DragDropManager& manager,
                                                              kernel::IMessageBus* messageBus,
                                                              const std::any& draggedObject,
                                                              platform::Image& icon) override;
};

class WaterPlantInputMode : public PinCollectInputMode {
public:
    static constexpr const char* HintKey = "advisor_hint_water_plants";
    static constexpr const char* StartSound = "back-button-03";
    static constexpr const char* SplashSound = "water-splash";
    static constexpr float SoundSpacing = 0.1f;

    WaterPlantInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                        kernel::IMessageBus* messageBus, const std::any& draggedObject,
                        platform::Image& cursor);

    // A fast drag over many plants plays one splash per SoundSpacing seconds of game time at most.
    void PlayDelayedWaterSound();

protected:
    ui::PinComponent* PinUnder(platform::SceneObject& element) const override;

private:
    platform::RoutineHandle _waterSoundRoutine;
};

// What the plants ask of the watering drag: whether the dragged object is the watering can, and
// the splash, spaced out while a watering drag runs.
class WaterPinDrags : public park::IWaterPinDrags {
public:
    // Without an input manager every splash plays at once.
    explicit WaterPinDrags(kernel::Later<kernel::IInputManager> input) : _input(std::move(input)) {}
    bool IsWaterPlantPin(const void* draggedObject) const override { return IsWaterPinDrag(draggedObject); }
    bool PlayDelayedWaterSound() const override;

private:
    kernel::Later<kernel::IInputManager> _input;
};

// One water pin view under the parent; answers its root.
platform::SceneObject& MakeWaterPinView(platform::SceneGraph& graph, platform::SceneObject& parent);
// Gives the pin layer's water pins the water pin view.
void UseWaterPinView(ui::PinUIRenderManager& pins);
// Registers WaterPinDrags as the plants' park::IWaterPinDrags.
void AddWaterPlantServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
