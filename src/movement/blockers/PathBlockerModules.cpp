/*
 * Builds the walkability modules, narrowing the abstract network to the PathNetwork they write to;
 * a failed cast gives a null pointer, which the modules check before writing.
 */
#include "movement/blockers/PathBlockerModules.h"

#include "movement/PathNetwork.h"
#include "movement/blockers/EnclosurePathUnblockerModule.h"
#include "movement/blockers/PathBlockerModule.h"
#include "movement/blockers/PathUnblockerModule.h"

namespace mirelon::movement {

// A network of another kind (a test's) gives modules that write nothing.
std::shared_ptr<world::EntityModule> PathBlockerModules::MakePathUnblocker(park::IPathNetwork& network,
                                                                           bool parkPaths) const {
    // The flag only sets the starting group, since the module picks it anew at each opening.
    return std::make_shared<PathUnblockerModule>(
        dynamic_cast<PathNetwork*>(&network), parkPaths ? PathGroups::ParkPaths : PathGroups::EntrancePaths);
}

std::shared_ptr<world::EntityModule>
PathBlockerModules::MakeEnclosureObjectBlocker(park::IPathNetwork& network) const {
    return std::make_shared<EnclosureObjectPathBlockerModule>(dynamic_cast<PathNetwork*>(&network));
}

std::shared_ptr<world::EntityModule>
PathBlockerModules::MakeEnclosureDecorationBlocker(park::IPathNetwork& network) const {
    return std::make_shared<EnclosureDecorationPathBlockerModule>(dynamic_cast<PathNetwork*>(&network));
}

std::shared_ptr<world::EntityModule>
PathBlockerModules::MakeEnclosureUnblocker(park::IPathNetwork& network, kernel::IMessageBus& bus) const {
    // The module subscribes in its constructor, so it can hear extensions before it has an owner;
    // its handler returns while there is none.
    return std::make_shared<EnclosurePathUnblockerModule>(dynamic_cast<PathNetwork*>(&network), bus);
}

} // namespace mirelon::movement
