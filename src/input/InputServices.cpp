#include "input/InputServices.h"

#include "input/modes/InputManager.h"
#include "kernel/startup/ServiceCatalog.h"

namespace mirelon::input {

void AddInputServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<kernel::IInputManager, InputManager>("IInputManager");
}

} // namespace mirelon::input
