#pragma once

#include "kernel/services/GameConstantKeys.h"
#include "server/wallet/BasePaymentRequest.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <string>

namespace mirelon::server {
class IBasePrice;
}

namespace mirelon::features {

class EnclosureDataProvider;

// Buys one extension piece of an enclosure ("extendEnclosure", paid once, sent at once). The
// extension mode has already given the enclosure its new shape; the request records it: the
// record's space grows by the game constant "enclosure_extension_space_added" (truncated) and its
// extensions by one, the shape goes out unrotated with the bottom-left cell, and the enclosure's
// update command (its contents' positions) is queued before this one. Refused, changing nothing,
// without the constant or without an enclosure entity.
class ExtendEnclosureRequest : public server::BasePaymentRequest<ExtendEnclosureRequest> {
public:
    static constexpr const char* SpaceAddedConstant = kernel::constkeys::EnclosureExtensionSpaceAdded;

    ExtendEnclosureRequest(EnclosureDataProvider& enclosure, const server::IBasePrice& price,
                           world::Cell extensionCell);

    std::string CommandName() const override { return "extendEnclosure"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("cells", _cells);
        v("cell_x", _cellX);
        v("cell_y", _cellY);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    // The space text over the piece when the first animal's kind gains a mate's room.
    void ShowSpaceText(std::int32_t oldSpace, std::int32_t newSpace) const;
    // The shape as the server keeps it: unrotated, lower-case hex of the deflated compact cells.
    std::string UnrotatedCells() const;

    EnclosureDataProvider& _enclosure;
    world::Cell _extensionCell;
    std::string _instanceId;
    std::string _cells;
    std::int32_t _cellX = 0;
    std::int32_t _cellY = 0;
    std::int32_t _oldSpace = 0;
};

} // namespace mirelon::features
