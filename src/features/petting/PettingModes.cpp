/*
 * Builds and starts pet modes on request and keeps them alive while the input manager works with
 * them. StartPetting gathers the services through Services, hands the new mode to the manager and
 * then shifts the older modes along. AddPettingServices makes the one object behind the
 * IPettingStarter registration.
 */
#include "features/petting/PettingModes.h"

#include "features/breeding/AnimalCommands.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "input/modes/InputManager.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/instances/IInstanceManager.h"
#include "park/simulation/ParkSimulator.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"

namespace mirelon::features {

PettingModes::PettingModes(kernel::IServiceLocator& locator)
    : _bus(locator), _input(locator), _routines(locator), _simulator(locator), _instances(locator),
      _timedTasks(locator) {}

PettingModes::~PettingModes() = default;

PetModeServices PettingModes::Services(AnimalDataProvider& animal) const {
    PetModeServices services;
    services.Bus = _bus.Get();
    // Null when the registered input manager is of another type.
    services.Input = dynamic_cast<input::InputManager*>(_input.Get());
    services.Routines = _routines.Get();
    services.Simulator = _simulator.Get();
    // The scene graph is reached through the animal's view; without a view it stays null, and the
    // mode does without camera lock, ray test and hand positions.
    if (const world::GameEntity* owner = animal.Owner()) {
        if (auto* view = dynamic_cast<world::GameEntityComponent*>(owner->EntityComponent())) {
            services.Graph = &view->Owner().Graph();
        }
    }
    park::IInstanceManager* instances = _instances.Get();
    // The callbacks hold plain service pointers, so those services must outlive the mode.
    services.IsOwnPark = [instances] { return instances == nullptr || instances->IsOwn(); };
    // Without a task engine no timed petting task is due.
    const ITimedPettingTasks* timed = _timedTasks.Get();
    services.TimedPettingDue = [timed](const std::string& speciesId) {
        return timed != nullptr && timed->TimedPettingDue(speciesId);
    };
    services.SendPetting = [](AnimalDataProvider& petted, bool byTime) {
        std::make_shared<PetAnimalCommand>(petted, byTime)->Execute();
    };
    return services;
}

// The running mode must stay alive during StartInputMode, which still cancels it, so _current is
// replaced only afterwards. Starting A, B and C in turn frees A at the third start, with B in
// _previous and C in _current.
void PettingModes::StartPetting(AnimalDataProvider& animal, bool setLastZoom) {
    auto* input = dynamic_cast<input::InputManager*>(_input.Get());
    if (input == nullptr) {
        platform::EngineLog::Warning("[Petting] no input manager: animal " + animal.Id() + " is not petted");
        return;
    }
    auto mode = std::make_unique<PetInputMode>(animal, Services(animal), setLastZoom);
    input->StartInputMode(*mode);
    // The manager cancelled the running mode before it started this one: the older can go.
    _previous = std::move(_current);
    _current = std::move(mode);
}

void AddPettingServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto modes = std::make_shared<PettingModes>(services);
        // The registration holds a plain pointer; the returned shared pointer is what owns the
        // object and must be kept as long as the registration is used.
        services.RegisterInstance<IPettingStarter>(std::nullopt, modes.get());
        return modes;
    });
}

} // namespace mirelon::features
