#pragma once

#include "features/products/ProductFilter.h"
#include "features/products/ShopWindowAction.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "movement/blockers/EnclosurePathUnblockerModule.h"
#include "park/construction/ConstructionSeams.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/spawning/SpawningSeams.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class IProductManager;
class ISoundManager;
} // namespace mirelon::server
namespace mirelon::park {
class IFactoryManager;
class IInstanceManager;
class VOAnimalTemplate;
} // namespace mirelon::park
namespace mirelon::world {
class PinModule;
}

namespace mirelon::features {

class EnclosureDataProvider;

// What an enclosure holds: its animals, enclosure objects and enclosure decorations. It links each
// of them to the enclosure, carries them along when the enclosure moves, flips or turns, decides
// where each may stand (reasons and cells), gives the enclosure's capacity and the cells its
// animals walk on, and shows the add-animal pin while no animal lives there.
//
// One species per enclosure: species values (needed space, room mates, needs) are read from the
// first contained animal.
class EnclosureContainerModule : public world::GameEntityModule,
                                 public world::IEnclosureContainerModule,
                                 public park::IEnclosureContainerModule,
                                 public movement::IEnclosurePathCells,
                                 public park::IAddAnimalPin,
                                 public world::ISpatialStateListener,
                                 public world::IPinActionHandler,
                                 public park::IOfflineEnclosure {
public:
    struct Services {
        kernel::IMessageBus& Bus;
        // The enclosure's pin module; without one no pin is shown.
        world::PinModule* Pins = nullptr;
        // Where the path network of the enclosure's park is found (strays after load).
        park::IInstanceManager* Instances = nullptr;
        kernel::Later<server::ISoundManager> Sounds{};
        // Runs the pin's return after a click; without it the pin comes back at the next change.
        kernel::Later<platform::RoutineHost> Routines{};
        // The warehouse's animals of the enclosure's type decide between the warehouse and the
        // shop; without them the shop opens.
        kernel::Later<server::IProductManager> Products{};
        kernel::Later<park::IFactoryManager> Factories{};
    };

    // Shows the add-animal pin at once: the enclosure is empty.
    EnclosureContainerModule(world::GameEntity& enclosure, EnclosureDataProvider& dataProvider,
                             Services services);

    EnclosureDataProvider& DataProvider() const { return _dataProvider; }

    // Contents. Registering twice changes nothing. A member whose record names another enclosure
    // is refused with a warning: the enclosure that record names holds it.
    void RegisterContainedEntity(const world::GameEntityPtr& entity) override;
    // The last animal leaving clears the enclosure's need times and shows the pin.
    void UnregisterContainedEntity(const world::GameEntityPtr& entity) override;
    world::EntitySequence ContainedEntities() const override { return _containedObjects; }
    // After the park was spawned: takes in what the records place here, then brings every animal
    // standing outside back to the nearest free walkable cell (or the nearest cell of the
    // enclosure) and sends its new place. Logs the enclosure's animals and capacity.
    void InitializeContainedEntities() override;

    // The modules of type T of the contents, in container order. The need modules and objects
    // ask on every game tick, so the answer is kept per type until the contents or the module
    // list of one of them change.
    template <class T> std::vector<T*> GetContainedModules() const {
        const std::vector<void*>& found = FindContainedModules(&ContainedTypeTag<T>::tag, &CollectModules<T>);
        std::vector<T*> modules;
        modules.reserve(found.size());
        for (void* module : found) {
            modules.push_back(static_cast<T*>(module));
        }
        return modules;
    }
    // Whether every animal's view is ready (its agent has a controller). Latches true until the
    // next InitializeContainedEntities; an animal without a view gives false with a warning.
    bool CheckAnimalVisualsState();
    // Whether any need of the enclosure is due.
    bool EnclosureHasNeeds() const;

    std::int32_t GetAnimalsCount() const;
    // park::IOfflineEnclosure: the enclosure as the offline catch-up's zookeepers see it.
    std::int32_t AnimalCount() const override { return GetAnimalsCount(); }
    std::vector<park::AnimalNeedInfo> FirstAnimalNeeds() const override;
    park::IOfflineNeed* NeedModule(park::AnimalNeedType type) override;
    // The first content that serves the need and can be recharged offline.
    park::IOfflineNeedObject* NeedObject(park::AnimalNeedType type) override;
    // The first animal's species; null when there is none.
    const park::VOAnimalTemplate* GetContainedAnimalSpecies() const;
    // 0 without animals; else min(room mates, floor(space / needed space)) in single precision.
    // A species that needs no space is limited by its room mates alone (with a warning).
    std::int32_t GetMaxAnimals() const;
    std::int32_t GetMaxRoomMates() const;
    static bool AreSameSpecies(const world::GameEntity& one, const world::GameEntity& other);
    bool ShowRedArrowFor(const world::GameEntity& entity) const;

    // The inner cells of the outline, in park cells.
    const world::CellSet& GetInnerCells() const override;
    // Inner cells without the two rims inside the outline and without the cells of the contained
    // entities that are no animals.
    world::CellSet GetValidEnclosurePathCells() const override;

    // The cells where the entity may not stand here, with the reasons appended.
    std::vector<world::Cell> GetInvalidCells(const world::GameEntity& entity,
                                             std::vector<world::NotPlaceableReason>& reasons) override;
    // No reason, or only PlaceOccupied; with the entrance ignored also NotConnectedToEntrance
    // (alone or with PlaceOccupied). Reasons compare by identity.
    bool CanHost(const world::GameEntity& entity, bool ignoreEntranceConnection) const override;

    bool ContainsAnimals() const { return _containsAnimals; }
    // Whether one of its animals is a parent of a running breeding, asked animal by animal in
    // container order; false while no breeding manager is registered.
    bool ContainesBreedingAnimals() const;
    // Writing true hides the add-animal pin, false shows it.
    void SetContainsAnimals(bool value);
    // Re-shows or re-hides the pin for the current state.
    void ShowAddDinoPin() override { SetContainsAnimals(_containsAnimals); }
    world::PinConfig& AddDinoPin() { return _addDinoPin; }
    // A click on the add-animal pin: plays the click, opens the warehouse when it holds an animal
    // for this enclosure's type (else the shop on those animals), hides the pin and brings it back
    // after 2 s unless an animal arrived meanwhile. Clicks on other pins are ignored.
    void CommitPinAction(world::PinConfig& pinConfig) override;
    // The shop on the animals of this enclosure's type.
    std::shared_ptr<ShopWindowAction> GetWindowAction() const;

    void OnSpatialMoved(world::Cell oldCell, world::Cell newCell,
                        std::span<const world::Cell> oldOccupiedCells) override;
    void OnSpatialFlipped(std::span<const world::Cell> oldOccupiedCells) override;
    void OnDeformed(std::span<const world::Cell> oldOccupiedCells) override;
    // Objects and decorations turn with it ((r + degree) % 360, sign kept); animals turn twice
    // (about the enclosure and about their own centre) and drop their current job.
    void OnSpatialRotated(float rotationCenterX, float rotationCenterY, std::int32_t degree) override;

private:
    template <class T> struct ContainedTypeTag { static constexpr char tag = 0; };
    using ModuleCollector = void (*)(const world::GameEntity&, std::vector<void*>&);
    template <class T> static void CollectModules(const world::GameEntity& held, std::vector<void*>& into) {
        for (T* module : held.GetModules<T>()) {
            into.push_back(static_cast<void*>(module));
        }
    }
    const std::vector<void*>& FindContainedModules(const void* key, ModuleCollector collect) const;
    void ContentsChanged();

    void CollectReasons(const world::GameEntity& entity, std::vector<world::NotPlaceableReason>& reasons,
                        std::vector<world::Cell>& cells) const;
    void AnimalInvalidCells(const world::GameEntity& entity, std::vector<world::NotPlaceableReason>& reasons,
                            std::vector<world::Cell>& cells) const;
    void ObjectInvalidCells(const world::GameEntity& entity, std::vector<world::NotPlaceableReason>& reasons,
                            std::vector<world::Cell>& cells) const;
    void DecorationInvalidCells(const world::GameEntity& entity,
                                std::vector<world::NotPlaceableReason>& reasons,
                                std::vector<world::Cell>& cells) const;
    void GeneralInvalidCells(const world::GameEntity& entity, std::vector<world::NotPlaceableReason>& reasons,
                             std::vector<world::Cell>& cells) const;
    bool IsContained(const world::GameEntity& entity) const;
    std::string EnclosureId() const;
    // Brings an animal that stands outside back in; true when it stood outside.
    bool BringBackInside(const world::GameEntityPtr& animal);
    void LogContents() const;
    // The first warehouse stack of animals whose species lives in this enclosure's type has units.
    bool HasStoredAnimal() const;
    void OpenAnimalWindow();

    world::GameEntity& _entity;
    EnclosureDataProvider& _dataProvider;
    Services _services;
    world::EntitySequence _containedObjects;
    bool _containsAnimals = false;
    bool _enclosureReady = false;
    world::PinConfig _addDinoPin;
    mutable world::CellSet _innerCells;
    mutable bool _zeroSpaceWarned = false;
    // The kept answers of GetContainedModules by type, and the contents' module list versions
    // they were found on (one per content, in container order).
    mutable std::vector<std::pair<const void*, std::vector<void*>>> _containedLookups;
    mutable std::vector<std::uint64_t> _containedVersions;
    kernel::MessageSender _sender{this};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::features
