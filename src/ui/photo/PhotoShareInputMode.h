#pragma once

#include "input/modes/IInputMode.h"

namespace mirelon::ui {

// Holds the park still while the photo controls are up: taps on the park do nothing, the
// camera does not scroll at the screen border and no cell is a hot zone.
class PhotoShareInputMode final : public input::InputMode {
public:
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

} // namespace mirelon::ui
