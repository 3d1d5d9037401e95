#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IGameConstants;
}
namespace mirelon::platform {
class Button;
class ComponentRegistry;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// The sell-or-free popup of one placed animal. It holds the animal's entity, not its provider: the
// popup may outlive the animal, and a choice made after the animal left does nothing.
class SellAnimalNotificationData : public kernel::StandardNotificationData {
public:
    SellAnimalNotificationData(kernel::NotificationConfig config, std::string title, std::string text,
                               std::weak_ptr<world::GameEntity> animal)
        : StandardNotificationData(std::move(config), std::move(title), std::move(text), true, std::string(),
                                   kernel::PopupPriority::PRIORITY_STANDARD, false),
          Animal(std::move(animal)) {}
    std::weak_ptr<world::GameEntity> Animal;
};

// What the two choices bring: the coins of selling (the shop's sell price raised by the level,
// p + floor(factor × (L − 1) × (p / 100)) with p / 100 whole, as the warehouse sale pays) and the
// XP of setting it free. A level below 1 counts as 1.
struct SellAnimalOffer {
    std::int32_t Coins = 0;
    std::int32_t FreeXp = 0;
};
SellAnimalOffer ComputeSellAnimalOffer(std::int32_t shopSellPrice, std::int32_t level,
                                       std::int32_t placementXp, const kernel::IGameConstants* constants);

// Offers selling the animal for coins or setting it free for XP; either choice takes the animal
// out of the park through its menu and closes the popup.
class SellAnimalNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    void SellAnimal();
    void FreeAnimal();
    const SellAnimalOffer& Offer() const { return _offer; }

    platform::Button* _sellButton = nullptr;
    platform::Button* _freeButton = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _xpText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_sellButton", _sellButton);
        v("_freeButton", _freeButton);
        v("_priceDisplay", _priceDisplay);
        v("_xpText", _xpText);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void Choose(bool free);

    std::weak_ptr<world::GameEntity> _animal;
    SellAnimalOffer _offer;
};

void RegisterSellAnimalNotification(platform::ComponentRegistry& registry);

} // namespace mirelon::features
