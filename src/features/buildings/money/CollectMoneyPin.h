#pragma once

#include "ui/pins/PinComponent.h"

namespace mirelon::platform {
class Image;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// The coin pin over stores and the ticket office: its fill image shows how full the till is and
// the icon turns to "cash" above 0.99. Dragged, it collects what it passes (the pin itself is the
// dragged object the stores and the office recognise).
class CollectMoneyPinComponent : public ui::PinComponent {
public:
    static constexpr const char* FullIcon = "cash";
    static constexpr float FullLevel = 0.99f;

    CollectMoneyPinComponent();
    ~CollectMoneyPinComponent() override;
    CollectMoneyPinComponent(const CollectMoneyPinComponent&) = delete;
    CollectMoneyPinComponent& operator=(const CollectMoneyPinComponent&) = delete;

    // Set in the pin's template.
    platform::Image* MoneyFillImage = nullptr;

    void Refresh() override;
    void UpdateFillAmount(float amount);
    // The till's fill of the entity: a store's money over its cap, the office's fill level, else 0.
    static float FillLevelOf(const world::GameEntity* entity);
};

// Whether a dragged object is a live coin pin.
bool IsCoinPinDrag(const void* draggedObject);

} // namespace mirelon::features
