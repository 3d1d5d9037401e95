/*
 * Folds the grants of one product together in a single pass, searching the list built so far for
 * each new grant.
 */
#include "server/seams/RewardNotificationData.h"

#include <algorithm>

namespace mirelon::server {

std::vector<std::shared_ptr<IVisualizableAction>>
MergeRewards(const std::vector<std::shared_ptr<IVisualizableAction>>& actions) {
    std::vector<std::shared_ptr<IVisualizableAction>> merged;
    for (const auto& action : actions) {
        const auto* grant = dynamic_cast<const IAddProductAction*>(action.get());
        // A null action also lands here, as casting null gives null, and is passed on.
        if (grant == nullptr) {
            merged.push_back(action);
            continue;
        }
        const auto same = std::find_if(merged.begin(), merged.end(), [&](const auto& kept) {
            const auto* keptGrant = dynamic_cast<const IAddProductAction*>(kept.get());
            return keptGrant != nullptr && keptGrant->ProductId() == grant->ProductId();
        });
        if (same != merged.end()) {
            // Grants in the merged list are copies made below, so grants of 5 and 3 become one
            // entry of 8 without touching the input.
            auto* keptGrant = dynamic_cast<IAddProductAction*>(same->get());
            keptGrant->Amount(keptGrant->Amount() + grant->Amount());
        } else if (auto copy = grant->CopyGrant()) {
            merged.push_back(std::move(copy));
        }
    }
    return merged;
}

} // namespace mirelon::server
