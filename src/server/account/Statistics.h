#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "server/account/IStatistics.h"

#include <cstdint>
#include <memory>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::server {

class User;
class UserService;

// The statistics store. It uses the live record's own counter map, so the record and the store
// never disagree; before the first record it works on an empty map of its own.
class Statistics : public kernel::InitializableService, public IStatistics {
public:
    using Inject = kernel::Inject<UserService, kernel::IMessageBus>;
    // Subscribes to the player record at once, so the first record is seen although the store's
    // own phase comes last.
    Statistics(UserService& userService, kernel::IMessageBus& bus);
    ~Statistics() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::Done; }

    float GetStatValue(const std::string& statName) const override;
    void IncrementStat(const std::string& statName, float amount) override;
    void ResetStat(const std::string& statName) override;
    void SetStat(const std::string& statName, float amount) override;
    void GetStatisticFieldFromServer(const std::string& fieldName) override;
    const std::map<std::string, float>& Stats() const override;

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    std::map<std::string, float>& MutableStats();
    void OnStatisticField(std::int32_t value);

    UserService& _userService;
    kernel::MessageSender _sender{this};
    std::shared_ptr<User> _user;
    std::map<std::string, float> _beforeFirstRecord;
    kernel::MessageSubscriptionToken _recordSubscription;
    struct CallHandlers;
    std::unique_ptr<CallHandlers> _callHandlers;
};

} // namespace mirelon::server
