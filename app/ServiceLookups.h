#pragma once

#include "kernel/services/ServiceManager.h"

#include <cstddef>
#include <string>
#include <typeindex>
#include <vector>

namespace mirelon::app {

// A service the client looks up that may stay unregistered, with why.
struct AllowedAbsence {
    std::type_index Type;
    const char* Reason;
};

// Look-ups that are optional by design: their absence is no fault.
const std::vector<AllowedAbsence>& OptionalServices();
// Seams whose implementation is still to be built: the feature behind each does nothing yet. Each
// stays visible as a warning until it is built and its entry goes.
const std::vector<AllowedAbsence>& ServicesNotBuiltYet();

// One line per look-up of the container that nothing answered and that neither list allows:
// "[Services] asked for <type> but none was registered".
std::vector<std::string> UnansweredServiceLines(const kernel::ServiceManager& services);

// Logs those lines as errors and the unanswered seams still to be built as warnings; answers how
// many errors it logged.
std::size_t ReportUnansweredServices(const kernel::ServiceManager& services);

} // namespace mirelon::app
