#pragma once

#include "platform/device/TrackingSdks.h"
#include "platform/loop/Routine.h"
#include "server/seams/IAttributionService.h"
#include "services/tracking/ConsentService.h"
#include "services/tracking/TrackerService.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace mirelon::platform {
class RoutineHost;
}

namespace mirelon::services::tracking {

// One attribution event, kept until it can go out. The kinds form a closed set: a stored queue
// names each by its tag, and an unknown tag is refused.
struct AttributionMessage {
    enum class Kind { Plain, Level, Purchase, TutorialCompleted, Level10, Level12, Level15 };
    Kind MessageKind = Kind::Plain;
    std::string Token;
    std::map<std::string, std::string> CallbackParams; // copied when the event is made
    std::int32_t Level = 0;
    std::string TransactionId;
    double Price = 0.0;
    std::string CurrencyCode;

    std::string ToString() const;
    platform::AttributionEvent ToEvent() const;
};
const char* AttributionTag(AttributionMessage::Kind kind);
std::optional<AttributionMessage::Kind> AttributionKindOfTag(const std::string& tag);

struct AttributionSettings {
    std::string AppToken;
    std::int64_t AppSecret = 0, Info1 = 0, Info2 = 0, Info3 = 0, Info4 = 0;
    std::int32_t PureGameId = 0;
    std::string LevelAchievedEventToken;
    std::string PurchaseEventToken;
    std::string TutorialCompletedEventToken;
    std::string Level10Token, Level12Token, Level15Token;
    std::int32_t BufferedMessagesLimit = 50;
};

struct AttributionEnvironment {
    platform::IAttributionSdk* Sdk = nullptr;
    const ConsentKeys* Consent = nullptr;
    platform::RoutineHost* Routines = nullptr; // runs the retry
    std::function<bool()> InternetReachable;
    std::function<std::string()> UserId; // the player's payment id
    // The install attribution goes to the game server ("user"."adjustData").
    std::function<void(const std::string& campaign, const std::string& adid)> TransferAttribution;
    // The analytics events that go with the level, purchase and tutorial events.
    std::function<void(std::int32_t level)> AnalyticsLevelUp;
    std::function<void(const std::string& identifier, double price, const std::string& currency)>
        AnalyticsPurchase;
    std::function<void()> AnalyticsTutorialCompleted;
};

// Reports level milestones, purchases and the tutorial to the attribution service, only with
// the player's consent; until then, and while offline, the events wait in a bounded queue that
// is part of the save game.
class MirelonAdjustService final : public TrackerService, public server::IAttributionService {
public:
    MirelonAdjustService(AttributionEnvironment environment, AttributionSettings settings);
    ~MirelonAdjustService() override;

    std::string InitializeMessage() const override { return "Initialize Adjust"; }
    platform::Routine Initialize() override;
    platform::Routine Deinitialize() override;

    std::string Serialize() override;
    // Replaces the queue; a text that is not a queue of known kinds changes nothing (logged).
    void Deserialize(std::string_view json) override;

    SDKIdentifier Identifier() const override { return SDKIdentifier::Adjust; }
    // Withdrawal switches the SDK off; a consent sends the queue.
    void OnConsentChanged(bool hasConsent) override;

    void SendLevel10LevelUp() override;
    void SendLevel12LevelUp() override;
    void SendLevel15LevelUp() override;
    void SendLevelUp(std::int32_t level) override;
    // The store's price and ISO currency, not a fixed one.
    void SendCustomPurchase(const std::string& identifier, const std::string& transactionId, double price,
                            const std::string& currencyCode);
    // The store's booked purchase; a price that is no decimal number is logged and not reported,
    // so no made-up revenue reaches the tracker.
    void SendCustomPurchase(const server::AttributionPurchase& purchase) override;
    void SendCustomTutorialCompleted() override;

    bool SendMessage(AttributionMessage message);
    const std::deque<AttributionMessage>& Queue() const { return _queue; }

private:
    AttributionMessage Make(AttributionMessage::Kind kind, const std::string& token) const;
    void Enqueue(AttributionMessage message);
    void Execute(const AttributionMessage& message);
    void TryInitializeAdjust();
    void OnReceivedConsent();
    // Sends from the head; a message leaves the queue only once sent.
    void Drain();
    platform::Routine Retry();
    bool Consent() const;

    AttributionEnvironment _env;
    AttributionSettings _settings;
    std::map<std::string, std::string> _callbackParameters;
    std::deque<AttributionMessage> _queue;
    bool _sdkStarted = false;
    platform::RoutineHandle _retry;
};

} // namespace mirelon::services::tracking
