/*
 * Maps each cell to the providers registered there. It stores plain pointers and owns none of
 * them, so a provider has to be deregistered from its cells before it is destroyed.
 */
#include "movement/jobs/JobProviderRegistry.h"

#include <algorithm>

namespace mirelon::movement {

void JobProviderRegistry::RegisterJobProviderAt(IJobProvider& provider, world::Cell cell) {
    std::vector<IJobProvider*>& list = _providers[cell];
    // Compared by address, so one deregistration undoes any number of repeated registrations at
    // the cell.
    if (std::find(list.begin(), list.end(), &provider) == list.end()) {
        list.push_back(&provider);
    }
}

void JobProviderRegistry::DeregisterJobProviderFrom(IJobProvider& provider, world::Cell cell) {
    const auto found = _providers.find(cell);
    if (found != _providers.end()) {
        std::erase(found->second, &provider);
    }
}

std::vector<IJobProvider*> JobProviderRegistry::GetJobProvidersAt(world::Cell cell,
                                                                  const std::optional<std::string>&) const {
    // Uses find because operator[] would add a list for a cell that was only asked about. The
    // result is a copy, which stays valid while providers come and go.
    const auto found = _providers.find(cell);
    return found == _providers.end() ? std::vector<IJobProvider*>{} : found->second;
}

} // namespace mirelon::movement
