/*
 * Stores registrations under unique entry names, in the order they were added, and looks them up
 * by a linear search.
 */
#include "kernel/startup/ServiceCatalog.h"

#include <algorithm>
#include <stdexcept>

namespace mirelon::kernel {

void ServiceCatalog::Add(std::string entryName, Registration registration) {
    if (!registration) {
        throw std::invalid_argument("registration");
    }
    // Checked before anything is stored, so a refused entry leaves the catalogue unchanged.
    if (Find(entryName) != nullptr) {
        throw std::logic_error("Service entry registered twice: " + entryName);
    }
    _entries.emplace_back(std::move(entryName), std::move(registration));
}

// The pointer leads into _entries, so a later Add may invalidate it.
const ServiceCatalog::Registration* ServiceCatalog::Find(std::string_view entryName) const {
    const auto it = std::find_if(_entries.begin(), _entries.end(),
                                 [&](const auto& entry) { return entry.first == entryName; });
    return it != _entries.end() ? &it->second : nullptr;
}

} // namespace mirelon::kernel
