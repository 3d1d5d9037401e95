#pragma once

#include "world/entities/EntityModule.h"
#include "world/entities/IGameEntityModule.h"

namespace mirelon::features {

class IWasteManager;

// The one unit of waste a visitor may carry, reserved with the waste manager while carried. A
// visitor that leaves the park while carrying gives the unit up.
class VisitorWasteModule : public world::GameEntityModule, public world::IDisposable {
public:
    explicit VisitorWasteModule(IWasteManager& wasteManager) : _wasteManager(wasteManager) {}

    IWasteManager& WasteManager() const { return _wasteManager; }
    bool HasWaste() const { return _hasWaste; }

    // Keeps a carried unit while the manager offers waste, else gives it up; a free visitor takes
    // one when offered (isNew). Answers whether the visitor carries a unit now.
    bool RequestWaste(bool& isNew);
    // The unit is gone (into a bin, onto a path, or given up): the reservation ends. Pending waste
    // is not touched: whoever put the unit somewhere took it off.
    void WasteDropped();
    void Dispose() override;

private:
    IWasteManager& _wasteManager;
    bool _hasWaste = false;
};

} // namespace mirelon::features
