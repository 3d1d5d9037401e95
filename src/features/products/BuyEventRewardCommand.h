#pragma once

#include "kernel/messages/MessageBase.h"
#include "kernel/values/MongoId.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {
class IAction;
class IEventManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::features {

// An event-shop reward as it is bought: its id and the reward actions that grant it.
struct EventRewardTemplate {
    kernel::MongoId Id;
    std::vector<std::shared_ptr<server::IAction>> Actions;
};

// An event-shop reward was bought (the reward-bought task condition counts Amount).
class EventRewardBoughtMessage : public kernel::MessageBase {
public:
    EventRewardBoughtMessage(kernel::SenderRef sender, const EventRewardTemplate& reward,
                             std::uint32_t amount)
        : MessageBase(std::move(sender)), RewardTemplate(reward), Amount(amount) {}
    const EventRewardTemplate& RewardTemplate;
    std::uint32_t Amount;
};

// Buys a reward of the event shop ("buyItem" with "shop_type" "event", paid in the event
// currency: price × amount). Its actions run once, whatever the amount, with one shared parameter
// dictionary, and their parameters go out as "action_params"; the reward's purchase count in the
// events manager rises by the amount. A refusal by the server re-reads the player record.
class BuyEventRewardCommand : public server::BasePaymentRequest<BuyEventRewardCommand> {
public:
    BuyEventRewardCommand(EventRewardTemplate reward, std::uint32_t amount, const server::VOPrice& price);

    std::string CommandName() const override { return "buyItem"; }
    // The standard confirmation without a product picture; it closes on the confirmation.
    void Confirm(const std::string& title, const std::string& content, std::function<void()> onConfirmed);
    template <class V> void Visit(V& v) {
        v("id", _rewardId);
        v("amount", _amount);
        v("shop_type", _shopType);
        v("action_params", _actionParams);
    }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    EventRewardTemplate _reward;
    std::string _rewardId;
    std::uint32_t _amount;
    std::string _shopType = "event";
    std::vector<nlohmann::json> _actionParams;
    server::IEventManager* _events = nullptr;
    server::IUserManager* _users = nullptr;
};

} // namespace mirelon::features
