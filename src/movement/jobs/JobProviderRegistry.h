#pragma once

#include "movement/jobs/IJobProviderRegistry.h"

#include <memory>
#include <unordered_map>

namespace mirelon::movement {

// A cell index of providers: each provider listed at most once per cell, in registration order.
// Main thread only.
class JobProviderRegistry : public IJobProviderRegistry {
public:
    void RegisterJobProviderAt(IJobProvider& provider, world::Cell cell) override;
    // A cell's list stays once made, even when it runs empty.
    void DeregisterJobProviderFrom(IJobProvider& provider, world::Cell cell) override;
    std::vector<IJobProvider*>
    GetJobProvidersAt(world::Cell cell,
                      const std::optional<std::string>& enclosureBuildingId = std::nullopt) const override;

    std::weak_ptr<const void> Liveness() const override { return _alive; }

private:
    std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
    std::unordered_map<world::Cell, std::vector<IJobProvider*>> _providers;
};

} // namespace mirelon::movement
