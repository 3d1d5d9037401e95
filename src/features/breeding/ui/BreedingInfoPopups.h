#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::park {
class VOUpgradeTemplate;
}

namespace mirelon::features {

class AnimalDataProvider;

// The impossible-breeding popup's data: the animal that cannot breed. The popup writes its own
// title ("start_breeding_impossible_notification_title").
class BreedingImpossibleNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "BreedingImpossibleNotification";
    static constexpr const char* TitleKey = "start_breeding_impossible_notification_title";
    explicit BreedingImpossibleNotificationData(AnimalDataProvider& animal);
    AnimalDataProvider* Animal = nullptr;
};

// How the lair-stage row reads: its check image and the player level it waits for, if any.
struct LairStageReason {
    std::string Image;
    std::optional<std::int32_t> Level;
};

// The lair-stage row for a species needing requiredStage: met, locked behind the level of that
// stage's upgrade (above the player's), or merely not done yet. lairStage is none without a lair.
LairStageReason DecideLairStageReason(std::optional<std::int32_t> lairStage, std::int32_t requiredStage,
                                      const std::vector<park::VOUpgradeTemplate>& lairUpgrades,
                                      std::int32_t playerLevel);

// Says why an animal cannot breed: no free adult partner, no lair, or a lair stage too low.
class BreedingImpossibleNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void UpdateReasons();

    platform::Image* _animalImage = nullptr;
    platform::Image* _mateCheck = nullptr;
    platform::Image* _nestCheck = nullptr;
    platform::Image* _nestUpgradeCheck = nullptr;
    platform::TextLabel* _lairLevelText = nullptr;
    platform::TextLabel* _upgradeText = nullptr;
    platform::SceneObject* _upgradeRow = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_animalImage", _animalImage);
        v("_mateCheck", _mateCheck);
        v("_nestCheck", _nestCheck);
        v("_nestUpgradeCheck", _nestUpgradeCheck);
        v("_lairLevelText", _lairLevelText);
        v("_upgradeText", _upgradeText);
        v("_upgradeRow", _upgradeRow);
    }

protected:
    void RegisterServices() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    BreedingViewServices _services;
    AnimalDataProvider* _animal = nullptr;
};

} // namespace mirelon::features
