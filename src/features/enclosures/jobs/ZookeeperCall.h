#pragma once

#include "kernel/messages/MessageSender.h"
#include "world/grid/Cell.h"

#include <optional>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::movement {
class PathNetwork;
}
namespace mirelon::world {
class GameEntity;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::features {

// The player's call of a zookeeper to an enclosure: the zookeeper nearest to the enclosure's
// centre walks, after the walks it already has, to the enclosure's free action spot nearest to
// where those end, and cares for the enclosure on arrival unless the spot moved meanwhile or
// nothing is left to do.
class EnclosureZookeeperCall {
public:
    static constexpr const char* ZookeeperTemplate = "employee_zookeeper";
    static constexpr const char* CalledText = "dinokeeper_called_texteffect";

    enum class Outcome { NoZookeeper, NoSpot, NoRoute, Walking };

    struct Services {
        world::IEntityManager* Entities = nullptr;
        movement::PathNetwork* Paths = nullptr;
        kernel::IMessageBus* Bus = nullptr;
        // Who shows the call's text.
        kernel::SenderRef Sender = nullptr;
    };

    // The zookeeper characters of the park, in the entity manager's order.
    static std::vector<world::GameEntity*> Zookeepers(const world::IEntityManager& entities);
    // The one nearest to the cell; the first of equals. Null for none.
    static world::GameEntity* Nearest(const std::vector<world::GameEntity*>& zookeepers, world::Cell to);
    // Where a new walk starts: the destination of the last walk queued, else of the walk under
    // way, else the zookeeper's cell.
    static std::optional<world::Cell> WalkStart(world::GameEntity& zookeeper);

    // Shows the call's text at the enclosure and queues the walk. A route that cannot be found
    // queues nothing and leaves the spot free.
    static Outcome Call(world::GameEntity& enclosure, const Services& services);
};

} // namespace mirelon::features
