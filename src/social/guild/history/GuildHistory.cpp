/*
 * Fetches the guild's history and its donation history from the guild service and holds them as
 * entries ready for display. GetLog sends a request and remembers whether it is a full refresh;
 * the reply later clears or extends the held entries, turns each record into an entry and
 * publishes a message with the number of records. General records are worded here through
 * registered category providers and localised texts, donation records by the donation manager.
 */
#include "social/guild/history/GuildHistory.h"

#include "content/localisation/Loca.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "social/guild/GuildHelpers.h"
#include "social/guild/GuildMessages.h"
#include "social/guild/GuildService.h"
#include "social/guild/IGuildManager.h"

#include <stdexcept>

namespace mirelon::social {
namespace {

constexpr std::string_view DnaPartSuffix = "_part";

// Gives an empty string when there is no manager or no guild, and both GetLog methods pass that on
// as it is.
std::string GuildIdOf(const kernel::Later<IGuildManager>& guilds) {
    const IGuildManager* manager = guilds.Get();
    const IGuild* guild = manager != nullptr ? manager->Guild() : nullptr;
    return guild != nullptr ? guild->Id().ToString() : std::string();
}

// Filters ask for a subset; all of them is the same as none, which the server reads as everything.
std::optional<std::vector<std::string>> FiltersToSend(const std::vector<std::string>& filters,
                                                      std::size_t all) {
    // Only the counts are compared, so the filters must be free of duplicates. With three
    // categories in all, two chosen ones are sent as a list and three as nullopt.
    if (filters.size() < all) {
        return filters;
    }
    return std::nullopt;
}

// Strings and integers are taken as text; any other kind leaves the output untouched, so its
// placeholder gets no replacement.
void TakeValue(const std::string& key, const nlohmann::json& value, nlohmann::json& out) {
    std::string text;
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_number_integer()) {
        text = value.dump();
    } else {
        return;
    }
    if (key == "username") {
        out["name"] = text;
        return;
    }
    // The strict size comparison leaves a bare "_part" alone, as no product would remain.
    // "wolf_part", for instance, becomes "wolf", whose "wolf_name" text is placed into the
    // "dna_suffix" text.
    if (key == "product_id" && text.size() > DnaPartSuffix.size() &&
        text.compare(text.size() - DnaPartSuffix.size(), DnaPartSuffix.size(), DnaPartSuffix) == 0) {
        const std::string product = text.substr(0, text.size() - DnaPartSuffix.size());
        out[key] = content::Loca::Get(
            "dna_suffix", content::TokenDictionary{{"product", content::Loca::Get(product + "_name")}});
        return;
    }
    out[key] = text;
}

// Arrays are walked as their tokens are: each plain element is taken under the current key.
void TakeTokens(const std::string& key, const nlohmann::json& value, nlohmann::json& out) {
    if (value.is_object()) {
        return;
    }
    if (value.is_array()) {
        // The elements share one key, so the last usable one wins: [1, 2, 3] ends up as "3".
        // Objects inside the array are skipped and nested arrays are walked the same way.
        for (const nlohmann::json& element : value) {
            TakeTokens(key, element, out);
        }
        return;
    }
    TakeValue(key, value, out);
}

content::TokenDictionary Replacements(const nlohmann::json& data) {
    content::TokenDictionary tokens;
    if (!data.is_object()) {
        return tokens;
    }
    for (const auto& [key, value] : data.items()) {
        // Strings are read with get because dump would put quotation marks around them. Other
        // kinds can still occur here, since a provider may return data of its own making.
        tokens.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return tokens;
}

} // namespace

const std::vector<std::string>& DonationLogCategories() {
    // GuildDonationHistory::CategoryCount has to equal the size of this list, as it decides when a
    // choice of filters counts as all of them.
    static const std::vector<std::string> categories{"donated", "started", "redeemed"};
    return categories;
}

BaseLog::BaseLog(kernel::IMessageBus& bus, std::string locaPrefix)
    : InitializableService(bus), _locaPrefix(std::move(locaPrefix)) {}

void BaseLog::BeginReply(std::size_t count, bool fullRefresh) {
    // A full refresh always starts afresh, also when it brings nothing: entries of an earlier
    // choice of filters would otherwise stay held and count toward the paging.
    if (!fullRefresh && !_entries.empty()) {
        // The reply continues the held entries, and its records will be appended behind them.
        return;
    }
    _entries.clear();
    _entries.reserve(count);
}

GuildHistory::GuildHistory(kernel::IMessageBus& bus, GuildService& service,
                           kernel::Later<IGuildManager> guilds)
    : BaseLog(bus, "log_guild_"), _service(service), _guilds(guilds) {}

void GuildHistory::InitializeSelf() {
    _subscriptions.push_back(
        _service.getGuildHistory.OnComplete([this](const VOLogResponse& response) { OnReply(response); }));
    // Nothing to fetch at start-up: the windows ask for pages.
    IsInitializedSelf(true);
}

void GuildHistory::DeInitializeSelf() {
    _subscriptions.clear();
}

std::vector<IEntryDataProvider*> GuildHistory::Providers() const {
    return _providers;
}

// Only the address is kept, so a provider has to outlive this history. The check for duplicates
// comes before the insertion, so a refused provider leaves the list unchanged.
void GuildHistory::RegisterEntryDataProvider(IEntryDataProvider& provider) {
    const std::string category = provider.Category();
    for (const IEntryDataProvider* held : _providers) {
        if (held->Category() == category) {
            throw std::invalid_argument("guild history category registered twice: " + category);
        }
    }
    _providers.push_back(&provider);
}

void GuildHistory::GetLog(const std::vector<std::string>& filters, std::int64_t timestamp, std::int32_t count,
                          bool fullRefresh) {
    // Kept until the reply arrives, because OnReply gets only the response. The value of the
    // latest call applies.
    _fullRefresh = fullRefresh;
    std::size_t all = 0;
    for (const IEntryDataProvider* provider : _providers) {
        all += provider->SubTypes().size();
    }
    _service.GetGuildHistory(GuildIdOf(_guilds), FiltersToSend(filters, all), timestamp, count);
}

nlohmann::json GuildHistory::FlattenParams(const nlohmann::json& params) {
    nlohmann::json out = nlohmann::json::object();
    if (!params.is_object()) {
        return out;
    }
    for (const auto& [key, value] : params.items()) {
        TakeTokens(key, value, out);
    }
    return out;
}

Entry GuildHistory::ToEntry(const VOLogEntry& record) const {
    // The category is the part before the first underscore: "member_joined" gives "member", and a
    // type without one is taken whole. A provider whose category contains an underscore would
    // therefore never match.
    const std::string category = record.Type.substr(0, record.Type.find('_'));
    nlohmann::json data = FlattenParams(record.Params);
    for (const IEntryDataProvider* provider : _providers) {
        if (provider->Category() == category) {
            data = provider->PreprocessEntryData(record.Type, data);
            // Categories are unique among the providers, so there is nothing more to find.
            break;
        }
    }
    Entry entry;
    entry._time = record.Time;
    entry._type = record.Type;
    // The key uses the whole type, not just the category, so each type needs its own text. It is
    // resolved now, and the entry holds finished wording.
    entry._message = content::Loca::Get(_locaPrefix + record.Type, Replacements(data));
    return entry;
}

void GuildHistory::OnReply(const VOLogResponse& response) {
    BeginReply(response.Logs.size(), _fullRefresh);
    for (const VOLogEntry& record : response.Logs) {
        _entries.push_back(ToEntry(record));
    }
    // Published after the entries are in place, since listeners read them from the log. The count
    // is that of this reply, not of all held entries; zero tells a window that there are no
    // further pages.
    _bus->Publish(GuildHistoryReceivedMessage(_sender, static_cast<std::int32_t>(response.Logs.size())));
}

GuildDonationHistory::GuildDonationHistory(kernel::IMessageBus& bus, GuildService& service,
                                           kernel::Later<IGuildManager> guilds)
    : BaseLog(bus, "log_guild_donation_"), _service(service), _guilds(guilds) {}

void GuildDonationHistory::InitializeSelf() {
    _subscriptions.push_back(_service.getGuildDonationHistory.OnComplete(
        [this](const VOGuildDonationLogResponse& response) { OnReply(response); }));
    IsInitializedSelf(true);
}

void GuildDonationHistory::DeInitializeSelf() {
    _subscriptions.clear();
}

void GuildDonationHistory::GetLog(const std::vector<std::string>& filters, std::int64_t timestamp,
                                  std::int32_t count, bool fullRefresh) {
    _fullRefresh = fullRefresh;
    // The total is fixed here, unlike in GuildHistory, where it is summed over the providers.
    _service.GetGuildDonationHistory(GuildIdOf(_guilds), FiltersToSend(filters, CategoryCount), timestamp,
                                     count);
}

void GuildDonationHistory::OnReply(const VOGuildDonationLogResponse& response) {
    BeginReply(response.Logs.size(), _fullRefresh);
    // Looked up on each reply and not at construction, as the manager may become available later
    // than this service.
    IGuildManager* manager = _guilds.Get();
    for (const VOGuildDonationLogEntry& record : response.Logs) {
        if (manager != nullptr) {
            _entries.push_back(manager->GetDonationManager().FormatLogEntry(record));
        } else {
            platform::EngineLog::Warning("[Guild] donation history without a guild manager");
        }
    }
    // Sent even if no record could be worded, so a window that waits for the reply can leave its
    // waiting state.
    _bus->Publish(
        GuildDonationHistoryReceivedMessage(_sender, static_cast<std::int32_t>(response.Logs.size())));
}

} // namespace mirelon::social
