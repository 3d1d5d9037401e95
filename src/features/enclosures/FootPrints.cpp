/*
 * Picks the cells on which an enclosure's footprints are laid. FootPrintCandidates filters the
 * inner cells by path network and by what stands on them; ChooseFootPrintCells trims, shuffles and
 * tops up such a list and lets TakeNotClutteredCells spread the final picks. Cells stay local to
 * the enclosure, and its position is added only for the network and entity lookups. Randomness
 * comes solely from the draw passed in.
 */
#include "features/enclosures/FootPrints.h"

#include "movement/PathNetwork.h"
#include "world/entities/BorderModule.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/grid/CellSet.h"
#include "world/grid/Rectangle2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirelon::features {

std::vector<world::Cell> FootPrintCandidates(world::GameEntity& enclosure,
                                             const movement::PathNetwork* network,
                                             const world::IEntityManager* entities) {
    std::vector<world::Cell> candidates;
    auto* border = enclosure.GetModule<world::BorderModule>();
    const world::ISpatialModule* spatial = enclosure.Spatial();
    if (border == nullptr || spatial == nullptr || network == nullptr || entities == nullptr) {
        return candidates;
    }
    border->ValidateChunk();
    const auto ox = static_cast<std::int32_t>(std::trunc(spatial->X()));
    const auto oy = static_cast<std::int32_t>(std::trunc(spatial->Y()));
    for (const world::Cell cell : border->InnerCells()) {
        // For local cell (2, 3) in an enclosure at (10, 20) the square is built from (13, 24) with
        // size 2 by 2, while the entity lookup below asks for cell (12, 23).
        const world::Rectangle2D square(cell.X() + ox + 1, cell.Y() + oy + 1, 2, 2);
        if (!network->IsBlocked(square, movement::PathGroups::Enclosure)) {
            continue;
        }
        const world::EntitySequence standing =
            entities->GetNonGroundEntitiesAt(world::Cell::GetCell(cell.X() + ox, cell.Y() + oy), true);
        // An empty cell counts as free, since all_of is true for an empty sequence.
        const bool free =
            std::all_of(standing.begin(), standing.end(), [&](const world::GameEntityPtr& other) {
                return other.get() == &enclosure || other->HasModule<world::IAnimalDataProvider>();
            });
        if (free) {
            candidates.push_back(cell);
        }
    }
    return candidates;
}

std::vector<world::Cell> TakeNotClutteredCells(std::int32_t amount, std::vector<world::Cell>& cells) {
    std::vector<world::Cell> result;
    if (cells.empty() || amount < 1) {
        return result;
    }
    for (std::int32_t taken = 0; taken < amount && !cells.empty(); ++taken) {
        // Index 0 is the fallback, so it is tested only when it is the sole cell left. With three
        // cells the loop tries 2, then 1, and stops. With one cell it tries 0; stepping down then
        // wraps the unsigned i, i + 1 becomes 0 and the loop ends.
        const std::size_t lowest = cells.size() == 1 ? 0 : 1;
        std::size_t chosen = 0;
        for (std::size_t i = cells.size() - 1; i + 1 > lowest; --i) {
            if (!cells[i].IsAnyNeighbour(result)) {
                chosen = i;
                break;
            }
        }
        const world::Cell cell = cells[chosen];
        result.push_back(cell);
        // The list may hold the same cell twice after filling up. The first equal entry is
        // removed, perhaps not the chosen one, but one copy goes per round.
        cells.erase(std::find(cells.begin(), cells.end(), cell));
    }
    return result;
}

std::vector<world::Cell> ChooseFootPrintCells(const std::vector<world::Cell>& candidates,
                                              const std::vector<world::Cell>& innerCells, std::int32_t target,
                                              const FootPrintDraw& draw) {
    // Without a draw each result is 0, so the keys tie and the order stays. Clamping to 0..n-1
    // keeps the index into innerCells valid whatever the draw returns.
    const auto drawBelow = [&](std::int32_t n) {
        return draw ? std::clamp(draw(n), 0, std::max(0, n - 1)) : 0;
    };
    std::vector<world::Cell> list;
    for (const world::Cell cell : world::CellSet::RemoveRimCellsFromList(candidates)) {
        list.push_back(cell);
    }
    // A stable sort by drawn keys: equal keys keep their order.
    const auto r = static_cast<std::int32_t>(list.size());
    std::vector<std::pair<std::int32_t, world::Cell>> keyed;
    keyed.reserve(list.size());
    for (const world::Cell cell : list) {
        keyed.emplace_back(drawBelow(r), cell);
    }
    // Keys 2, 0, 2, 1 for cells A, B, C, D give the order B, D, A, C.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        list[i] = keyed[i].second;
    }
    const auto inner = static_cast<std::int32_t>(innerCells.size());
    // With a target of 5 and 3 cells left, two inner cells are drawn, possibly repeating listed
    // ones. The list then has exactly 5 entries and all are taken, neighbours or not. The test on
    // inner prevents an endless loop when there is nothing to draw from.
    while (static_cast<std::int32_t>(list.size()) < target && inner > 0) {
        list.push_back(innerCells[static_cast<std::size_t>(drawBelow(inner))]);
    }
    return TakeNotClutteredCells(target, list);
}

} // namespace mirelon::features
