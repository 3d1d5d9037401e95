/*
 * Holds the arithmetic and the purchase request behind the event windows. RewardCounter finds a
 * reward's purchase count, and DecideRewardClick turns that result, null included, into what a
 * click does. A shop offer goes through BuyEventShopItemRequest, which validates its actions and
 * then runs them. ComputeCashbackProgress derives gain, next step and bar fill from the amount
 * spent.
 */
#include "guidance/events/EventShop.h"

#include "server/seams/IAction.h"
#include "server/wallet/VOPrice.h"

#include <algorithm>
#include <cmath>

namespace mirelon::guidance {

// Balance 50 at price 100 gives a button fill of 0.5 and an icon fill of 0.287 / 0.574 + 0.007 =
// 0.507. Price 0 is answered first because the quotient would divide by it.
EventRewardFills RewardFills(std::int64_t balance, std::uint32_t price) {
    if (price == 0) {
        return {1.0f, 1.0f};
    }
    const float x = static_cast<float>(balance) / static_cast<float>(price);
    const float icon = (x - 0.213f) / (0.787f - 0.213f) + 0.007f;
    return {std::clamp(x, 0.0f, 1.0f), std::clamp(icon, 0.0f, 1.0f)};
}

std::string BuyLimitText(std::uint32_t bought, std::int32_t limit) {
    return std::to_string(bought) + "/" + std::to_string(limit);
}

// The first match wins. The result points into the caller's vector, so it must not be kept once
// that vector is refilled.
server::VOEventReward* RewardCounter(std::vector<server::VOEventReward>* counters,
                                     const kernel::MongoId& rewardId) {
    if (counters == nullptr) {
        return nullptr;
    }
    const std::string id = rewardId.ToString();
    for (server::VOEventReward& counter : *counters) {
        if (kernel::MongoId(counter.reward_id) == rewardId || counter.reward_id == id) {
            return &counter;
        }
    }
    return nullptr;
}

RewardClick DecideRewardClick(const server::VOEventReward* counter, const VOEventRewardTemplate& reward) {
    if (counter == nullptr) {
        return RewardClick::Nothing;
    }
    // Both sides are compared as signed numbers, so a negative limit counts as reached instead of
    // turning into a huge unsigned one. With a limit of 3, a count of 2 still buys and 3 does not.
    return static_cast<std::int64_t>(counter->BuyAmount) < reward.BuyLimit ? RewardClick::Purchase
                                                                           : RewardClick::LimitReached;
}

BuyEventShopItemRequest::BuyEventShopItemRequest(const DecoEvent& event, const VOEventShopItem& item,
                                                 std::vector<std::shared_ptr<server::IAction>> actions)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(item.BasePrice), 1), _itemId(item.Id.ToString()),
      _templateId(event.Id), _actions(std::move(actions)) {}

// ExecutePaidCommand calls each action without a null check and relies on this refusal. An empty
// action list passes.
server::CommandResult BuyEventShopItemRequest::ValidatePaidCommand() const {
    for (const auto& action : _actions) {
        if (action == nullptr) {
            return server::CommandResult::Refused("shop item " + _itemId + " has an unreadable action",
                                                  static_cast<std::int32_t>(server::PaymentFailure::Invalid));
        }
    }
    return server::CommandResult::Passed();
}

void BuyEventShopItemRequest::Confirm(const std::string& title, const std::string& content,
                                      const std::string& picture, std::function<void()> onConfirmed) {
    ShowConfirmationPopup(title, content, std::move(onConfirmed), picture, "", "", nullptr,
                          "alert_button_yes", false, false, "", "", true);
}

void BuyEventShopItemRequest::ExecutePaidCommand() {
    // Cleared first so that a repeated run does not send the earlier parameters again.
    _actionParams.clear();
    for (const auto& action : _actions) {
        server::GlobalActionParams fresh;
        action->Execute(fresh);
        _actionParams.push_back(action->GetParams());
    }
}

namespace {

// ceil(spent × percent / 100): the product in integers, the rest in single precision.
std::int32_t Payback(std::int32_t spent, std::int32_t percent) {
    // The product can exceed 32 bits. For 250 spent at 15 percent it is 3750, and 37.5 is rounded
    // up to 38.
    const std::int64_t product = static_cast<std::int64_t>(spent) * percent;
    return static_cast<std::int32_t>(std::ceil(static_cast<float>(product) / 100.0f));
}

} // namespace

// Each step takes an equal part of the bar, however far apart the thresholds are. With steps at
// 100, 200 and 400, the 200 step reached and 300 spent, 100 remain and the bar stands at 1/3 + 1/3
// × 0.5 = 0.5 before the lift.
std::optional<CashbackProgress>
ComputeCashbackProgress(const CashbackEvent& event, const VOCashbackThreshold& current, std::int32_t spent) {
    std::vector<VOCashbackThreshold> sorted = event.CashbackThresholds;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.Threshold < b.Threshold; });
    const auto found = std::find_if(sorted.begin(), sorted.end(), [&](const VOCashbackThreshold& t) {
        return t.Threshold == current.Threshold && t.Percent == current.Percent;
    });
    if (found == sorted.end()) {
        return std::nullopt;
    }
    const auto i = static_cast<std::size_t>(found - sorted.begin());
    const bool top = i + 1 == sorted.size();
    const VOCashbackThreshold& next = top ? current : sorted[i + 1];

    CashbackProgress progress;
    progress.Gain = Payback(spent, current.Percent);
    progress.Ladder.assign(sorted.rbegin(), sorted.rend());
    if (top) {
        progress.Fill = 1.0f;
        return progress;
    }
    progress.NextPercent = next.Percent;
    progress.NextRemaining = next.Threshold - spent;
    const float n = static_cast<float>(sorted.size());
    const float step = static_cast<float>(next.Threshold - current.Threshold);
    // Two steps of one threshold would divide by zero: the bar then stands at the lower step.
    const float within = step > 0.0f ? static_cast<float>(spent - current.Threshold) / step : 0.0f;
    float f = static_cast<float>(i) / n + (1.0f / n) * within;
    // The lift grows from 0.042 at an empty bar to 0.107 at a fill of 0.2 and then stays there, so
    // a fill of 0.5 becomes 0.607.
    f += std::min(0.042f + (f / 0.2f) * (0.107f - 0.042f), 0.107f);
    progress.Fill = f;
    return progress;
}

} // namespace mirelon::guidance
