#pragma once

#include "server/wallet/VOPrice.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <cstdint>
#include <optional>

namespace mirelon::world {
class GameEntity;
}

// What the enclosure extension mode needs of the enclosures area, which is built elsewhere.

namespace mirelon::input {

// How many animals an enclosure holds and how many fit.
struct EnclosureCapacity {
    std::int32_t Animals = 0;
    // The enclosure's space, the first animal's needed space and most room mates.
    std::int32_t Space = 0;
    std::int32_t NeededSpace = 0;
    std::int32_t MaxMates = 0;
    // Space one extension piece adds (game constant "enclosure_extension_space_added").
    std::int32_t SpaceAdded = 0;
};

class IEnclosureExtensions {
public:
    virtual ~IEnclosureExtensions() = default;
    // The enclosure template's price of one piece ("extension_price") and its coin refund
    // ("extension_sell_price").
    virtual server::VOPrice ExtensionPrice(const world::GameEntity& enclosure) const = 0;
    virtual std::int32_t ExtensionSellPrice(const world::GameEntity& enclosure) const = 0;
    // Whether one piece may be removed (it has one, and the animals and decorations still fit); a
    // false answer has shown its popup.
    virtual bool MayRemoveEnclosureExtension(world::GameEntity& enclosure) = 0;
    // None for an enclosure without animals.
    virtual std::optional<EnclosureCapacity> Capacity(const world::GameEntity& enclosure) const = 0;
    // The paid request "extendEnclosure" (through the payment manager) for the piece whose centre
    // cell is given; the enclosure's current shape is the new one.
    virtual void ExtendEnclosure(world::GameEntity& enclosure, const server::VOPrice& price,
                                 world::Cell extensionCell) = 0;
    // "removeEnclosureExtension" of the piece at the cell.
    virtual void RemoveEnclosureExtension(world::GameEntity& enclosure, world::Cell extensionCell,
                                          const world::CellSet& removedCells) = 0;
};

} // namespace mirelon::input
