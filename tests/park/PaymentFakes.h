/*
 * Serves tests as both payment manager and balance provider, with prices, funds and call counters
 * held in plain public fields. GetBuyOption quotes a premium price, and ExecuteRequest binds a
 * request to a wallet before running it, so HasSufficientBalance and Pay of that wallet decide
 * about funds. The funds counter and the Balance object are independent: paying lowers funds and
 * leaves balance as it was.
 */
#pragma once

#include "kernel/messages/PopupMessages.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/IPaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::testing {

// A wallet of one fund and the buy options of an hour of acceleration: "finish_upgrade_base" at
// hourPrice and the construction options of hourPrices. A payment runs against executeWith (the
// wallet itself unless a test hands it a poorer one, a refusal the caller cannot see).
class Wallet : public server::IPaymentManager, public server::IBalanceProvider {
public:
    std::optional<server::VOPrice> GetBuyOption(const std::string& identifier) const override {
        if (identifier == "finish_upgrade_base") {
            return server::VOPrice(hourPrice, server::Currency::Premium);
        }
        // An identifier found in neither place gives no option instead of a zero price. The fixed
        // name is tested first, so an entry for it in hourPrices has no effect.
        if (const auto it = hourPrices.find(identifier); it != hourPrices.end()) {
            return server::VOPrice(it->second, server::Currency::Premium);
        }
        return std::nullopt;
    }
    void GetPaymentData() override { ++paymentDataRequests; }
    // The balance provider has to be set before Execute, because the request is charged against
    // whichever wallet it holds then. The counter also rises when that wallet refuses, so it
    // counts attempts and not successful payments.
    void ExecuteRequest(server::IPaymentRequest& request) override {
        request.Balance(executeWith != nullptr ? executeWith : this);
        request.Execute();
        ++executed;
    }
    server::VOPrice GetCompletionPrice(float, float, float, float) const override { return {}; }
    const server::VOPromoRewardTemplate* GetPromoReward(const std::string&) const override { return nullptr; }
    const server::VOPaymentReward* GetPaymentReward(const std::string&) const override { return nullptr; }
    std::shared_ptr<const server::VOPaymentEvent> PaymentEvent() const override { return nullptr; }

    const server::Balance& Balance() const override { return balance; }
    void Balance(server::Balance value) override { balance = value; }
    void UpdateBalance(const server::IBalanceChange&) override {}
    void RegisterValidator(server::IPriceValidator&, server::PriceType) override {}
    void DeregisterValidator(server::IPriceValidator&, server::PriceType) override {}
    bool ValidatorsReady() const override { return true; }
    // Funds equal to the cost are enough: a price of 5 passes with funds of 5 and fails with 4.
    // The currency of the price is not looked at.
    server::PaymentFailure HasSufficientBalance(const server::IBasePrice& price,
                                                std::uint32_t amount) override {
        return funds >= price.Price() * amount ? server::PaymentFailure::None
                                               : server::PaymentFailure::Balance;
    }
    // Deducts without checking, so funds can go below 0 if the caller has not asked
    // HasSufficientBalance first.
    std::int64_t Pay(const server::IBasePrice& price, std::uint32_t amount) override {
        funds -= price.Price() * amount;
        return price.Price() * amount;
    }
    std::unique_ptr<kernel::ShowPopupMessage> ShowInsufficientAlert(const server::IBasePrice&, std::uint32_t,
                                                                    server::PaymentFailure) override {
        return nullptr;
    }
    std::int32_t GetMaxPossibleBuyAmount(const server::IBasePrice&) override { return 0; }

    server::Balance balance{0, 0, 0, 0, 0, 0};
    std::uint32_t hourPrice = 5;
    std::int64_t funds = 1000;
    std::map<std::string, std::uint32_t> hourPrices;
    Wallet* executeWith = nullptr;
    int paymentDataRequests = 0;
    int executed = 0;
};

} // namespace mirelon::testing
