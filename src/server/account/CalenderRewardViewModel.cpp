#include "server/account/CalenderRewardViewModel.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/Logger.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "server/seams/IProductManager.h"

#include <algorithm>
#include <cctype>

namespace mirelon::server {

namespace {

Currency CurrencyOfWord(const std::string& word) {
    if (word == "premium") {
        return Currency::Premium;
    }
    if (word == "amber") {
        return Currency::Amber;
    }
    return Currency::Default;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void LogUnknownType(const std::string& type) {
    kernel::Logger::Log("REWARDTYPE UNKNOWN: " + type, kernel::LogLevel::Error);
}

} // namespace

CalenderRewardViewModel::CalenderRewardViewModel(IActionFactory* actions, IProductManager* products,
                                                 const kernel::ILoca* loca)
    : _actions(actions), _products(products), _loca(loca) {}

std::string CalenderRewardViewModel::Loca(const std::string& key) const {
    return _loca != nullptr ? _loca->Get(key) : key;
}

void CalenderRewardViewModel::IsCurrent(bool value) {
    _isCurrent = value;
    _view.GlowShown = value;
}

void CalenderRewardViewModel::Reward(VOCalendarReward reward) {
    _reward = std::move(reward);
    SetData();
}

std::shared_ptr<IVisualizableAction> CalenderRewardViewModel::GetAction() const {
    if (_actions == nullptr) {
        platform::EngineLog::Error("[Calendar] no action factory for the day's reward");
        return nullptr;
    }
    const std::string& type = _reward.Type();
    if (type == "AddProductAction") {
        return _actions->CreateAddProduct(_reward.Info(),
                                          static_cast<std::uint32_t>(std::max(_reward.Amount(), 0)));
    }
    if (type == "GrantBalanceAction") {
        return _actions->CreateGrantBalance(CurrencyOfWord(_reward.Info()), _reward.Amount());
    }
    if (type == "AddBoosterAction") {
        return _actions->CreateAddBooster(_reward.Info(), _reward.Amount());
    }
    LogUnknownType(type);
    return nullptr;
}

void CalenderRewardViewModel::SetData() {
    IsCurrent(false);
    const std::string& type = _reward.Type();
    const std::string amount = std::to_string(_reward.Amount());
    if (type == "AddProductAction") {
        _action = GetAction();
        const IProduct* product =
            _products != nullptr ? _products->GetProduct(kernel::MongoId(_reward.Info())) : nullptr;
        _view.ShownIcon = CalendarCellView::Icon::Product;
        _view.IconSprite = product != nullptr ? product->Skin() : std::string();
        _view.DnaShown = product != nullptr && product->HasConvertibleInfo();
        _view.AmountText = amount + "x";
        _view.ToolTip = _view.AmountText + (product != nullptr ? product->LocalizedName() : std::string());
    } else if (type == "GrantBalanceAction") {
        _action = GetAction();
        const Currency currency = CurrencyOfWord(_reward.Info());
        _view.ShownIcon = CalendarCellView::Icon::Currency;
        _view.IconSprite = currency == Currency::Premium ? "ammonit"
                           : currency == Currency::Amber ? "amber"
                                                         : "coin";
        _view.DnaShown = false;
        _view.AmountText = amount;
        _view.ToolTip =
            kernel::StringUtils::WithBlankBetween(amount, Loca("currency_" + Lower(CurrencyName(currency))));
    } else if (type == "AddBoosterAction") {
        _action = GetAction();
        _view.ShownIcon = CalendarCellView::Icon::Booster;
        _view.IconSprite = _action ? _action->GetSubIcon() : std::string();
        _view.DnaShown = false;
        _view.AmountText = amount + "x";
        _view.ToolTip = _view.AmountText + Loca(_reward.Info() + "_name");
    } else {
        _action.reset();
        LogUnknownType(type); // the icons stay as they were
    }

    if (_isDefault) {
        _view.Background = "bg_bonus_blue";
        _view.LineColour = {0, 92, 220};
        _view.CheckShown = false;
    } else if (_collected) {
        _view.Background = "bg_bonus_green";
        _view.LineColour = {0, 140, 61};
        _view.CheckShown = true;
    } else {
        _view.Background = "bg_bonus_brown";
        _view.LineColour = {194, 78, 0};
        _view.CheckShown = false;
    }
}

} // namespace mirelon::server
