/*
 * Turns raw event log records into typed entries and writes their display text. ReadSystemLogEntry
 * picks the data class by the record's type and parses its parameters through the strict helpers,
 * which throw std::invalid_argument on bad input. Later each data object builds its own message
 * from a text key and ReplaceToken, falling back to the bare keys when no texts are given.
 */
#include "server/account/SystemLog.h"

#include "kernel/seams/ILoca.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace mirelon::server {
namespace {

// A parameter's value as text: a string as it is, anything else as its JSON.
std::string ParamText(const nlohmann::json& params, const char* key, const std::string& type) {
    const auto it = params.is_object() ? params.find(key) : params.end();
    // A parameter that is present but null counts as missing.
    if (it == params.end() || it->is_null()) {
        throw std::invalid_argument("system log entry '" + type + "' has no parameter '" + key + "'");
    }
    // Lets a number and its string form read alike: 7 and "7" both give the text 7.
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::int32_t ParseLevel(const std::string& text, const std::string& type) {
    std::int32_t level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    // The whole text must be consumed, so "12" is accepted while "12.5", "+5" and " 12" are
    // refused. A number too large for 32 bits sets the error and is refused as well.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        throw std::invalid_argument("system log entry '" + type + "': level is no decimal integer");
    }
    return level;
}

// Matches the state's name without regard to case, so "redeemed" gives Redeemed. A numeric status
// such as 4 arrives as the text "4" and matches no name.
TaskState ParseState(const std::string& text) {
    for (const auto& member : platform::json::EnumNames<TaskState>::Members) {
        const bool same =
            std::equal(text.begin(), text.end(), member.name.begin(), member.name.end(), [](char a, char b) {
                // std::tolower is undefined for negative values other than EOF, hence the cast to
                // unsigned char.
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            });
        if (same) {
            return member.value;
        }
    }
    throw std::invalid_argument("system log entry 'task': status names no task state");
}

std::string Text(const kernel::ILoca* loca, std::string_view key) {
    return loca != nullptr ? loca->Get(key) : std::string(key);
}

} // namespace

std::string ReplaceToken(const kernel::ILoca* loca, std::string_view key, std::string_view token,
                         std::string_view value) {
    std::string text = Text(loca, key);
    const std::string marker = "$" + std::string(token) + "$";
    // The search goes on behind the inserted value, so a value that itself contains the marker is
    // not replaced again and the loop ends.
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
    return text;
}

// A type without a branch here is no error: the entry keeps its time and type and has null Data.
SystemLogEntry ReadSystemLogEntry(const VOSystemlogEntry& record) {
    SystemLogEntry entry;
    entry.EntryTime = record.Time;
    entry.EntryType = record.Type;
    if (record.Type == "task") {
        const std::string status = ParamText(record.Params, "status", record.Type);
        const kernel::MongoId id(ParamText(record.Params, "id", record.Type));
        // Keeps the server's spelling, while the parsed state goes into Data.
        entry.SubType = status;
        entry.Data = std::make_shared<TaskLogEntryData>(id, ParseState(status));
    } else if (record.Type == "level_up") {
        entry.Data = std::make_shared<LevelUpLogEntryData>(
            ParseLevel(ParamText(record.Params, "level", record.Type), record.Type));
    } else if (record.Type == "premium_account_level_up") {
        entry.Data = std::make_shared<PremiumAccountLevelUpLogEntryData>(
            ParseLevel(ParamText(record.Params, "level", record.Type), record.Type));
    }
    return entry;
}

std::string TaskLogEntryData::GetMessage(const SystemLogTexts& texts) const {
    const bool known = texts.IsTaskTemplate && texts.IsTaskTemplate(Id);
    // Without an IsTaskTemplate function each task takes the daily form: id X looks up
    // "daily_task_X_name" instead of "X_name".
    const std::string nameKey = known ? Id.ToString() + "_name" : "daily_task_" + Id.ToString() + "_name";
    const std::string name = Text(texts.Loca, nameKey);
    // Stays in use for each state that has no case of its own below.
    const char* key = "log_task_redeemed";
    switch (State) {
    case TaskState::Active:
        key = "log_task_active";
        break;
    case TaskState::Started:
        key = "log_task_started";
        break;
    case TaskState::Failed:
        key = "log_task_failed";
        break;
    default:
        break;
    }
    return ReplaceToken(texts.Loca, key, "task", name);
}

std::string TaskLogEntryData::GetIcon() const {
    switch (State) {
    case TaskState::Failed:
        return "icon_fail";
    case TaskState::Redeemed:
        return "icon_check";
    default:
        return {};
    }
}

// A text "Level $level$" becomes "Level 12" for level 12.
std::string LevelUpLogEntryData::GetMessage(const SystemLogTexts& texts) const {
    return ReplaceToken(texts.Loca, "log_level_reached", "level", std::to_string(Level));
}

std::string PremiumAccountLevelUpLogEntryData::GetMessage(const SystemLogTexts& texts) const {
    return ReplaceToken(texts.Loca, "log_premium_account_level_reached", "level", std::to_string(Level));
}

} // namespace mirelon::server
