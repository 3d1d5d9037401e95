#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class AnimalDataProvider;

// The breeding service's answers the enclosure information window needs (animals area). Without
// one the breeding building counts as not ready.
class IEnclosureBreeding {
public:
    virtual ~IEnclosureBreeding() = default;
    // A breeding building exists and is not under construction.
    virtual bool BreedingBuildingReady() const = 0;
    // A slot without a running breeding and without cleaning time left.
    virtual bool HasFreeSlot() const = 0;
    // The end (Unix seconds) of the breeding this enclosure runs now, or none.
    virtual std::optional<std::int64_t> RunningBreedingEnd(const world::GameEntity& enclosure) const = 0;
};

// Switches an adult's gender on the server (animals area); without one the remedy only reopens the
// tab.
class IAnimalGenderSwitch {
public:
    virtual ~IAnimalGenderSwitch() = default;
    virtual void SwitchGender(AnimalDataProvider& animal) = 0;
};

enum class BreedingObstacle { None, NoAnimal, BuildingNotReady, NoFreeSlot, NoLair, LairLevelTooLow, NoMate };

// What an enclosure's breeding depends on besides its animals.
struct BreedingSite {
    bool BuildingReady = false;
    bool FreeSlot = false;
    bool HasLair = false;
    // The lair's upgrade stage; none when the lair has no data provider.
    std::optional<std::int32_t> LairStage;
};

struct BreedingCheck {
    BreedingObstacle Obstacle = BreedingObstacle::None;
    // For LairLevelTooLow: the stage the species needs.
    std::int32_t RequiredLairLevel = 0;
};

// The first obstacle in the fixed order building, slot, lair, lair stage, mate, asked animal by
// animal: the first animal that passes them all makes the enclosure breedable; when none does,
// the last animal's obstacle stands. Babies are never mates.
BreedingCheck CheckIfBreedable(const std::vector<const AnimalDataProvider*>& animals,
                               const BreedingSite& site);

// The text key of an obstacle ("enclosure_info_breeding_no_mate", ...); empty for None.
std::string ObstacleTextKey(BreedingObstacle obstacle);

// The adults among the animals.
std::int32_t AdultCount(const std::vector<const AnimalDataProvider*>& animals);

} // namespace mirelon::features
