#pragma once

#include "kernel/messages/NotificationConfig.h"
#include "server/account/VOLevelTemplate.h"
#include "server/seams/IAction.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::server {

class IProduct;

// The data of the level-up popup ("LevelUpNotification", the guidance area shows it). When it
// closes it publishes LevelReachedMessage and plays the effects of the non-balance rewards.
class LevelUpNotificationData : public kernel::INotificationData {
public:
    LevelUpNotificationData(std::vector<std::shared_ptr<IVisualizableAction>> rewardActions,
                            std::vector<IProduct*> unlockProducts, VOLevelTemplate level,
                            kernel::NotificationConfig config, std::string titleText,
                            std::string descriptionText, bool showCollectEffect)
        : RewardActions(std::move(rewardActions)), UnlockProducts(std::move(unlockProducts)),
          Level(std::move(level)), Config(std::move(config)), TitleText(std::move(titleText)),
          DescriptionText(std::move(descriptionText)), ShowCollectEffect(showCollectEffect) {}
    std::vector<std::shared_ptr<IVisualizableAction>> RewardActions;
    std::vector<IProduct*> UnlockProducts;
    VOLevelTemplate Level;
    kernel::NotificationConfig Config;
    std::string TitleText;
    std::string DescriptionText;
    bool ShowCollectEffect;
    std::string ImageName;
};

} // namespace mirelon::server
