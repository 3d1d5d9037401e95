#pragma once

#include "input/dragdrop/DragDropTypes.h"
#include "ui/pins/PinComponent.h"

#include <memory>

namespace mirelon::platform {
class Image;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class CollectMoneyControl;

// The coin pin over stores and the ticket office: its fill image shows how full the till is and
// the icon turns to "cash" above 0.99. Dragged, it collects what it passes (the pin itself is the
// dragged object the stores and the office recognise).
class CollectMoneyPinComponent : public ui::PinComponent, public input::IDragObjectDataProvider {
public:
    static constexpr const char* FullIcon = "cash";
    static constexpr const char* DragSprite = "coin_big";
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

    // input::IDragObjectDataProvider: the pin itself is dragged, with the XP collection's cursor.
    std::string Sprite() const override { return DragSprite; }
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    // A new control each drag; the pin keeps it for the drag's length.
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return input::DragCursorType::CollectXpCursor; }
    bool MayDrag() const override { return true; }

private:
    std::unique_ptr<CollectMoneyControl> _control;
};

// Whether a dragged object is a live coin pin.
bool IsCoinPinDrag(const void* draggedObject);

} // namespace mirelon::features
