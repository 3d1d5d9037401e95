#pragma once

namespace mirelon::park {
class IPopularityManager;
}

namespace mirelon::features {

class EnclosureNeedChangedMessage;

// Hands an enclosure's need change to the popularity's running total. The popularity cannot tell
// the need types apart, so the test that the change is the enclosure's only unmet need (another
// type still unmet keeps the loss as it is) is made here. True when the total was corrected.
bool CorrectPopularityForNeed(park::IPopularityManager& popularity,
                              const EnclosureNeedChangedMessage& change);

} // namespace mirelon::features
