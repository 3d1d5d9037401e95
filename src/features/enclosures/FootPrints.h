#pragma once

#include "world/grid/Cell.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace mirelon::movement {
class PathNetwork;
}
namespace mirelon::world {
class GameEntity;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::features {

// A uniform integer in [0, n).
using FootPrintDraw = std::function<std::int32_t(std::int32_t)>;

// Where the dirt of an enclosure may show: its inner cells (local) that the path network keeps
// closed to the enclosure's walkers and on which nothing but the enclosure itself and animals
// stands, in the order of the inner cells. Without a network or entities nothing qualifies.
std::vector<world::Cell> FootPrintCandidates(world::GameEntity& enclosure,
                                             const movement::PathNetwork* network,
                                             const world::IEntityManager* entities);

// Up to amount cells of cells, taken from the back, each touching no cell taken before (sharing a
// side or being the same); when none qualifies the first cell is taken. The taken cells leave cells.
std::vector<world::Cell> TakeNotClutteredCells(std::int32_t amount, std::vector<world::Cell>& cells);

// The cells for t footprints: the candidates without their own rim, shuffled stably by drawn keys,
// filled up to t with cells drawn from any inner cell (so that cleaning can always finish, also in
// a crowded enclosure), then uncluttered to t. Fewer only when there are no inner cells at all.
std::vector<world::Cell> ChooseFootPrintCells(const std::vector<world::Cell>& candidates,
                                              const std::vector<world::Cell>& innerCells, std::int32_t target,
                                              const FootPrintDraw& draw);

} // namespace mirelon::features
