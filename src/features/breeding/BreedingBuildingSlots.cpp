/*
 * Answers the breeding building's questions by asking the breeding manager and handing slots out
 * as id text. Without a manager it reports no slots and finishing does nothing.
 */
#include "features/breeding/BreedingBuildingSlots.h"

namespace mirelon::features {

std::optional<std::string> BreedingBuildingSlots::GetNextDoneSlot() const {
    IBreedingManager* breeding = _breeding.Get();
    const park::VOBreedingSlot* slot = breeding != nullptr ? breeding->GetNextDoneSlot() : nullptr;
    if (slot == nullptr) {
        return std::nullopt;
    }
    return slot->BreedingSlotID.ToString();
}

bool BreedingBuildingSlots::CheckForAvailableBreedingSlot() const {
    IBreedingManager* breeding = _breeding.Get();
    return breeding != nullptr && breeding->CheckForAvailabelBreedinSlot() != nullptr;
}

// The id text from GetNextDoneSlot leads back to its slot here; an id that matches no slot is
// ignored.
void BreedingBuildingSlots::FinishBreeding(const std::string& slotId) {
    IBreedingManager* breeding = _breeding.Get();
    if (breeding == nullptr) {
        return;
    }
    // Iterates by reference so that the manager receives its own slot and not a copy.
    for (park::VOBreedingSlot& slot : breeding->GetCurrentBreedingSlots()) {
        if (slot.BreedingSlotID.ToString() == slotId) {
            breeding->FinishBreeding(slot);
            // Leaving at once also avoids stepping on through the list after the manager has
            // worked on it.
            return;
        }
    }
}

std::int32_t BreedingBuildingSlots::OwnedSlotCount() const {
    IBreedingManager* breeding = _breeding.Get();
    return breeding != nullptr ? static_cast<std::int32_t>(breeding->GetCurrentBreedingSlots().size()) : 0;
}

std::int32_t BreedingBuildingSlots::SlotTemplateCount() const {
    IBreedingManager* breeding = _breeding.Get();
    return breeding != nullptr ? static_cast<std::int32_t>(breeding->GetSlotTemplates().size()) : 0;
}

} // namespace mirelon::features
