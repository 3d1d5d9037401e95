/*
 * Shows on a pin how full the till beneath it is, and makes the pin draggable. Refresh goes from
 * the pin's config to its entity, takes the fill level from the store or office module and applies
 * it to the icon and the fill image. Constructor and destructor keep a shared list of live pins,
 * which IsCoinPinDrag searches to recognise a dragged object.
 */
#include "features/buildings/money/CollectMoneyPin.h"

#include "features/buildings/money/CollectMoneyDrag.h"
#include "features/buildings/money/StoreModule.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "park/records/SeamRecords.h"
#include "platform/ui/Graphics.h"
#include "world/entities/GameEntity.h"
#include "world/seams/IPinProvider.h"
#include "world/seams/PinConfig.h"

#include <algorithm>
#include <vector>

namespace mirelon::features {

namespace {

// The coin pins alive now: a dragged object is one of them only while it is in this list.
std::vector<const CollectMoneyPinComponent*>& LivePins() {
    static std::vector<const CollectMoneyPinComponent*> pins;
    return pins;
}

} // namespace

bool IsCoinPinDrag(const void* draggedObject) {
    // The drag hands the park objects the pin as its drag data provider; the pin itself counts too.
    const auto& pins = LivePins();
    return draggedObject != nullptr &&
           std::any_of(pins.begin(), pins.end(), [&](const CollectMoneyPinComponent* pin) {
               // Both addresses are compared because the interface is a second base class and
               // usually sits at another address than the pin. The dragged pointer is only
               // compared, never dereferenced, so it may point to a pin already destroyed.
               return draggedObject == pin ||
                      draggedObject == static_cast<const input::IDragObjectDataProvider*>(pin);
           });
}

CollectMoneyPinComponent::CollectMoneyPinComponent() {
    LivePins().push_back(this);
}

std::any CollectMoneyPinComponent::DragSource() const {
    return std::any(const_cast<CollectMoneyPinComponent*>(this));
}

input::DragDropControl* CollectMoneyPinComponent::DragControl() {
    // Assigning destroys the control of the previous drag, so a pointer returned by an earlier
    // call is no longer valid.
    _control = std::make_unique<CollectMoneyControl>(*this);
    return _control.get();
}

CollectMoneyPinComponent::~CollectMoneyPinComponent() {
    auto& pins = LivePins();
    pins.erase(std::remove(pins.begin(), pins.end(), this), pins.end());
}

float CollectMoneyPinComponent::FillLevelOf(const world::GameEntity* entity) {
    if (entity == nullptr) {
        return 0.0f;
    }
    if (const auto* store = entity->GetModule<StoreModule>()) {
        const park::StoreInfo* till = store->StoreData();
        return till != nullptr ? TillFillLevel(till->Money, static_cast<double>(till->MoneyCap)) : 0.0f;
    }
    if (const auto* office = entity->GetModule<TicketOfficeModule>()) {
        return office->GetMoneyFillLevel();
    }
    return 0.0f;
}

void CollectMoneyPinComponent::Refresh() {
    PinComponent::Refresh();
    const world::PinConfig* config = Config();
    const world::GameEntity* entity =
        config != nullptr && config->PinProvider != nullptr ? config->PinProvider->Entity() : nullptr;
    if (entity == nullptr) {
        return;
    }
    const float fill = FillLevelOf(entity);
    // Comes after the base refresh so that the full icon has the last word. The test is strict:
    // 0.995 switches the icon, 0.98 leaves it alone.
    if (fill > FullLevel && IconImage != nullptr) {
        IconImage->SetSprite(FullIcon);
    }
    UpdateFillAmount(fill);
}

void CollectMoneyPinComponent::UpdateFillAmount(float amount) {
    if (MoneyFillImage != nullptr) {
        MoneyFillImage->SetFillAmount(amount);
    }
}

} // namespace mirelon::features
