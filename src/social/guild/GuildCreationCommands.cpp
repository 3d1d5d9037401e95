/*
 * Prices, settles and reports the two paid guild requests, founding and renaming. Each constructor
 * looks up its buy option and selects that price, and the server's answer later arrives in
 * ActionDone or ActionFailed. Both can end in Refuse, which first gives back what was paid and
 * then reports the reason, over the message bus for founding and through the callback for
 * renaming. RenameGuild filters the name before it builds a request and hands it to the wallet.
 */
#include "social/guild/GuildCreationCommands.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentResponse.h"
#include "social/guild/GuildManager.h"
#include "social/guild/GuildMessages.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace mirelon::social {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF.
std::string LowerName(server::Currency currency) {
    std::string name(server::CurrencyName(currency));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Called from the constructors' initialiser lists, so an unknown option throws before a request
// object exists.
server::VOPrice BuyOption(const server::IPaymentManager& payments, const std::string& identifier) {
    const auto option = payments.GetBuyOption(identifier);
    if (!option) {
        throw std::runtime_error("Unknown BuyOption " + identifier);
    }
    return server::VOPrice(option->Price(), option->Currency());
}

// A missing key, a value that is not a string and data that is not an object all give an empty
// string, so callers cannot tell these from a value that is really empty.
std::string Text(const nlohmann::json& data, const char* key) {
    if (!data.is_object() || !data.contains(key) || !data[key].is_string()) {
        return {};
    }
    return data[key].get<std::string>();
}

// The reason of a refused entry: the server's "reason", else what the payment answer says.
std::string ReasonOf(const server::ExecutionBatchResult& result) {
    std::string reason = Text(result.Data(), "reason");
    return reason.empty() ? std::string("unknown") : reason;
}

// Gives a taken price back in its own currency.
void Refund(server::IBalanceProvider* balance, const server::VOPrice& price, std::int64_t paid) {
    // A refusal that comes before anything was paid changes no balance.
    if (balance == nullptr || paid <= 0) {
        return;
    }
    server::BalanceChange change;
    change.UpdateBalanceChange(price.Currency(), paid);
    balance->UpdateBalance(change);
}

// No payment answer at all does not count as a refusal; only an explicit Fault does.
bool PaymentRefused(const std::optional<server::PaymentResponse>& response) {
    return response && response->Result() == server::PaymentResultIdent::Fault;
}

} // namespace

// _price is built from _currencyName, so _currencyName must stay declared before _price in the
// class: members are initialised in declaration order, not in the order written here.
CreateGuildRequest::CreateGuildRequest(GuildManager& manager, std::string guildName, std::string languageCode,
                                       server::Currency currency, const server::IPaymentManager& payments)
    : BasePaymentRequest(nullptr, 1), _manager(manager), _guildName(std::move(guildName)),
      _languageCode(std::move(languageCode)), _currencyName(LowerName(currency)),
      _price(BuyOption(payments, "create_guild_price_" + _currencyName)) {
    // The request gets its own copy of the price; _price stays behind so that Refuse knows the
    // currency to refund.
    SelectPrice(std::make_unique<server::VOPrice>(_price));
    _batchType = BatchType::Instant;
}

void CreateGuildRequest::Confirm(const std::string& title, const std::string& content,
                                 std::function<void()> onConfirmed) {
    ShowConfirmationPopup(title, content, std::move(onConfirmed), "", "", "", {}, "alert_button_yes", false,
                          false, "", "", true);
}

void CreateGuildRequest::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    // A batch can be done and still carry a failed payment, so this check must come before any
    // guild data is set.
    if (PaymentRefused(Response())) {
        Refuse("payment");
        return;
    }
    const nlohmann::json& data = result.Data();
    // The guild data is set before the message goes out, so its subscribers run after the manager
    // was given the new ids.
    _manager.SetGuildData(kernel::MongoId(Text(data, "guild_id")), kernel::MongoId(Text(data, "member_id")),
                          Text(data, "guild_name"), Text(data, "language_code"));
    _manager.Bus().Publish(GuildWaitingForServerMessage(_manager.Sender(), result));
}

void CreateGuildRequest::ActionFailed(const server::ExecutionBatchResult& result) {
    // The creation window shows the refusal; the command's error popup would show it twice.
    platform::EngineLog::Warning("[Guild] createGuild refused: " + ReasonOf(result));
    Refuse(ReasonOf(result));
}

// The refund comes first, so subscribers to the failure message run after the price was given
// back.
void CreateGuildRequest::Refuse(const std::string& reason) {
    Refund(Balance(), _price, PricePayed());
    _manager.Bus().Publish(GuildCreationFailedMessage(_manager.Sender(), reason));
}

ChangeGuildNameRequest::ChangeGuildNameRequest(IGuildManager& manager, std::string guildName,
                                               const server::IPaymentManager& payments,
                                               ResultHandler onResult)
    : BasePaymentRequest(nullptr, 1), _manager(manager), _guildName(std::move(guildName)),
      _price(BuyOption(payments, server::buyoptions::ChangeGuildNamePricePremium)),
      _onResult(std::move(onResult)) {
    SelectPrice(std::make_unique<server::VOPrice>(_price));
    _batchType = BatchType::Instant;
}

void ChangeGuildNameRequest::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    if (PaymentRefused(Response())) {
        Refuse("payment");
        return;
    }
    // The local guild takes the name that was requested; the answer's data is not read for it.
    _manager.UpdateGuildData(_guildName);
    if (_onResult) {
        _onResult(true, "");
    }
}

void ChangeGuildNameRequest::ActionFailed(const server::ExecutionBatchResult& result) {
    platform::EngineLog::Warning("[Guild] setGuildName refused: " + ReasonOf(result));
    Refuse(ReasonOf(result));
}

void ChangeGuildNameRequest::Refuse(const std::string& reason) {
    Refund(Balance(), _price, PricePayed());
    // The callback may be empty; the refund above happens either way.
    if (_onResult) {
        _onResult(false, reason);
    }
}

// Only Sent leads to a later call of onResult; the other two outcomes return without using it.
// Sent means handed to the wallet, not accepted by the server.
GuildRenameOutcome RenameGuild(IGuildManager& manager, server::IPaymentManager& payments,
                               const std::string& name, ChangeGuildNameRequest::ResultHandler onResult) {
    const IGuild* guild = manager.Guild();
    // A missing guild also counts as Unchanged, and it is tested before Name() is read through the
    // pointer.
    if (name.empty() || guild == nullptr || name == guild->Name()) {
        return GuildRenameOutcome::Unchanged;
    }
    // Characters, not bytes: two letters outside ASCII are still too short.
    const auto characters = std::count_if(
        name.begin(), name.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // UTF-8 continuation bytes have 10 as their top bits and are skipped by the mask. The name
    // "éa" is the bytes C3 A9 61, which count as 2 characters and are refused, while "abc" counts
    // 3 and passes.
    if (characters < 3) {
        return GuildRenameOutcome::TooShort;
    }
    auto request = std::make_shared<ChangeGuildNameRequest>(manager, name, payments, std::move(onResult));
    payments.ExecuteRequest(*request);
    return GuildRenameOutcome::Sent;
}

} // namespace mirelon::social
