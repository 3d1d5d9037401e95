/*
 * Pays for an event reward by running the reward's actions locally and sending their parameters
 * with the request. Validation rejects a zero amount and null actions, which lets execution
 * dereference each action unchecked. Execution fills the parameter list that Visit hands to the
 * request and raises the reward's purchase count. The bought message then carries the reward and
 * amount to listeners, and a fault or failed batch ends in a re-read of the player record.
 */
#include "features/products/BuyEventRewardCommand.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "server/account/IUserManager.h"
#include "server/seams/IAction.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/PaymentResponse.h"
#include "server/wallet/RefusedPayment.h"

#include <memory>

namespace mirelon::features {

// The id is read from _reward, not from the parameter, which has already been moved from. This
// relies on _reward being declared before _rewardId in the class.
BuyEventRewardCommand::BuyEventRewardCommand(EventRewardTemplate reward, std::uint32_t amount,
                                             const server::VOPrice& price)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), amount), _reward(std::move(reward)),
      _rewardId(_reward.Id.ToString()), _amount(amount) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _events = locator->GetService<server::IEventManager>();
        _users = locator->GetService<server::IUserManager>();
    }
}

server::CommandResult BuyEventRewardCommand::ValidatePaidCommand() const {
    if (_amount == 0) {
        return server::CommandResult::Refused("a purchase of no units of reward " + _rewardId,
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    for (const auto& action : _reward.Actions) {
        if (action == nullptr) {
            return server::CommandResult::Refused("reward " + _rewardId + " has an empty action",
                                                  static_cast<std::int32_t>(server::PaymentFailure::Invalid));
        }
    }
    return server::CommandResult::Passed();
}

void BuyEventRewardCommand::Confirm(const std::string& title, const std::string& content,
                                    std::function<void()> onConfirmed) {
    ShowConfirmationPopup(title, content, std::move(onConfirmed), "", "", "", nullptr, "alert_button_yes",
                          false, false, "", "", true);
}

void BuyEventRewardCommand::ExecutePaidCommand() {
    server::GlobalActionParams shared;
    // Starting from an empty list keeps a repeated run from sending parameters twice.
    _actionParams.clear();
    for (const auto& action : _reward.Actions) {
        action->Execute(shared);
        // Taken after Execute, so parameters settled by the run are included.
        _actionParams.push_back(action->GetParams());
    }
    if (std::vector<server::VOEventReward>* rewards =
            _events != nullptr ? _events->EventRewards() : nullptr) {
        for (server::VOEventReward& reward : *rewards) {
            if (reward.reward_id == _rewardId) {
                // Only the first entry with this id is raised: a BuyAmount of 2 becomes 5 for an
                // amount of 3, while each action above still ran once.
                reward.BuyAmount += _amount;
                break;
            }
        }
    }
}

void BuyEventRewardCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        // The message holds _reward by reference, so its RewardTemplate is valid only while this
        // command lives.
        _messageBus->Publish(EventRewardBoughtMessage(shared_from_this(), _reward, _amount));
    }
}

void BuyEventRewardCommand::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    // A finished batch can still carry a refusal, so the payment's own result is checked. The
    // response may be null.
    if (Response() && Response()->Result() == server::PaymentResultIdent::Fault) {
        server::RereadPlayerRecord(_users, CommandName());
    }
}

void BuyEventRewardCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionFailed(result);
    server::RereadPlayerRecord(_users, CommandName());
}

} // namespace mirelon::features
