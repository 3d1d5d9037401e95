/*
 * Fills the popup that explains why an animal cannot breed. ProcessData takes the animal from the
 * notification data, then UpdateReasons reads its enclosure, the busy animals and the lair, and
 * sets one check image per condition: mate, nest and nest stage. The outcome of the stage row
 * comes from DecideLairStageReason, which works on plain values and touches no scene objects. The
 * reasons are worked out afresh on each call, so UpdateReasons can be run again for the same
 * animal.
 */
#include "features/breeding/ui/BreedingInfoPopups.h"

#include "features/breeding/IBreedingManager.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "kernel/messages/NotificationConfig.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/account/LocaText.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>

namespace mirelon::features {

namespace {

constexpr const char* Check = "icon_check";
constexpr const char* CheckInactive = "icon_check_inactive";

void SetSprite(platform::Image* image, const std::string& sprite) {
    if (image != nullptr) {
        image->SetSprite(sprite);
    }
}

} // namespace

BreedingImpossibleNotificationData::BreedingImpossibleNotificationData(AnimalDataProvider& animal)
    : NotificationData(kernel::NotificationConfig(PopupType, {})), Animal(&animal) {}

// Example with requiredStage 3 and a lair at stage 1 whose stage 3 upgrade has MinLevel 20: a
// player at level 15 gets the lock and the number 20, a player at level 20 the inactive check
// without a number. A lair at stage 3 or above gets the active check.
LairStageReason DecideLairStageReason(std::optional<std::int32_t> lairStage, std::int32_t requiredStage,
                                      const std::vector<park::VOUpgradeTemplate>& lairUpgrades,
                                      std::int32_t playerLevel) {
    if (!lairStage) {
        return {CheckInactive, std::nullopt};
    }
    if (*lairStage >= requiredStage) {
        return {Check, std::nullopt};
    }
    // Only the upgrade of exactly requiredStage counts, not the steps before it; if the list has
    // none, the row falls through to the plain inactive check.
    const auto upgrade = std::ranges::find_if(
        lairUpgrades, [&](const park::VOUpgradeTemplate& stage) { return stage.Stage == requiredStage; });
    if (upgrade != lairUpgrades.end() && upgrade->MinLevel > playerLevel) {
        return {"lock_icn_transparent", upgrade->MinLevel};
    }
    return {CheckInactive, std::nullopt};
}

std::optional<std::string>
BreedingImpossibleNotification::MissingRequirement(const kernel::INotificationData& data) const {
    const auto* typed = dynamic_cast<const BreedingImpossibleNotificationData*>(&data);
    // The cast gives null for data of another type, so that test has to come before Animal is
    // read.
    if (typed == nullptr || typed->Animal == nullptr) {
        return "BreedingImpossibleNotification needs the animal that cannot breed";
    }
    return BaseNotification::MissingRequirement(data);
}

void BreedingImpossibleNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void BreedingImpossibleNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const BreedingImpossibleNotificationData*>(_data.get());
    _animal = data != nullptr ? data->Animal : nullptr;
    if (_titel != nullptr) {
        _titel->SetText(_services.Text(BreedingImpossibleNotificationData::TitleKey));
    }
    UpdateReasons();
}

void BreedingImpossibleNotification::UpdateReasons() {
    if (_animal == nullptr) {
        return;
    }
    const std::string species = _animal->AnimalTemplateId();
    SetSprite(_animalImage, _services.SkinOf(species, std::nullopt));
    if (_description != nullptr) {
        _description->SetText(server::LocaText(_services.Loca,
                                               "breeding_impossible_notification_descriptione", "animal_name",
                                               _services.Text(species + "_name")));
    }
    const std::shared_ptr<world::GameEntity> enclosureEntity = _animal->EnclosureEntity();
    const auto* enclosure =
        enclosureEntity ? enclosureEntity->GetModule<EnclosureContainerModule>() : nullptr;
    // With no breeding manager the list stays empty and no animal counts as busy.
    std::vector<AnimalDataProvider*> busy;
    if (_services.Breeding != nullptr) {
        busy = _services.Breeding->GetBussyAnimals();
    }
    const auto isBusy = [&](const AnimalDataProvider* animal) {
        return std::ranges::find(busy, animal) != busy.end();
    };
    bool partner = false;
    const EnclosureObjectDataProvider* lair = nullptr;
    bool hasLair = false;
    if (enclosure != nullptr) {
        for (const AnimalDataProvider* other : enclosure->GetContainedModules<AnimalDataProvider>()) {
            // The loop needs no test for the animal itself, since its own gender already rules it
            // out as a partner.
            if (other->GetGender() != _animal->GetGender() && !isBusy(other) && !other->IsBaby()) {
                partner = true;
                break;
            }
        }
        for (const world::GameEntityPtr& entity : enclosure->ContainedEntities()) {
            // The first lair found decides. hasLair is kept apart from the pointer because an
            // entity may have the lair module but no EnclosureObjectDataProvider; the nest then
            // counts as present while its stage counts as none.
            if (entity != nullptr && entity->HasModule<world::IEnclosureObjectLairModule>()) {
                hasLair = true;
                lair = entity->GetModule<EnclosureObjectDataProvider>();
                break;
            }
        }
    }
    // A partner alone is not enough: the animal itself must also be adult and not busy, or the
    // mate check stays inactive.
    SetSprite(_mateCheck, partner && !_animal->IsBaby() && !isBusy(_animal) ? Check : CheckInactive);
    SetSprite(_nestCheck, hasLair ? Check : CheckInactive);
    const std::int32_t required = _animal->Template().RequiredLairLevel;
    if (_upgradeRow != nullptr) {
        _upgradeRow->SetActive(required > 0);
    }
    // A species that needs no lair stage is done here, as its stage row has just been hidden.
    if (required <= 0) {
        return;
    }
    if (_upgradeText != nullptr) {
        _upgradeText->SetText(server::LocaText(_services.Loca, "breeding_impossible_reason_upgrade",
                                               "upgrade_lair", std::to_string(required)));
    }
    // Used when there is no lair record; the stage is nullopt in that case, so the result is the
    // inactive check whatever this list holds.
    static const std::vector<park::VOUpgradeTemplate> none;
    const LairStageReason reason = DecideLairStageReason(
        lair != nullptr ? std::optional<std::int32_t>(lair->Data().UpgradeStage) : std::nullopt, required,
        lair != nullptr ? lair->Template().Upgrades : none, _services.PlayerLevel());
    SetSprite(_nestUpgradeCheck, reason.Image);
    if (_lairLevelText != nullptr) {
        // Set both ways, so a level shown by an earlier run disappears once it no longer applies.
        _lairLevelText->Owner().SetActive(reason.Level.has_value());
        if (reason.Level) {
            _lairLevelText->SetText(std::to_string(*reason.Level));
        }
    }
}

} // namespace mirelon::features
