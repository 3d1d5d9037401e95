/*
 * Declares the popup that prolongs or ends a baby's youth, together with the data that opens it.
 * The data brings a raw pointer to the animal, MissingRequirement rejects data without one, and
 * ProcessData copies it into the popup for the handlers.
 */
#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"

#include <optional>
#include <string>

namespace mirelon::platform {
class Image;
}
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::features {

class AnimalDataProvider;

class ExtendYouthNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "ExtendYouthNotification";
    ExtendYouthNotificationData(std::string title, AnimalDataProvider& animal);
    AnimalDataProvider* Animal = nullptr;
};

// Keeps a baby young for longer for premium currency, or lets it grow up now.
class ExtendYouthNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    // (extensions so far + 1) × "animal_extend_baby_time_price", in premium currency.
    std::optional<server::VOPrice> GetExtendTimePrice() const;
    void OnGrowAnimal();
    void OnExtendChildTime();

    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::Image* _animalImage = nullptr;

    // Visits the base fields first, then passes these two by reference under their string names.
    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_priceDisplay", _priceDisplay);
        v("_animalImage", _animalImage);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    BreedingViewServices _services;
    // Not owned. Null until ProcessData finds an animal, so the price and both handlers check it
    // first.
    AnimalDataProvider* _animal = nullptr;
};

} // namespace mirelon::features
