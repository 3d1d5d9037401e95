/*
 * Turns an amount of premium currency into coins on the client. The constructor fixes both sides
 * of the deal, so the gain a caller can show beforehand is the gain credited later.
 * ValidateExecution then tests the deal in order, and its refusal code carries a PaymentFailure to
 * OnRefused, which logs it or lets the wallet react to a shortage. A passing command books one
 * wallet change and publishes a coin effect. The wallet is taken from the service locator once, at
 * construction.
 */
#include "server/wallet/ExchangeDiamondsCommand.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/PaymentFailure.h"
#include "server/wallet/PriceTotal.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace mirelon::server {

namespace {

// Without the constants there is no rate to trade at, so this throws and the command cannot be
// constructed.
float ExchangeFactor() {
    auto* locator = kernel::ServiceLocator::Instance();
    auto* constants = locator != nullptr ? locator->GetService<kernel::IGameConstants>() : nullptr;
    if (constants == nullptr) {
        throw std::logic_error("exchangeDiamonds needs the game constants");
    }
    return constants->GetNumber(kernel::constkeys::DefaultToPremiumFactor);
}

// The coins for amountPremium, fractions cut off; nothing when they do not fit a signed 32-bit
// number (the wallet's answer) or the factor is not a usable number.
std::optional<std::uint32_t> Gain(std::uint32_t amountPremium, float factor) {
    // Cuts towards zero: 3 premium at a factor of 12.5 give 37.5, so 37 coins.
    const float gain = std::trunc(static_cast<float>(amountPremium) * factor);
    // The negated comparison also catches NaN, for which every ordered comparison is false. The
    // upper bound is compared as double because a float cannot hold each whole number near the
    // 32-bit limit and could round the limit up.
    if (!(gain >= 0.0f) || static_cast<double>(gain) > static_cast<double>(MaxPayableTotal)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(gain);
}

} // namespace

ExchangeDiamondsCommand::ExchangeDiamondsCommand(std::uint32_t amountPremium)
    : _amountPremium(amountPremium), _payPrice(amountPremium, Currency::Premium) {
    const auto gain = Gain(amountPremium, ExchangeFactor());
    _fits = gain.has_value() && static_cast<std::int64_t>(amountPremium) <= MaxPayableTotal;
    // A gain that does not fit is stored as 0 coins; _fits keeps it apart from a gain that really
    // is 0.
    _gainPrice = VOPrice(gain.value_or(0), Currency::Default);
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _wallet = locator->GetService<IBalanceProvider>();
    }
}

CommandResult ExchangeDiamondsCommand::ValidateExecution() const {
    constexpr auto invalid = static_cast<std::int32_t>(PaymentFailure::Invalid);
    if (_wallet == nullptr) {
        return CommandResult::Refused("no wallet", invalid);
    }
    if (_amountPremium == 0) {
        return CommandResult::Refused("nothing to exchange", invalid);
    }
    // Has to come before the zero test below, since an unfit gain is also stored as 0 and would be
    // reported with the wrong reason.
    if (!_fits) {
        return CommandResult::Refused("the exchange does not fit 32 bits", invalid);
    }
    // A small amount can be cut to nothing: 1 premium at a factor of 0.5 gives 0 coins, and the
    // player would pay for no gain.
    if (_gainPrice.Price() == 0) {
        return CommandResult::Refused("the exchange buys no coins", invalid);
    }
    const PaymentFailure failure = _wallet->HasSufficientBalance(_payPrice, 1);
    if (failure != PaymentFailure::None) {
        return CommandResult::Refused("insufficient balance", static_cast<std::int32_t>(failure));
    }
    return CommandResult::Passed();
}

// Reads the refusal code back as the PaymentFailure that ValidateExecution put in. Shortages go on
// to the wallet's alert; other failures are logged.
void ExchangeDiamondsCommand::OnRefused(const CommandResult& result) {
    const auto failure = static_cast<PaymentFailure>(result.Code());
    if (_wallet == nullptr) {
        platform::EngineLog::Error("[Payment:r]exchangeDiamonds found no wallet");
        return;
    }
    if (failure != PaymentFailure::Balance && failure != PaymentFailure::BalancePremium) {
        kernel::Logger::Log("[Payment:r]Error occured: Invalid! Detail: " + result.Reason(),
                            kernel::LogLevel::Log);
        return;
    }
    kernel::Logger::Log("[Payment:r]Insufficient balance!", kernel::LogLevel::Log);
    // For a premium price the wallet's currency check may open the store itself and answer
    // nullptr, and then there is nothing to publish.
    if (auto popup = _wallet->ShowInsufficientAlert(_payPrice, 1, failure);
        popup != nullptr && _messageBus != nullptr) {
        _messageBus->Publish(*popup);
    }
}

// Uses _wallet unchecked, relying on ValidateExecution having refused a missing one. The price is
// widened to signed 64 bits before the minus, because negating an unsigned 5 would give
// 4294967291.
void ExchangeDiamondsCommand::ExecuteCommand() {
    // One change: no observer ever sees the coins credited and the premium not yet taken.
    _wallet->UpdateBalance(BalanceChange(_gainPrice.Price(), -static_cast<std::int64_t>(_payPrice.Price())));
    // The exchange changes the balance directly and does not go through Pay, which counts spent
    // premium for paid commands, so it is counted here.
    if (_statistics != nullptr) {
        _statistics->IncrementStat("cashback_premium_count", static_cast<float>(_payPrice.Price()));
    }
}

// Lets the coins fly from the middle of the canvas to the currency display. Without the anchors
// service the effect is still published, with the positions it was created with.
void ExchangeDiamondsCommand::PublishExecutionMessages() {
    if (_messageBus == nullptr) {
        return;
    }
    CollectEffect effect = DropCollectEffect("coin_big", _gainPrice.Price());
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        if (auto* anchors = locator->GetService<IEffectAnchors>()) {
            const ScreenPoint canvas = anchors->CanvasMainSize();
            effect.Start = {canvas.X / 2, canvas.Y / 2};
            effect.Target = anchors->DefaultCurrencyTarget();
        }
    }
    _messageBus->Publish(EffectMessage(shared_from_this(), std::move(effect)));
}

} // namespace mirelon::server
