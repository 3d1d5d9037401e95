/*
 * Decides whether an enclosure can breed and, if not, names the obstacle to show. The check walks
 * the animals once: building and slot concern the whole enclosure and end it at once, while lair
 * and mate obstacles are only remembered, because a later animal may still pass. Its result feeds
 * the text key lookup. The functions keep no state, and the animal pointers must not be null.
 */
#include "features/enclosures/info/EnclosureBreedingCheck.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "park/records/VOParkObjectTemplate.h"

#include <algorithm>

namespace mirelon::features {

BreedingCheck CheckIfBreedable(const std::vector<const AnimalDataProvider*>& animals,
                               const BreedingSite& site) {
    if (animals.empty()) {
        return {BreedingObstacle::NoAnimal, 0};
    }
    BreedingCheck last;
    for (const AnimalDataProvider* animal : animals) {
        if (!site.BuildingReady) {
            return {BreedingObstacle::BuildingNotReady, 0};
        }
        if (!site.FreeSlot) {
            return {BreedingObstacle::NoFreeSlot, 0};
        }
        if (!site.HasLair) {
            last = {BreedingObstacle::NoLair, 0};
            continue;
        }
        const std::int32_t required = animal->Template().RequiredLairLevel;
        // A missing stage counts as too low. With stage 1 and an animal that needs 2, the result
        // carries 2 for the message.
        if (!site.LairStage || *site.LairStage < required) {
            last = {BreedingObstacle::LairLevelTooLow, required};
            continue;
        }
        const bool hasMate =
            !animal->IsBaby() && std::any_of(animals.begin(), animals.end(), [&](const auto* other) {
                // The animal need not be excluded from its own search, since its gender never
                // differs from itself.
                return !other->IsBaby() && other->GetGender() != animal->GetGender();
            });
        if (!hasMate) {
            last = {BreedingObstacle::NoMate, 0};
            continue;
        }
        return {BreedingObstacle::None, 0};
    }
    // Reached only after each animal was skipped, so last holds a real obstacle and not the
    // default None.
    return last;
}

std::string ObstacleTextKey(BreedingObstacle obstacle) {
    switch (obstacle) {
    case BreedingObstacle::NoAnimal:
        return "enclosure_info_breeding_no_dino";
    case BreedingObstacle::BuildingNotReady:
        return "enclosure_info_window_no_breeding_building_build";
    case BreedingObstacle::NoFreeSlot:
        return "breeding_impossible_no_slots_notification_desc";
    case BreedingObstacle::NoLair:
        return "enclosure_info_breeding_no_lair";
    case BreedingObstacle::LairLevelTooLow:
        return "enclosure_info_breeding_no_lair_level";
    case BreedingObstacle::NoMate:
        return "enclosure_info_breeding_no_mate";
    case BreedingObstacle::None:
        break;
    }
    return {};
}

std::int32_t AdultCount(const std::vector<const AnimalDataProvider*>& animals) {
    return static_cast<std::int32_t>(
        std::count_if(animals.begin(), animals.end(), [](const auto* animal) { return !animal->IsBaby(); }));
}

} // namespace mirelon::features
