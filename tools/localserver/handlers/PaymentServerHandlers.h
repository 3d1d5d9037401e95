#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace mirelon::localserver {

class RpcDispatcher;
struct ServerState;
struct Session;

struct PaymentServerReply {
    int status = 200;
    std::string body;
};

// The store's payment server, on its own path beside the game server ("/payment/..."):
//   "mobile/"             the signed transaction form: signature by the fixture's prefix, receipt
//                         and price checked against the store sandbox's receipt, a repeated
//                         receipt answered "PAID", an accepted one booked for the player
//                         (a starter pack marked bought, and the first payment's item received
//                         when "first_payment_item_enabled"; a second starter pack refused "P-M-8";
//                         the item options of the payment prototypes' item rule that holds the
//                         package's coins now booked with it as "payment_item_choices");
//   "API/packageAvailable" the payment event of "payment_server"."event", else "0";
//   "API/codes/redeem"    the bonus codes of "payment_server"."codes", each once per player.
// Replies queued in "payment_server"."script" (each {"status", "body"}) answer the next requests
// of any kind first, so tests can script failures.
// The player's booked and not yet collected payments, as the simulation answer lists them in
// "pending_payments".
nlohmann::json PendingPaymentsFor(const Session& session, ServerState& state);

// Whether the player record's one-time starter pack is bought ("starterpack"."bought"): a booked
// starter-pack purchase sets it, and the server then neither offers nor sells another.
bool StarterpackBought(const nlohmann::json& record);

// "fetchPayedPremium": collects one of the player's booked payments once, granting its premium
// and, for a payment with item options, the products of the option "chosen_reward_index" names.
void RegisterPaymentCollection(RpcDispatcher& rpc);

PaymentServerReply HandlePaymentServerPost(RpcDispatcher& rpc, const std::string& path,
                                           const std::string& body);

} // namespace mirelon::localserver
