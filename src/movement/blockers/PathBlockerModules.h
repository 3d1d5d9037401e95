#pragma once

#include "park/paths/PathSeams.h"

namespace mirelon::movement {

// The walkability modules the park's factories attach, over the instance's path network.
class PathBlockerModules : public park::IPathBlockerModules {
public:
    std::shared_ptr<world::EntityModule> MakePathUnblocker(world::IPathNetwork& network,
                                                           bool parkPaths) const override;
    std::shared_ptr<world::EntityModule>
    MakeEnclosureObjectBlocker(world::IPathNetwork& network) const override;
    std::shared_ptr<world::EntityModule>
    MakeEnclosureDecorationBlocker(world::IPathNetwork& network) const override;
    std::shared_ptr<world::EntityModule> MakeEnclosureUnblocker(world::IPathNetwork& network,
                                                                kernel::IMessageBus& bus) const override;
};

} // namespace mirelon::movement
