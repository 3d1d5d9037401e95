/*
 * Prepares the prize wheel: which rewards lie on it, and in which steps and at what pace the
 * highlight runs over them. FillLotteryWheel uses CheckForChosen to find the drawn reward among
 * the template rewards, and PlanLotterySpin turns a list of matching parts into timed steps.
 * Randomness comes in through a parameter and nothing is kept between calls.
 */
#include "boosters/lottery/LotteryWheel.h"

#include "server/seams/IAction.h"
#include "tasks/actions/GrantActions.h"
#include "tasks/actions/ItemGrantActions.h"

#include <algorithm>
#include <utility>

namespace mirelon::boosters {

// Compares by content, since the drawn reward and its template are separate objects. Two actions
// of different kinds, or of a kind not handled here, never match, even if they are equal.
bool CheckForChosen(const server::IVisualizableAction& chosen, const server::IVisualizableAction& other) {
    const auto* chosenProduct = dynamic_cast<const tasks::AddRandomProductOfCategoryAction*>(&chosen);
    const auto* otherProduct = dynamic_cast<const tasks::AddRandomProductOfCategoryAction*>(&other);
    if (chosenProduct != nullptr && otherProduct != nullptr) {
        const auto amount = [](const tasks::VisualizableAction& action) { return action.Amount(); };
        return amount(*chosenProduct) == amount(*otherProduct) &&
               chosenProduct->Rarity == otherProduct->Rarity &&
               chosenProduct->ShopCategory == otherProduct->ShopCategory &&
               chosenProduct->ProductCategory == otherProduct->ProductCategory;
    }
    const auto* chosenBalance = dynamic_cast<const tasks::GrantBalanceAction*>(&chosen);
    const auto* otherBalance = dynamic_cast<const tasks::GrantBalanceAction*>(&other);
    if (chosenBalance != nullptr && otherBalance != nullptr) {
        return chosenBalance->Amount() == otherBalance->Amount() &&
               chosenBalance->Currency == otherBalance->Currency;
    }
    return false;
}

std::vector<std::shared_ptr<server::IVisualizableAction>>
FillLotteryWheel(const std::vector<std::shared_ptr<server::IVisualizableAction>>& templateRewards,
                 const std::shared_ptr<server::IVisualizableAction>& chosen, const WheelRandom& random) {
    std::vector<std::shared_ptr<server::IVisualizableAction>> wheel;
    std::vector<std::shared_ptr<server::IVisualizableAction>> pool;
    for (const auto& reward : templateRewards) {
        if (reward == nullptr) {
            continue;
        }
        if (chosen != nullptr && CheckForChosen(*chosen, *reward)) {
            // The drawn object itself takes the place of its template, once for each template that
            // matches.
            wheel.push_back(chosen);
        } else {
            pool.push_back(reward);
        }
    }
    // A drawn reward that matches no template still gets a part.
    if (chosen != nullptr && wheel.empty()) {
        wheel.push_back(chosen);
    }
    wheel.resize(std::min(wheel.size(), LotteryWheelParts));
    while (wheel.size() < LotteryWheelParts && !pool.empty()) {
        // The index is capped in case random returns its bound. Erasing the drawn entry keeps it
        // from being picked twice; a pool that runs out leaves the wheel with fewer parts.
        const std::size_t index = std::min(random(pool.size()), pool.size() - 1);
        wheel.push_back(pool[index]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Shuffles from the back, since the drawn reward would otherwise always come first.
    for (std::size_t i = wheel.size(); i > 1; --i) {
        std::swap(wheel[i - 1], wheel[std::min(random(i), i - 1)]);
    }
    return wheel;
}

LotterySpinPlan PlanLotterySpin(const std::vector<bool>& partMatches) {
    LotterySpinPlan plan;
    if (partMatches.empty()) {
        return plan;
    }
    std::size_t current = partMatches.size() - 1;
    int counter = 0;
    int slowSteps = 0;
    while (counter <= LotterySpinCount) {
        // The first match restarts the count, so LotterySpinCount more steps follow it. This
        // happens once only, which lets the loop end. With 4 parts and a match at 1, the steps
        // start 3, 2, 1 and the count restarts on 1. Without a match Chosen stays empty.
        if (!plan.Chosen && partMatches[current]) {
            plan.Chosen = current;
            counter = 0;
        }
        float wait = 0.05f;
        // The last LotterySlowSpins steps wait longer each time: 0.05, 0.10, 0.15 and so on.
        if (counter > LotterySpinCount - LotterySlowSpins) {
            ++slowSteps;
            wait = static_cast<float>(slowSteps) * 0.05f;
        }
        plan.Steps.push_back({current, wait});
        current = current == 0 ? partMatches.size() - 1 : current - 1;
        ++counter;
    }
    return plan;
}

} // namespace mirelon::boosters
