/*
 * Declares the pair behind a coin pin's drag: the control makes a new input mode on request, and
 * the mode leaves the dragging itself to PinCollectInputMode.
 */
#pragma once

#include "features/buildings/money/PinCollectInputMode.h"
#include "input/dragdrop/DragDropControl.h"

namespace mirelon::features {

class CollectMoneyPinComponent;

// The coin pin's drag: its mode collects every store and office it passes and taps every coin pin
// it touches.
class CollectMoneyControl : public input::DragDropControl {
public:
    explicit CollectMoneyControl(CollectMoneyPinComponent& pin);
    std::unique_ptr<input::DragDropInputMode> CreateInputMode(input::DragDropManager& manager,
                                                              kernel::IMessageBus* messageBus,
                                                              const std::any& draggedObject,
                                                              platform::Image& icon) override;
};

// Supplies just what sets coin collecting apart from the base mode: the hint key and the choice of
// pin.
class CollectMoneyInputMode : public PinCollectInputMode {
public:
    static constexpr const char* HintKey = "advisor_hint_collect_money";

    CollectMoneyInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                          kernel::IMessageBus* messageBus, const std::any& draggedObject,
                          platform::Image& cursor);

protected:
    // On a null answer the base taps nothing; a pin answered here gets OnClick on each drag event
    // that finds it under the pointer.
    ui::PinComponent* PinUnder(platform::SceneObject& element) const override;
};

} // namespace mirelon::features
