/*
 * Holds the container's unanswered look-ups against two fixed lists and puts the outcome in the
 * log. A type on neither list becomes an error line, one on the not-built list becomes a warning,
 * and one on the optional list alone is passed over in silence. Both public functions read what
 * the container reports at the moment of the call, so a look-up made later is not covered.
 */
#include "ServiceLookups.h"

#include "kernel/services/TypeName.h"
#include "park/employees/EmployeeSeams.h"
#include "park/managers/ParkSeams.h"
#include "park/offline/OfflineWorkplace.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace mirelon::app {
namespace {

// A look-up carries its type as text, so each entry's type index is turned into a name before the
// two are compared. The key plays no part: an entry covers its type under every key. The pointer
// leads into the list, which must therefore outlive it; the static lists below do.
const AllowedAbsence* Find(const std::vector<AllowedAbsence>& list, const std::string& type) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const AllowedAbsence& entry) {
        return kernel::TypeName(entry.Type) == type;
    });
    return found != list.end() ? &*found : nullptr;
}

std::string Named(const kernel::ServiceManager::UnansweredLookup& lookup) {
    return lookup.Type + (lookup.Key ? " (key \"" + *lookup.Key + "\")" : std::string());
}

} // namespace

const std::vector<AllowedAbsence>& OptionalServices() {
    static const std::vector<AllowedAbsence> optional = {};
    return optional;
}

const std::vector<AllowedAbsence>& ServicesNotBuiltYet() {
    static const std::vector<AllowedAbsence> missing = {
        {typeid(park::IDraggedPins), "no collect-XP pin can be dragged yet; the employees' XP pin is tapped"},
        {typeid(park::IOfflineWorkplace), "the offline catch-up has no view of the own park's staff, bins, "
                                          "plants and enclosures yet, so it catches up on none"},
        {typeid(park::IParkSwitchLoadingScreen), "a park switch only logs its loading screen; the callers "
                                                 "of a switch show the screen themselves"},
    };
    return missing;
}

std::vector<std::string> UnansweredServiceLines(const kernel::ServiceManager& services) {
    std::vector<std::string> lines;
    for (const auto& lookup : services.UnansweredLookups()) {
        if (Find(OptionalServices(), lookup.Type) == nullptr &&
            Find(ServicesNotBuiltYet(), lookup.Type) == nullptr) {
            lines.push_back("[Services] asked for " + Named(lookup) + " but none was registered");
        }
    }
    return lines;
}

std::size_t ReportUnansweredServices(const kernel::ServiceManager& services) {
    for (const auto& lookup : services.UnansweredLookups()) {
        // Only the not-built list is asked here, so a type entered in both lists would still be
        // warned about.
        if (const AllowedAbsence* missing = Find(ServicesNotBuiltYet(), lookup.Type)) {
            platform::EngineLog::Warning("[Services] asked for " + Named(lookup) +
                                         ", not built yet: " + missing->Reason);
        }
    }
    const std::vector<std::string> lines = UnansweredServiceLines(services);
    for (const std::string& line : lines) {
        platform::EngineLog::Error(line);
    }
    // The warnings above do not count: two unbuilt seams and one unknown type give 1.
    return lines.size();
}

} // namespace mirelon::app
