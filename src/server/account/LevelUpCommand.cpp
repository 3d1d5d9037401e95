#include "server/account/LevelUpCommand.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/MongoIdGenerator.h"
#include "platform/core/Log.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/account/UserMessages.h"
#include "server/seams/IAttributionService.h"
#include "server/seams/IProductManager.h"
#include "server/seams/LevelUpNotificationData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mirelon::server {

LevelUpCommand::LevelUpCommand(std::vector<VOLevelTemplate> levels, double xp,
                               std::vector<std::string> /*selectedGifts*/)
    : _levels(std::move(levels)), _xp(xp) {
    if (_levels.empty()) {
        throw std::invalid_argument("LevelUpCommand needs at least one reached level");
    }
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _userManager = locator->GetService<IUserManager>();
        _actions = locator->GetService<IActionFactory>();
        _products = locator->GetService<IProductManager>();
        _attribution = locator->GetService<IAttributionService>();
        _loca = locator->GetService<kernel::ILoca>();
        _ids = locator->GetService<kernel::MongoIdGenerator>();
    }
    if (_userManager == nullptr || _userManager->User() == nullptr) {
        throw std::logic_error("LevelUpCommand needs the player record");
    }
    if (_actions == nullptr || _ids == nullptr) {
        throw std::logic_error("LevelUpCommand needs the action factory and the id generator");
    }
    std::stable_sort(_levels.begin(), _levels.end(), [](const VOLevelTemplate& a, const VOLevelTemplate& b) {
        return a.Level() < b.Level();
    });
    _level = _levels.back().Level();
    _achievedLevel = _level - _userManager->User()->CurrentLevel();
}

std::vector<std::shared_ptr<IVisualizableAction>>
LevelUpCommand::LevelRewards(const VOLevelTemplate& level) const {
    std::vector<std::shared_ptr<IVisualizableAction>> rewards;
    if (level.HasActions()) {
        for (const auto& record : *level.Actions()) {
            if (auto action = _actions->CreateAction(record)) {
                rewards.push_back(std::move(action));
            }
        }
        return rewards;
    }
    if (level.GrantedDefault() > 0) {
        rewards.push_back(_actions->CreateGrantBalance(
            Currency::Default, static_cast<std::int64_t>(std::trunc(level.GrantedDefault()))));
    }
    if (level.GrantedPremium() > 0) {
        rewards.push_back(_actions->CreateGrantBalance(Currency::Premium, level.GrantedPremium()));
    }
    if (level.Products()) {
        for (const auto& product : *level.Products()) {
            rewards.push_back(_actions->CreateAddProduct(product.ProductId(), product.Amount()));
        }
    }
    return rewards;
}

namespace {
bool IsNewShopProduct(const IProduct& product, std::int32_t level) {
    return static_cast<std::int64_t>(product.MinLevel()) == level &&
           (product.IncludeCategory() & ProductFlags::include_shop) != 0 &&
           (product.ShopCategory() & (ProductFlags::shop_event | ProductFlags::shop_guild)) == 0 &&
           (product.ShopSubCategory() & (ProductFlags::sub_event | ProductFlags::sub_guildanimal)) == 0;
}
} // namespace

void LevelUpCommand::ExecuteCommand() {
    IUser& player = *_userManager->User();
    const VOLevelTemplate& highest = _levels.back();
    player.SetCurrentLevel(highest);
    player.CurrentXP(_xp);

    GlobalActionParams globalParams;
    for (const auto& level : _levels) {
        std::vector<nlohmann::json> levelParams;
        for (auto& action : LevelRewards(level)) {
            _popupRewards.push_back(action);
            if (action->Type() != ActionType::GrantBalance) {
                action->PlayEffect(false); // played when the popup closes
            }
            action->Execute(globalParams);
            levelParams.push_back(action->GetParams());
        }
        // Each level without actions books its own product grants once, on the stacks they went to.
        // A grant that added nothing (a product the catalogue lacks) names no stack.
        if (!level.HasActions()) {
            for (const auto& params : levelParams) {
                if (params.is_object() && params.contains("user_product_id") &&
                    params["user_product_id"].is_string()) {
                    _productIds.push_back(params["user_product_id"]);
                }
            }
        }
        _actionParams.push_back(std::move(levelParams));
    }

    // The popup lists what the new level unlocks; products of levels passed on the way are marked
    // new as well, or the shop would never flag them.
    if (_products != nullptr) {
        for (IProduct* product : _products->GetProducts()) {
            if (product == nullptr) {
                continue;
            }
            const bool unlockedNow = IsNewShopProduct(*product, highest.Level());
            if (unlockedNow) {
                _newProducts.push_back(product);
            }
            if (unlockedNow || std::any_of(_levels.begin(), _levels.end(), [&](const VOLevelTemplate& level) {
                    return IsNewShopProduct(*product, level.Level());
                })) {
                product->IsNew(true);
            }
        }
        _products->SaveNewShopProductsList();
    }

    for (std::int32_t i = 0; i <= _achievedLevel; ++i) {
        _giftSelectionIds.push_back(_ids->CreateNew().ToJson());
    }
}

void LevelUpCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        IUser& player = *_userManager->User();
        const VOLevelTemplate& highest = _levels.back();
        _messageBus->Publish(UpdatedUserDataMessage(shared_from_this(), player));
        kernel::NotificationConfig config("LevelUpNotification", {});
        auto data = std::make_shared<LevelUpNotificationData>(_popupRewards, _newProducts, highest, config,
                                                              LocaText(_loca, "new_level_text", "level", ""),
                                                              std::to_string(highest.Level()), true);
        data->ImageName = "char_advisor_big";
        _messageBus->Publish(
            kernel::ShowPopupMessage(shared_from_this(), "LevelUpNotification", std::move(data)));
    }
    SendAttributionMilestone();
}

void LevelUpCommand::SendAttributionMilestone() const {
    if (_attribution == nullptr) {
        return;
    }
    switch (const std::int32_t level = _levels.back().Level()) {
    case 10:
        _attribution->SendLevel10LevelUp();
        break;
    case 12:
        _attribution->SendLevel12LevelUp();
        break;
    case 15:
        _attribution->SendLevel15LevelUp();
        break;
    default:
        _attribution->SendLevelUp(level);
        break;
    }
}

} // namespace mirelon::server
