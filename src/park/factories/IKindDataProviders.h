#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::world {
class EntityModule;
class GameEntity;
class PinModule;
} // namespace mirelon::world

namespace mirelon::park {

class IFactoryManager;
class IInstanceManager;
class ParkObjectDataProvider;
class VOAnimal;
class VOAnimalTemplate;
class VOEnclosure;
class VOEnclosureObject;
class VOEnclosureObjectTemplate;
class VOEnclosureTemplate;

// What the animal factory asks of an animal's data provider while it builds the entity.
class IAnimalRenderSource {
public:
    virtual ~IAnimalRenderSource() = default;
    virtual bool IsBaby() const = 0;
    // The render state of the model; none for an adult without variant in normal graphics.
    virtual std::optional<std::string> GetRenderState() const = 0;
};

// Makes the data providers of kinds whose areas sit above the park layer (the enclosures area
// implements it and registers it at start-up). A factory without one, or a null answer, keeps its
// pending provider.
class IKindDataProviders {
public:
    virtual ~IKindDataProviders() = default;
    // Called while the factory adds the modules: the spatial module is initialised with the
    // definition's footprint, scaled, rotated and flipped already.
    virtual std::shared_ptr<ParkObjectDataProvider> MakeEnclosureDataProvider(world::GameEntity& owner,
                                                                              VOEnclosureTemplate& templ,
                                                                              VOEnclosure& data) const = 0;
    // The answer is also an IAnimalRenderSource. lowGraphics is the factory's setting, so the
    // states it asks for are the ones the factory registered.
    virtual std::shared_ptr<ParkObjectDataProvider> MakeAnimalDataProvider(world::GameEntity& owner,
                                                                           VOAnimalTemplate& templ,
                                                                           VOAnimal& data,
                                                                           bool lowGraphics) const = 0;
    // The enclosure's container (what it holds and its rules for contents), made after the
    // enclosure's data provider (`provider`, an answer of MakeEnclosureDataProvider) and its pin
    // module. Null keeps the pending stand-in.
    virtual std::shared_ptr<world::EntityModule>
    MakeEnclosureContainer(world::GameEntity& /*owner*/, ParkObjectDataProvider& /*provider*/,
                           kernel::IMessageBus& /*bus*/, world::PinModule& /*pin*/,
                           IInstanceManager& /*instances*/) const {
        return nullptr;
    }
    // The own park's need modules of an enclosure (cleaning, feeding, playing, in this order), made
    // after its container (`container`, an answer of MakeEnclosureContainer). Empty keeps the
    // pending stand-ins.
    virtual std::vector<std::shared_ptr<world::EntityModule>>
    MakeEnclosureNeedModules(world::GameEntity& /*owner*/, ParkObjectDataProvider& /*provider*/,
                             world::EntityModule& /*container*/, kernel::IMessageBus& /*bus*/,
                             world::PinModule& /*pin*/, IInstanceManager& /*instances*/) const {
        return {};
    }
    // The enclosure's context menu and tap (roles of the interface above); none leaves an
    // enclosure without a menu.
    virtual std::shared_ptr<world::EntityModule> MakeEnclosureMenu() const { return nullptr; }
    // An animal's context menu and taps; none leaves an animal without a menu.
    virtual std::shared_ptr<world::EntityModule> MakeAnimalMenu() const { return nullptr; }
    // An enclosure object's data provider (water hole, trough, toy, lair), made after the object's
    // pin module; null keeps the pending one.
    virtual std::shared_ptr<ParkObjectDataProvider>
    MakeEnclosureObjectDataProvider(world::GameEntity& /*owner*/, VOEnclosureObjectTemplate& /*templ*/,
                                    VOEnclosureObject& /*data*/) const {
        return nullptr;
    }
    // The object's need or lair module, by the template's type, made after its border with
    // `provider` (an answer of MakeEnclosureObjectDataProvider). Null keeps the pending stand-in.
    virtual std::shared_ptr<world::EntityModule>
    MakeEnclosureObjectModule(world::GameEntity& /*owner*/, ParkObjectDataProvider& /*provider*/,
                              IFactoryManager* /*factoryManager*/) const {
        return nullptr;
    }
    // The enclosure as a place of work (also an IJobSite), made after its border with `provider`
    // (an answer of MakeEnclosureDataProvider). Null keeps the pending job provider.
    virtual std::shared_ptr<world::EntityModule>
    MakeEnclosureJobSite(world::GameEntity& /*owner*/, ParkObjectDataProvider& /*provider*/) const {
        return nullptr;
    }
};

} // namespace mirelon::park
