#pragma once

#include "world/grid/Cell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::movement {

class IJobProvider;

// Which providers a character passing a cell finds there. One registry serves the whole app,
// every park instance included.
class IJobProviderRegistry {
public:
    virtual ~IJobProviderRegistry() = default;
    virtual void RegisterJobProviderAt(IJobProvider& provider, world::Cell cell) = 0;
    virtual void DeregisterJobProviderFrom(IJobProvider& provider, world::Cell cell) = 0;
    // In registration order; empty for a cell without providers. The enclosure id is not used.
    virtual std::vector<IJobProvider*>
    GetJobProvidersAt(world::Cell cell,
                      const std::optional<std::string>& enclosureBuildingId = std::nullopt) const = 0;
    // Expires when the registry goes: entities are released after the container's services, so a
    // registration module that outlives the registry must not call it.
    virtual std::weak_ptr<const void> Liveness() const = 0;
};

} // namespace mirelon::movement
