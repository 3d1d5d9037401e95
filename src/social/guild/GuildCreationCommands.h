#pragma once

#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/Currency.h"
#include "server/wallet/VOPrice.h"

#include <functional>
#include <memory>
#include <string>

namespace mirelon::server {
class IPaymentManager;
}

namespace mirelon::social {

class GuildManager;
class IGuildManager;

// Founds a guild ("createGuild", paid once, sent at once). Its price is the buy option
// "create_guild_price_" + the currency's lower-case name, fixed when it is built. On success the
// guild is made locally and GuildWaitingForServerMessage follows GuildCreatedMessage; a refusal
// gives the price back in its currency and publishes GuildCreationFailedMessage with the reason.
class CreateGuildRequest : public server::BasePaymentRequest<CreateGuildRequest> {
public:
    // Throws std::runtime_error when the wallet has no such buy option.
    CreateGuildRequest(GuildManager& manager, std::string guildName, std::string languageCode,
                       server::Currency currency, const server::IPaymentManager& payments);

    std::string CommandName() const override { return "createGuild"; }
    template <class V> void Visit(V& v) {
        v("guild_name", _guildName);
        v("language_code", _languageCode);
        v("currency", _currencyName);
    }

    const server::VOPrice& Price() const { return _price; }
    // The price confirmation; the request runs through the wallet when confirmed.
    void Confirm(const std::string& title, const std::string& content, std::function<void()> onConfirmed);

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

private:
    void Refuse(const std::string& reason);

    GuildManager& _manager;
    std::string _guildName;
    std::string _languageCode;
    std::string _currencyName;
    server::VOPrice _price;
};

// Renames the guild ("setGuildName", paid once, sent at once) for the buy option
// "change_guild_name_price_premium". The result callback hears success, or the server's reason
// after the price was given back.
class ChangeGuildNameRequest : public server::BasePaymentRequest<ChangeGuildNameRequest> {
public:
    using ResultHandler = std::function<void(bool success, const std::string& reason)>;
    // Throws std::runtime_error when the wallet has no such buy option.
    ChangeGuildNameRequest(IGuildManager& manager, std::string guildName,
                           const server::IPaymentManager& payments, ResultHandler onResult);

    std::string CommandName() const override { return "setGuildName"; }
    template <class V> void Visit(V& v) { v("guild_name", _guildName); }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

private:
    void Refuse(const std::string& reason);

    IGuildManager& _manager;
    std::string _guildName;
    server::VOPrice _price;
    ResultHandler _onResult;
};

// What the rename popup's OK makes of a name.
enum class GuildRenameOutcome { Unchanged, TooShort, Sent };

// The rename popup's rules: an empty name or the current one sends nothing, one of 1 or 2
// characters is refused as "username_too_short", any other goes to the server.
GuildRenameOutcome RenameGuild(IGuildManager& manager, server::IPaymentManager& payments,
                               const std::string& name, ChangeGuildNameRequest::ResultHandler onResult);

} // namespace mirelon::social
