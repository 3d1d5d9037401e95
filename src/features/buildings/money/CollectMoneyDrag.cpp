/*
 * Connects a coin pin to its drag: the control carries the pin as the dragged object and creates
 * the mode, which tells the shared collecting code which pins count.
 */
#include "features/buildings/money/CollectMoneyDrag.h"

#include "features/buildings/money/CollectMoneyPin.h"

namespace mirelon::features {

// The any holds a non-const pin pointer, the same type that DragSource hands out, so an any_cast
// has to ask for exactly that type.
CollectMoneyControl::CollectMoneyControl(CollectMoneyPinComponent& pin) : DragDropControl(std::any(&pin)) {
    ShouldScrollAtBorder(true);
}

std::unique_ptr<input::DragDropInputMode>
CollectMoneyControl::CreateInputMode(input::DragDropManager& manager, kernel::IMessageBus* messageBus,
                                     const std::any& draggedObject, platform::Image& icon) {
    return std::make_unique<CollectMoneyInputMode>(*this, manager, messageBus, draggedObject, icon);
}

CollectMoneyInputMode::CollectMoneyInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                                             kernel::IMessageBus* messageBus, const std::any& draggedObject,
                                             platform::Image& cursor)
    : PinCollectInputMode(control, manager, messageBus, draggedObject, cursor, PinCollectKind{HintKey, {}}) {}

ui::PinComponent* CollectMoneyInputMode::PinUnder(platform::SceneObject& element) const {
    return FindPinOfKind<CollectMoneyPinComponent>(element);
}

} // namespace mirelon::features
