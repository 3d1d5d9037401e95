/*
 * Supplies the row of a starter-pack offer with its icon, its click and its remaining time. Each
 * call asks the referenced offer anew and keeps no result, so the offer must outlive the
 * condition. The icon search goes from reward record to action to product, and the other two
 * methods pass through to the offer.
 */
#include "tasks/conditions/StarterPackageBoughtCondition.h"

#include "features/products/VOProduct.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "platform/core/Log.h"
#include "server/seams/IAction.h"
#include "tasks/conditions/ConditionServices.h"
#include "tasks/seams/IStarterPackOffer.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace mirelon::tasks {

namespace {
constexpr std::uint32_t AnimalCategory = 1;
}

StarterPackageBoughtCondition::StarterPackageBoughtCondition(tasks::IStarterPackOffer& offer,
                                                             std::string productIdentifier)
    : _offer(offer), _productIdentifier(std::move(productIdentifier)) {
    Target(1);
}

std::string StarterPackageBoughtCondition::GetIcon() const {
    // The row shows the pack's first animal.
    std::string failure = "no animal among the starter pack's rewards";
    try {
        auto* factory = Service<server::IActionFactory>();
        // Without an action factory the loop gets an empty list, so control falls through to the
        // log line and the fallback icon.
        for (const nlohmann::json& reward :
             factory != nullptr ? _offer.StarterPackRewards() : std::vector<nlohmann::json>{}) {
            const auto action = factory->CreateAction(reward);
            const auto* adds = dynamic_cast<const server::IAddProductAction*>(action.get());
            const features::VOProduct* product = adds != nullptr ? ProductById(adds->ProductId()) : nullptr;
            // The category is tested as a bit: a ShopCategory of 3 contains 1 and matches, while 2
            // does not.
            if (product != nullptr && (product->ShopCategory() & AnimalCategory) != 0) {
                return product->Skin();
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Reached both when no reward matched and when an exception ended the search; "failure" tells
    // the two apart in the log.
    platform::EngineLog::Info("well, damn. i tried..\n" + failure);
    return "quest_dinos";
}

void StarterPackageBoughtCondition::OnClick() {
    _offer.ShowStarterPackPopup(0.0f);
}

std::string StarterPackageBoughtCondition::GetAlternativeText() const {
    const std::optional<std::int64_t> end = _offer.StarterPackOfferEnd();
    const auto* clock = Service<kernel::DateUtils>();
    // An offer without an end time, or a missing clock, gives an empty text instead of a time.
    if (!end || clock == nullptr) {
        return {};
    }
    using V = kernel::DateUtils::TimeUnitVisibility;
    const std::int64_t remaining = kernel::EpochTime(*end).GetRemainingSeconds(*clock);
    return kernel::DateUtils::TimeSpanString(static_cast<double>(remaining), V::Auto, V::Auto, V::Always,
                                             V::Auto, -10);
}

} // namespace mirelon::tasks
