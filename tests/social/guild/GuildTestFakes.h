/*
 * Supplies a do-nothing IBackendNotificationManager, so that a guild manager can be constructed
 * without a notification backend behind it.
 */
#pragma once

#include "server/account/BackendNotifications.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::testing {

// The server notifications the guild manager takes: none are announced in these tests.
class NoNotifications : public server::IBackendNotificationManager {
public:
    void SetNotificationFetched(const kernel::MongoId&) override {}
    void SetNotificationFetched(const kernel::MongoId&,
                                const std::optional<std::map<std::string, nlohmann::json>>&) override {}
    // The handler is dropped without being called, so a test whose code waits for this callback
    // needs a different fake.
    void SetNotificationFetched(const kernel::MongoId&,
                                const std::optional<std::map<std::string, nlohmann::json>>&,
                                server::NotificationFetchedHandler) override {}
    void SetNotificationFetched_OnComplete(const kernel::MongoId&) override {}
};

} // namespace mirelon::testing
