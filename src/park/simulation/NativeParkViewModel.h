#pragma once

#include "park/records/ParkType.h"

#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
}

namespace mirelon::park {

// What the badge of an animal's or product's native park shows: its sprite and a tool tip key
// with the replacements the tool tip translates.
struct NativeParkBadge {
    std::string Image;
    std::string ToolTipKey;
    std::vector<std::pair<std::string, std::string>> ToolTipReplacements;
};

// The badge of one native park, with the park's XP and breeding bonuses in its tool tip.
class NativeParkViewModel {
public:
    // constants: null shows the bonuses as 0.
    explicit NativeParkViewModel(const kernel::IGameConstants* constants) : _constants(constants) {}

    ParkType GetParkType() const { return _parkType; }
    // Stores the park and refreshes the badge.
    void SetParkType(ParkType value);
    const NativeParkBadge& Badge() const { return _badge; }

private:
    void Refresh();

    const kernel::IGameConstants* _constants;
    ParkType _parkType = ParkType::main;
    NativeParkBadge _badge;
};

} // namespace mirelon::park
