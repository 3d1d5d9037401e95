#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mirelon::platform {

// The attribution service's SDK, as the game calls it.
struct AttributionConfig {
    std::string AppToken;
    std::string Environment; // "production" or "sandbox"
    std::int64_t AppSecret = 0;
    std::int64_t Info1 = 0, Info2 = 0, Info3 = 0, Info4 = 0;
    std::string LogLevel = "info";
};

struct AttributionEvent {
    std::string Token;
    std::vector<std::pair<std::string, std::string>> CallbackParameters;
    std::optional<std::pair<double, std::string>> Revenue; // amount, ISO currency
    std::string TransactionId;
};

struct AttributionRecord {
    std::string Campaign;
    std::string Adid;
};

class IAttributionSdk {
public:
    virtual ~IAttributionSdk() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    virtual void AddSessionCallbackParameter(const std::string& key, const std::string& value) = 0;
    virtual void TrackEvent(const AttributionEvent& event) = 0;
    // Off: the SDK sends nothing (consent withdrawn).
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual std::optional<AttributionRecord> Attribution() const = 0;
    virtual void GetAdid(std::function<void(const std::string&)> callback) = 0;
};

// An attribution SDK without a network: it keeps what reaches it, one journal line a call, so
// tests and the log see what would have gone out. Events while switched off are dropped, as the
// SDK drops them.
class AttributionSandbox final : public IAttributionSdk {
public:
    void Start(const AttributionConfig& config) override;
    void AddSessionCallbackParameter(const std::string& key, const std::string& value) override;
    void TrackEvent(const AttributionEvent& event) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return _enabled; }
    std::optional<AttributionRecord> Attribution() const override { return _record; }
    void GetAdid(std::function<void(const std::string&)> callback) override;

    void SetAttribution(std::optional<AttributionRecord> record) { _record = std::move(record); }
    bool Started() const { return _started; }
    const std::vector<AttributionEvent>& Events() const { return _events; }
    // "start", "session userID=7", "event tok1", "enabled 0": every call in order.
    const std::vector<std::string>& Journal() const { return _journal; }

private:
    bool _started = false;
    bool _enabled = true;
    std::optional<AttributionRecord> _record;
    std::vector<AttributionEvent> _events;
    std::vector<std::string> _journal;
};

// The analytics service's SDK.
enum class AnalyticsDependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
const char* AnalyticsDependencyStatusName(AnalyticsDependencyStatus status);

struct AnalyticsParameter {
    std::string Name;
    std::variant<std::string, std::int64_t, double> Value;
};

class IAnalyticsSdk {
public:
    virtual ~IAnalyticsSdk() = default;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // Answers later, possibly from another thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(AnalyticsDependencyStatus)> done) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

// An analytics SDK without a network: a journal of what it collected. The dependency check
// answers when the owner says so (Answer), or at once with AnswerAtOnce.
class AnalyticsSandbox final : public IAnalyticsSdk {
public:
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void CheckAndFixDependenciesAsync(std::function<void(AnalyticsDependencyStatus)> done) override;
    void SetUserId(const std::string& id) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

    void AnswerAtOnce(std::optional<AnalyticsDependencyStatus> status) { _answerAtOnce = status; }
    // Delivers the pending check's answer; false when none waits.
    bool Answer(AnalyticsDependencyStatus status);
    bool CollectionEnabled() const { return _collection; }
    // Events collected (none while collection is off), by name.
    const std::vector<std::string>& Events() const { return _events; }
    const std::vector<std::string>& Journal() const { return _journal; }

private:
    bool _collection = true;
    std::optional<AnalyticsDependencyStatus> _answerAtOnce;
    std::function<void(AnalyticsDependencyStatus)> _pending;
    std::vector<std::string> _events;
    std::vector<std::string> _journal;
};

} // namespace mirelon::platform
