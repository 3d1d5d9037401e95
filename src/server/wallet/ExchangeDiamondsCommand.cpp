#include "server/wallet/ExchangeDiamondsCommand.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/seams/EffectMessage.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace mirelon::server {

namespace {

float ExchangeFactor() {
    auto* locator = kernel::ServiceLocator::Instance();
    auto* constants = locator != nullptr ? locator->GetService<kernel::IGameConstants>() : nullptr;
    if (constants == nullptr) {
        throw std::logic_error("exchangeDiamonds needs the game constants");
    }
    return constants->GetNumber("default_to_premium_factor");
}

} // namespace

ExchangeDiamondsCommand::ExchangeDiamondsCommand(std::uint32_t amountPremium)
    : _payPrice(amountPremium, Currency::Premium),
      _gainPrice(static_cast<std::uint32_t>(std::trunc(static_cast<float>(amountPremium) * ExchangeFactor())),
                 Currency::Default) {
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _wallet = locator->GetService<IBalanceProvider>();
    }
}

void ExchangeDiamondsCommand::ValidateExecution() {
    if (_wallet == nullptr) {
        platform::EngineLog::Error("[Payment:r]exchangeDiamonds found no wallet");
        return;
    }
    if (_payPrice.Price() == 0) {
        kernel::Logger::Log("[Payment:r]Error occured: Invalid! Detail: nothing to exchange",
                            kernel::LogLevel::Log);
        return;
    }
    const PaymentFailure failure = _wallet->HasSufficientBalance(_payPrice, 1);
    if (failure != PaymentFailure::None) {
        kernel::Logger::Log("[Payment:r]Insufficient balance!", kernel::LogLevel::Log);
        if (auto popup = _wallet->ShowInsufficientAlert(_payPrice, 1, failure);
            popup != nullptr && _messageBus != nullptr) {
            _messageBus->Publish(*popup);
        }
        return;
    }
    ExecutionValidated();
}

void ExchangeDiamondsCommand::ExecuteCommand() {
    _wallet->UpdateBalance(BalanceChange(_gainPrice.Price(), 0));
    if (_statistics != nullptr) {
        _statistics->IncrementStat("cashback_premium_count", static_cast<float>(_payPrice.Price()));
    }
    if (_messageBus != nullptr) {
        CollectEffect effect;
        effect.Sprite = "coin_big";
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            if (auto* anchors = locator->GetService<IEffectAnchors>()) {
                const ScreenPoint canvas = anchors->CanvasMainSize();
                effect.Start = {canvas.X / 2, canvas.Y / 2};
                effect.Target = anchors->DefaultCurrencyTarget();
            }
        }
        effect.Amount = _gainPrice.Price();
        effect.EffectName = "CollectEffect";
        effect.Drop = true;
        effect.Duration = 0.75f;
        effect.SortingOrder = 5;
        _messageBus->Publish(EffectMessage(shared_from_this(), std::move(effect)));
    }
    _wallet->UpdateBalance(BalanceChange(0, -static_cast<std::int64_t>(_payPrice.Price())));
}

void ExchangeDiamondsCommand::AddTransferData(nlohmann::json& data) {
    data["diamond_amount"] = _payPrice.Price();
    data["price_payed"] = _payPrice.Price();
}

} // namespace mirelon::server
