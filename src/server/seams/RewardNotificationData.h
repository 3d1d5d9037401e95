#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "server/seams/IAction.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

// The actions in order, every product grant added into the first grant of the same product (a new
// copy, so the given actions stay as they are); other actions as they are.
std::vector<std::shared_ptr<IVisualizableAction>>
MergeRewards(const std::vector<std::shared_ptr<IVisualizableAction>>& actions);

// The data of the reward popup ("RewardNotification"): a list of granted actions.
class RewardNotificationData : public kernel::INotificationData {
public:
    RewardNotificationData(kernel::NotificationConfig config, std::string title, std::string text,
                           std::vector<std::shared_ptr<IVisualizableAction>> actions, float closeDelaySeconds)
        : Config(std::move(config)), Title(std::move(title)), Text(std::move(text)),
          Actions(std::move(actions)), Rewards(MergeRewards(Actions)), CloseDelaySeconds(closeDelaySeconds) {}
    kernel::NotificationConfig Config;
    std::string Title;
    std::string Text;
    // As given, and as shown: the grants of one product merged into one.
    std::vector<std::shared_ptr<IVisualizableAction>> Actions;
    std::vector<std::shared_ptr<IVisualizableAction>> Rewards;
    float CloseDelaySeconds;
    // Run by the popup when it has closed; may be empty.
    std::function<void()> OnClose;
};

} // namespace mirelon::server
