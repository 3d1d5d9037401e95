#pragma once

#include <nlohmann/json.hpp>

namespace mirelon::localserver {

class RpcDispatcher;

// The store package that breaks the piggy bank open.
inline constexpr const char* PiggyBankPackage = "com.corvane.mirelongame.piggybank";

// The timed events' commands: "buyPiggyBank". A piggy bank bought with the store's booking of its
// package pays out through that booking: the booking then carries the reward
// {"type": "OpenPiggyBankAction", "event_id", "collected_coins", "tier"} of the running piggy-bank
// event's tier at the coins counted, and is collected as a pending payment.
void RegisterEventHandlers(RpcDispatcher& rpc);

// Whether a payment-server booking is ready to be collected: a piggy-bank booking only once the
// bank it pays was opened, so it never arrives without its payout.
bool BookingCollectable(const nlohmann::json& booking);

// Books what a collected booking's piggy-bank rewards grant: the balance grants of each reward's
// tier go to the record's balances.
void CreditBookingRewards(nlohmann::json& record, const nlohmann::json& booking);

} // namespace mirelon::localserver
