/*
 * Keeps a test's statistics in one public map shared by all reads and writes, so a test can seed
 * or inspect values directly.
 */
#pragma once

#include "server/account/IStatistics.h"

#include <map>
#include <string>

namespace mirelon::testing {

// Statistics that only remember their values.
class RecordedStatistics : public server::IStatistics {
public:
    float GetStatValue(const std::string& name) const override {
        const auto it = stats.find(name);
        return it == stats.end() ? 0 : it->second;
    }
    // operator[] starts an unknown name at 0, so a first increment by 3 leaves 3.
    void IncrementStat(const std::string& name, float amount) override { stats[name] += amount; }
    // Erasing also takes the name out of Stats(); GetStatValue then reads 0 again.
    void ResetStat(const std::string& name) override { stats.erase(name); }
    void SetStat(const std::string& name, float amount) override { stats[name] = amount; }
    void GetStatisticFieldFromServer(const std::string&) override {}
    const std::map<std::string, float>& Stats() const override { return stats; }

    std::map<std::string, float> stats;
};

} // namespace mirelon::testing
