/*
 * Data records for login rewards, calendar months and treasure chests, each filled through Visit
 * and then read through const getters. The two response types wrap a list under "templates". The
 * records check nothing themselves: types, chances and times are held as they were read, and
 * actions stay JSON, so the code that uses them has to deal with unknown or odd values. The
 * getters for lists, texts and JSON return references, which are valid only as long as the record
 * lives.
 */
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {

// One login reward. Its reward actions are kept as their JSON and read into actions by the task
// system when they are granted.
class VOLoginRewardTemplate {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("days_not_played", _daysNotPlayed);
        v("rewards", _rewards);
    }

    std::int32_t Id() const { return _id; }
    std::int32_t DaysNotPlayed() const { return _daysNotPlayed; }
    const nlohmann::json& Rewards() const { return _rewards; }

private:
    std::int32_t _id = 0;
    std::int32_t _daysNotPlayed = 0;
    // Starts as an empty array, not as JSON null, so a template without rewards still reads as a
    // list with nothing in it.
    nlohmann::json _rewards = nlohmann::json::array();
};

class GetLoginRewardTemplatesResponse {
public:
    template <class V> void Visit(V& v) { v("templates", _templates); }
    const std::vector<VOLoginRewardTemplate>& Templates() const { return _templates; }

private:
    std::vector<VOLoginRewardTemplate> _templates;
};

// One day's reward of the login calendar.
class VOCalendarReward {
public:
    template <class V> void Visit(V& v) {
        v("amount", _amount);
        v("featured", _featured);
        // Decides how "info" is to be understood, so the two belong together; a product template
        // id is held as text too.
        v("type", _type);
        v("info", _info);
    }

    std::int32_t Amount() const { return _amount; }
    const std::string& Featured() const { return _featured; }
    // "AddProductAction", "GrantBalanceAction" or "AddBoosterAction".
    const std::string& Type() const { return _type; }
    // Product template id, currency word or booster id, by Type.
    const std::string& Info() const { return _info; }

private:
    std::int32_t _amount = 0;
    std::string _featured;
    std::string _type;
    std::string _info;
};

// The rewards of one calendar month.
class VOCalendarMonth {
public:
    template <class V> void Visit(V& v) {
        v("_id", _id);
        v("rewards", _rewards);
        // Used once the list runs out: with 28 rewards, day 28 is Rewards()[27] and day 29 takes
        // this one.
        v("default_reward", _defaultReward);
    }

    std::int32_t Id() const { return _id; }
    // Day 1, 2, ... in order.
    const std::vector<VOCalendarReward>& Rewards() const { return _rewards; }
    // Every day beyond the list.
    const VOCalendarReward& DefaultReward() const { return _defaultReward; }

private:
    std::int32_t _id = 0;
    std::vector<VOCalendarReward> _rewards;
    VOCalendarReward _defaultReward;
};

class TreasureChestAction {
public:
    template <class V> void Visit(V& v) {
        v("action", _action);
        v("chance", _chance);
    }
    const nlohmann::json& Action() const { return _action; }
    std::int32_t Chance() const { return _chance; }

private:
    // JSON null until it is read, unlike the reward list of a login template, so check it before
    // looking up fields.
    nlohmann::json _action;
    std::int32_t _chance = 0;
};

class TreasureChestTemplate {
public:
    template <class V> void Visit(V& v) {
        v("actions", _actions);
        // The keys name the unit, minutes, but the getters do not. The numbers are passed on
        // unconverted, so code that counts in seconds has to multiply by 60.
        v("spawn_base_time_minutes", _spawnBaseTime);
        v("spawn_increase_time_minutes", _spawnIncreaseTime);
        v("max_time_minutes", _maxTime);
    }
    const std::vector<TreasureChestAction>& Actions() const { return _actions; }
    std::int32_t SpawnBaseTime() const { return _spawnBaseTime; }
    std::int32_t SpawnIncreaseTime() const { return _spawnIncreaseTime; }
    std::int32_t MaxTime() const { return _maxTime; }

private:
    std::vector<TreasureChestAction> _actions;
    std::int32_t _spawnBaseTime = 0;
    std::int32_t _spawnIncreaseTime = 0;
    std::int32_t _maxTime = 0;
};

class TreasureChestTemplatesResponse {
public:
    template <class V> void Visit(V& v) { v("templates", _templates); }
    const std::vector<TreasureChestTemplate>& Templates() const { return _templates; }

private:
    std::vector<TreasureChestTemplate> _templates;
};

} // namespace mirelon::server
