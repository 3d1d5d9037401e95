#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace mirelon::park {

// The collected XP of one work-log line ("xp_collected"); 0 for a line that is no object or
// carries no integer there. The log is a list of lines, or an object of lines keyed by work type.
std::int64_t CollectedXp(const nlohmann::json& line);
// The largest collected XP of the log's lines; 0 for an empty or malformed log.
std::int64_t MaxCollectedXp(const nlohmann::json& workLog);
// Credits work to the line of that work type ("work_type", "amount", "xp_collected"), adding a
// line when there is none; a log of lines keyed by work type gains the key. A log that is neither
// form becomes a list holding the one line.
void AddWork(nlohmann::json& workLog, const std::string& workType, std::int64_t xp, std::int64_t amount);
// Takes the XP of every line with at least 1 XP and resets those lines; returns the sum.
std::int64_t TakeCollectedXp(nlohmann::json& workLog);

} // namespace mirelon::park
