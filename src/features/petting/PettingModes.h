#pragma once

#include "features/petting/PetInputMode.h"
#include "kernel/services/ServiceManager.h"

#include <memory>
#include <string>

namespace mirelon::kernel {
class IInputManager;
class IMessageBus;
class IServiceLocator;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class ParkSimulator;
} // namespace mirelon::park
namespace mirelon::platform {
class RoutineHost;
}

namespace mirelon::features {

class AnimalDataProvider;

// Starts the petting of an animal.
class IPettingStarter {
public:
    virtual ~IPettingStarter() = default;
    virtual void StartPetting(AnimalDataProvider& animal, bool setLastZoom) = 0;
};

// The task engine's answer whether a started timed-petting task of the species is due
// (unfulfilled and not cooling down); the pet mode then sends its petting "by_time".
class ITimedPettingTasks {
public:
    virtual ~ITimedPettingTasks() = default;
    virtual bool TimedPettingDue(const std::string& speciesId) const = 0;
};

// Owns the pet modes it starts: the input manager only borrows a mode, so a mode lives here until
// the next petting replaces it (by then the manager has let it go). It goes at shutdown with
// the input manager, so it tells the manager nothing then.
class PettingModes final : public IPettingStarter {
public:
    explicit PettingModes(kernel::IServiceLocator& locator);
    ~PettingModes() override;

    void StartPetting(AnimalDataProvider& animal, bool setLastZoom) override;
    PetInputMode* Current() const { return _current.get(); }

private:
    PetModeServices Services(AnimalDataProvider& animal) const;

    kernel::Later<kernel::IMessageBus> _bus;
    kernel::Later<kernel::IInputManager> _input;
    kernel::Later<platform::RoutineHost> _routines;
    kernel::Later<park::ParkSimulator> _simulator;
    kernel::Later<park::IInstanceManager> _instances;
    kernel::Later<ITimedPettingTasks> _timedTasks;
    std::unique_ptr<PetInputMode> _current;
    std::unique_ptr<PetInputMode> _previous;
};

// Registers the petting starter ("IPettingStarter").
void AddPettingServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
