#pragma once

#include "server/account/VOLevelTemplate.h"
#include "server/commands/Command.h"
#include "server/seams/IAction.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::kernel {
class ILoca;
class MongoIdGenerator;
} // namespace mirelon::kernel

namespace mirelon::server {

class IActionFactory;
class IAttributionService;
class IProduct;
class IProductManager;
class IUserManager;

// The player reached one or more levels: applies the new level and XP, grants each level's
// rewards, marks the shop products the reached levels unlock as new, shows the level-up popup,
// sends the attribution milestone and queues "levelUp" (lazy). Services come from the locator.
class LevelUpCommand : public Command<LevelUpCommand> {
public:
    // levels: the reached templates (not empty); xp: the XP total after the grant; selectedGifts is
    // accepted and not used.
    LevelUpCommand(std::vector<VOLevelTemplate> levels, double xp,
                   std::vector<std::string> selectedGifts = {});

    std::string CommandName() const override { return "levelUp"; }

    const std::vector<VOLevelTemplate>& Levels() const { return _levels; }
    std::int32_t AchievedLevel() const { return _achievedLevel; }

    // "actions_params" and "productIds" go only when there are any.
    template <class V> void Visit(V& v) {
        v("level", _level);
        v("client_xp", _xp);
        v("gift_selection_ids", _giftSelectionIds);
        if (!_actionParams.empty()) {
            v("actions_params", _actionParams);
        }
        if (!_productIds.empty()) {
            v("productIds", _productIds);
        }
    }

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    std::vector<std::shared_ptr<IVisualizableAction>> LevelRewards(const VOLevelTemplate& level) const;
    void SendAttributionMilestone() const;

    IUserManager* _userManager = nullptr;
    IActionFactory* _actions = nullptr;
    IProductManager* _products = nullptr;
    IAttributionService* _attribution = nullptr;
    const kernel::ILoca* _loca = nullptr;
    kernel::MongoIdGenerator* _ids = nullptr;

    std::vector<VOLevelTemplate> _levels;
    std::int32_t _level = 0;
    double _xp;
    std::int32_t _achievedLevel = 0;
    // Per reached level, the parameters of each of its reward actions.
    std::vector<std::vector<nlohmann::json>> _actionParams;
    std::vector<nlohmann::json> _giftSelectionIds;
    std::vector<nlohmann::json> _productIds;
    std::vector<IProduct*> _newProducts;
    std::vector<std::shared_ptr<IVisualizableAction>> _popupRewards;
};

} // namespace mirelon::server
