#pragma once

#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"
#include "server/commands/Command.h"

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

// One notification the server keeps for the player: a news item, an advert or another type.
struct VOBackendNotification {
    kernel::MongoId Id;
    std::int32_t Type = 0;
    nlohmann::json Params = nlohmann::json::object();

    template <class V> void Visit(V& v) {
        v("_id", Id);
        v("type", Type);
        v("params", Params);
    }
};

using GetNotificationsResponse = std::vector<VOBackendNotification>;

// The answer's list, entry by entry: an entry that is not a notification is skipped with a
// warning, so one bad entry does not hide the others. Anything but a list gives none (warned).
GetNotificationsResponse ReadNotificationsResponse(const nlohmann::json& data);

using NotificationFetchedHandler = std::function<void()>;

// Tells the server that the player has seen a notification, and hears when it has recorded it.
class IBackendNotificationManager {
public:
    virtual ~IBackendNotificationManager() = default;
    virtual void SetNotificationFetched(const kernel::MongoId& id) = 0;
    virtual void
    SetNotificationFetched(const kernel::MongoId& id,
                           const std::optional<std::map<std::string, nlohmann::json>>& param) = 0;
    virtual void SetNotificationFetched(const kernel::MongoId& id,
                                        const std::optional<std::map<std::string, nlohmann::json>>& param,
                                        NotificationFetchedHandler onFetched) = 0;
    virtual void SetNotificationFetched_OnComplete(const kernel::MongoId& id) = 0;
    // Whether received news still wait to be shown; the lowest popups (the login calendar) queue
    // behind them.
    virtual bool HasNewsToShow() const { return false; }
};

// "getNotifications": no payload, no local effect; the answer goes to the user service's
// OnGetNotificationsComplete.
class GetNotificationsCommand : public Command<GetNotificationsCommand> {
public:
    std::string CommandName() const override { return "getNotifications"; }
    void ActionDone(const ExecutionBatchResult& result) override;

    template <class V> void Visit(V&) {}

protected:
    void ExecuteCommand() override {}
};

// "setNotificationFetched": "notification_id" and "param" (null when absent); no local effect. The
// answer's id goes to the notification manager's SetNotificationFetched_OnComplete.
class SetNotificationFetchedCommand : public Command<SetNotificationFetchedCommand> {
public:
    SetNotificationFetchedCommand(kernel::MongoId id,
                                  std::optional<std::map<std::string, nlohmann::json>> parameter);

    std::string CommandName() const override { return "setNotificationFetched"; }
    void ActionDone(const ExecutionBatchResult& result) override;

    template <class V> void Visit(V& v) {
        v("notification_id", _idText);
        v("param", _param);
    }

    const kernel::MongoId& Id() const { return _id; }

protected:
    CommandResult ValidateExecution() const override;
    void ExecuteCommand() override {}

private:
    kernel::MongoId _id;
    std::string _idText;
    nlohmann::json _param; // the map, or null
};

} // namespace mirelon::server
