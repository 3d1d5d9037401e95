/*
 * Decides from an enclosure's other needs whether a need change reaches the popularity total.
 */
#include "features/visitors/PopularityNeeds.h"

#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "park/popularity/IPopularityManager.h"
#include "world/entities/GameEntity.h"

namespace mirelon::features {

bool CorrectPopularityForNeed(park::IPopularityManager& popularity,
                              const EnclosureNeedChangedMessage& change) {
    // With needs A and B, a change of A is dropped while B is active; A's own state does not block
    // it. Without an owner the correction goes straight through.
    if (const world::GameEntity* enclosure = change.Enclosure.Owner()) {
        for (const EnclosureNeedModule* need : enclosure->GetModules<EnclosureNeedModule>()) {
            if (need->NeedType() != change.NeedType && need->NeedActive()) {
                return false;
            }
        }
    }
    popularity.CorrectForEnclosureNeed(change.Enclosure, change.NeedActive, change.Silent);
    return true;
}

} // namespace mirelon::features
