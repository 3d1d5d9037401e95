#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::server {
class IVisualizableAction;
}

namespace mirelon::boosters {

// The prize wheel's twelve parts.
inline constexpr std::size_t LotteryWheelParts = 12;
// Steps after the marker first meets the drawn reward: three more full turns.
inline constexpr int LotterySpinCount = 36;
// The last steps slow down, each waiting one more twentieth of a second.
inline constexpr int LotterySlowSpins = 12;

// Two rewards match when they are of one kind and grant the same: a currency grant the same
// amount of the same currency, a random product the same amount, rarity, shop and product category.
bool CheckForChosen(const server::IVisualizableAction& chosen, const server::IVisualizableAction& other);

// Picks an index in [0, count).
using WheelRandom = std::function<std::size_t(std::size_t count)>;

// The wheel's rewards: every template reward that matches the drawn one is the drawn one itself,
// the rest are drawn at random from the others until the wheel is full, then all are shuffled.
// The drawn reward is always on the wheel (it replaces a random part when no template reward
// matches), and a pool that runs dry leaves the remaining parts empty.
std::vector<std::shared_ptr<server::IVisualizableAction>>
FillLotteryWheel(const std::vector<std::shared_ptr<server::IVisualizableAction>>& templateRewards,
                 const std::shared_ptr<server::IVisualizableAction>& chosen, const WheelRandom& random);

struct LotterySpinStep {
    std::size_t Part = 0;
    float WaitSeconds = 0;
};

struct LotterySpinPlan {
    // Where the marker points, in order, and how long it stays.
    std::vector<LotterySpinStep> Steps;
    // The part it stops on; none when no part matches.
    std::optional<std::size_t> Chosen;
};

// The marker starts on the last part and steps backwards; the first part that matches resets the
// count, so it stops there after LotterySpinCount more steps, the last LotterySlowSpins slowing.
LotterySpinPlan PlanLotterySpin(const std::vector<bool>& partMatches);

} // namespace mirelon::boosters
