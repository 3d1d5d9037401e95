#pragma once

#include "guidance/popups/LevelUpNotification.h"

namespace mirelon::guidance {

// The HUD's preview of the next level: the level-up popup's lists of rewards and newly available
// products, in its own template. Nothing is reached yet, so its opening plays no fanfare and its
// close announces nothing (the HUD's data never asks for the collect effect).
class LevelPreviewNotification : public LevelUpNotification {
public:
    void Open() override;
};

} // namespace mirelon::guidance
