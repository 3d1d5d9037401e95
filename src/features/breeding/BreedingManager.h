#pragma once

#include "features/breeding/IBreedingManager.h"
#include "features/enclosures/info/EnclosureBreedingCheck.h"
#include "features/products/ProductCategory.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"

#include <memory>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class MirelontasticRandomNumbers;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class Instance;
class ParkMessage;
class ParkSwitchedMessage;
class VOBuilding;
} // namespace mirelon::park
namespace mirelon::server {
class IEventManager;
class IStatistics;
} // namespace mirelon::server
namespace mirelon::world {
class EntityBuiltMessage;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::features {

class BreedingService;

// The breeding service of the client. Its lists follow the park on screen: the own park's
// breeding building lends its record's slot list (the manager and the building share it), a
// foreign park shows none, and the lists come back when the player returns home. The slot
// templates are the building template's, replaced by the "getSlots" answer when that arrives.
class BreedingManager : public kernel::InitializableService,
                        public IBreedingManager,
                        public IEnclosureBreeding {
public:
    static constexpr const char* PityStatSuffix = "_breeding_bonus";
    static constexpr const char* DefaultFodderFactorConstant = kernel::constkeys::BreedingDefaultFodderFactor;
    static constexpr const char* PremiumFodderFactorConstant = kernel::constkeys::BreedingPremiumFodderFactor;

    using Inject =
        kernel::Inject<BreedingService, kernel::IMessageBus, kernel::Optional<kernel::DateUtils>,
                       kernel::Later<server::IStatistics>, kernel::Later<park::IInstanceManager>,
                       kernel::Later<kernel::MirelontasticRandomNumbers>,
                       kernel::Later<kernel::IGameConstants>, kernel::Later<server::IEventManager>>;
    // Without a clock every breeding reads as done and no cleaning as running; without the random
    // numbers a breeding's roll is 0; without constants the fodder adds nothing; without events
    // there is no event bonus.
    BreedingManager(BreedingService& service, kernel::IMessageBus& bus, const kernel::DateUtils* clock,
                    kernel::Later<server::IStatistics> statistics,
                    kernel::Later<park::IInstanceManager> instances,
                    kernel::Later<kernel::MirelontasticRandomNumbers> random,
                    kernel::Later<kernel::IGameConstants> constants,
                    kernel::Later<server::IEventManager> events);
    ~BreedingManager() override;

    // A variant chance in per mille as a rarity; a smaller chance is never more common.
    static ProductRarity RarityByBreedingChance(std::int32_t chance);

    // server::IBreedingManager
    std::size_t DoneSlotCount() const override;

    // IBreedingManager
    bool IsBreedingBuildingReady(bool focusConstructionsite) override;
    const park::VOBreedingSlotTemplate* GetTemplateBySlotID(const std::string& slotId) const override;
    park::VOBreedingSlot* GetSlotByTemplateID(const std::string& templateId) override;
    park::VOBreedingSlot* GetSlotById(const kernel::MongoId& slotId) override;
    std::vector<park::VOBreedingSlot>& GetCurrentBreedingSlots() override { return *_breedingSlots; }
    const std::vector<park::VOBreedingSlotTemplate>& GetSlotTemplates() const override {
        return _breedingSlotTemplates;
    }
    park::VOBreedingSlot* GetBreedingSlotForEnclosure(const EnclosureContainerModule* enclosure) override;
    park::VOBreedingSlot* CheckForAvailabelBreedinSlot() override;
    const park::VOBreedingSlotTemplate* GetFirstLockedSlot() const override;
    void StartBreedingInSlot(const kernel::MongoId& breedingSlotId, const kernel::MongoId& maleId,
                             const kernel::MongoId& femaleId, const kernel::MongoId& enclosureId,
                             kernel::EpochTime breedingTime, std::int32_t bonusChance) override;
    bool IsAnimalBusy(const AnimalDataProvider& animal) const override;
    void UnlockSlot(park::VOBreedingSlot slot) override;
    park::VOBreedingSlot* GetNextDoneSlot() override;
    std::vector<park::VOBreedingSlot*> GetDoneSlots() override;
    void FinishBreeding(park::VOBreedingSlot& slot) override;
    bool CheckIfEnclosureIsBreedable(const EnclosureContainerModule* enclosure) const override;
    std::int32_t GetBreedingChance(const park::VOBreedingProcess& breeding, bool includePityCount,
                                   bool includeBonusChance) const override;
    std::int32_t GetEventBonusBreedingChance(const AnimalDataProvider& animal) const override;
    std::int32_t GetBaseBreedingChance(const park::VOBreedingProcess& breeding) const override;
    std::vector<AnimalDataProvider*> GetBussyAnimals() const override;
    park::VOBreedingSlot* IsAnimalTypeBreeding(const std::string& animalId) override;
    std::vector<EnclosureContainerModule*> GetBussyEnclosures() const override;
    bool IsEnclosureBusyByMongoId(const kernel::MongoId& enclosureId) const override;
    world::GameEntity* BreedingBuildingEntity() override;
    bool IsBreedingPossible(const AnimalDataProvider& animal) const override;
    void OpenBreedingImpossibleNotification(AnimalDataProvider& animal) override;
    std::optional<std::vector<AnimalDataProvider*>>
    GetAnimalsOfType(const std::optional<std::string>& animalId) const override;
    AnimalDataProvider* GetHighestLevelAnimal(const std::vector<AnimalDataProvider*>* animals) const override;
    AnimalDataProvider* FindOwnAnimal(const kernel::MongoId& instanceId) const override;
    EnclosureContainerModule* FindOwnEnclosure(const kernel::MongoId& enclosureId) const override;

    // IEnclosureBreeding (the enclosure information window)
    bool BreedingBuildingReady() const override;
    bool HasFreeSlot() const override;
    std::optional<std::int64_t> RunningBreedingEnd(const world::GameEntity& enclosure) const override;

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void OnSlotTemplates(const std::vector<park::VOBreedingSlotTemplate>& templates);
    void OnPark(const park::ParkMessage& message);
    void OnParkSwitched(const park::ParkSwitchedMessage& message);
    void OnEntityBuilt(const world::EntityBuiltMessage& message);
    // Takes the building's slot list, its template's slot templates and the entity index.
    void TakeListsOf(world::GameEntity& building, world::IEntityManager* entities);
    void EmptyLists();
    world::GameEntity* FindBreedingBuilding(const world::IEntityManager* entities) const;
    std::int64_t RemainingSeconds(const kernel::EpochTime& time) const;
    bool CurrentIsOwn() const;
    world::IEntityManager* CurrentEntities() const;
    world::IEntityManager* OwnEntities() const;
    AnimalDataProvider* FindAnimalIn(const world::IEntityManager* entities, const kernel::MongoId& id) const;
    std::vector<AnimalDataProvider*> AnimalsIn(const world::IEntityManager* entities) const;

    BreedingService& _breedingService;
    const kernel::DateUtils* _clock;
    kernel::Later<server::IStatistics> _statistics;
    kernel::Later<park::IInstanceManager> _instanceManager;
    kernel::Later<kernel::MirelontasticRandomNumbers> _random;
    kernel::Later<kernel::IGameConstants> _constants;
    kernel::Later<server::IEventManager> _events;

    std::vector<park::VOBreedingSlotTemplate> _breedingSlotTemplates;
    // The building record's list once the building is known, else _ownSlots.
    std::vector<park::VOBreedingSlot>* _breedingSlots;
    std::vector<park::VOBreedingSlot> _ownSlots;
    // The entity index of the park whose slots are loaded; null for none.
    world::IEntityManager* _entityManager = nullptr;
    // Borrowed from the park; never disposed here.
    std::weak_ptr<world::GameEntity> _breedingBuildingEntity;
    platform::Subscription _slotsAnswer;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
