/*
 * Holds a payment reward and an entry that refers to a reward by id with a factor. Neither type
 * has setters; a visitor fills the private fields by their wire keys.
 */
#pragma once

#include "kernel/values/MongoId.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::server {

// A reward tied to payments; its actions are action records of the task area.
class VOPaymentReward {
public:
    template <class V> void Visit(V& v) {
        // The keys mix capitals and snake case and have to match the records exactly.
        v("_id", _id);
        v("Actions", _actions);
        v("special_actions", _specialActions);
    }

    const kernel::MongoId& Id() const { return _id; }
    const std::vector<nlohmann::json>& Actions() const { return _actions; }

private:
    kernel::MongoId _id;
    // Kept as raw JSON; building actions from it is left to the user of the reward.
    std::vector<nlohmann::json> _actions;
    std::vector<nlohmann::json> _specialActions;
};

class PaymentRewardEntry {
public:
    template <class V> void Visit(V& v) {
        v("payment_reward_id", _paymentRewardId);
        v("amount_factor", _amountFactor);
    }

private:
    kernel::MongoId _paymentRewardId;
    std::int32_t _amountFactor = 0;
};

} // namespace mirelon::server
