/*
 * Holds one payment as the server reports it. A visitor fills the fields by wire key and the
 * accessors only read them; rewards and choices remain raw JSON for the code that interprets them.
 */
#pragma once

#include "kernel/values/MongoId.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {

// One real-money payment the server reports; the store handles these records.
class VOUserPayment {
public:
    // Several keys differ from the accessor names: Payed comes from "has_payed_premium" and
    // TimeBought from "time". Renaming a key here breaks the reading of records.
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("Amount", _amount);
        v("has_payed_premium", _payed);
        v("granted_rewards", _rewards);
        v("trans_id", _transactionId);
        v("package", _packageIdentifier);
        v("payment_item_choices", _choices);
        v("time", _timeBought);
    }

    const kernel::MongoId& Id() const { return _id; }
    std::int32_t Amount() const { return _amount; }
    bool Payed() const { return _payed; }
    // Action records of the task area.
    const std::vector<nlohmann::json>& Rewards() const { return _rewards; }
    // This and the other reference accessors point into the record, so copy what must outlive it.
    const std::string& TransactionId() const { return _transactionId; }
    const std::string& PackageIdentifier() const { return _packageIdentifier; }
    // Payment item references of the store area.
    const std::vector<std::vector<nlohmann::json>>& Choices() const { return _choices; }
    std::int64_t TimeBought() const { return _timeBought; }

private:
    kernel::MongoId _id;
    std::int32_t _amount = 0;
    bool _payed = false;
    std::vector<nlohmann::json> _rewards;
    std::string _transactionId;
    std::string _packageIdentifier;
    // Nested one level deeper than the rewards: a list of lists.
    std::vector<std::vector<nlohmann::json>> _choices;
    std::int64_t _timeBought = 0;
};

} // namespace mirelon::server
