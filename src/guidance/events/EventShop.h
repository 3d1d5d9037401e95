#pragma once

#include "guidance/events/EventTemplates.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/BasePaymentRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {
class IAction;
}

namespace mirelon::guidance {

// The two progress fills of a reward cell: the buy button fills by balance / price, the icon by
// the same quotient mapped from [0.213, 0.787] onto [0, 1] and shifted by 0.007; both within
// [0, 1]. A free reward (price 0) is fully affordable: both fills 1.
struct EventRewardFills {
    float Button = 0.0f;
    float Icon = 0.0f;
};
EventRewardFills RewardFills(std::int64_t balance, std::uint32_t price);

// "{bought}/{limit}", as the cell's buy-limit text.
std::string BuyLimitText(std::uint32_t bought, std::int32_t limit);

// The server's purchase count of a reward; null when the last answer brought none for it.
server::VOEventReward* RewardCounter(std::vector<server::VOEventReward>* counters,
                                     const kernel::MongoId& rewardId);

// What a click on a reward does: nothing without a counter, the purchase below the limit, else
// the limit popup (also for a limit of 0 or below).
enum class RewardClick { Nothing, Purchase, LimitReached };
RewardClick DecideRewardClick(const server::VOEventReward* counter, const VOEventRewardTemplate& reward);

// Buys an offer of a decoration event's shop ("buyEventShopItem") for its price: each of the
// item's actions runs in order, each with fresh global parameters, and their parameters go out as
// "action_params" with the item's and the event's ids.
class BuyEventShopItemRequest : public server::BasePaymentRequest<BuyEventShopItemRequest> {
public:
    // Null or unreadable actions refuse the purchase before it is paid.
    BuyEventShopItemRequest(const DecoEvent& event, const VOEventShopItem& item,
                            std::vector<std::shared_ptr<server::IAction>> actions);

    std::string CommandName() const override { return "buyEventShopItem"; }
    // The big-picture confirmation (the item's picture); it closes on the confirmation.
    void Confirm(const std::string& title, const std::string& content, const std::string& picture,
                 std::function<void()> onConfirmed);
    template <class V> void Visit(V& v) {
        v("id", _itemId);
        v("template_id", _templateId);
        v("action_params", _actionParams);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    std::string _itemId;
    std::string _templateId;
    std::vector<std::shared_ptr<server::IAction>> _actions;
    std::vector<nlohmann::json> _actionParams;
};

// What the cashback window shows for the threshold reached when it opened.
struct CashbackProgress {
    std::int32_t Gain = 0;
    // The next step's percent and the premium currency still to spend; none at the top step.
    std::optional<std::int32_t> NextPercent;
    std::optional<std::int32_t> NextRemaining;
    // The progress bar's fill: 1 at the top step, else the position between the steps plus the
    // lift of the bar's rounded bottom.
    float Fill = 0.0f;
    // The thresholds from the highest down, as the ladder lists them.
    std::vector<VOCashbackThreshold> Ladder;
};
// Null when the reached threshold is not one of the event's.
std::optional<CashbackProgress>
ComputeCashbackProgress(const CashbackEvent& event, const VOCashbackThreshold& current, std::int32_t spent);

} // namespace mirelon::guidance
