#pragma once

#include "kernel/messages/MessageSender.h"

#include <cstddef>
#include <functional>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::world {
class GameEntity;
class IEnclosureContainerModule;
} // namespace mirelon::world

namespace mirelon::features {

// Picks an index below the count it is given.
using BabySpotPick = std::function<std::size_t(std::size_t count)>;

// A baby placed at its mother's cell tries up to ten random inner cells of its enclosure; the
// first the enclosure accepts is committed and announced (EntityMovedMessage). Without one the
// baby goes back to where it was and nothing is committed. True when it moved.
bool MoveBabyToBetterSpot(world::GameEntity& baby, world::IEnclosureContainerModule& enclosure,
                          const BabySpotPick& pick, kernel::IMessageBus* bus, kernel::SenderRef sender);

} // namespace mirelon::features
