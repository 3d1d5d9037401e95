#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/managers/ParkSeams.h"

namespace mirelon::kernel {
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
class IVideoAdsManager;
} // namespace mirelon::park
namespace mirelon::platform {
class ComponentRegistry;
}
namespace mirelon::server {
class IUnlockManager;
} // namespace mirelon::server

namespace mirelon::world {
class IPinUIRenderManager;
}

namespace mirelon::features {

// The park billboard's pin module and video-ad module; without the video-ads manager, the bus,
// the instances or the pins' manager the billboard gets neither.
class VideoAdBillboard : public park::IVideoAdBillboard {
public:
    VideoAdBillboard(kernel::Later<park::IVideoAdsManager> ads, kernel::Later<kernel::IMessageBus> bus,
                     kernel::Later<park::IInstanceManager> instances,
                     kernel::Later<world::IPinUIRenderManager> pins,
                     kernel::Later<server::IUnlockManager> unlocks)
        : _ads(ads), _bus(bus), _instances(instances), _pins(pins), _unlocks(unlocks) {}
    void AddModules(world::GameEntity& billboard) const override;

private:
    kernel::Later<park::IVideoAdsManager> _ads;
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::Later<park::IInstanceManager> _instances;
    kernel::Later<world::IPinUIRenderManager> _pins;
    kernel::Later<server::IUnlockManager> _unlocks;
};

// The rewarded videos: the ad wrapper over the device's network (the local stand-in here), its
// consent asked through the standard popup and kept in the key-value store, the video-ads
// manager ("IVideoAdsManager") and the billboard's modules.
void AddVideoAdServices(kernel::ServiceCatalog& catalog);
// The overview window behind the billboard.
void RegisterVideoAdViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
