#pragma once

#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "park/records/FoodType.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/entities/IVisualStateProvider.h"

#include <string_view>

namespace mirelon::server {
class IBasePrice;
}

namespace mirelon::features {

// The water hole: serves the cleaning need; refilled for its template's charge price.
class EnclosureObjectCareModule : public EnclosureObjectNeedModule, public world::IVisualStateProvider {
public:
    EnclosureObjectCareModule(EnclosureObjectDataProvider& dataProvider, EnclosureObjectServices services);

    void ReCharge() override;
    // "dirty" in the own park while it is empty and not being placed.
    bool HasVisualState(std::string_view state) const override;

protected:
    void PinClicked() override;
    const char* ChargeIcon() const override { return "clean_enclosure_2"; }
};

// The toy: serves the play need of a species whose toy it is; refilled for its charge price.
class EnclosureObjectPlayModule : public EnclosureObjectNeedModule {
public:
    EnclosureObjectPlayModule(EnclosureObjectDataProvider& dataProvider, EnclosureObjectServices services);

    void ReCharge() override;
    // Play only, and only when the first animal's play need names this toy.
    bool MayHandleNeed(park::AnimalNeedType type) const override;

protected:
    void PinClicked() override;
    const char* ChargeIcon() const override { return "toy_big"; }
};

// The feeding trough: serves the food need; charged with a food bucket for the species of the
// enclosure's first animal, and emptied when another species becomes the first animal.
class EnclosureObjectFoodModule : public EnclosureObjectNeedModule,
                                  public world::IEntityDragOverHandler,
                                  public world::IVisualStateProvider {
public:
    EnclosureObjectFoodModule(EnclosureObjectDataProvider& dataProvider, EnclosureObjectServices services);

    void ReCharge() override;
    void ValidateCharges() override;
    // The name of the charged species' food while the trough holds charges.
    bool HasVisualState(std::string_view state) const override;
    // A paid charge with a bucket of that food type at that price.
    void Charge(park::FoodType foodType, const server::IBasePrice& price);
    // An empty trough fills itself from a food bucket of its own enclosure dragged over it, at
    // the bucket's price; not while a popup is open.
    void HandleDragOver(const void* draggedObject) override;
    // The charged species' kind of food.
    void UpdateFoodType();
    park::AnimalFoodType CurrentFoodType() const { return _currentFoodType; }

protected:
    void PinClicked() override;
    const char* ChargeIcon() const override { return "feed_2"; }
    // Only once an animal has arrived: arriving animals are still under construction.
    bool ShowsEmptyPin(const std::vector<AnimalDataProvider*>& animals) const override;

private:
    park::AnimalFoodType _currentFoodType = park::AnimalFoodType::Grass;
};

// A paid refill of a water hole or toy, shown as a confirmation unless the player hid it.
void ShowRechargeConfirmation(EnclosureObjectNeedModule& module, const char* titleKey, const char* contentKey,
                              const char* effect);

} // namespace mirelon::features
