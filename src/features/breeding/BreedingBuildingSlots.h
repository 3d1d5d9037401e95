#pragma once

#include "features/breeding/IBreedingManager.h"
#include "features/buildings/WindowBuildingModules.h"
#include "kernel/services/ServiceManager.h"

namespace mirelon::features {

// The breeding building's view of the own park's breeding slots, answered by the breeding manager.
class BreedingBuildingSlots : public IBreedingBuildingSlots {
public:
    explicit BreedingBuildingSlots(kernel::Later<IBreedingManager> breeding) : _breeding(breeding) {}

    std::optional<std::string> GetNextDoneSlot() const override;
    bool CheckForAvailableBreedingSlot() const override;
    void FinishBreeding(const std::string& slotId) override;
    std::int32_t OwnedSlotCount() const override;
    std::int32_t SlotTemplateCount() const override;

private:
    kernel::Later<IBreedingManager> _breeding;
};

} // namespace mirelon::features
