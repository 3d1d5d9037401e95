#pragma once

#include <functional>
#include <memory>

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::platform {
class DataFolder;
}

namespace mirelon::park {
class IPathNetwork;
} // namespace mirelon::park

namespace mirelon::park {

class IPathBlockerModules;

// What the park layer needs of the platform and the layers below it. Must outlive the scene root.
struct ParkPlatform {
    // The device folder of the prototypes cache.
    const platform::DataFolder& Data;
    // A new walkability grid for each park instance (the movement layer's).
    std::function<std::unique_ptr<park::IPathNetwork>()> NewPathNetwork;
    // The movement layer's walkability modules for the factories; pending stand-ins without them.
    std::shared_ptr<const IPathBlockerModules> PathBlockers;
};

// The park layer's entries of the registration list (instance service, all-parks service, the
// "park" remote service) with their seams, and before the list the park runtime over the scene
// root.
void AddParkServices(kernel::ServiceCatalog& catalog, ParkPlatform platform);

} // namespace mirelon::park
