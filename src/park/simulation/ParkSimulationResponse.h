/*
 * Carries the answer of a park simulation call to the subscribers of the message bus. Visit fills
 * a ParkSimulationResponse key by key, and ParkBackendSimulationMessage then shares that one
 * object with its receivers through a pointer to const, next to a ParkState they may change.
 * Receivers ask HasSimulation before they read Simulation, since a message can be built without an
 * answer.
 */
#pragma once

#include "kernel/messages/MessageBase.h"
#include "park/simulation/ParkState.h"
#include "platform/json/FieldRule.h"
#include "server/account/PiggyBank.h"
#include "server/account/VOUserCalendar.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

namespace mirelon::park {

// The server's answer to the park simulation command: the periodic news of many areas. Absent keys
// stay null (0, false). The news of the areas above the park are kept as raw JSON for their
// readers, which read them with their own records.
class ParkSimulationResponse {
public:
    using Raw = std::optional<nlohmann::json>;
    using RawList = std::optional<std::vector<nlohmann::json>>;

    // Each area's news falls back alone: a bad one is left out with a warning, the others are read.
    template <class V> void Visit(V& v) {
        using platform::json::OrDefault;
        // The texts are the wire keys, and some differ from the member they fill:
        // "pending_support_rewards" goes to _rewards and "event_shop" to _eventRewards. Renaming a
        // member is free, while changing a key breaks the exchange with the server.
        v("friend_news", _friendNews, OrDefault);
        v("pending_payments", _pendingPayments, OrDefault);
        v("max_visitors", _maxVisitors, platform::json::NotNegativeOrDefault);
        v("pending_support_rewards", _rewards, OrDefault);
        v("pending_friend_gifts", _friendGifts, OrDefault);
        v("calendar", _calendar, OrDefault);
        v("daily_tasks", _newDailyTasks, OrDefault);
        v("events", _events, OrDefault);
        v("event_shop", _eventRewards, OrDefault);
        v("guild_news", _guildNews, OrDefault);
        v("premium_account_task", _premiumAccountTask, OrDefault);
        v("day_changed", _dayChanged, OrDefault);
        v("piggy_bank", _piggyBank, OrDefault);
    }

    // The getters that return a reference point into this object, so the response must outlive
    // their use, and a call of the setter with the same name changes what an earlier reference
    // shows.
    const Raw& FriendNews() const { return _friendNews; }
    void FriendNews(Raw value) { _friendNews = std::move(value); }
    // Null and empty differ: null means no usable list was read, an empty list means one came
    // without entries. Test the optional before iterating.
    const RawList& PendingPayments() const { return _pendingPayments; }
    void PendingPayments(RawList value) { _pendingPayments = std::move(value); }
    // A plain number has no absent state, so 0 may be a sent 0 or a missing key.
    std::int32_t MaxVisitors() const { return _maxVisitors; }
    void MaxVisitors(std::int32_t value) { _maxVisitors = value; }
    const RawList& Rewards() const { return _rewards; }
    void Rewards(RawList value) { _rewards = std::move(value); }
    const RawList& FriendGifts() const { return _friendGifts; }
    void FriendGifts(RawList value) { _friendGifts = std::move(value); }
    const std::optional<server::VOUserCalendar>& Calendar() const { return _calendar; }
    void Calendar(std::optional<server::VOUserCalendar> value) { _calendar = std::move(value); }
    const RawList& NewDailyTasks() const { return _newDailyTasks; }
    void NewDailyTasks(RawList value) { _newDailyTasks = std::move(value); }
    const RawList& Events() const { return _events; }
    void Events(RawList value) { _events = std::move(value); }
    const RawList& EventRewards() const { return _eventRewards; }
    void EventRewards(RawList value) { _eventRewards = std::move(value); }
    const Raw& GetGuildNewsResponse() const { return _guildNews; }
    void GetGuildNewsResponse(Raw value) { _guildNews = std::move(value); }
    const Raw& PremiumAccountTask() const { return _premiumAccountTask; }
    void PremiumAccountTask(Raw value) { _premiumAccountTask = std::move(value); }
    // False also covers an answer that did not carry the key.
    bool DayChanged() const { return _dayChanged; }
    void DayChanged(bool value) { _dayChanged = value; }
    const std::optional<server::PiggyBank>& PiggyBank() const { return _piggyBank; }
    void PiggyBank(std::optional<server::PiggyBank> value) { _piggyBank = std::move(value); }

private:
    Raw _friendNews;
    RawList _pendingPayments;
    // Needs its initialiser, as _dayChanged does: without one an absent key would leave an
    // indeterminate value, whereas the optionals start as null by themselves.
    std::int32_t _maxVisitors = 0;
    RawList _rewards;
    RawList _friendGifts;
    std::optional<server::VOUserCalendar> _calendar;
    RawList _newDailyTasks;
    RawList _events;
    RawList _eventRewards;
    Raw _guildNews;
    Raw _premiumAccountTask;
    bool _dayChanged = false;
    std::optional<server::PiggyBank> _piggyBank;
};

// The fan-out of the server's answer; State is the park state the command was built with.
class ParkBackendSimulationMessage : public kernel::MessageBase {
public:
    ParkBackendSimulationMessage(kernel::SenderRef sender,
                                 std::shared_ptr<const ParkSimulationResponse> simulation,
                                 std::shared_ptr<ParkState> state)
        : MessageBase(std::move(sender)), _simulation(std::move(simulation)), _state(std::move(state)) {}
    bool HasSimulation() const { return _simulation != nullptr; }
    // Requires HasSimulation() to be true, as the pointer is dereferenced without a test.
    const ParkSimulationResponse& Simulation() const { return *_simulation; }
    // Requires a state that is not null, and there is no query for it. The constness of the
    // message does not reach through the pointer, so a receiver's change is seen by every holder
    // of the same state.
    ParkState& State() const { return *_state; }

private:
    std::shared_ptr<const ParkSimulationResponse> _simulation;
    std::shared_ptr<ParkState> _state;
};

} // namespace mirelon::park
