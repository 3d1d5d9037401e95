#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace mirelon::park {

// The collected XP of one work-log line ("xp_collected"); 0 for a line that is no object or
// carries no integer there. The log is a list of lines, or an object of lines keyed by work type.
std::int64_t CollectedXp(const nlohmann::json& line);
// The largest collected XP of the log's lines; 0 for an empty or malformed log.
std::int64_t MaxCollectedXp(const nlohmann::json& workLog);
// Takes the XP of every line with at least 1 XP and resets those lines; returns the sum.
std::int64_t TakeCollectedXp(nlohmann::json& workLog);

} // namespace mirelon::park
