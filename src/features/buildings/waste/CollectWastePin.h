#pragma once

#include "features/buildings/money/PinCollectInputMode.h"
#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropTypes.h"
#include "platform/loop/Routine.h"
#include "ui/pins/PinComponent.h"

#include <memory>

namespace mirelon::platform {
class SceneGraph;
}
namespace mirelon::ui {
class PinUIRenderManager;
}

namespace mirelon::features {

class CollectWasteControl;

// The pin view of waste items and bins (base type CollectWastePin). Dragged, it sweeps up every
// item and empties every bin it passes and taps every waste pin it touches.
class CollectWastePinComponent : public ui::PinComponent, public input::IDragObjectDataProvider {
public:
    static constexpr const char* DragSprite = "clean_big";

    CollectWastePinComponent();
    ~CollectWastePinComponent() override;
    CollectWastePinComponent(const CollectWastePinComponent&) = delete;
    CollectWastePinComponent& operator=(const CollectWastePinComponent&) = delete;

    // Dust and the switch flash at the pin.
    void PlayEffect() override;

    std::string Sprite() const override { return DragSprite; }
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    // A new control each drag; the pin keeps it for the drag's length.
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return input::DragCursorType::CollectXpCursor; }
    bool MayDrag() const override { return true; }

private:
    std::unique_ptr<CollectWasteControl> _control;
};

// Whether a dragged object is a live waste pin.
bool IsWastePinDrag(const void* draggedObject);

class CollectWasteControl : public input::DragDropControl {
public:
    explicit CollectWasteControl(CollectWastePinComponent& pin);
    std::unique_ptr<input::DragDropInputMode> CreateInputMode(input::DragDropManager& manager,
                                                              kernel::IMessageBus* messageBus,
                                                              const std::any& draggedObject,
                                                              platform::Image& icon) override;
};

class CollectWasteInputMode : public PinCollectInputMode {
public:
    static constexpr const char* HintKey = "advisor_hint_collect_waste";
    static constexpr const char* StartSound = "back-button-03";
    static constexpr float SoundSpacing = 0.1f;

    CollectWasteInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                          kernel::IMessageBus* messageBus, const std::any& draggedObject,
                          platform::Image& cursor);

    // A fast sweep plays one broom sound per SoundSpacing seconds of game time at most.
    void PlayDelayedWasteSound();

protected:
    ui::PinComponent* PinUnder(platform::SceneObject& element) const override;

private:
    platform::RoutineHandle _wasteSoundRoutine;
};

// One waste pin view under the parent; answers its root.
platform::SceneObject& MakeWastePinView(platform::SceneGraph& graph, platform::SceneObject& parent);
// Gives the pin layer's waste pins the waste pin view.
void UseWastePinView(ui::PinUIRenderManager& pins);

} // namespace mirelon::features
