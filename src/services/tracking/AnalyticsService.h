#pragma once

#include "platform/device/TrackingSdks.h"
#include "platform/loop/Routine.h"
#include "services/tracking/ConsentService.h"
#include "services/tracking/TrackerService.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace mirelon::platform {
class RoutineHost;
}

namespace mirelon::services::tracking {

// One analytics event of a closed set of kinds (its tag, "FirebaseLevelUpEvent"), with its fields
// by name ("_level", "_character"); the kind decides the SDK event and the parameter order.
struct AnalyticsEvent {
    std::string Tag;
    nlohmann::json Fields = nlohmann::json::object();

    std::string ToString() const;
    std::string EventName() const;
    std::vector<platform::AnalyticsParameter> Parameters() const;
};

struct AnalyticsEnvironment {
    platform::IAnalyticsSdk* Sdk = nullptr;
    const ConsentKeys* Consent = nullptr;
    platform::RoutineHost* Routines = nullptr;
    std::function<bool()> InternetReachable;
    std::function<std::string()> UserId;
};

// The analytics wrapper: collection stays off until the player consents; until then, and while
// offline, the events wait in a bounded queue that is part of the save game.
class MirelonFirebaseService final : public TrackerService {
public:
    MirelonFirebaseService(AnalyticsEnvironment environment, std::int32_t bufferedEventsLimit = 50,
                           bool autoSendAppOpen = true);
    ~MirelonFirebaseService() override;

    void OnAllRegistered() override;
    std::string InitializeMessage() const override { return "Initialize Firebase"; }
    platform::Routine Initialize() override;
    platform::Routine Deinitialize() override;

    std::string Serialize() override;
    void Deserialize(std::string_view json) override;

    SDKIdentifier Identifier() const override { return SDKIdentifier::GoogleFirebase; }
    void OnConsentChanged(bool hasConsent) override;

    // The wrapper's operations (a required text that is empty throws std::invalid_argument
    // naming it, before anything is queued).
    bool SendAppOpen();
    bool SendLevelUp(std::int64_t level, const std::string& character = {});
    bool SendEarnCurrency(const std::string& currencyName, std::int64_t value);
    bool SendSpendCurrency(const std::string& itemName, const std::string& currencyName, std::int64_t value);
    bool SendLevelStart(const std::string& levelName);
    bool SendLevelEnd(const std::string& levelName, bool success);
    bool SendUnlockAchievement(const std::string& achievementId);
    bool SendJoinGroup(const std::string& groupId);
    bool SendLogin();
    bool SendTutorialBegin();
    bool SendTutorialComplete();
    bool SendPostScore(std::int64_t score, std::optional<std::int64_t> level = {},
                       const std::string& character = {});
    bool SendScreenView(const std::string& screenClass, const std::string& screenName);
    bool SendAdImpression(const std::string& adPlatform, const std::string& adFormat,
                          const std::string& adSource, const std::string& adUnitName,
                          const std::string& currency, std::optional<double> value);
    bool SendEvent(AnalyticsEvent event);

    // The game's three direct events. They too wait for consent: nothing is collected before it.
    void SendFirebaseAnalyticsLevelUp(std::int32_t level);
    void SendFirebaseAnalyticsPurchase(const std::string& identifier, double price,
                                       const std::string& currency);
    void SendFirebaseAnalyticsTutorialCompleted();

    const std::deque<AnalyticsEvent>& Queue() const { return _queue; }
    bool SdkReady() const { return _sdkReady; }

private:
    bool Consent() const;
    void Enqueue(AnalyticsEvent event);
    void Log(const AnalyticsEvent& event);
    void OnReceivedConsent();
    void Drain();
    platform::Routine Retry();
    bool CanSend() const;

    AnalyticsEnvironment _env;
    std::int32_t _limit;
    bool _autoSendAppOpen;
    std::deque<AnalyticsEvent> _queue;
    bool _sdkReady = false;
    // Written by the dependency check's answer, which may come from another thread.
    std::atomic<bool> _dependenciesAnswered{false};
    std::atomic<platform::AnalyticsDependencyStatus> _dependencies{
        platform::AnalyticsDependencyStatus::Available};
    platform::RoutineHandle _retry;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::services::tracking
