/*
 * Holds the player's event log in memory and offers it through a small interface. GetSystemlog
 * only sends the request; callers wait for SystemLogReceivedMessage and then read Entries(). The
 * list has no other source than these replies, so it is empty until the first one.
 */
#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/account/SystemLog.h"

#include <cstdint>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::server {

class UserService;

class ISystemlogManager {
public:
    virtual ~ISystemlogManager() = default;
    // Refers to the live list, which the next reply or ClearSystemlog changes; copy what has to
    // last longer.
    virtual const std::vector<SystemLogEntry>& Entries() const = 0;
    virtual void GetSystemlog(std::int64_t timestamp, std::int32_t count) = 0;
    // Empties the local list only: it sends nothing to the server and publishes no message.
    virtual void ClearSystemlog() = 0;
};

// The player's event log as last fetched: every reply of "getSystemlog" replaces the list and is
// announced with SystemLogReceivedMessage.
class SystemLogManager : public kernel::InitializableService, public ISystemlogManager {
public:
    using Inject = kernel::Inject<UserService, kernel::IMessageBus>;
    // Listens to the replies at once; stops with de-initialisation.
    SystemLogManager(UserService& userService, kernel::IMessageBus& bus);

    kernel::InitPriority Priority() const override { return kernel::InitPriority::Init; }

    const std::vector<SystemLogEntry>& Entries() const override { return _entries; }
    void GetSystemlog(std::int64_t timestamp, std::int32_t count) override;
    void ClearSystemlog() override { _entries.clear(); }

protected:
    // There is nothing to set up here, because the constructor already subscribed to the replies.
    void InitializeSelf() override { IsInitializedSelf(true); }
    void DeInitializeSelf() override;

private:
    void OnSystemlog(const std::vector<VOSystemlogEntry>& records);

    UserService& _userService;
    kernel::MessageSender _sender{this};
    std::vector<SystemLogEntry> _entries;
    // Its callback captures this manager, so it must not outlive it.
    platform::Subscription _reply;
};

} // namespace mirelon::server
