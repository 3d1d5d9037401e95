#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "social/guild/IGuildHistory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::social {

class GuildService;
class IGuildManager;

// The held entries of a log and the text keys they are read with.
class BaseLog : public kernel::InitializableService, public virtual ILog {
public:
    BaseLog(kernel::IMessageBus& bus, std::string locaPrefix);

    const std::vector<Entry>& Entries() const override { return _entries; }
    void ClearLog() override { _entries.clear(); }
    const std::string& LocaPrefix() const { return _locaPrefix; }

protected:
    // Keeps the held entries for a page that continues them, otherwise starts afresh.
    void BeginReply(std::size_t count, bool fullRefresh);

    std::vector<Entry> _entries;
    std::string _locaPrefix;
    std::vector<platform::Subscription> _subscriptions;
    kernel::MessageSender _sender{this};
};

// The guild's own history ("getGuildHistory"). Its categories are the registered providers';
// a record's parameters become the text replacements of "log_guild_" + its type.
class GuildHistory : public BaseLog, public IGuildHistory {
public:
    using Inject = kernel::Inject<kernel::IMessageBus, GuildService, kernel::Later<IGuildManager>>;
    GuildHistory(kernel::IMessageBus& bus, GuildService& service, kernel::Later<IGuildManager> guilds);

    void GetLog(const std::vector<std::string>& filters, std::int64_t timestamp, std::int32_t count,
                bool fullRefresh) override;
    std::vector<IEntryDataProvider*> Providers() const override;
    void RegisterEntryDataProvider(IEntryDataProvider& provider) override;

    // The record's parameters as text replacements: nested objects, floats, booleans and nulls are
    // left out, "username" becomes "name" and a DNA part's product id its name.
    static nlohmann::json FlattenParams(const nlohmann::json& params);
    Entry ToEntry(const VOLogEntry& record) const;

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void OnReply(const VOLogResponse& response);

    GuildService& _service;
    kernel::Later<IGuildManager> _guilds;
    std::vector<IEntryDataProvider*> _providers;
    bool _fullRefresh = false;
};

// The donation history ("getGuildDonationHistory"), its lines worded by the donation manager.
class GuildDonationHistory : public BaseLog, public IGuildDonationHistory {
public:
    static constexpr std::size_t CategoryCount = 3;

    using Inject = kernel::Inject<kernel::IMessageBus, GuildService, kernel::Later<IGuildManager>>;
    GuildDonationHistory(kernel::IMessageBus& bus, GuildService& service,
                         kernel::Later<IGuildManager> guilds);

    void GetLog(const std::vector<std::string>& filters, std::int64_t timestamp, std::int32_t count,
                bool fullRefresh) override;

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void OnReply(const VOGuildDonationLogResponse& response);

    GuildService& _service;
    kernel::Later<IGuildManager> _guilds;
    bool _fullRefresh = false;
};

// The donation history's categories, in the order its window offers them.
const std::vector<std::string>& DonationLogCategories();

} // namespace mirelon::social
