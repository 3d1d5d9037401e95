/*
 * Fetches the event log through the user service and rebuilds the entry list from each reply. The
 * request returns nothing itself; the records come back through the subscription made in the
 * constructor.
 */
#include "server/account/SystemLogManager.h"

#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "server/account/SystemLogMessages.h"
#include "server/account/UserService.h"

namespace mirelon::server {

SystemLogManager::SystemLogManager(UserService& userService, kernel::IMessageBus& bus)
    : InitializableService(bus), _userService(userService) {
    _reply = _userService.getSystemlog.OnComplete(
        [this](const std::vector<VOSystemlogEntry>& records) { OnSystemlog(records); });
}

void SystemLogManager::GetSystemlog(std::int64_t timestamp, std::int32_t count) {
    _userService.GetSystemlog(timestamp, count);
}

void SystemLogManager::OnSystemlog(const std::vector<VOSystemlogEntry>& records) {
    // Cleared first, so an empty reply leaves an empty list and is still announced.
    _entries.clear();
    for (const VOSystemlogEntry& record : records) {
        try {
            _entries.push_back(ReadSystemLogEntry(record));
        } catch (const std::invalid_argument& e) {
            // One unreadable entry should not hide the others.
            platform::EngineLog::Warning(std::string("Skipped a system log entry: ") + e.what());
        }
    }
    // Published after the loop, so that listeners find the complete list in Entries().
    _bus->Publish(SystemLogReceivedMessage(_sender));
}

void SystemLogManager::DeInitializeSelf() {
    // Replies that arrive from here on no longer change the list.
    _reply.Dispose();
    IsInitializedSelf(false);
}

} // namespace mirelon::server
