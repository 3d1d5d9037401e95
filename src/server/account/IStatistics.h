#pragma once

#include <map>
#include <string>

namespace mirelon::server {

// The player's named counters: the server's values from each player record, changed locally
// between records. A name that is not stored has the value 0.
class IStatistics {
public:
    virtual ~IStatistics() = default;

    virtual float GetStatValue(const std::string& statName) const = 0;
    virtual void IncrementStat(const std::string& statName, float amount) = 0;
    // Sets an existing counter to 0; an absent one stays absent.
    virtual void ResetStat(const std::string& statName) = 0;
    // Always announces StatisticChangedMessage, also when the value did not change.
    virtual void SetStat(const std::string& statName, float amount) = 0;
    // Asks the server for one counter; the reply is stored as "cashback_premium_count".
    virtual void GetStatisticFieldFromServer(const std::string& fieldName) = 0;
    virtual const std::map<std::string, float>& Stats() const = 0;
};

} // namespace mirelon::server
