#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "park/records/BreedingRecords.h"
#include "server/seams/IBreedingManager.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureContainerModule;

// The breeding service as the animals area asks it: the own park's breeding slots and their
// templates, which animals and enclosures are busy, whether a pair can breed, the chance of a
// breeding, entering a breeding and sending its collection. Registered under "IBreedingManager"
// (as server::IBreedingManager) and reachable as this interface.
class IBreedingManager : public server::IBreedingManager {
public:
    // False without a breeding building and while it is under construction; with focus the camera
    // then goes to the building.
    virtual bool IsBreedingBuildingReady(bool focusConstructionsite) = 0;
    virtual const park::VOBreedingSlotTemplate* GetTemplateBySlotID(const std::string& slotId) const = 0;
    virtual park::VOBreedingSlot* GetSlotByTemplateID(const std::string& templateId) = 0;
    // The slot with that "_id"; commands keep ids, as the list may grow and move its slots.
    virtual park::VOBreedingSlot* GetSlotById(const kernel::MongoId& slotId) = 0;
    virtual std::vector<park::VOBreedingSlot>& GetCurrentBreedingSlots() = 0;
    virtual const std::vector<park::VOBreedingSlotTemplate>& GetSlotTemplates() const = 0;
    virtual park::VOBreedingSlot* GetBreedingSlotForEnclosure(const EnclosureContainerModule* enclosure) = 0;
    // The first slot without a breeding whose cleaning is over or ends within a second.
    virtual park::VOBreedingSlot* CheckForAvailabelBreedinSlot() = 0;
    virtual const park::VOBreedingSlotTemplate* GetFirstLockedSlot() const = 0;
    virtual void StartBreedingInSlot(const kernel::MongoId& breedingSlotId, const kernel::MongoId& maleId,
                                     const kernel::MongoId& femaleId, const kernel::MongoId& enclosureId,
                                     kernel::EpochTime breedingTime, std::int32_t bonusChance) = 0;
    virtual bool IsAnimalBusy(const AnimalDataProvider& animal) const = 0;
    virtual void UnlockSlot(park::VOBreedingSlot slot) = 0;
    // The first slot whose breeding has less than a second left.
    virtual park::VOBreedingSlot* GetNextDoneSlot() = 0;
    virtual std::vector<park::VOBreedingSlot*> GetDoneSlots() = 0;
    // Sends "breedingFinished" once for a done slot; nothing while its answer is awaited.
    virtual void FinishBreeding(park::VOBreedingSlot& slot) = 0;
    virtual bool CheckIfEnclosureIsBreedable(const EnclosureContainerModule* enclosure) const = 0;
    // Percent points, at most 100, without a lower bound.
    virtual std::int32_t GetBreedingChance(const park::VOBreedingProcess& breeding, bool includePityCount,
                                           bool includeBonusChance) const = 0;
    virtual std::int32_t GetEventBonusBreedingChance(const AnimalDataProvider& animal) const = 0;
    // The father's "breeding_chance"; 0 when he is not in the loaded park.
    virtual std::int32_t GetBaseBreedingChance(const park::VOBreedingProcess& breeding) const = 0;
    // Father then mother of every running breeding, in slot order; null for a parent who is gone.
    virtual std::vector<AnimalDataProvider*> GetBussyAnimals() const = 0;
    virtual park::VOBreedingSlot* IsAnimalTypeBreeding(const std::string& animalId) = 0;
    virtual std::vector<EnclosureContainerModule*> GetBussyEnclosures() const = 0;
    virtual bool IsEnclosureBusyByMongoId(const kernel::MongoId& enclosureId) const = 0;
    virtual world::GameEntity* BreedingBuildingEntity() = 0;
    virtual bool IsBreedingPossible(const AnimalDataProvider& animal) const = 0;
    // Asks for the popup that tells why the animal cannot breed.
    virtual void OpenBreedingImpossibleNotification(AnimalDataProvider& animal) = 0;
    // No id: every animal of the current park; an id: that species' animals, none when there are
    // none.
    virtual std::optional<std::vector<AnimalDataProvider*>>
    GetAnimalsOfType(const std::optional<std::string>& animalId) const = 0;
    virtual AnimalDataProvider*
    GetHighestLevelAnimal(const std::vector<AnimalDataProvider*>* animals) const = 0;

    // The own park's animal and enclosure with that id, also while a foreign park is shown.
    virtual AnimalDataProvider* FindOwnAnimal(const kernel::MongoId& instanceId) const = 0;
    virtual EnclosureContainerModule* FindOwnEnclosure(const kernel::MongoId& enclosureId) const = 0;
};

} // namespace mirelon::features
