#pragma once

#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"
#include "platform/json/EnumNames.h"
#include "platform/json/FieldRule.h"
#include "server/wallet/VOPaymentEvent.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::store {

// One store package of the game server's payment configuration.
class VOPaymentConfig {
public:
    // What is sold and how much it gives are the package: a package whose name or coins cannot
    // be read is refused; the look falls back alone.
    template <class V> void Visit(V& v) {
        using platform::json::OrDefault;
        v("package_name", ProductIdentifier);
        v("replaced_package_name", ReplacedPackageName, OrDefault);
        v("tier", Tier, OrDefault);
        v("coins", Coins, platform::json::NotNegative);
        v("bonus", Bonus);
        v("isBestPrice", IsBestPrice, OrDefault);
        v("hide_in_shop", HideInShop, OrDefault);
        v("type", Type);
        v("rewards", Rewards, OrDefault);
        v("icon", Icon, OrDefault);
        v("duration", Duration, platform::json::NotNegative);
    }

    // Coins × 100 / (Bonus + 100) in single precision, halves to even; 0 when Bonus is -100.
    std::int32_t CoinsWithoutDiscount() const;

    std::string ProductIdentifier;
    std::optional<std::string> ReplacedPackageName;
    std::string Tier;
    std::int32_t Coins = 0;
    std::int32_t Bonus = 0;
    bool IsBestPrice = false;
    bool HideInShop = false;
    std::string Type;
    std::vector<nlohmann::json> Rewards; // displayable reward actions of the task area
    std::string Icon;
    std::optional<std::int64_t> Duration; // Unix seconds: the end of the offer
};

// An item a package or a video reward can grant.
class VOPaymentItem {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("reward", RewardAction);
        v("first_payment", FirstPayment);
    }
    kernel::MongoId Id;
    nlohmann::json RewardAction; // an action record of the task area
    bool FirstPayment = false;
};

class VOPaymentItemRef {
public:
    template <class V> void Visit(V& v) {
        v("id", PaymentItemId);
        v("amount", Amount, platform::json::NotNegative);
    }
    std::string PaymentItemId;
    std::int32_t Amount = 0;
};

// A timed rule attaching bonus items to packages by their premium amount.
class VOPaymentItemsConfig {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("start", StartUnix);
        v("end", EndUnix);
        v("coins_min", MinCoins);
        v("coins_max", MaxCoins);
        v("items", PaymentItemOptions);
    }
    kernel::MongoId Id;
    std::int64_t StartUnix = 0;
    std::int64_t EndUnix = 0;
    std::int32_t MinCoins = 0;
    std::int32_t MaxCoins = 0; // 0: no upper bound
    std::vector<std::vector<VOPaymentItemRef>> PaymentItemOptions;
};

// The game-side payment event is the wallet's record; the store reads it under its own names.
using server::ReadGamePaymentEvent;
using server::VOPaymentEvent;

class GetPaymentPrototypesResponse {
public:
    // A package or item that cannot be read is left out alone.
    template <class V> void Visit(V& v) {
        using platform::json::EachItemOrLeftOut;
        v("payment_configs", PaymentConfigs, EachItemOrLeftOut);
        v("payment_items", PaymentItems, EachItemOrLeftOut);
        v("payment_item_configs", PaymentItemsConfig, EachItemOrLeftOut);
    }
    // A package is bought by its name: one without, or a second of the same name, is left out
    // with a warning.
    void AfterRead();
    std::vector<VOPaymentConfig> PaymentConfigs;
    std::vector<VOPaymentItem> PaymentItems;
    std::vector<VOPaymentItemsConfig> PaymentItemsConfig;
};

} // namespace mirelon::store

namespace mirelon::platform::json {

// A layout names the event type its look is for.
template <> struct EnumNames<store::VOPaymentEvent::PaymentEventType> {
    using E = store::VOPaymentEvent::PaymentEventType;
    static constexpr EnumMember<E> Members[] = {{E::Default, "Default"},
                                                {E::PretzelPrices, "PretzelPrices"},
                                                {E::DiscountOneWeek, "DiscountOneWeek"},
                                                {E::SuperKickOff, "SuperKickOff"}};
};

} // namespace mirelon::platform::json
