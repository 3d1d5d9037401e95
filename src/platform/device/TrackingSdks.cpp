/*
 * Records what the game tells its attribution and analytics services as text lines in memory. The
 * two classes share no state, and each has its own switch that gates events. Attribution events
 * also need Start to have been called. A dropped event leaves no trace in either the event list or
 * the journal.
 */
#include "platform/device/TrackingSdks.h"

#include <type_traits>

namespace mirelon::platform {

void AttributionSandbox::Start(const AttributionConfig& config) {
    _started = true;
    _journal.push_back("start " + config.Environment);
}

void AttributionSandbox::AddSessionCallbackParameter(const std::string& key, const std::string& value) {
    _journal.push_back("session " + key + "=" + value);
}

void AttributionSandbox::TrackEvent(const AttributionEvent& event) {
    if (!_started || !_enabled) {
        return;
    }
    _events.push_back(event);
    _journal.push_back("event " + event.Token);
}

void AttributionSandbox::SetEnabled(bool enabled) {
    _enabled = enabled;
    _journal.push_back(std::string("enabled ") + (enabled ? "1" : "0"));
}

void AttributionSandbox::GetAdid(std::function<void(const std::string&)> callback) {
    if (callback) {
        // The callback runs before GetAdid returns, with a fixed id until a record has been set.
        callback(_record ? _record->Adid : std::string("sandbox-adid"));
    }
}

const char* AnalyticsDependencyStatusName(AnalyticsDependencyStatus status) {
    switch (status) {
    case AnalyticsDependencyStatus::Available:
        return "Available";
    case AnalyticsDependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case AnalyticsDependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case AnalyticsDependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "UnavailableOther";
}

void AnalyticsSandbox::SetAnalyticsCollectionEnabled(bool enabled) {
    _collection = enabled;
    _journal.push_back(std::string("collection ") + (enabled ? "1" : "0"));
}

void AnalyticsSandbox::CheckAndFixDependenciesAsync(std::function<void(AnalyticsDependencyStatus)> done) {
    // A preset answer is given inside the call. Otherwise the callback waits for Answer, and a
    // second check replaces one still waiting.
    if (_answerAtOnce) {
        done(*_answerAtOnce);
        return;
    }
    _pending = std::move(done);
}

bool AnalyticsSandbox::Answer(AnalyticsDependencyStatus status) {
    if (!_pending) {
        return false;
    }
    // The slot is emptied before the call, so done may start another check without its callback
    // being cleared afterwards. A moved-from std::function has an unspecified state, hence the
    // explicit nullptr.
    auto done = std::move(_pending);
    _pending = nullptr;
    done(status);
    return true;
}

void AnalyticsSandbox::SetUserId(const std::string& id) {
    _journal.push_back("user " + id);
}

void AnalyticsSandbox::SetUserProperty(const std::string& name, const std::string& value) {
    _journal.push_back("property " + name + "=" + value);
}

void AnalyticsSandbox::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    // The switch gates events only; user ids and properties are journalled either way.
    if (!_collection) {
        return;
    }
    std::string line = "event " + name;
    for (const AnalyticsParameter& p : parameters) {
        line += " " + p.Name + "=";
        std::visit(
            [&line](const auto& v) {
                // std::to_string has no overload for strings, so that branch must be discarded at
                // compile time. An event "buy" with a double price of 1.5 becomes "event buy
                // price=1.500000".
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
                    line += v;
                } else {
                    line += std::to_string(v);
                }
            },
            p.Value);
    }
    _events.push_back(name);
    _journal.push_back(line);
}

} // namespace mirelon::platform
