/*
 * Handles the server's answers to the two notification commands. Each ActionDone runs the base
 * handling, stops on failure, and then passes the answer on to a service found through the
 * locator: the fetched list to the user service's event, the confirmed id to the notification
 * manager. If that service is not there, the answer is dropped.
 */
#include "server/account/BackendNotifications.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "server/account/UserService.h"
#include "server/commands/ExecutionBatchResult.h"

#include <exception>
#include <utility>

namespace mirelon::server {

GetNotificationsResponse ReadNotificationsResponse(const nlohmann::json& data) {
    GetNotificationsResponse notifications;
    if (!data.is_array()) {
        platform::EngineLog::Warning("[Notifications] the answer of getNotifications is not a list");
        return notifications;
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The try sits inside the loop so that a failure costs one entry. With three entries of
        // which the second has a null id, the result holds two and the warning names entry 1,
        // counted from 0.
        try {
            auto notification = platform::json::Read<VOBackendNotification>(data[i]);
            // Thrown to the catch below, so these checks and reading errors share one warning.
            if (notification.Id.IsNull() || !notification.Params.is_object()) {
                throw std::invalid_argument("it needs an \"_id\" and an object \"params\"");
            }
            notifications.push_back(std::move(notification));
        } catch (const std::exception& e) {
            platform::EngineLog::Warning("[Notifications] entry " + std::to_string(i) +
                                         " of getNotifications skipped: " + e.what());
        }
    }
    return notifications;
}

void GetNotificationsCommand::ActionDone(const ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    if (!result.Success()) {
        return;
    }
    // Looked up at answer time: the answer may come after a reload rebuilt the services.
    auto* locator = kernel::ServiceLocator::Instance();
    auto* users = locator != nullptr ? locator->GetService<UserService>() : nullptr;
    if (users == nullptr) {
        return;
    }
    // An answer that is not a list still raises the event, with an empty list; only a failed
    // command raises nothing.
    users->OnGetNotificationsComplete.Raise(ReadNotificationsResponse(result.Data()));
}

// _idText reads the member _id, not the moved-from parameter, which works because _id is declared
// first. A null id gives an empty text.
SetNotificationFetchedCommand::SetNotificationFetchedCommand(
    kernel::MongoId id, std::optional<std::map<std::string, nlohmann::json>> parameter)
    : _id(std::move(id)), _idText(_id.Value().value_or("")) {
    // No map leaves _param as JSON null, while an empty map is sent as {}.
    if (parameter.has_value()) {
        _param = nlohmann::json::object();
        for (auto& [key, value] : *parameter) {
            _param[key] = std::move(value);
        }
    }
}

// Also refuses an id that is not null but has an empty text, since _idText is what the payload
// carries.
CommandResult SetNotificationFetchedCommand::ValidateExecution() const {
    if (_id.IsNull() || _idText.empty()) {
        return CommandResult::Refused("a notification without an id cannot be marked fetched");
    }
    return CommandResult::Passed();
}

void SetNotificationFetchedCommand::ActionDone(const ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    if (!result.Success()) {
        return;
    }
    auto* locator = kernel::ServiceLocator::Instance();
    auto* manager = locator != nullptr ? locator->GetService<IBackendNotificationManager>() : nullptr;
    if (manager == nullptr) {
        return;
    }
    // Reports the id from the server's answer, not the stored _id.
    manager->SetNotificationFetched_OnComplete(kernel::MongoId::FromJson(result.Data()));
}

} // namespace mirelon::server
