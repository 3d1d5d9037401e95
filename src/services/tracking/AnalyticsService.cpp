/*
 * Sends analytics events to the SDK, or holds them in a bounded queue until consent, SDK readiness
 * and a network are all there. Each Send method builds an event through Event() and passes it to
 * SendEvent, which logs it at once or queues it. OnReceivedConsent makes the SDK ready and drains
 * the queue, while Retry drains it after an offline spell. The Kinds() table ties it together: it
 * translates fields to SDK parameters and checks a stored queue when Deserialize reads it back.
 */
#include "services/tracking/AnalyticsService.h"

#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"

#include <stdexcept>

namespace mirelon::services::tracking {

namespace {

// Decides both which JSON values FieldsFit accepts for a field and how Parameters() converts it
// for the SDK.
enum class Type { Text, Integer, Double, Bool };

struct Parameter {
    // Key in the event's JSON and in the stored queue; Name below is what the SDK receives.
    const char* Field;
    const char* Name;
    Type ParameterType;
    // Read by FieldsFit alone; Parameters() skips an absent field whether it is optional or not.
    bool Optional;
};

// The closed set of kinds: tag, SDK event name, parameters in order.
struct Kind {
    const char* Tag;
    const char* Event;
    std::vector<Parameter> Parameters;
};

// Built on the first call and never changed afterwards, so the pointers KindOf hands out stay
// valid. Tags and field names are also the stored queue's format: renaming a tag or a required
// field makes Deserialize refuse queues saved under the old name.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"FirebaseAdImpressionEvent",
         "ad_impression",
         {{"_adPlatform", "ad_platform", Type::Text, true},
          {"_adFormat", "ad_format", Type::Text, true},
          {"_adSource", "ad_source", Type::Text, true},
          {"_adUnitName", "ad_unit_name", Type::Text, true},
          {"_currency", "currency", Type::Text, true},
          {"_value", "value", Type::Double, true}}},
        {"FirebaseAppOpenEvent", "app_open", {}},
        {"FirebaseEarnCurrencyEvent",
         "earn_virtual_currency",
         {{"_currencyName", "virtual_currency_name", Type::Text, false},
          {"_value", "value", Type::Integer, false}}},
        {"FirebaseJoinGroupEvent", "join_group", {{"_groupId", "group_id", Type::Text, false}}},
        {"FirebaseLevelEndEvent",
         "level_end",
         {{"_levelName", "level_name", Type::Text, false}, {"_success", "success", Type::Bool, false}}},
        {"FirebaseLevelStartEvent", "level_start", {{"_levelName", "level_name", Type::Text, false}}},
        {"FirebaseLevelUpEvent",
         "level_up",
         {{"_level", "level", Type::Integer, false}, {"_character", "character", Type::Text, true}}},
        {"FirebaseLoginEvent", "login", {}},
        {"FirebasePostScoreEvent",
         "post_score",
         {{"_score", "score", Type::Integer, false},
          {"_level", "level", Type::Integer, true},
          {"_character", "character", Type::Text, true}}},
        {"FirebaseScreenViewEvent",
         "screen_view",
         {{"_screenClass", "screen_class", Type::Text, true},
          {"_screenName", "screen_name", Type::Text, true}}},
        {"FirebaseSpendCurrencyEvent",
         "spend_virtual_currency",
         {{"_itemName", "item_name", Type::Text, false},
          {"_currencyName", "virtual_currency_name", Type::Text, false},
          {"_value", "value", Type::Integer, false}}},
        {"FirebaseTutorialBeginEvent", "tutorial_begin", {}},
        {"FirebaseTutorialCompleteEvent", "tutorial_complete", {}},
        {"FirebaseUnlockAchievementEvent",
         "unlock_achievement",
         {{"_achievementId", "achievement_id", Type::Text, false}}},
    };
    return kinds;
}

// Exact match on the tag; null for an unknown one, which callers must check before using the
// result.
const Kind* KindOf(const std::string& tag) {
    for (const Kind& kind : Kinds()) {
        if (tag == kind.Tag) {
            return &kind;
        }
    }
    return nullptr;
}

// Has to run before Event(), which erases empty texts. Otherwise an event could be queued without
// a required field, and FieldsFit would then refuse the whole stored queue on the next load.
void Require(const std::string& value, const char* name) {
    if (value.empty()) {
        throw std::invalid_argument(name);
    }
}

// A stored event's fields must have the kind's types; an optional one may be absent.
bool FieldsFit(const Kind& kind, const nlohmann::json& fields) {
    if (!fields.is_object()) {
        return false;
    }
    for (const Parameter& p : kind.Parameters) {
        const auto it = fields.find(p.Field);
        // A JSON null counts as absent, the same reading Parameters() uses.
        if (it == fields.end() || it->is_null()) {
            if (!p.Optional) {
                return false;
            }
            continue;
        }
        // Double takes any number, so a stored 2 is as good as 2.0, but Integer refuses 2.0.
        // Parameters() later calls get<>() with these types, which throws on a mismatch such as a
        // number where text is expected.
        const bool fits = (p.ParameterType == Type::Text && it->is_string()) ||
                          (p.ParameterType == Type::Integer && it->is_number_integer()) ||
                          (p.ParameterType == Type::Double && it->is_number()) ||
                          (p.ParameterType == Type::Bool && it->is_boolean());
        if (!fits) {
            return false;
        }
    }
    return true;
}

AnalyticsEvent Event(const char* tag, nlohmann::json fields = nlohmann::json::object()) {
    // Empty optional texts are absent, so they send no parameter.
    for (auto it = fields.begin(); it != fields.end();) {
        // erase returns the iterator after the removed field, so the loop only steps forward
        // itself when it keeps one. SendLevelUp(5, "") ends up with just {"_level": 5}.
        it = it->is_string() && it->get<std::string>().empty() ? fields.erase(it) : std::next(it);
    }
    return AnalyticsEvent{tag, std::move(fields)};
}

} // namespace

// Readable form for the log lines in Enqueue: the full type name, followed for some kinds by their
// main fields in brackets.
std::string AnalyticsEvent::ToString() const {
    const std::string name = "Corvane.Services.Firebase." + Tag;
    auto text = [this](const char* field) {
        const auto it = Fields.find(field);
        if (it == Fields.end()) {
            return std::string();
        }
        // Texts come out without JSON quotes, other values as their JSON form, so a level of 7
        // prints as 7.
        return it->is_string() ? it->get<std::string>() : it->dump();
    };
    if (Tag == "FirebaseEarnCurrencyEvent") {
        return name + " (" + text("_currencyName") + "=" + text("_value") + ")";
    }
    if (Tag == "FirebaseSpendCurrencyEvent") {
        return name + " (" + text("_itemName") + ": " + text("_currencyName") + "=" + text("_value") + ")";
    }
    if (Tag == "FirebaseLevelEndEvent") {
        return name + " (" + text("_levelName") + "=" + (Fields.value("_success", false) ? "True" : "False") +
               ")";
    }
    if (Tag == "FirebaseLevelUpEvent") {
        // Event() removes an empty character, so presence alone picks the form: "(5)" for level 5
        // without one, "(Knight=5)" with the character Knight.
        return Fields.contains("_character") ? name + " (" + text("_character") + "=" + text("_level") + ")"
                                             : name + " (" + text("_level") + ")";
    }
    if (Tag == "FirebaseJoinGroupEvent") {
        return name + " (" + text("_groupId") + ")";
    }
    if (Tag == "FirebaseLevelStartEvent") {
        return name + " (" + text("_levelName") + ")";
    }
    if (Tag == "FirebaseUnlockAchievementEvent") {
        return name + " (" + text("_achievementId") + ")";
    }
    return name;
}

// Gives an empty name for a tag outside the table instead of failing.
std::string AnalyticsEvent::EventName() const {
    const Kind* kind = KindOf(Tag);
    return kind != nullptr ? kind->Event : std::string();
}

// Walks the kind's table rather than the JSON, so the order is the table's and fields the kind
// doesn't list are never sent.
std::vector<platform::AnalyticsParameter> AnalyticsEvent::Parameters() const {
    std::vector<platform::AnalyticsParameter> parameters;
    const Kind* kind = KindOf(Tag);
    if (kind == nullptr) {
        return parameters;
    }
    for (const Parameter& p : kind->Parameters) {
        const auto it = Fields.find(p.Field);
        if (it == Fields.end() || it->is_null()) {
            continue;
        }
        switch (p.ParameterType) {
        case Type::Text:
            parameters.push_back({p.Name, it->get<std::string>()});
            break;
        case Type::Integer:
            parameters.push_back({p.Name, it->get<std::int64_t>()});
            break;
        case Type::Double:
            parameters.push_back({p.Name, it->get<double>()});
            break;
        case Type::Bool:
            // Booleans go out as the texts "True" and "False", not as numbers.
            parameters.push_back({p.Name, std::string(it->get<bool>() ? "True" : "False")});
            break;
        }
    }
    return parameters;
}

MirelonFirebaseService::MirelonFirebaseService(AnalyticsEnvironment environment,
                                               std::int32_t bufferedEventsLimit, bool autoSendAppOpen)
    : _env(std::move(environment)), _limit(bufferedEventsLimit), _autoSendAppOpen(autoSendAppOpen) {
    // Collection starts switched off whatever the stored consent says; OnAllRegistered applies
    // that consent later. Sdk is used without a null check, so the environment must supply one.
    _env.Sdk->SetAnalyticsCollectionEnabled(false);
}

MirelonFirebaseService::~MirelonFirebaseService() {
    *_alive = false;
    // Retry works on this object's queue and environment, so it must not resume once they are
    // gone.
    _retry.Stop();
}

// A missing consent source counts as no consent.
bool MirelonFirebaseService::Consent() const {
    return _env.Consent != nullptr && _env.Consent->HasConsent(SDKIdentifier::GoogleFirebase);
}

void MirelonFirebaseService::OnAllRegistered() {
    _env.Sdk->SetAnalyticsCollectionEnabled(Consent());
}

// Consent is asked afresh on each call, so a withdrawal blocks sending even though _sdkReady stays
// true.
bool MirelonFirebaseService::CanSend() const {
    return Consent() && _sdkReady && _dependencies.load() == platform::AnalyticsDependencyStatus::Available;
}

// True means the event was handed to the SDK. False means it was queued, or discarded because the
// queue was full.
bool MirelonFirebaseService::SendEvent(AnalyticsEvent event) {
    if (CanSend()) {
        if (_env.InternetReachable && _env.InternetReachable()) {
            Log(event);
            return true;
        }
        Enqueue(std::move(event));
        // Stopping the previous retry first leaves a single coroutine working on the queue,
        // however many events arrive while offline.
        _retry.Stop();
        if (_env.Routines != nullptr) {
            _retry = _env.Routines->Start(Retry());
        }
        return false;
    }
    // No retry starts here, because waiting for a network would not help; OnReceivedConsent drains
    // the queue once the SDK is ready.
    Enqueue(std::move(event));
    return false;
}

void MirelonFirebaseService::Enqueue(AnalyticsEvent event) {
    // A full queue drops the new event and keeps the older ones. With the default limit of 50, the
    // 50th event finds 49 waiting and gets in, while the 51st is discarded. A limit of zero or
    // less queues nothing.
    if (static_cast<std::int32_t>(_queue.size()) >= _limit) {
        platform::EngineLog::Warning("Event limit exceeded! Discarding " + event.ToString());
        return;
    }
    platform::EngineLog::Info("Queueing " + event.ToString());
    _queue.push_back(std::move(event));
    _serialized = false;
}

void MirelonFirebaseService::Log(const AnalyticsEvent& event) {
    _env.Sdk->LogEvent(event.EventName(), event.Parameters());
}

void MirelonFirebaseService::Drain() {
    // All conditions are checked again before each event, so losing consent or the network halfway
    // leaves the rest queued in order.
    while (!_queue.empty() && CanSend() && _env.InternetReachable && _env.InternetReachable()) {
        Log(_queue.front());
        // Removed only after Log returns, since Log works on a reference to the front element.
        _queue.pop_front();
        _serialized = false;
    }
}

void MirelonFirebaseService::OnReceivedConsent() {
    _serialized = false;
    // Collection follows the consent, also when it was given in an earlier run.
    _env.Sdk->SetAnalyticsCollectionEnabled(true);
    if (_dependencies.load() == platform::AnalyticsDependencyStatus::Available) {
        const std::string id = _env.UserId ? _env.UserId() : std::string();
        platform::EngineLog::Info("Initializing Firebase (live) for " + id);
        // User id and role are set before Drain, so the waiting events are logged after them.
        _env.Sdk->SetUserId(id);
        _env.Sdk->SetUserProperty("role", "live");
        // Must be set before Drain, because CanSend would otherwise refuse every event.
        _sdkReady = true;
        Drain();
    }
    // Comes after Drain, so app_open is logged behind the older events. If the dependencies are
    // unavailable it is queued instead, and if only the network is missing, SendEvent starts the
    // retry that also carries the rest of the queue.
    if (_autoSendAppOpen) {
        SendAppOpen();
    }
}

// Polls for a network once per second of real time and ends when the queue is empty or consent is
// gone.
platform::Routine MirelonFirebaseService::Retry() {
    while (Consent() && !_queue.empty()) {
        if (!(_env.InternetReachable && _env.InternetReachable())) {
            co_await platform::WaitRealSeconds(1.0f);
            continue;
        }
        _serialized = false;
        Drain();
        // With consent and a network but an SDK that isn't ready, Drain sends nothing and this
        // path never awaits, so without the break the loop would spin and block its thread.
        if (!CanSend()) {
            break;
        }
    }
}

void MirelonFirebaseService::OnConsentChanged(bool hasConsent) {
    _env.Sdk->SetAnalyticsCollectionEnabled(hasConsent);
    if (hasConsent) {
        OnReceivedConsent();
    } else {
        // Withdrawal stops the retry but keeps the queue, which goes out if consent returns.
        _retry.Stop();
    }
}

// Waits frame by frame for the dependency check. A failed check counts as an answer too, so
// start-up continues and events are queued instead of sent.
platform::Routine MirelonFirebaseService::Initialize() {
    // The callback may outlive the service. It holds only a weak pointer, which expires with the
    // service's _alive, and returns before touching any member.
    std::weak_ptr<bool> alive = _alive;
    _env.Sdk->CheckAndFixDependenciesAsync([this, alive](platform::AnalyticsDependencyStatus status) {
        if (alive.expired()) {
            return;
        }
        _dependencies.store(status);
        if (status != platform::AnalyticsDependencyStatus::Available) {
            platform::EngineLog::Error(std::string("Could not resolve all Firebase dependencies: ") +
                                       platform::AnalyticsDependencyStatusName(status));
        }
        // Stored after the status, so once the loop below sees this flag the status is already in
        // place.
        _dependenciesAnswered.store(true);
    });
    while (!_dependenciesAnswered.load()) {
        co_await platform::NextFrame();
    }
    // Covers a consent given in an earlier run, for which no OnConsentChanged call need arrive.
    if (Consent()) {
        OnReceivedConsent();
    }
    _isInitialized = true;
}

platform::Routine MirelonFirebaseService::Deinitialize() {
    co_return;
}

bool MirelonFirebaseService::SendAppOpen() {
    return SendEvent(Event("FirebaseAppOpenEvent"));
}
// The character is not passed to Require because it is optional; an empty one is simply left out.
bool MirelonFirebaseService::SendLevelUp(std::int64_t level, const std::string& character) {
    return SendEvent(Event("FirebaseLevelUpEvent", {{"_level", level}, {"_character", character}}));
}
bool MirelonFirebaseService::SendEarnCurrency(const std::string& currencyName, std::int64_t value) {
    Require(currencyName, "currencyName");
    return SendEvent(
        Event("FirebaseEarnCurrencyEvent", {{"_currencyName", currencyName}, {"_value", value}}));
}
bool MirelonFirebaseService::SendSpendCurrency(const std::string& itemName, const std::string& currencyName,
                                               std::int64_t value) {
    Require(itemName, "itemName");
    Require(currencyName, "currencyName");
    return SendEvent(Event("FirebaseSpendCurrencyEvent",
                           {{"_itemName", itemName}, {"_currencyName", currencyName}, {"_value", value}}));
}
bool MirelonFirebaseService::SendLevelStart(const std::string& levelName) {
    Require(levelName, "levelName");
    return SendEvent(Event("FirebaseLevelStartEvent", {{"_levelName", levelName}}));
}
bool MirelonFirebaseService::SendLevelEnd(const std::string& levelName, bool success) {
    Require(levelName, "levelName");
    return SendEvent(Event("FirebaseLevelEndEvent", {{"_levelName", levelName}, {"_success", success}}));
}
bool MirelonFirebaseService::SendUnlockAchievement(const std::string& achievementId) {
    Require(achievementId, "achievementId");
    return SendEvent(Event("FirebaseUnlockAchievementEvent", {{"_achievementId", achievementId}}));
}
bool MirelonFirebaseService::SendJoinGroup(const std::string& groupId) {
    Require(groupId, "groupId");
    return SendEvent(Event("FirebaseJoinGroupEvent", {{"_groupId", groupId}}));
}
bool MirelonFirebaseService::SendLogin() {
    return SendEvent(Event("FirebaseLoginEvent"));
}
bool MirelonFirebaseService::SendTutorialBegin() {
    return SendEvent(Event("FirebaseTutorialBeginEvent"));
}
bool MirelonFirebaseService::SendTutorialComplete() {
    return SendEvent(Event("FirebaseTutorialCompleteEvent"));
}
bool MirelonFirebaseService::SendPostScore(std::int64_t score, std::optional<std::int64_t> level,
                                           const std::string& character) {
    nlohmann::json fields{{"_score", score}, {"_character", character}};
    // Without a level the field stays out, so a score without one is not reported as level 0.
    if (level) {
        fields["_level"] = *level;
    }
    return SendEvent(Event("FirebasePostScoreEvent", std::move(fields)));
}
bool MirelonFirebaseService::SendScreenView(const std::string& screenClass, const std::string& screenName) {
    return SendEvent(
        Event("FirebaseScreenViewEvent", {{"_screenClass", screenClass}, {"_screenName", screenName}}));
}
bool MirelonFirebaseService::SendAdImpression(const std::string& adPlatform, const std::string& adFormat,
                                              const std::string& adSource, const std::string& adUnitName,
                                              const std::string& currency, std::optional<double> value) {
    nlohmann::json fields{{"_adPlatform", adPlatform},
                          {"_adFormat", adFormat},
                          {"_adSource", adSource},
                          {"_adUnitName", adUnitName},
                          {"_currency", currency}};
    // An unknown value is left out rather than sent as 0, which would read as an impression that
    // earned nothing.
    if (value) {
        fields["_value"] = *value;
    }
    return SendEvent(Event("FirebaseAdImpressionEvent", std::move(fields)));
}

// Bypasses the queue: without consent the event is dropped, and with it the SDK is called
// directly, asking neither CanSend nor the network.
void MirelonFirebaseService::SendFirebaseAnalyticsLevelUp(std::int32_t level) {
    if (!Consent()) {
        return;
    }
    _env.Sdk->LogEvent("level_up", {{"level", static_cast<std::int64_t>(level)}});
}

void MirelonFirebaseService::SendFirebaseAnalyticsPurchase(const std::string& identifier, double price,
                                                           const std::string& currency) {
    if (!Consent()) {
        return;
    }
    // "purchase" has no entry in Kinds(), so it could not be queued and read back like the other
    // events.
    _env.Sdk->LogEvent("purchase", {{"creative_name", identifier}, {"value", price}, {"currency", currency}});
}

void MirelonFirebaseService::SendFirebaseAnalyticsTutorialCompleted() {
    if (!Consent()) {
        return;
    }
    _env.Sdk->LogEvent("tutorial_complete", {});
}

// Writes each event flat, with its tag beside its fields:
// {"EventQueue":[{"$type":"FirebaseLevelUpEvent","_level":5}]}.
std::string MirelonFirebaseService::Serialize() {
    nlohmann::json queue = nlohmann::json::array();
    for (const AnalyticsEvent& event : _queue) {
        nlohmann::json entry = event.Fields;
        entry["$type"] = event.Tag;
        queue.push_back(std::move(entry));
    }
    // The queue now matches what was written; Enqueue and Drain clear the flag when they change
    // it.
    _serialized = true;
    return nlohmann::json{{"EventQueue", queue}}.dump();
}

void MirelonFirebaseService::Deserialize(std::string_view json) {
    // Parsing without exceptions yields a discarded value on bad JSON, which the is_object test
    // below turns away.
    const nlohmann::json stored = nlohmann::json::parse(json, nullptr, false);
    if (!stored.is_object() || !stored.contains("EventQueue") || !stored["EventQueue"].is_array()) {
        platform::EngineLog::Error("[Analytics] stored queue refused: no event queue");
        return;
    }
    // Filled on the side and swapped in only when every entry has passed, so one bad entry refuses
    // the whole text and leaves the current queue untouched.
    std::deque<AnalyticsEvent> queue;
    for (const nlohmann::json& entry : stored["EventQueue"]) {
        const std::string tag = entry.is_object() ? entry.value("$type", "") : "";
        const Kind* kind = KindOf(tag);
        nlohmann::json fields = entry.is_object() ? entry : nlohmann::json::object();
        // The tag moves to its own member, leaving only the fields the event was queued with.
        fields.erase("$type");
        if (kind == nullptr || !FieldsFit(*kind, fields)) {
            platform::EngineLog::Error("[Analytics] stored queue refused: unknown or malformed event " + tag);
            return;
        }
        queue.push_back({tag, std::move(fields)});
    }
    _queue = std::move(queue);
    _deSerialized = true;
}

} // namespace mirelon::services::tracking
