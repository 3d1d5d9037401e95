/*
 * Keeps a visitor's carried unit and the manager's reserved count in step, both changing by one
 * together.
 */
#include "features/buildings/waste/VisitorWasteModule.h"

#include "features/buildings/waste/IWasteManager.h"

namespace mirelon::features {

bool VisitorWasteModule::RequestWaste(bool& isNew) {
    isNew = false;
    if (_hasWaste) {
        if (!_wasteManager.HasWaste()) {
            WasteDropped();
        }
    } else if (_wasteManager.HasWaste()) {
        _hasWaste = true;
        _wasteManager.ReservedWaste(_wasteManager.ReservedWaste() + 1);
        isNew = true;
    }
    return _hasWaste;
}

void VisitorWasteModule::WasteDropped() {
    // Dispose after a drop must not lower the count twice, so a visitor carrying nothing changes
    // nothing.
    if (!_hasWaste) {
        return;
    }
    _hasWaste = false;
    _wasteManager.ReservedWaste(_wasteManager.ReservedWaste() - 1);
}

void VisitorWasteModule::Dispose() {
    WasteDropped();
}

} // namespace mirelon::features
