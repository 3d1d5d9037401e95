#include "park/employees/WorkLog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mirelon::park {

namespace {

constexpr const char* kXp = "xp_collected";
constexpr const char* kAmount = "amount";

template <class F> void ForEachLine(auto& workLog, F&& f) {
    if (workLog.is_array() || workLog.is_object()) {
        for (auto& line : workLog) {
            f(line);
        }
    }
}

} // namespace

std::int64_t CollectedXp(const nlohmann::json& line) {
    if (!line.is_object()) {
        return 0;
    }
    const auto found = line.find(kXp);
    return found != line.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

std::int64_t MaxCollectedXp(const nlohmann::json& workLog) {
    std::int64_t best = 0;
    ForEachLine(workLog, [&best](const nlohmann::json& line) { best = std::max(best, CollectedXp(line)); });
    return best;
}

std::int64_t TakeCollectedXp(nlohmann::json& workLog) {
    std::int64_t sum = 0;
    ForEachLine(workLog, [&sum](nlohmann::json& line) {
        const std::int64_t xp = CollectedXp(line);
        if (xp >= 1) {
            sum += xp;
            line[kXp] = 0;
            line[kAmount] = 0;
        }
    });
    return sum;
}

} // namespace mirelon::park
