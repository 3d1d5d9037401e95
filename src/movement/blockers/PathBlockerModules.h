/*
 * Lets the park obtain walkability modules through an interface, as plain entity modules, without
 * knowing the blocker classes.
 */
#pragma once

#include "park/paths/PathSeams.h"

namespace mirelon::movement {

// The walkability modules the park's factories attach, over the instance's path network.
class PathBlockerModules : public park::IPathBlockerModules {
public:
    // True starts the module with ParkPaths, false with EntrancePaths.
    std::shared_ptr<world::EntityModule> MakePathUnblocker(park::IPathNetwork& network,
                                                           bool parkPaths) const override;
    std::shared_ptr<world::EntityModule>
    MakeEnclosureObjectBlocker(park::IPathNetwork& network) const override;
    std::shared_ptr<world::EntityModule>
    MakeEnclosureDecorationBlocker(park::IPathNetwork& network) const override;
    // The bus is asked for here alone, for the subscription to enclosure extensions.
    std::shared_ptr<world::EntityModule> MakeEnclosureUnblocker(park::IPathNetwork& network,
                                                                kernel::IMessageBus& bus) const override;
};

} // namespace mirelon::movement
