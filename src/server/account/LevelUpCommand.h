#pragma once

#include "server/account/VOLevelTemplate.h"
#include "server/commands/AbstractCommand.h"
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
class LevelUpCommand : public AbstractCommand {
public:
    // levels: the reached templates (not empty); xp: the XP total after the grant; selectedGifts is
    // accepted and not used.
    LevelUpCommand(std::vector<VOLevelTemplate> levels, double xp,
                   std::vector<std::string> selectedGifts = {});

    std::string CommandName() const override { return "levelUp"; }

    const std::vector<VOLevelTemplate>& Levels() const { return _levels; }
    std::int32_t AchievedLevel() const { return _achievedLevel; }
    // The products shown as new in the popup.
    const std::vector<IProduct*>& NewProducts() const { return _newProducts; }

protected:
    void ExecuteCommand() override;
    void AddTransferData(nlohmann::json& data) override;

private:
    std::vector<std::shared_ptr<IVisualizableAction>> LevelRewards(const VOLevelTemplate& level) const;
    void CollectNewProducts();
    void SendAttributionMilestone() const;

    IUserManager* _userManager = nullptr;
    IActionFactory* _actions = nullptr;
    IProductManager* _products = nullptr;
    IAttributionService* _attribution = nullptr;
    const kernel::ILoca* _loca = nullptr;
    kernel::MongoIdGenerator* _ids = nullptr;

    std::vector<VOLevelTemplate> _levels;
    double _xp;
    std::int32_t _achievedLevel = 0;
    // Per reached level, the parameters of each of its reward actions.
    std::vector<std::vector<nlohmann::json>> _actionParams;
    std::vector<IProduct*> _newProducts;
};

} // namespace mirelon::server
