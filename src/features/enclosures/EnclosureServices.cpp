/*
 * Builds the modules and data providers that park enclosures, animals and enclosure objects are
 * made of, and registers the services behind them. AddEnclosureServices puts one KindDataProviders
 * into the service manager under its park interface; its Make methods then receive a base-class
 * provider, find the concrete kind by a dynamic cast where they need it, and wire the new module
 * to its services. The services are held as Later handles, so the providers can be made before the
 * things they refer to, such as the lair adapter registered further down. A Make method either
 * calls Get when the object is created or hands the lookup on for later use. The random draw is
 * one shared engine, copied by handle into whatever needs it.
 */
#include "features/enclosures/EnclosureServices.h"

#include "content/localisation/Loca.h"
#include "features/breeding/IBreedingManager.h"
#include "features/enclosures/AnimalContextMenu.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureContextMenu.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "features/enclosures/NeedXpGrant.h"
#include "features/enclosures/extension/EnclosureExtensions.h"
#include "features/enclosures/jobs/EnclosureJobSite.h"
#include "features/enclosures/lair/EnclosureObjectLairModule.h"
#include "features/enclosures/lair/LairBreedingAdapter.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "kernel/values/DateUtils.h"
#include "park/buildings/BuildingSeams.h"
#include "park/factories/IFactoryManager.h"
#include "park/factories/ParkObjectFactories.h"
#include "park/instances/IInstanceManager.h"
#include "park/objects/PlacementSeams.h"
#include "park/popularity/IPopularityManager.h"
#include "platform/core/RandomSeed.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/IStatistics.h"
#include "server/account/IUserManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IProductManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/ISoundManager.h"
#include "server/wallet/IPaymentManager.h"

#include <random>

namespace mirelon::features {

// Stores the handles and calls Get on none of them, so constructing this does not require the
// services to exist yet. An empty random is accepted as well; the enclosure need modules then draw
// 0.
KindDataProviders::KindDataProviders(
    kernel::Later<kernel::DateUtils> clock, AnimalDataProvider::RandomDraw random,
    kernel::Later<kernel::IInputManager> input, kernel::Later<kernel::ILoca> loca,
    kernel::Later<park::IPopularityManager> popularity, kernel::Later<kernel::IMessageBus> bus,
    kernel::Later<server::ISoundManager> sounds, kernel::Later<platform::RoutineHost> routines,
    kernel::Later<kernel::IGameConstants> constants, kernel::Later<park::IInstanceManager> instances,
    EnclosureObjectSources objects, kernel::Later<kernel::INavigator> navigator,
    kernel::Later<server::IProductManager> products, kernel::Later<park::IFactoryManager> factories,
    EnclosureLateSources late)
    : _clock(clock), _random(std::move(random)), _input(input), _loca(loca), _popularity(popularity),
      _bus(bus), _sounds(sounds), _routines(routines), _constants(constants), _instances(instances),
      _objects(objects), _navigator(navigator), _products(products), _factories(factories), _late(late) {}

std::shared_ptr<park::ParkObjectDataProvider>
KindDataProviders::MakeEnclosureDataProvider(world::GameEntity& owner, park::VOEnclosureTemplate& templ,
                                             park::VOEnclosure& data) const {
    // No Get here: the provider is given the handle itself, unlike the enclosure objects' provider
    // below, whose services are looked up on creation.
    return std::make_shared<EnclosureDataProvider>(owner, templ, data, _loca);
}

std::shared_ptr<park::ParkObjectDataProvider>
KindDataProviders::MakeAnimalDataProvider(world::GameEntity& /*owner*/, park::VOAnimalTemplate& templ,
                                          park::VOAnimal& data, bool lowGraphics) const {
    // The clock is looked up now, so it must be registered before the first animal is made; the
    // other handles are passed on as they are. Copying _random copies the callable but not the
    // engine behind it, so the animals draw from one common sequence.
    return std::make_shared<AnimalDataProvider>(templ, data,
                                                AnimalDataProvider::Services{_clock.Get(), _random,
                                                                             lowGraphics, _input, _constants,
                                                                             _instances, _navigator, _bus});
}

std::shared_ptr<world::EntityModule>
KindDataProviders::MakeEnclosureContainer(world::GameEntity& owner, park::ParkObjectDataProvider& provider,
                                          kernel::IMessageBus& bus, world::PinModule& pin,
                                          park::IInstanceManager& instances) const {
    // The provider arrives as its base type, and the container needs the enclosure's own
    // interface. The cast yields null for another kind, which ends in a null module instead of an
    // exception.
    auto* enclosure = dynamic_cast<EnclosureDataProvider*>(&provider);
    if (enclosure == nullptr) {
        return nullptr;
    }
    // The bus, pin module and instance manager are the caller's, not the handles this class holds
    // for the bus and the instances. The enclosure is passed by reference, so this call does not
    // extend the provider's life.
    return std::make_shared<EnclosureContainerModule>(
        owner, *enclosure,
        EnclosureContainerModule::Services{bus, &pin, &instances, _sounds, _routines, _products, _factories});
}

std::vector<std::shared_ptr<world::EntityModule>> KindDataProviders::MakeEnclosureNeedModules(
    world::GameEntity& /*owner*/, park::ParkObjectDataProvider& provider, world::EntityModule& container,
    kernel::IMessageBus& bus, world::PinModule& pin, park::IInstanceManager& instances) const {
    auto* enclosure = dynamic_cast<EnclosureDataProvider*>(&provider);
    auto* held = dynamic_cast<EnclosureContainerModule*>(&container);
    // Both casts have to succeed, because each need module takes the enclosure and its container
    // together. The empty list lets a caller loop over the result without a null check.
    if (enclosure == nullptr || held == nullptr) {
        return {};
    }
    // Turns the fractional draw into a whole number by truncation: a draw of 0.5 with n = 3 gives
    // 1.5 and so 1. Without a random source the result is 0. The callable is copied into the
    // closure, so the draw does not depend on this object staying alive.
    const auto draw = [random = _random](std::int32_t n) {
        return random ? static_cast<std::int32_t>(random() * static_cast<float>(n)) : 0;
    };
    const EnclosureNeedModule::Services services{bus,     _clock.Get(), &pin,       _input,
                                                 _sounds, _routines,    &instances, draw};
    // The three modules get the same enclosure, container and services, and so draw from the same
    // random sequence.
    return {std::make_shared<EnclosureCareModule>(*enclosure, *held, services),
            std::make_shared<EnclosureFeedModule>(*enclosure, *held, services),
            std::make_shared<EnclosurePlayModule>(*enclosure, *held, services)};
}

std::shared_ptr<world::EntityModule> KindDataProviders::MakeEnclosureMenu() const {
    // The starter lives with the client's scene, so Extend finds it when pressed; the button is
    // left out where the client has none.
    std::function<void(world::GameEntity&)> startExtension;
    // Tested once, when the menu is made: a starter registered after that adds no button to this
    // menu. The closure keeps a copy of the handle and asks again at the press, so a starter that
    // is gone by then makes the press do nothing.
    if (_late.Extension.Get() != nullptr) {
        startExtension = [extension = _late.Extension](world::GameEntity& enclosure) {
            if (IEnclosureExtensionStarter* starter = extension.Get()) {
                starter->StartExtension(enclosure);
            }
        };
    }
    return std::make_shared<EnclosureContextMenu>(EnclosureContextMenu::Services{
        _popularity, _bus, std::move(startExtension), _instances, _products, _factories});
}

std::shared_ptr<world::EntityModule> KindDataProviders::MakeAnimalMenu() const {
    // The menu gets its own copy of the handles, and nothing is looked up until it uses them.
    return std::make_shared<AnimalContextMenu>(_late.AnimalMenu);
}

std::shared_ptr<park::ParkObjectDataProvider>
KindDataProviders::MakeEnclosureObjectDataProvider(world::GameEntity& /*owner*/,
                                                   park::VOEnclosureObjectTemplate& templ,
                                                   park::VOEnclosureObject& data) const {
    // Every service is looked up here, at creation. One registered afterwards reaches the objects
    // made from then on, not this one.
    return std::make_shared<EnclosureObjectDataProvider>(
        templ, data,
        EnclosureObjectDataProvider::Services{_bus.Get(), _clock.Get(), _objects.Payment.Get(), _sounds.Get(),
                                              _loca.Get(), _objects.Player.Get(), _objects.Events.Get()});
}

std::shared_ptr<world::EntityModule>
KindDataProviders::MakeEnclosureObjectModule(world::GameEntity& /*owner*/,
                                             park::ParkObjectDataProvider& provider,
                                             park::IFactoryManager* factoryManager) const {
    auto* object = dynamic_cast<EnclosureObjectDataProvider*>(&provider);
    if (object == nullptr) {
        return nullptr;
    }
    // Filled by position, so the order has to follow the fields of EnclosureObjectServices. The
    // pointers are taken now, and one that is null switches off what it serves. The last entry
    // leaves AnimalTemplate empty for the step below.
    EnclosureObjectServices services{
        _bus.Get(),      _objects.Statistics.Get(), _constants.Get(), _clock.Get(),
        _sounds.Get(),   _objects.Payment.Get(),    _loca.Get(),      _objects.Settings.Get(),
        _routines.Get(), _objects.XpGrant.Get(),    _instances.Get(), {}};
    // Without a factory manager AnimalTemplate stays an empty function, and calling that throws,
    // so users have to test it first. With one, the factory is looked up on each call, and a
    // missing animal factory gives null. The closure holds a plain pointer, so the manager must
    // outlive the module.
    if (factoryManager != nullptr) {
        services.AnimalTemplate = [factoryManager](const std::string& id) -> const park::VOAnimalTemplate* {
            const auto* animals = factoryManager->GetFactory<park::AnimalFactory>();
            return animals != nullptr ? animals->Templates().GetTemplate(id) : nullptr;
        };
    }
    // Drinking maps to the care need, feeding to food and toy to play. There is no default case,
    // so compilers that warn about unhandled enumerators can point out a new type here; a value
    // outside the cases falls through to the null below.
    switch (object->ObjectType()) {
    case park::EnclosureObjectTypes::Drinking:
        return std::make_shared<EnclosureObjectCareModule>(*object, std::move(services));
    case park::EnclosureObjectTypes::Feeding:
        return std::make_shared<EnclosureObjectFoodModule>(*object, std::move(services));
    case park::EnclosureObjectTypes::Toy:
        return std::make_shared<EnclosureObjectPlayModule>(*object, std::move(services));
    case park::EnclosureObjectTypes::Lair:
        // The lair does not use the services gathered above but takes its own smaller set. Its
        // breeding service is handed over as a lookup, because the adapter behind it is registered
        // after these providers and may not exist yet.
        return std::make_shared<EnclosureObjectLairModule>(
            *object, EnclosureObjectLairModule::Services{_bus.Get(), _clock.Get(), _sounds.Get(), _loca.Get(),
                                                         [lair = _late.Lair] { return lair.Get(); }});
    }
    return nullptr;
}

std::shared_ptr<world::EntityModule>
KindDataProviders::MakeEnclosureJobSite(world::GameEntity& /*owner*/,
                                        park::ParkObjectDataProvider& provider) const {
    auto* enclosure = dynamic_cast<EnclosureDataProvider*>(&provider);
    if (enclosure == nullptr) {
        return nullptr;
    }
    // The bus is taken now, while the work log is asked for at each use through a copied handle,
    // so it may be registered after the enclosure is built.
    return std::make_shared<EnclosureJobSite>(
        *enclosure,
        EnclosureJobSite::Services{_bus.Get(), [workLog = _late.WorkLog] { return workLog.Get(); }});
}

void AddEnclosureServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        // Shared ownership matters here: the draw below is copied into animals and need modules,
        // and every copy has to advance the same engine. With an engine per copy they would all
        // repeat the same numbers.
        auto engine = std::make_shared<std::mt19937>(platform::NextRandomSeed());
        auto providers = std::make_shared<KindDataProviders>(
            kernel::Later<kernel::DateUtils>(services),
            [engine] {
                // Only the engine's raw output: [0, 1] inclusive, as the gender draw expects.
                return static_cast<float>((*engine)()) / static_cast<float>(std::mt19937::max());
            },
            kernel::Later<kernel::IInputManager>(services), kernel::Later<kernel::ILoca>(services),
            kernel::Later<park::IPopularityManager>(services), kernel::Later<kernel::IMessageBus>(services),
            kernel::Later<server::ISoundManager>(services), kernel::Later<platform::RoutineHost>(services),
            kernel::Later<kernel::IGameConstants>(services), kernel::Later<park::IInstanceManager>(services),
            EnclosureObjectSources{kernel::Later<server::IStatistics>(services),
                                   kernel::Later<server::IPaymentManager>(services),
                                   kernel::Later<server::ISettingsManager>(services),
                                   kernel::Later<park::IUpgradePlayer>(services),
                                   kernel::Later<park::IPlacementXpGrant>(services),
                                   kernel::Later<server::IEventManager>(services)},
            kernel::Later<kernel::INavigator>(services), kernel::Later<server::IProductManager>(services),
            kernel::Later<park::IFactoryManager>(services),
            EnclosureLateSources{kernel::Later<IEnclosureExtensionStarter>(services),
                                 AnimalContextMenu::Services{kernel::Later<kernel::IMessageBus>(services),
                                                             kernel::Later<kernel::IInputManager>(services),
                                                             kernel::Later<park::IInstanceManager>(services),
                                                             kernel::Later<server::IPaymentManager>(services),
                                                             kernel::Later<IAnimalActions>(services)},
                                 kernel::Later<ILairBreeding>(services),
                                 kernel::Later<IZookeeperWorkLog>(services)});
        // The registration gets a plain pointer and does not own the object. Ownership goes out
        // through the returned pointer, which still destroys the real type although it is typed
        // void; whoever holds it must keep it for as long as the interface is in use.
        services.RegisterInstance<park::IKindDataProviders>(std::nullopt, providers.get());
        return providers;
    });
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        // Made from handles alone, so the user manager, bus, routines and effect anchors need not
        // be registered before it.
        auto grant = std::make_shared<NeedXpGrant>(NeedXpGrant::Services{
            kernel::Later<server::IUserManager>(services), kernel::Later<kernel::IMessageBus>(services),
            kernel::Later<platform::RoutineHost>(services), kernel::Later<server::IEffectAnchors>(services)});
        services.RegisterInstance<INeedXpGrant>(std::nullopt, grant.get());
        return grant;
    });
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        // Fills the ILairBreeding handle the providers already carry, which works in this order
        // because they ask for it only when a lair does. Texts come from the static content::Loca
        // lookup, not from the ILoca service the other modules use.
        auto lair = std::make_shared<LairBreedingAdapter>(LairBreedingAdapter::Services{
            kernel::Later<IBreedingManager>(services), kernel::Later<server::IEventManager>(services),
            kernel::Later<kernel::DateUtils>(services), kernel::Later<kernel::IMessageBus>(services),
            [](const std::string& key) { return content::Loca::Get(key); }});
        services.RegisterInstance<ILairBreeding>(std::nullopt, lair.get());
        return lair;
    });
}

} // namespace mirelon::features
