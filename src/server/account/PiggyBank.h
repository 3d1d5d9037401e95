/*
 * Holds the piggy bank's spent coins and collected flag, exchanged with the player record through
 * Visit.
 */
#pragma once

#include "platform/json/FieldRule.h"

#include <cstdint>

namespace mirelon::server {

// The player record's "piggybank".
class PiggyBank {
public:
    template <class V> void Visit(V& v) {
        v("spend_coins", _spendCoins, platform::json::NotNegativeOrDefault);
        v("collected", _collected, platform::json::OrDefault);
    }

    std::int32_t SpendCoins() const { return _spendCoins; }
    // Stores the value unchecked: the not-negative rule is attached in Visit alone, so the caller
    // keeps the count at 0 or above.
    void SpendCoins(std::int32_t value) { _spendCoins = value; }
    bool Collected() const { return _collected; }
    void Collected(bool value) { _collected = value; }

private:
    std::int32_t _spendCoins = 0;
    bool _collected = false;
};

} // namespace mirelon::server
