/*
 * Answers the posts of a payment server from the state's "payment_server" section and pays out
 * what was bought through a game command. A post is parsed as a form and goes by its path to
 * Transaction, EventQuery or RedeemCode. Transaction appends a booking, not yet collected, to
 * "bookings"; PendingPaymentsFor lists such bookings for the session's player, and
 * FetchPayedPremium credits one and marks it collected. The two sides find the player differently:
 * a post by the payment id in the player record, a command by the session's account.
 */
#include "localserver/handlers/PaymentServerHandlers.h"

#include "localserver/RpcDispatcher.h"
#include "localserver/handlers/CommandReplies.h"
#include "localserver/handlers/EventHandlers.h"
#include "localserver/handlers/RewardActions.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"
#include "platform/device/InAppStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>
#include <optional>

namespace mirelon::localserver {

namespace {

using json = nlohmann::json;

constexpr const char* Document = "payment_server";

// Gives 0 to 15 for a hex digit of either case and -1 for other characters: 'F' becomes 'f', and
// 'f' - 'a' + 10 is 15. Decode tells a bad escape by the negative result.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // std::tolower is undefined for negative values, and char may be signed, so the character
    // passes through unsigned char first.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// Undoes the form encoding byte by byte: "a%2Bb+c" becomes "a+b c". A cut-off or non-hex escape
// spoils the whole text and gives nullopt, which ParseForm passes on as a malformed form.
std::optional<std::string> Decode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A form body; none when it is malformed. A repeated name keeps the first value.
std::optional<std::map<std::string, std::string>> ParseForm(const std::string& body) {
    std::map<std::string, std::string> form;
    std::size_t start = 0;
    // An empty body gives an empty form, not a malformed one. With <= the loop also looks behind a
    // trailing '&': "a=1&" leaves an empty last pair, which has no '=' and makes the form
    // malformed.
    while (start <= body.size() && !body.empty()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string pair = body.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            return std::nullopt;
        }
        // The pair is split before it is decoded, so an escaped '&' or '=' stays part of its name
        // or value. Only the first '=' splits: "a=b=c" gives "b=c" for a.
        auto name = Decode(pair.substr(0, equals));
        auto value = Decode(pair.substr(equals + 1));
        if (!name || !value) {
            return std::nullopt;
        }
        form.try_emplace(*name, *value);
        start = end + 1;
    }
    return form;
}

// Tries the second name only when the first is absent; a first name that is present but empty
// still wins. An absent field reads the same as an empty one, so callers that need a value test
// for empty.
std::string Field(const std::map<std::string, std::string>& form, const char* name,
                  const char* second = nullptr) {
    auto it = form.find(name);
    if (it == form.end() && second != nullptr) {
        it = form.find(second);
    }
    return it == form.end() ? std::string() : it->second;
}

// Builds a transaction answer. A null result or code leaves its key out, so a refusal carries
// ErrorCode and Message, and a booked or repeated purchase Result and Message.
json Reply(const char* result, const char* code, const std::string& message) {
    json reply = json::object();
    if (result != nullptr) {
        reply["Result"] = result;
    }
    if (code != nullptr) {
        reply["ErrorCode"] = code;
    }
    reply["Message"] = message;
    return reply;
}

// Returns the section for writing. A missing section, or one that is no object, becomes an empty
// object first, so callers can index it by key at once.
json& Section(ServerState& state) {
    json& section = state.documents[Document];
    if (!section.is_object()) {
        section = json::object();
    }
    return section;
}

// Gives the payment id as text, since form fields are text: the number 42 and the string "42" both
// give "42". A record without an id gives an empty text, which fits no booking made by
// Transaction, as that refuses an empty user.
std::string PaymentUser(const json& record) {
    const auto id = record.find("portal_game_unr");
    if (id == record.end()) {
        return {};
    }
    return id->is_string() ? id->get<std::string>() : id->dump();
}

// The game constant "first_payment_item_enabled", true or 1.
bool FirstPaymentItemEnabled(const ServerState& state) {
    const auto constants = state.documents.find("constants");
    if (constants == state.documents.end() || !constants->is_object()) {
        return false;
    }
    const auto flag = constants->find("first_payment_item_enabled");
    return flag != constants->end() &&
           (*flag == json(true) || (flag->is_number() && flag->get<double>() == 1.0));
}

// The player record whose payment id the form names; null for none.
json* RecordOfPaymentUser(ServerState& state, const std::string& user) {
    json& accounts = state.documents["accounts"];
    if (!accounts.is_object()) {
        return nullptr;
    }
    for (auto& [uid, account] : accounts.items()) {
        if (account.is_object() && account.contains("record") && account["record"].is_object() &&
            PaymentUser(account["record"]) == user) {
            return &account["record"];
        }
    }
    return nullptr;
}

// The item options a booked package comes with: those of the first item rule of the payment
// prototypes whose coin range holds the package's coins and whose time span holds now; null for none.
json ItemChoicesFor(const ServerState& state, std::int32_t coins, std::int64_t now) {
    const auto prototypes = state.documents.find("payment_prototypes");
    if (prototypes == state.documents.end() || !prototypes->is_object()) {
        return nullptr;
    }
    for (const json& rule : prototypes->value("payment_item_configs", json::array())) {
        if (!rule.is_object()) {
            continue;
        }
        const std::int64_t min = rule.value("coins_min", 0LL);
        const std::int64_t max = rule.value("coins_max", 0LL);
        // Both coin limits are inclusive, and a coins_max of 0 means no upper limit: with 100 to
        // 500, 500 fits and 501 does not. The time span excludes its end: with an end of 2000, now
        // 1999 fits and 2000 does not. A rule without an end is skipped, as 0 <= now.
        if (coins < min || (max != 0 && coins > max) || rule.value("start", 0LL) > now ||
            rule.value("end", 0LL) <= now) {
            continue;
        }
        const json items = rule.value("items", json());
        // The first rule that fits decides even when it has no items: the answer is null then, and
        // no later rule is tried.
        return items.is_array() && !items.empty() ? items : json(nullptr);
    }
    return nullptr;
}

// The product grants of one item option, each reference's item granted as often as the reference's
// amount says, in the order the client executes them.
json OptionGrants(const ServerState& state, const json& option) {
    json grants = json::array();
    const auto prototypes = state.documents.find("payment_prototypes");
    if (prototypes == state.documents.end() || !prototypes->is_object() || !option.is_array()) {
        return grants;
    }
    const json items = prototypes->value("payment_items", json::array());
    for (const json& reference : option) {
        if (!reference.is_object()) {
            continue;
        }
        const std::string id = reference.value("id", "");
        const auto item = std::find_if(items.begin(), items.end(), [&id](const json& candidate) {
            return candidate.is_object() && candidate.value("_id", "") == id;
        });
        if (item == items.end()) {
            continue;
        }
        const json reward = item->value("reward", json());
        if (!reward.is_object() || reward.value("type", "") != "AddProductAction") {
            continue;
        }
        // A missing amount counts as 0, so such a reference grants nothing.
        const std::int64_t times = reference.value("amount", 0LL);
        for (std::int64_t i = 0; i < times; ++i) {
            grants.push_back(reward);
        }
    }
    return grants;
}

// Books a purchase once the form, the game, the signature, the receipt and the earlier bookings
// have been checked in this order. No booking or player mark is written before the last refusal is
// behind it, and each refusal has its own code.
std::string Transaction(ServerState& state, json& section, const std::map<std::string, std::string>& form) {
    const std::string prefix = section.value("signing_prefix", "");
    const std::string user = Field(form, "user");
    const std::string package = Field(form, "packageId", "packid");
    const std::string payMethod = Field(form, "payMethod", "payart");
    const std::string country = Field(form, "country", "land");
    const std::string receiptId = Field(form, "receipt_id");
    if (prefix.size() != 12) {
        return Reply(nullptr, "P-S-1", "payment server has no signing prefix").dump();
    }
    if (user.empty() || user == "0" || package.empty() || receiptId.empty()) {
        return Reply(nullptr, "P-M-5", "incomplete transaction form").dump();
    }
    if (section.contains("game_id") && Field(form, "game") != section.value("game_id", "")) {
        return Reply(nullptr, "P-M-6", "unknown game").dump();
    }
    // The fields are joined in this order without separators, and the sender has to join them the
    // same way. Price and currency are not part of the text; they are compared with the receipt
    // below. The hash must be in lower case, as the comparison is exact.
    const std::string signedText = prefix + user + Field(form, "game") + country + Field(form, "server") +
                                   payMethod + package + receiptId;
    const std::string expected = platform::codec::HexLower(platform::crypto::Md5(signedText));
    if (Field(form, "hash") != expected) {
        return Reply(nullptr, "P-M-7", "signature mismatch").dump();
    }
    const auto receipt = platform::InAppStoreSandbox::ReadReceipt(Field(form, "request"));
    if (!receipt || receipt->productId != package || receipt->price != Field(form, "price") ||
        receipt->currency != Field(form, "price_currency")) {
        return Reply(nullptr, "P-M-2", "receipt does not match the purchase").dump();
    }
    json& bookings = section["bookings"];
    if (!bookings.is_array()) {
        bookings = json::array();
    }
    // A receipt is known by its transaction id. This runs before the starter pack test, so a
    // resent starter pack receipt is answered "PAID" and not refused as a second pack.
    for (const json& booking : bookings) {
        if (booking.value("transaction", "") == receipt->transactionId) {
            return Reply("PAID", nullptr, "already booked").dump();
        }
    }
    const auto now = SystemUnixNow();
    std::int32_t amount = 0;
    bool starterpack = false;
    const auto prototypes = state.documents.find("payment_prototypes");
    if (prototypes != state.documents.end() && prototypes->is_object() &&
        prototypes->value("payment_configs", json::array()).is_array()) {
        // The loop runs to the end, so the last config of that package name counts. A package
        // without a config is booked with 0 coins and not as a starter pack.
        for (const json& config : (*prototypes)["payment_configs"]) {
            if (config.value("package_name", "") == package) {
                amount = config.value("coins", 0);
                starterpack = config.value("type", "") == "starterpack";
            }
        }
    }
    // The buyer's record keeps what a booked purchase settles for good: the one-time starter pack
    // is bought, the first payment's item received. A second starter pack is not sold.
    json* buyer = RecordOfPaymentUser(state, user);
    if (starterpack && buyer != nullptr && StarterpackBought(*buyer)) {
        return Reply(nullptr, "P-M-8", "the starter pack was bought already").dump();
    }
    if (buyer != nullptr) {
        if (starterpack) {
            (*buyer)["starterpack"] = json{{"bought", true}};
        }
        if (FirstPaymentItemEnabled(state)) {
            json& statistics = (*buyer)["statistics"];
            if (!statistics.is_object()) {
                statistics = json::object();
            }
            statistics["has_received_first_payment_item"] = 1;
        }
    }
    // fetchPayedPremium names the payment by this "_id", 24 hex digits from 12 random bytes, and
    // not by the store's transaction id. The user is kept as the form's text, ready to be compared
    // with PaymentUser.
    json booking = {{"_id", platform::codec::HexLower(platform::crypto::RandomBytes(12))},
                    {"amount", amount},
                    {"transaction", receipt->transactionId},
                    {"user", user},
                    {"package", package},
                    {"price", receipt->price},
                    {"currency", receipt->currency},
                    {"option", Field(form, "option")},
                    {"time", now},
                    {"collected", false}};
    // The options are fixed when the purchase is booked: a rule that ends later changes nothing.
    json choices = ItemChoicesFor(state, amount, now);
    if (!choices.is_null()) {
        booking["payment_item_choices"] = std::move(choices);
    }
    bookings.push_back(std::move(booking));
    return Reply("OK", nullptr, "booked").dump();
}

// Answers with the "event" object as JSON, or with the bare text "0" when there is none or an id
// is missing. The two ids need only be filled in; neither selects an event.
std::string EventQuery(json& section, const std::map<std::string, std::string>& form) {
    if (Field(form, "userId").empty() || Field(form, "puregameId").empty()) {
        return "0";
    }
    const auto it = section.find("event");
    return it != section.end() && it->is_object() ? it->dump() : std::string("0");
}

// Looks the code up first and then searches redeemed_codes for the pair of user and code, so a
// code stays usable for other users and an unknown one is not recorded. Result is a boolean here,
// unlike the text in Reply.
std::string RedeemCode(json& section, const std::map<std::string, std::string>& form) {
    const std::string user = Field(form, "user");
    const std::string code = Field(form, "code");
    const json codes = section.value("codes", json::object());
    if (!codes.is_object() || !codes.contains(code) || !codes[code].is_object()) {
        return json{{"Result", false}, {"Message", "This code is unknown."}, {"ErrorCode", "C-1"}}.dump();
    }
    json& redeemed = section["redeemed_codes"];
    if (!redeemed.is_array()) {
        redeemed = json::array();
    }
    for (const json& entry : redeemed) {
        if (entry.value("user", "") == user && entry.value("code", "") == code) {
            return json{
                {"Result", false}, {"Message", "This code was redeemed already."}, {"ErrorCode", "C-2"}}
                .dump();
        }
    }
    redeemed.push_back({{"user", user}, {"code", code}});
    return json{{"Result", true}, {"Message", codes[code].value("message", "")}, {"ErrorCode", ""}}.dump();
}

// The record of the session's player, or null.
json* AccountRecord(const Session& session, ServerState& state) {
    // session.data holds the account's key in "accounts". A session without one, or an account
    // without a record object, gives null, which callers have to test.
    const auto account = session.data.find("account");
    json& accounts = state.documents["accounts"];
    if (account == session.data.end() || !account->is_string() || !accounts.is_object()) {
        return nullptr;
    }
    const auto holder = accounts.find(account->get<std::string>());
    if (holder == accounts.end() || !holder->is_object() || !holder->contains("record")) {
        return nullptr;
    }
    json& record = (*holder)["record"];
    return record.is_object() ? &record : nullptr;
}

// Finds the booking by id and owner, checks it, and only then changes it and the player record, so
// a refused payment stays open for another try. Badly formed parameters, or a session without a
// record, throw RpcFault instead.
CommandOutcome FetchPayedPremium(const json& entry, Session& session, ServerState& state) {
    json* record = AccountRecord(session, state);
    const auto id = entry.find("payment_id");
    if (record == nullptr || id == entry.end() || !id->is_string() || !entry.contains("action_params") ||
        !entry["action_params"].is_array()) {
        throw RpcFault(RpcFault::InvalidParams, "fetchPayedPremium takes payment_id and action_params");
    }
    json& bookings = Section(state)["bookings"];
    if (bookings.is_array()) {
        for (json& booking : bookings) {
            if (booking.value("_id", "") != id->get<std::string>() ||
                booking.value("user", "") != PaymentUser(*record)) {
                continue;
            }
            if (booking.value("collected", false)) {
                return Refused("payment " + id->get<std::string>() + " was collected already");
            }
            if (!BookingCollectable(booking)) {
                return Refused("payment " + id->get<std::string>() + " opens a piggy bank not bought yet");
            }
            // A payment with item options pays the one the player chose, and only one that exists.
            const json choices = booking.value("payment_item_choices", json());
            json grants = json::array();
            if (choices.is_array() && !choices.empty()) {
                // The index counts from 0 and must be an integer below the number of options: with
                // two options 0 and 1 are taken, while 2, -1 or a missing index is refused.
                const auto index = entry.find("chosen_reward_index");
                if (index == entry.end() || !index->is_number_integer() || index->get<std::int64_t>() < 0 ||
                    index->get<std::int64_t>() >= static_cast<std::int64_t>(choices.size())) {
                    return Refused("payment " + id->get<std::string>() + " has no item option " +
                                   (index == entry.end() ? std::string("chosen") : index->dump()));
                }
                grants = OptionGrants(state, choices[index->get<std::size_t>()]);
            }
            // No refusal follows from here on. The flag keeps the booking from being paid twice: a
            // second call stops at the collected test above, and PendingPaymentsFor leaves the
            // booking out.
            booking["collected"] = true;
            json& balance = (*record)["balance"];
            balance["balance_premium"] = balance.value("balance_premium", 0LL) + booking.value("amount", 0LL);
            CreditBookingRewards(*record, booking);
            // The client lists the option's grants first in its action parameters.
            ApplyRewardActions(grants, entry["action_params"], *record);
            return CommandOutcome{true, "", nullptr};
        }
    }
    return Refused("no payment " + id->get<std::string>() + " for this player");
}

} // namespace

bool StarterpackBought(const json& record) {
    const auto pack = record.find("starterpack");
    return pack != record.end() && pack->is_object() && pack->value("bought", false) == true;
}

// Leaves out what FetchPayedPremium would refuse as foreign, collected or not yet collectable. A
// session without a player record, or a state without bookings, gives an empty list and not null.
json PendingPaymentsFor(const Session& session, ServerState& state) {
    json pending = json::array();
    const json* record = AccountRecord(session, state);
    const auto section = state.documents.find(Document);
    if (record == nullptr || section == state.documents.end() || !section->is_object() ||
        !section->value("bookings", json()).is_array()) {
        return pending;
    }
    const std::string user = PaymentUser(*record);
    for (const json& booking : (*section)["bookings"]) {
        if (booking.value("user", "") != user || booking.value("collected", false) ||
            !BookingCollectable(booking)) {
            continue;
        }
        // The keys differ from the stored ones: amount becomes Amount, transaction becomes
        // trans_id. has_payed_premium can be a fixed false because collected bookings were skipped
        // above.
        pending.push_back({{"_id", booking.value("_id", "")},
                           {"Amount", booking.value("amount", 0)},
                           {"has_payed_premium", false},
                           {"granted_rewards", booking.value("granted_rewards", json::array())},
                           {"trans_id", booking.value("transaction", "")},
                           {"package", booking.value("package", "")},
                           {"time", booking.value("time", 0)}});
        if (booking.contains("payment_item_choices")) {
            pending.back()["payment_item_choices"] = booking["payment_item_choices"];
        }
    }
    return pending;
}

void RegisterPaymentCollection(RpcDispatcher& rpc) {
    rpc.RegisterCommand("fetchPayedPremium", FetchPayedPremium);
}

// The function passed to Serve fills the reply, which is returned only when Serve reports no
// failure. A refused purchase or code still has status 200 and gives its reason in the body; 400
// stands for a malformed form, 404 for an unknown path.
PaymentServerReply HandlePaymentServerPost(RpcDispatcher& rpc, const std::string& path,
                                           const std::string& body) {
    PaymentServerReply reply;
    const auto failure = rpc.Serve([&](ServerState& state) {
        json& section = Section(state);
        json& script = section["script"];
        // A queued reply is used up before the form is parsed, so the request it answers books
        // nothing. The reply is copied first because erase destroys the front element.
        if (script.is_array() && !script.empty()) {
            const json next = script.front();
            script.erase(script.begin());
            reply.status = next.value("status", 200);
            reply.body = next.value("body", "");
            return;
        }
        const auto form = ParseForm(body);
        if (!form) {
            reply.status = 400;
            reply.body = "malformed form";
            return;
        }
        if (path == "mobile/" || path == "mobile") {
            reply.body = Transaction(state, section, *form);
        } else if (path == "API/packageAvailable") {
            reply.body = EventQuery(section, *form);
        } else if (path == "API/codes/redeem") {
            reply.body = RedeemCode(section, *form);
        } else {
            reply.status = 404;
            reply.body = "unknown payment path";
        }
    });
    if (failure) {
        // A booking the file does not hold must not be answered as booked.
        return {500, "the state could not be saved: " + *failure};
    }
    return reply;
}

} // namespace mirelon::localserver
