#include "store/payment/PaymentService.h"

#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/net/IHttpClient.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

namespace corvane::payment {

using mirelon::platform::EngineLog;

namespace {

std::string FormValue(std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Digits[c >> 4];
            out += Digits[c & 0x0F];
        }
    }
    return out;
}

const nlohmann::json* MemberIgnoringCase(const nlohmann::json& object, std::string_view name) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return &it.value();
        }
    }
    return nullptr;
}

} // namespace

PaymentService::PaymentService(PaymentModuleEnvironment environment, PaymentServiceSettings settings)
    : _environment(std::move(environment)), _settings(std::move(settings)) {
    if (_environment.Loop != nullptr) {
        _routines = std::make_unique<mirelon::platform::RoutineHost>(*_environment.Loop);
    }
}

PaymentService::~PaymentService() = default;

void PaymentService::PreRegisterModule() {
    PaymentModule& module = *Module();
    module.Attach(_environment);
    _moduleSubscriptions.push_back(module.OnError().Subscribe([this](const std::string& message) {
        _purchasePending = false;
        OnPaymentError(message);
        _eventPaymentError.Raise(message);
    }));
    _moduleSubscriptions.push_back(
        module.OnPaymentSuccessfully().Subscribe([this](const PaymentStorePackageDefinition& definition) {
            const PaymentItem* item = Api()->GetPaymentItem(definition.Identifier);
            _purchasePending = false;
            _eventPurchaseComplete.Raise(definition, item);
            OnPurchaseComplete(definition, item);
        }));
    _moduleSubscriptions.push_back(
        module.OnPurchase().Subscribe([this](const PaymentStorePackageDefinition& definition) {
            _eventStorePurchase.Raise(definition);
            OnStorePurchase(definition);
        }));
    _moduleSubscriptions.push_back(module.OnUserCanceled().Subscribe([this] {
        _purchasePending = false;
        _eventPurchaseCanceled.Raise();
    }));
}

void PaymentService::OnStart() {
    if (!_started && Module() != nullptr) {
        _started = true;
        Module()->Start();
    }
}

std::optional<std::int64_t> PaymentService::PlayerPaymentId() const {
    EngineLog::Error(
        "Savegame service is not in use, please provide the player id manually by overriding this "
        "property (PlayerPaymentId)");
    return std::nullopt;
}

std::vector<PaymentItem> PaymentService::GetPaymentPackages() const {
    EngineLog::Error("Method must be overriden if payment savegame service is not used!");
    return {};
}

void PaymentService::OnPaymentError(const std::string& message) {
    EngineLog::Error("[PaymentService] " + message);
}

void PaymentService::MarkInitialized() {
    _isInitialized = true;
    _eventPaymentInitializedSuccessfully.Raise();
    if (!_eventReaction.Active()) {
        _eventReaction = Api()->OnGetPaymentEvent().Subscribe(
            [this](const std::shared_ptr<const AbstractPaymentEventPackage>& package) {
                _eventOnGetPaymentEvent.Raise(package);
            });
    }
}

mirelon::platform::Routine PaymentService::Initialize() {
    if (_progress > 0.0f) {
        co_return;
    }
    PaymentModule& module = *Module();
    OnStart(); // the services layer starts with the component; started here when no frame ran yet
    module.SetGameId(_settings.PureGameId);
    module.SetServerId(1);
    module.ServerTransactionUrl = _settings.LiveServerUrl;
    const std::vector<PaymentItem> items = GetPaymentPackages();
    const std::optional<std::int64_t> id = PlayerPaymentId();
    if (!id) {
        EngineLog::Error(
            "[PaymentService] Could not retrieve player payment id. Payments will not be possible.");
        EngineLog::Error("[PaymentService] the player record has no payment id");
        co_return;
    }
    module.SetPlayerId(*id);
    module.SetPaymentItems(items);
    _failureReaction = module.OnPaymentInitialisationFailed().Subscribe([this] {
        _failureReaction = {};
        _isInitialized = true;
        _eventPaymentInitializionFailed.Raise();
    });
    // An error before the store answers (no items, a failed start) ends the wait as a failure does,
    // so a store that cannot initialise never holds the later services.
    auto ended = std::make_shared<bool>(false);
    mirelon::platform::Subscription endOnError =
        module.OnError().Subscribe([ended](const std::string&) { *ended = true; });
    mirelon::platform::Subscription endOnFailure =
        module.OnPaymentInitialisationFailed().Subscribe([ended] { *ended = true; });
    module.Initialize();

    if (_settings.WaitForFullInitialization) {
        const double deadline = _environment.Loop->RealTimeSinceStartup() +
                                static_cast<double>(_settings.FullInitializationTimeoutSeconds);
        auto storeAnswered = mirelon::platform::WaitUntil([this, ended, deadline, &module] {
            return module.IsInitialized() || *ended || _environment.Loop->RealTimeSinceStartup() >= deadline;
        });
        co_await storeAnswered;
    }
    endOnError = {};
    endOnFailure = {};
    if (module.IsInitialized()) {
        MarkInitialized();
    } else {
        if (_settings.WaitForFullInitialization) {
            EngineLog::Warning("[Payment] the store is not available yet; the loading goes on without it");
        }
        // A later success (the store's retry) still makes the service initialised.
        _successReaction = module.OnPaymentInitialized().Subscribe([this] {
            _successReaction = {};
            MarkInitialized();
        });
        if (!_eventReaction.Active()) {
            _eventReaction = module.OnGetPaymentEvent().Subscribe(
                [this](const std::shared_ptr<const AbstractPaymentEventPackage>& package) {
                    _eventOnGetPaymentEvent.Raise(package);
                });
        }
    }
    _progress = 1.0f;
}

mirelon::platform::Routine PaymentService::Deinitialize() {
    co_return;
}

bool PaymentService::Purchase(const std::string& packageId,
                              const std::optional<std::string>& paymentEventIdentifier) {
    const bool started = Api()->Purchase(packageId, paymentEventIdentifier);
    if (started) {
        _purchasePending = true;
        _eventPurchaseInitiated.Raise(Api()->GetStorePackageDefinition(packageId));
    }
    return started;
}

bool PaymentService::ValidateCode(const std::string& code) {
    if (code.empty() || _triedCodes.count(code) != 0) {
        return false;
    }
    _triedCodes.insert(code);
    _routines->Start(SendCodeRequest(code));
    return true;
}

mirelon::platform::Routine PaymentService::SendCodeRequest(std::string code) {
    const std::int64_t user = Module()->PlayerId;
    const std::string body = "user=" + std::to_string(user) +
                             "&gameserverId=" + std::to_string(_settings.GameserverId) +
                             "&code=" + FormValue(code) + "&country=" + FormValue(LanguageCode());
    mirelon::platform::HttpHeaders headers;
    headers.Add("Content-Type", "application/x-www-form-urlencoded");
    auto reply = std::make_shared<std::optional<mirelon::platform::HttpResponse>>();
    _environment.Http->Post(_settings.LiveBonusCodesUrl, body, headers, 0,
                            [reply](const mirelon::platform::HttpResponse& response) { *reply = response; });
    auto answered = mirelon::platform::WaitUntil([slot = reply.get()] { return slot->has_value(); });
    co_await answered;
    const mirelon::platform::HttpResponse& response = **reply;
    if (!response.Ok()) {
        EngineLog::Error("[PaymentService] " + response.error);
        co_return;
    }
    const nlohmann::json object = nlohmann::json::parse(response.body, nullptr, false);
    if (!object.is_object()) {
        EngineLog::Error("[PaymentService] the bonus-code reply is no JSON object");
        co_return;
    }
    BonusCodeResponse result;
    try {
        if (const auto* value = MemberIgnoringCase(object, "Result"); value != nullptr && !value->is_null()) {
            result.Result = value->get<bool>();
        }
        if (const auto* value = MemberIgnoringCase(object, "Message");
            value != nullptr && !value->is_null()) {
            result.Message = value->get<std::string>();
        }
        if (const auto* value = MemberIgnoringCase(object, "ErrorCode");
            value != nullptr && !value->is_null()) {
            result.ErrorCode = value->get<std::string>();
        }
    } catch (const std::exception& e) {
        EngineLog::Error(std::string("[PaymentService] unreadable bonus-code reply: ") + e.what());
        co_return;
    }
    _eventBonusCodesDone.Raise(result);
}

} // namespace corvane::payment
