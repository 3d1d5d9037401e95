#include "park/employees/WorkLog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mirelon::park {

namespace {

constexpr const char* kXp = "xp_collected";
constexpr const char* kAmount = "amount";
constexpr const char* kWorkType = "work_type";

std::int64_t Whole(const nlohmann::json& line, const char* key) {
    const auto found = line.find(key);
    return found != line.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

void Credit(nlohmann::json& line, std::int64_t xp, std::int64_t amount) {
    line[kXp] = Whole(line, kXp) + xp;
    line[kAmount] = Whole(line, kAmount) + amount;
}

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

void AddWork(nlohmann::json& workLog, const std::string& workType, std::int64_t xp, std::int64_t amount) {
    if (workLog.is_object()) {
        nlohmann::json& line = workLog[workType];
        if (!line.is_object()) {
            line = nlohmann::json::object();
        }
        Credit(line, xp, amount);
        return;
    }
    if (!workLog.is_array()) {
        workLog = nlohmann::json::array();
    }
    for (nlohmann::json& line : workLog) {
        if (line.is_object() && line.value(kWorkType, nlohmann::json()) == workType) {
            Credit(line, xp, amount);
            return;
        }
    }
    workLog.push_back({{kWorkType, workType}, {kAmount, amount}, {kXp, xp}});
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
