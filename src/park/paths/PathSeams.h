#pragma once

#include "world/entities/EntityModule.h"

#include <memory>

namespace mirelon::park {
class IPathNetwork;
} // namespace mirelon::park

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::park {

// The walkability writer of a path tile (the movement layer's path unblocker): opens the tile's
// inner shape and borders with its current type.
class IPathUnblocker : public virtual world::EntityModule {
public:
    virtual void UnblockPath() = 0;
};

// The modules that write park objects into a park's walkability grid. They belong to the movement
// layer, above the factories, which get them through this seam.
class IPathBlockerModules {
public:
    virtual ~IPathBlockerModules() = default;
    // parkPaths: the tile lies inside the park rather than on the entrance road.
    virtual std::shared_ptr<world::EntityModule> MakePathUnblocker(park::IPathNetwork& network,
                                                                   bool parkPaths) const = 0;
    virtual std::shared_ptr<world::EntityModule>
    MakeEnclosureObjectBlocker(park::IPathNetwork& network) const = 0;
    virtual std::shared_ptr<world::EntityModule>
    MakeEnclosureDecorationBlocker(park::IPathNetwork& network) const = 0;
    // Opens an enclosure's walkable cells for its animals.
    virtual std::shared_ptr<world::EntityModule> MakeEnclosureUnblocker(park::IPathNetwork& network,
                                                                        kernel::IMessageBus& bus) const = 0;
};

// The context menu of a path tile belongs to the UI layer, above the factories, which get it
// through this seam; without it a tile has no menu.
class IPathTileMenus {
public:
    virtual ~IPathTileMenus() = default;
    virtual std::shared_ptr<world::EntityModule> MakePathTileMenu() const = 0;
};

} // namespace mirelon::park
