#pragma once

#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::social {

// One record of the guild history: its type is the category, an underscore and the sub-type
// ("guild_created"); its parameters are any JSON object.
class VOLogEntry {
public:
    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("Type", Type);
        v("created", Time);
        v("Params", Params);
    }
    kernel::MongoId Id;
    std::string Type;
    std::optional<kernel::EpochTime> Time;
    nlohmann::json Params = nlohmann::json::object();
};

// One record of the donation history: "donated", "started" or "redeemed", with the member's name
// and, for a donation, its amount and currency in the parameters.
class VOGuildDonationLogEntry : public VOLogEntry {
public:
    template <class V> void Visit(V& v) {
        VOLogEntry::Visit(v);
        v("guild_id", GuildId);
        v("donation_id", DonationId);
        v("donation_template_id", DonationTemplateId);
    }
    kernel::MongoId GuildId;
    kernel::MongoId DonationId;
    std::string DonationTemplateId;
};

template <class Record> class LogResponse {
public:
    template <class V> void Visit(V& v) {
        v("Logs", Logs);
        v("Page", Page);
    }
    std::vector<Record> Logs;
    std::int32_t Page = 0;
};
using VOLogResponse = LogResponse<VOLogEntry>;
using VOGuildDonationLogResponse = LogResponse<VOGuildDonationLogEntry>;

// One line of a history as shown.
class IEntry {
public:
    virtual ~IEntry() = default;
    virtual const std::optional<kernel::EpochTime>& Time() const = 0;
    // Empty when the line names no member.
    virtual const std::string& Username() const = 0;
    virtual const std::string& Type() const = 0;
    virtual const std::string& Message() const = 0;
};

class Entry : public IEntry {
public:
    const std::optional<kernel::EpochTime>& Time() const override { return _time; }
    const std::string& Username() const override { return _username; }
    const std::string& Type() const override { return _type; }
    const std::string& Message() const override { return _message; }
    friend bool operator==(const Entry& a, const Entry& b) {
        const auto seconds = [](const Entry& e) {
            return e._time ? std::optional(e._time->ToLong()) : std::nullopt;
        };
        return seconds(a) == seconds(b) && a._username == b._username && a._type == b._type &&
               a._message == b._message;
    }

    std::optional<kernel::EpochTime> _time;
    std::string _username;
    std::string _type;
    std::string _message;
};

} // namespace mirelon::social
