#include "guidance/popups/LevelPreviewNotification.h"

// The product list's cards, for the lists this popup owns.
#include "features/products/ProductViews.h"

namespace mirelon::guidance {

void LevelPreviewNotification::Open() {
    ui::BaseNotification::Open();
    DropRewards();
}

} // namespace mirelon::guidance
