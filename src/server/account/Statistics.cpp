/*
 * Reads and writes the player's counters in the map of the current user record, or in a private
 * map while no record has arrived. Changes through IncrementStat and ResetStat run through
 * SetStat, which is the one place that writes the map and publishes the change.
 */
#include "server/account/Statistics.h"

#include "kernel/services/IMessageBus.h"
#include "server/account/StatisticTypes.h"
#include "server/account/StatisticsMessages.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/account/UserService.h"

namespace mirelon::server {

// Defined here so that the header needs only a forward declaration; the destructor is defaulted
// below, where the type is complete.
struct Statistics::CallHandlers {
    platform::Subscription statisticField;
};

Statistics::Statistics(UserService& userService, kernel::IMessageBus& bus)
    : InitializableService(bus), _userService(userService), _callHandlers(std::make_unique<CallHandlers>()) {
    _recordSubscription =
        bus.Subscribe<UserDataReceivedMessage>([this](const UserDataReceivedMessage& message) {
            // A message without a record leaves the current one in use and announces nothing.
            if (!message.UserData()) {
                return;
            }
            // Set before publishing, so that handlers of the message already read the new
            // counters.
            _user = message.UserData();
            _bus->Publish(StatisticsReceivedMessage(_sender));
        });
}

Statistics::~Statistics() = default;

const std::map<std::string, float>& Statistics::Stats() const {
    return _user ? _user->Statistics() : _beforeFirstRecord;
}

std::map<std::string, float>& Statistics::MutableStats() {
    return _user ? _user->Statistics() : _beforeFirstRecord;
}

float Statistics::GetStatValue(const std::string& statName) const {
    const auto& stats = Stats();
    const auto it = stats.find(statName);
    return it != stats.end() ? it->second : 0.0f;
}

// A missing counter starts at the amount: 3 raised by 2 is set to 5, an absent one to 2.
void Statistics::IncrementStat(const std::string& statName, float amount) {
    const auto& stats = Stats();
    const auto it = stats.find(statName);
    SetStat(statName, it != stats.end() ? it->second + amount : amount);
}

// A counter that does not exist is neither created nor announced.
void Statistics::ResetStat(const std::string& statName) {
    if (Stats().contains(statName)) {
        SetStat(statName, 0.0f);
    }
}

void Statistics::SetStat(const std::string& statName, float amount) {
    // Read before the write, since the message carries both values; an absent counter counts as 0.
    const float oldValue = GetStatValue(statName);
    MutableStats()[statName] = amount;
    _bus->Publish(StatisticChangedMessage(_sender, statName, amount, oldValue));
}

void Statistics::GetStatisticFieldFromServer(const std::string& fieldName) {
    _userService.GetStatisticField(fieldName);
}

void Statistics::OnStatisticField(std::int32_t value) {
    SetStat(std::string(StatisticTypes::TYPE_CASHBACK_PREMIUM_COUNT), static_cast<float>(value));
}

void Statistics::InitializeSelf() {
    IsInitializedSelf(true);
    _callHandlers->statisticField = _userService.getStatisticField.OnComplete(
        [this](const std::int32_t& value) { OnStatisticField(value); });
}

void Statistics::DeInitializeSelf() {
    _callHandlers->statisticField.Dispose();
    IsInitializedSelf(false);
}

} // namespace mirelon::server
