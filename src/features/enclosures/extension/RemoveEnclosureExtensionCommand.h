#pragma once

#include "server/commands/Command.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mirelon::features {

class EnclosureDataProvider;

// Removes one extension piece of an enclosure ("removeEnclosureExtension", free, sent lazily). The
// extension mode has already cut the piece out of the enclosure's cells; the command records the
// smaller shape: the record's space shrinks by the game constant "enclosure_extension_space_added"
// (truncated) and its extensions by one, objects and decorations touching the removed cells go to
// the warehouse, animals left outside move back in, and the shape goes out unrotated with the
// bottom-left cell, after the enclosure's update command. The refund ("extension_sell_price"
// coins) is credited once, when its coins reach the counter or when their effect is dropped.
// Refused, changing nothing, at 0 extensions, without the constant or without an enclosure entity.
class RemoveEnclosureExtensionCommand : public server::Command<RemoveEnclosureExtensionCommand> {
public:
    // The nearest cell free for the enclosure path group among the enclosure's cells; none when
    // every one is taken or no path network is at hand.
    using FreeCellSearch =
        std::function<std::optional<world::Cell>(world::Cell from, const world::CellSet& within)>;

    RemoveEnclosureExtensionCommand(EnclosureDataProvider& enclosure, world::Cell extensionCell,
                                    world::CellSet removedCells, FreeCellSearch freeCell = {});

    std::string CommandName() const override { return "removeEnclosureExtension"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("cells", _cells);
        v("cell_x", _cellX);
        v("cell_y", _cellY);
    }

    std::int32_t Refund() const { return _refund; }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    void RemoveTouchingContents();
    void BringAnimalsBack();

    EnclosureDataProvider& _enclosure;
    world::Cell _extensionCell;
    world::CellSet _removedCells;
    FreeCellSearch _freeCell;
    std::string _instanceId;
    std::string _cells;
    std::int32_t _cellX = 0;
    std::int32_t _cellY = 0;
    std::int32_t _oldSpace = 0;
    std::int32_t _refund = 0;
};

// The shape as the server keeps it: the enclosure turned back to rotation 0 around its entity
// cell, its compact cells deflated, as lower-case hex; the enclosure keeps its turn.
std::string UnrotatedEnclosureCells(EnclosureDataProvider& enclosure);

} // namespace mirelon::features
