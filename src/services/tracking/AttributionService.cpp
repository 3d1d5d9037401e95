/*
 * Reports attribution messages to the Adjust SDK, or keeps them in a bounded queue while consent
 * or the network is missing. The Send methods build a message through Make and pass it to
 * SendMessage, which starts the SDK on first use and tracks the message, or queues it.
 * OnReceivedConsent and Retry empty the queue through Drain. Serialize and Deserialize carry the
 * queue across runs, using the Tags table to name the kinds.
 */
#include "services/tracking/AttributionService.h"

#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace mirelon::services::tracking {

namespace {

using Kind = AttributionMessage::Kind;

// Read in both directions, for writing and for loading. The tags are part of the stored queue, so
// changing one makes Deserialize refuse queues that hold the old name.
constexpr std::pair<Kind, const char*> Tags[] = {
    {Kind::Plain, "AdjustMessage"},
    {Kind::Level, "AdjustLevelMessage"},
    {Kind::Purchase, "AdjustPurchaseMessage"},
    {Kind::TutorialCompleted, "AdjustTutorialCompletedMessage"},
    {Kind::Level10, "AdjustLevel10Message"},
    {Kind::Level12, "AdjustLevel12Message"},
    {Kind::Level15, "AdjustLevel15Message"},
};

} // namespace

const char* AttributionTag(Kind kind) {
    for (const auto& [k, tag] : Tags) {
        if (k == kind) {
            return tag;
        }
    }
    // A kind missing from the table would be stored as a plain message and come back as
    // Kind::Plain, so a new kind needs its own row.
    return "AdjustMessage";
}

// An unknown tag gives nullopt instead of a fallback kind, which lets Deserialize refuse it.
std::optional<Kind> AttributionKindOfTag(const std::string& tag) {
    for (const auto& [k, t] : Tags) {
        if (tag == t) {
            return k;
        }
    }
    return std::nullopt;
}

std::string AttributionMessage::ToString() const {
    switch (MessageKind) {
    case Kind::Level:
        return "AdjustLevelMessage(level=" + std::to_string(Level) + ")";
    case Kind::Purchase:
        return "AdjustPurchaseMessage(transaction=" + TransactionId + ")";
    default:
        return AttributionTag(MessageKind);
    }
}

// The stored callback parameters come first, then what the kind adds: a level message with Level 7
// gains ("value", "7"), a purchase gains revenue and its transaction id.
platform::AttributionEvent AttributionMessage::ToEvent() const {
    platform::AttributionEvent event;
    event.Token = Token;
    for (const auto& [key, value] : CallbackParams) {
        event.CallbackParameters.emplace_back(key, value);
    }
    if (MessageKind == Kind::Level) {
        event.CallbackParameters.emplace_back("value", std::to_string(Level));
    } else if (MessageKind == Kind::Purchase) {
        event.Revenue = std::make_pair(Price, CurrencyCode);
        event.TransactionId = TransactionId;
    }
    return event;
}

// This only switches the SDK on or off; it is started later, by TryInitializeAdjust.
MirelonAdjustService::MirelonAdjustService(AttributionEnvironment environment, AttributionSettings settings)
    : _env(std::move(environment)), _settings(std::move(settings)) {
    // Nothing is tracked before a consent.
    _env.Sdk->SetEnabled(Consent());
}

MirelonAdjustService::~MirelonAdjustService() {
    // Retry uses this object's members, so it must not resume after destruction.
    _retry.Stop();
}

bool MirelonAdjustService::Consent() const {
    return _env.Consent != nullptr && _env.Consent->HasConsent(SDKIdentifier::Adjust);
}

// Copies the callback parameters as they stand now; later changes to the map don't reach a message
// that is already queued.
AttributionMessage MirelonAdjustService::Make(Kind kind, const std::string& token) const {
    AttributionMessage message;
    message.MessageKind = kind;
    message.Token = token;
    message.CallbackParams = _callbackParameters;
    return message;
}

// Reports to Adjust alone, unlike the milestone methods below, which also call the analytics hook.
void MirelonAdjustService::SendLevelUp(std::int32_t level) {
    AttributionMessage message = Make(Kind::Level, _settings.LevelAchievedEventToken);
    message.Level = level;
    SendMessage(std::move(message));
}

void MirelonAdjustService::SendLevel10LevelUp() {
    // The hook is optional and runs before the message is handled, so analytics hears of the level
    // whether Adjust's message is sent or queued.
    if (_env.AnalyticsLevelUp) {
        _env.AnalyticsLevelUp(10);
    }
    SendMessage(Make(Kind::Level10, _settings.Level10Token));
}

void MirelonAdjustService::SendLevel12LevelUp() {
    if (_env.AnalyticsLevelUp) {
        _env.AnalyticsLevelUp(12);
    }
    SendMessage(Make(Kind::Level12, _settings.Level12Token));
}

void MirelonAdjustService::SendLevel15LevelUp() {
    if (_env.AnalyticsLevelUp) {
        _env.AnalyticsLevelUp(15);
    }
    SendMessage(Make(Kind::Level15, _settings.Level15Token));
}

void MirelonAdjustService::SendCustomPurchase(const std::string& identifier, const std::string& transactionId,
                                              double price, const std::string& currencyCode) {
    if (_env.AnalyticsPurchase) {
        _env.AnalyticsPurchase(identifier, price, currencyCode);
    }
    AttributionMessage message = Make(Kind::Purchase, _settings.PurchaseEventToken);
    message.TransactionId = transactionId;
    message.Price = price;
    message.CurrencyCode = currencyCode;
    SendMessage(std::move(message));
}

// Turns the store's price text into a number and passes it to the overload above. A refused
// purchase reaches neither analytics nor Adjust, since both are called from that overload.
void MirelonAdjustService::SendCustomPurchase(const server::AttributionPurchase& purchase) {
    double price = 0.0;
    const char* begin = purchase.LocalizedPrice.data();
    const char* end = begin + purchase.LocalizedPrice.size();
    const auto [at, error] = std::from_chars(begin, end, price);
    // The whole text must be a number: "4.99" passes, "4,99" stops at the comma with at != end,
    // and "$4.99" fails at once. Writing !(price >= 0.0) instead of price < 0.0 also turns away
    // NaN, which from_chars can parse. A price of 0 is accepted.
    if (purchase.LocalizedPrice.empty() || error != std::errc() || at != end || !(price >= 0.0) ||
        purchase.IsoCurrencyCode.empty()) {
        platform::EngineLog::Warning("[Attribution] purchase of " + purchase.ProductId +
                                     " not reported: no store price (\"" + purchase.LocalizedPrice + "\" " +
                                     purchase.IsoCurrencyCode + ")");
        return;
    }
    SendCustomPurchase(purchase.ProductId, purchase.TransactionId, price, purchase.IsoCurrencyCode);
}

void MirelonAdjustService::SendCustomTutorialCompleted() {
    if (_env.AnalyticsTutorialCompleted) {
        _env.AnalyticsTutorialCompleted();
    }
    SendMessage(Make(Kind::TutorialCompleted, _settings.TutorialCompletedEventToken));
}

// True means the message was handed to the SDK; false means it was queued or, with a full queue,
// discarded.
bool MirelonAdjustService::SendMessage(AttributionMessage message) {
    if (!Consent()) {
        // No retry is started without consent, because OnReceivedConsent drains the queue when
        // consent arrives.
        Enqueue(std::move(message));
        return false;
    }
    if (_env.InternetReachable && _env.InternetReachable()) {
        // The SDK must be running before Execute tracks an event; after the first start this call
        // does nothing.
        TryInitializeAdjust();
        platform::EngineLog::Info("Sending " + message.ToString());
        Execute(message);
        return true;
    }
    Enqueue(std::move(message));
    // Replaces a retry that is already waiting, so two never work on the same queue.
    _retry.Stop();
    if (_env.Routines != nullptr) {
        _retry = _env.Routines->Start(Retry());
    }
    return false;
}

void MirelonAdjustService::Enqueue(AttributionMessage message) {
    // The newest message is the one lost: with a limit of 3 and three waiting, a fourth is
    // discarded and the older ones stay.
    if (static_cast<std::int32_t>(_queue.size()) >= _settings.BufferedMessagesLimit) {
        platform::EngineLog::Warning("Message limit exceeded! Discarding " + message.ToString());
        return;
    }
    platform::EngineLog::Info("Queueing " + message.ToString());
    _queue.push_back(std::move(message));
    _serialized = false;
}

void MirelonAdjustService::Execute(const AttributionMessage& message) {
    _env.Sdk->TrackEvent(message.ToEvent());
}

// Starts the SDK at most once per service object. It checks no consent itself, so callers must
// have done so.
void MirelonAdjustService::TryInitializeAdjust() {
    if (_sdkStarted) {
        return;
    }
    platform::EngineLog::Info("Initializing Adjust");
    const std::string id = _env.UserId ? _env.UserId() : std::string();
    // Kept here as well as in the SDK, because Make copies this map into each later message.
    _callbackParameters["userID"] = id;
    // An id of 0 means there is none, so the parameter is left out.
    if (_settings.PureGameId != 0) {
        _callbackParameters["puregameID"] = std::to_string(_settings.PureGameId);
    }
    _sdkStarted = true;
    // Session parameters are added before Start so that the first session already carries them.
    _env.Sdk->AddSessionCallbackParameter("userID", id);
    if (_settings.PureGameId != 0) {
        _env.Sdk->AddSessionCallbackParameter("puregameID", std::to_string(_settings.PureGameId));
    }
    platform::AttributionConfig config{_settings.AppToken, "production",    _settings.AppSecret,
                                       _settings.Info1,    _settings.Info2, _settings.Info3,
                                       _settings.Info4,    "info"};
    platform::EngineLog::Info("Running adjust in production environment");
    // The constructor leaves the SDK disabled when there was no consent yet, so it is enabled
    // before it starts.
    _env.Sdk->SetEnabled(true);
    _env.Sdk->Start(config);
    _env.Sdk->GetAdid(
        [](const std::string& adid) { platform::EngineLog::Info("Adjust Google Advertiser ID: " + adid); });
    // The install attribution, once the SDK knows one.
    if (_env.Sdk->IsEnabled() && _env.TransferAttribution) {
        if (const std::optional<platform::AttributionRecord> record = _env.Sdk->Attribution()) {
            _env.TransferAttribution(record->Campaign, record->Adid);
        }
    }
}

// Sends oldest first and checks consent and network before each message, so an interruption keeps
// the unsent rest in order.
void MirelonAdjustService::Drain() {
    while (!_queue.empty() && Consent()) {
        if (!(_env.InternetReachable && _env.InternetReachable())) {
            return;
        }
        TryInitializeAdjust();
        platform::EngineLog::Info("Sending " + _queue.front().ToString());
        Execute(_queue.front());
        // Popped only after Execute, which reads the message through a reference into the queue.
        _queue.pop_front();
        _serialized = false;
    }
}

void MirelonAdjustService::OnReceivedConsent() {
    TryInitializeAdjust();
    _serialized = false;
    Drain();
    // With consent still given, messages left after Drain mean the network was out, so a retry
    // takes over.
    if (!_queue.empty() && Consent()) {
        _retry.Stop();
        if (_env.Routines != nullptr) {
            _retry = _env.Routines->Start(Retry());
        }
    }
}

// Checks the network once per second of real time. If it drops during Drain, the next round waits
// again; if consent goes, the loop ends.
platform::Routine MirelonAdjustService::Retry() {
    while (Consent() && !_queue.empty()) {
        if (!(_env.InternetReachable && _env.InternetReachable())) {
            co_await platform::WaitRealSeconds(1.0f);
            continue;
        }
        _serialized = false;
        Drain();
    }
}

void MirelonAdjustService::OnConsentChanged(bool hasConsent) {
    if (hasConsent) {
        OnReceivedConsent();
    } else {
        // Withdrawn: nothing more goes out; the queue stays for a later consent.
        _env.Sdk->SetEnabled(false);
        _retry.Stop();
    }
}

platform::Routine MirelonAdjustService::Initialize() {
    // Handles a consent kept from an earlier run; without one the service still counts as
    // initialized and messages are queued.
    if (Consent()) {
        OnReceivedConsent();
    }
    _isInitialized = true;
    // Nothing above awaits, so this co_return is what makes the function a coroutine.
    co_return;
}

platform::Routine MirelonAdjustService::Deinitialize() {
    co_return;
}

// Each entry holds its tag, token and callback parameters, plus the extra fields of its kind; a
// level message of 7 adds "_level":7.
std::string MirelonAdjustService::Serialize() {
    nlohmann::json queue = nlohmann::json::array();
    for (const AttributionMessage& m : _queue) {
        nlohmann::json entry{{"$type", AttributionTag(m.MessageKind)},
                             {"_token", m.Token},
                             {"_callbackParams", m.CallbackParams}};
        if (m.MessageKind == Kind::Level) {
            entry["_level"] = m.Level;
        } else if (m.MessageKind == Kind::Purchase) {
            entry["_transactionId"] = m.TransactionId;
            entry["_price"] = m.Price;
            entry["_currencyCode"] = m.CurrencyCode;
        }
        queue.push_back(std::move(entry));
    }
    // Marks the queue as written; Enqueue and Drain clear the flag when they change it.
    _serialized = true;
    return nlohmann::json{{"MessageQueue", queue}}.dump();
}

// All or nothing: entries go into a local queue that replaces the current one only after the last
// has been read.
void MirelonAdjustService::Deserialize(std::string_view json) {
    const nlohmann::json stored = nlohmann::json::parse(json, nullptr, false);
    std::deque<AttributionMessage> queue;
    // A missing key, a wrong type and an unknown tag all surface as exceptions, so the single
    // catch below handles every malformed queue. Unparsable text gives a discarded value, which
    // fails the is_object test.
    try {
        if (!stored.is_object() || !stored.at("MessageQueue").is_array()) {
            throw std::runtime_error("no message queue");
        }
        for (const nlohmann::json& entry : stored.at("MessageQueue")) {
            const std::optional<Kind> kind = AttributionKindOfTag(entry.at("$type").get<std::string>());
            if (!kind) {
                throw std::runtime_error("unknown message kind " + entry.at("$type").get<std::string>());
            }
            AttributionMessage m;
            m.MessageKind = *kind;
            m.Token = entry.at("_token").get<std::string>();
            // The only field that may be absent, in which case the map is empty; a missing token
            // or kind field refuses the queue.
            m.CallbackParams = entry.value("_callbackParams", std::map<std::string, std::string>{});
            if (*kind == Kind::Level) {
                m.Level = entry.at("_level").get<std::int32_t>();
            } else if (*kind == Kind::Purchase) {
                m.TransactionId = entry.at("_transactionId").get<std::string>();
                m.Price = entry.at("_price").get<double>();
                m.CurrencyCode = entry.at("_currencyCode").get<std::string>();
            }
            queue.push_back(std::move(m));
        }
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Attribution] stored queue refused: ") + e.what());
        return;
    }
    _queue = std::move(queue);
    _deSerialized = true;
}

} // namespace mirelon::services::tracking
