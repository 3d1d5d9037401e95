#pragma once

#include "social/guild/history/GuildLogRecords.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social {

// A category of the guild history: its sub-types (the entry kinds) and the preparation of an
// entry's parameters before they are shown.
class IEntryDataProvider {
public:
    virtual ~IEntryDataProvider() = default;
    virtual std::string Category() const = 0;
    virtual std::vector<std::string> SubTypes() const = 0;
    // data is an object of text replacements; subType is the record's full type.
    virtual nlohmann::json PreprocessEntryData(const std::string& subType,
                                               const nlohmann::json& data) const = 0;
};

// A log fetched from the server page by page, newest first.
class ILog {
public:
    virtual ~ILog() = default;
    virtual const std::vector<Entry>& Entries() const = 0;
    // Asks for count records older than timestamp (Unix seconds); a full refresh replaces the held
    // entries, otherwise the answer is appended to them.
    virtual void GetLog(const std::vector<std::string>& filters, std::int64_t timestamp, std::int32_t count,
                        bool fullRefresh) = 0;
    virtual void ClearLog() = 0;
};

// The guild's own history, whose categories come from the registered providers.
class IGuildHistory : public virtual ILog {
public:
    // In registration order.
    virtual std::vector<IEntryDataProvider*> Providers() const = 0;
    // std::invalid_argument for a category registered before.
    virtual void RegisterEntryDataProvider(IEntryDataProvider& provider) = 0;
};

// The guild's donation history: projects started and redeemed, and donations.
class IGuildDonationHistory : public virtual ILog {};

} // namespace mirelon::social
