#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/factories/GenericFactory.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/factories/placement/GenericEntityPlaceableModule.h"

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
class INavigator;
class MongoIdGenerator;
} // namespace mirelon::kernel
namespace mirelon::world {
class IAnimalPlacementServices;
class IPinUIRenderManager;
class PinModule;
} // namespace mirelon::world

namespace mirelon::platform {
class TweenManager;
}
namespace mirelon::server {
class IPaymentManager;
class IStatistics;
class IUserManager;
class VideoProof;
} // namespace mirelon::server

namespace mirelon::park {
class IPremiumAccountBonusManager;
class IVideoAdsManager;
} // namespace mirelon::park

namespace mirelon::kernel {
class Bootstrap;
}

namespace mirelon::park {

class BuildingDataProvider;
class IAgentModuleFactory;
class BuildingModuleMakers;
class IBuildingModules;
class IDecorationEvents;
class IEventDecorationModules;
class IConstructionMenus;
class IDecorationMenus;
class IDraggedPins;
class IEmployeeTeams;
class IFactoryManager;
class IInstanceManager;
class IJobSiteModules;
class IKindDataProviders;
class IParkHost;
class IPathBlockerModules;
class IPathTileMenus;
class IShopUpgradeDiscounts;
class IUpgradePlayer;
class IVisitorModules;
class IWaterPinDrags;
class IWindowRequests;

// The services every kind factory is made with. The clock and the id source may be null where no
// construction is started and no slot is seeded (tests of other kinds).
struct FactoryServices {
    kernel::IMessageBus& MessageBus;
    IInstanceManager& InstanceManager;
    world::IPinUIRenderManager& PinManager;
    // What the placeable modules ask of the park and of the shop.
    world::PlacementContext Placement;
    world::IAnimalPlacementServices& AnimalPlacement;
    server::IBatchManager* BatchManager = nullptr;
    server::ISoundManager* SoundManager = nullptr;
    const kernel::DateUtils* Clock = nullptr;
    kernel::MongoIdGenerator* Ids = nullptr;
    // The walkability modules of the movement layer; pending stand-ins without them.
    const IPathBlockerModules* PathBlockers = nullptr;
    // Runs the path tiles' end-of-frame follow-ups; without it they run at once.
    IParkHost* Host = nullptr;
    // The agents' job queues; without it the walking kinds keep stand-ins.
    IAgentModuleFactory* Agents = nullptr;
    // What the building and decoration providers take; each may be absent (its checks are skipped).
    server::IStatistics* Statistics = nullptr;
    server::IPaymentManager* Payment = nullptr;
    const IUpgradePlayer* UpgradePlayer = nullptr;
    const IShopUpgradeDiscounts* UpgradeDiscounts = nullptr;
    const IWaterPinDrags* WaterPinDrags = nullptr;
    // The movement layer's job providers of park objects; pending stand-ins without them.
    const IJobSiteModules* JobSites = nullptr;
    // The enclosures area's data providers of enclosures and animals; pending stand-ins without it.
    const IKindDataProviders* DataProviders = nullptr;
    // The UI layer's context menu of path tiles; without it a tile has none.
    const IPathTileMenus* PathTileMenus = nullptr;
    // The employees' teams (a pending data provider without them) and what else the employee's
    // data provider takes.
    const IEmployeeTeams* EmployeeTeams = nullptr;
    kernel::Later<kernel::INavigator> Navigator{};
    // Registered by the interface and the pins once they are made, after the factories.
    kernel::Later<IWindowRequests> WindowRequests{};
    kernel::Later<IDraggedPins> DraggedPins{};
    // What the decorations take beside the above: the watering shake, the running events and the
    // player (whose tutorial decides the hiding during cutscenes), each optional.
    platform::TweenManager* Tweens = nullptr;
    const IDecorationEvents* DecorationEvents = nullptr;
    kernel::Later<server::IUserManager> Users{};
    // The application root, whose park-ready and first-tick flags the entrance checks read; it
    // may be made after the factories.
    kernel::Later<kernel::Bootstrap> Root{};
    // The UI layer's context menu of decorations; without it a decoration has none.
    const IDecorationMenus* DecorationMenus = nullptr;
    // What the construction timers take beside the above: the rewarded videos with their proof and
    // the premium account's bonuses, each optional (no video is offered, no bonus applies).
    park::IVideoAdsManager* VideoAds = nullptr;
    const server::VideoProof* VideoProof = nullptr;
    const park::IPremiumAccountBonusManager* Premium = nullptr;
    // The buildings area's context menu of a construction; without it a site has none.
    const IConstructionMenus* ConstructionMenus = nullptr;
    // The buildings area's store and ticket-office modules; pending stand-ins without it.
    const IBuildingModules* BuildingModules = nullptr;
    // The visitors' area's modules and agent; pending stand-ins without it.
    const IVisitorModules* VisitorModules = nullptr;
    // The events area's module of event decorations; a pending stand-in without it.
    const IEventDecorationModules* EventDecorationModules = nullptr;
    // The building modules of layers above the park, by name; pending stand-ins without one.
    const BuildingModuleMakers* ModuleMakers = nullptr;
};

// A kind factory: the generic base plus the services the kinds' modules take.
template <class T, class U> class ParkObjectFactory : public GenericFactory<T, U> {
protected:
    ParkObjectFactory(const FactoryServices& services, std::string prefix)
        : GenericFactory<T, U>(services.MessageBus, std::move(prefix), services.BatchManager,
                               services.SoundManager),
          _services(services) {}
    // Made with the factory's bus and the instance service; later modules take this one.
    world::PinModule& AddPin(world::GameEntity& entity);
    FactoryServices _services;
};

class AnimalFactory : public ParkObjectFactory<VOAnimalTemplate, VOAnimal> {
public:
    // lowGraphics is read once: later changes of the setting do not reach this factory's animals.
    AnimalFactory(const FactoryServices& services, bool lowGraphics);

protected:
    void ModifyData(const VOAnimalTemplate& templ, VOAnimal& data, const DataParams& dataParams) override;
    // Per visual component without its own state: the plain, baby and variant states, each with
    // the low-graphics suffix when set.
    world::MeshRenderModule::RenderStateList
    RenderStatesOf(const world::GameObjectDefinition& definition) const override;
    void AddModules(world::GameEntity& entity, VOAnimalTemplate& templ, VOAnimal& data,
                    world::GameObjectDefinition& definition) override;

private:
    bool _lowGraphics;
};

class BuildingFactory : public ParkObjectFactory<VOBuildingTemplate, VOBuilding> {
public:
    explicit BuildingFactory(const FactoryServices& services);

protected:
    void AddModules(world::GameEntity& entity, VOBuildingTemplate& templ, VOBuilding& data,
                    world::GameObjectDefinition& definition) override;

private:
    using BuildingModuleMaker = std::shared_ptr<world::EntityModule> (IBuildingModules::*)(
        world::GameEntity&, BuildingDataProvider&, world::PinModule&) const;
    // The area's module, with its job provider when it is a job site; else the pending stand-in.
    void AddBuildingModule(world::GameEntity& entity, const char* name, BuildingModuleMaker make,
                           BuildingDataProvider& building, world::PinModule& pin);
    // A module registered by name by a layer above the park; else the pending stand-in.
    void AddMadeModule(world::GameEntity& entity, const char* name, BuildingDataProvider& building,
                       world::PinModule& pin);
    void SeedEmployeeSlots(const VOBuildingTemplate& templ, VOBuilding& data);
    void SeedBreedingSlots(const VOBuildingTemplate& templ, VOBuilding& data);
    kernel::MongoId NewId();
};

class DecorationFactory : public ParkObjectFactory<VODecorationTemplate, VODecoration> {
public:
    explicit DecorationFactory(const FactoryServices& services);

protected:
    void AddModules(world::GameEntity& entity, VODecorationTemplate& templ, VODecoration& data,
                    world::GameObjectDefinition& definition) override;
};

class EnclosureDecorationFactory
    : public ParkObjectFactory<VOEnclosureDecorationTemplate, VOEnclosureDecoration> {
public:
    explicit EnclosureDecorationFactory(const FactoryServices& services);

protected:
    void AddModules(world::GameEntity& entity, VOEnclosureDecorationTemplate& templ,
                    VOEnclosureDecoration& data, world::GameObjectDefinition& definition) override;
};

class EnclosureFactory : public ParkObjectFactory<VOEnclosureTemplate, VOEnclosure> {
public:
    explicit EnclosureFactory(const FactoryServices& services);

protected:
    void AddModules(world::GameEntity& entity, VOEnclosureTemplate& templ, VOEnclosure& data,
                    world::GameObjectDefinition& definition) override;
};

class EnclosureObjectFactory : public ParkObjectFactory<VOEnclosureObjectTemplate, VOEnclosureObject> {
public:
    // The factory manager is the one that made this factory (the feeding module builds food).
    EnclosureObjectFactory(const FactoryServices& services, IFactoryManager* factoryManager);

protected:
    void AddModules(world::GameEntity& entity, VOEnclosureObjectTemplate& templ, VOEnclosureObject& data,
                    world::GameObjectDefinition& definition) override;

private:
    IFactoryManager* _factoryManager;
};

class GroundPathFactory : public ParkObjectFactory<VOGroundTemplate, VOGround> {
public:
    explicit GroundPathFactory(const FactoryServices& services);

protected:
    void AddModules(world::GameEntity& entity, VOGroundTemplate& templ, VOGround& data,
                    world::GameObjectDefinition& definition) override;
};

} // namespace mirelon::park
