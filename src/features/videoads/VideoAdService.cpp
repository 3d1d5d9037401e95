/*
 * Takes one video request at a time from consent through loading and showing to a success or
 * failure callback. RequestVideoAd stores the callbacks and asks for consent if there is none;
 * TryShowAd then shows a ready ad or loads one, and OnComplete reports the result. Each load and
 * show gets a new number in _attempt, and network answers or timeouts carrying an older number are
 * dropped. Consent is kept in the key-value store as a small JSON record.
 */
#include "features/videoads/VideoAdService.h"

#include "features/videoads/VideoAdConsentPopup.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/storage/IKeyValueStore.h"

#include <nlohmann/json.hpp>
#include <utility>

namespace mirelon::features {

namespace {

constexpr const char* kTag = "[VideoAdService] ";

} // namespace

VideoAdService::VideoAdService(platform::IRewardedVideoNetwork& network, Settings settings,
                               ConsentPrompt prompt, platform::IKeyValueStore* store,
                               platform::RoutineHost* host)
    : _network(network), _settings(std::move(settings)), _prompt(std::move(prompt)), _store(store),
      _host(host) {
    if (_store != nullptr) {
        // The "{}" default parses as an object without the key, so a first start means no consent
        // and logs no warning.
        Deserialize(_store->GetString(SaveKey, "{}"));
    }
}

std::string VideoAdService::GetLanguageCode(content::LanguageId language) {
    using content::LanguageId;
    // The codes follow no single standard: Danish, Greek and Swedish use the country codes DK, GR
    // and SE, where the ISO language codes would be DA, EL and SV. Languages not listed, English
    // among them, get EN.
    switch (language) {
    case LanguageId::Bulgarian:
        return "BG";
    case LanguageId::Czech:
        return "CS";
    case LanguageId::Danish:
        return "DK";
    case LanguageId::German:
        return "DE";
    case LanguageId::Greek:
        return "GR";
    case LanguageId::Spanish:
        return "ES";
    case LanguageId::French:
        return "FR";
    case LanguageId::SerboCroatian:
        return "HR";
    case LanguageId::Hungarian:
        return "HU";
    case LanguageId::Italian:
        return "IT";
    case LanguageId::Dutch:
        return "NL";
    case LanguageId::Polish:
        return "PL";
    case LanguageId::Romanian:
        return "RO";
    case LanguageId::Russian:
        return "RU";
    case LanguageId::Swedish:
        return "SE";
    // The network's code for Arabic.
    case LanguageId::Arabic:
        return "IR";
    case LanguageId::Portuguese:
        return "BR";
    default:
        return "EN";
    }
}

const LanguageEntryLanguageAsset& VideoAdService::Languages() const {
    return _settings.Languages != nullptr ? *_settings.Languages : LanguageEntryLanguageAsset::Shipped();
}

void VideoAdService::GetValidLanguages(
    std::function<void(const std::vector<content::LanguageId>&)> onCompletion) {
    if (onCompletion) {
        onCompletion(Languages().Languages());
    }
}

VideoAdService::~VideoAdService() {
    // The waiting routine holds a raw pointer to this service and must not wake after it is gone.
    StopTimeout();
}

void VideoAdService::StopTimeout() {
    // Through the handle: it knows whether its host is still there.
    _timeout.Stop();
    _timeout = {};
}

void VideoAdService::StartTimeout(std::uint64_t attempt) {
    StopTimeout();
    if (_host == nullptr) {
        return;
    }
    // The lambda captures nothing and takes its values as parameters, because those are copied
    // into the coroutine frame. Captures would live in the temporary closure, which is gone by the
    // time the wait ends.
    _timeout =
        _host->Start([](VideoAdService* self, std::uint64_t attempt, float seconds) -> platform::Routine {
            co_await platform::WaitRealSeconds(seconds);
            if (self->_attempt != attempt || (!self->_loading && !self->_showing)) {
                co_return;
            }
            // The answer, if it still comes, belongs to an attempt that is over.
            ++self->_attempt;
            // Remembered before the flags are cleared, since the message depends on which step ran
            // out of time.
            const bool loading = self->_loading;
            self->_loading = false;
            self->_showing = false;
            // Cleared before OnComplete: a callback may start a new request, and its fresh timeout
            // handle would be wiped if this came afterwards.
            self->_timeout = {};
            self->OnComplete(false, loading ? "Ad load timed out" : "Ad show timed out");
        }(this, attempt, _settings.TimeoutSeconds));
}

void VideoAdService::Initialize() {
    _network.SetMetaData("privacy", "mode", "mixed");
    _network.Initialize(
        _settings.GameId, false,
        [this] {
            if (_settings.AutoPreloadOnInitialize) {
                PreloadAd();
            }
        },
        [](const std::string& message) { platform::EngineLog::Error(kTag + message); });
    // Says that initialization was requested, not that the network has finished it; preloading
    // waits for the network's own callback.
    _initialized = true;
}

bool VideoAdService::RequestVideoAd(std::function<void()> onSuccess, std::function<void()> onFailure) {
    // A stored _onSuccess marks a request as pending, which is why an empty one is refused below.
    // When false is returned, neither callback is kept or called.
    if (_onSuccess || _showing || AdsDisabled) {
        return false;
    }
    if (!onSuccess) {
        platform::EngineLog::Error(std::string(kTag) + "OnSuccess must not be null!");
        return false;
    }
    _onSuccess = std::move(onSuccess);
    _onFailure = std::move(onFailure);
    _autoShow = true;
    if (_consentGiven) {
        TryShowAd();
    } else {
        // Without a way to ask, the request ends as a declined one.
        _showingConsent = true;
        // The flag is already up at this point because a prompt may answer at once, and OnConsent
        // ignores answers while it is down.
        if (_prompt) {
            _prompt([this] { OnConsent(true); }, [this] { OnConsent(false); });
        } else {
            OnConsent(false);
        }
    }
    return true;
}

void VideoAdService::PreloadAd() {
    if (AdsDisabled) {
        platform::EngineLog::Warning(std::string(kTag) + "Ads are disabled");
        return;
    }
    LoadAd();
}

void VideoAdService::OnConsent(bool accepted) {
    if (!_showingConsent) {
        return;
    }
    _showingConsent = false;
    if (!accepted) {
        // The caller hears of it: a declined question is a failed request, not a pending one.
        _onSuccess = nullptr;
        // Callbacks and _autoShow are cleared before the call, so onFailure may itself start a new
        // request without being refused or having its state overwritten.
        std::function<void()> onFailure = std::exchange(_onFailure, nullptr);
        _autoShow = false;
        if (onFailure) {
            onFailure();
        }
        return;
    }
    // Only a yes is stored. After a no, the next request asks again.
    _consentGiven = true;
    if (_store != nullptr) {
        _store->SetString(SaveKey, Serialize());
        _store->Save();
    }
    TryShowAd();
}

void VideoAdService::TryShowAd() {
    if (_adReady) {
        // If a load is already running, neither branch applies: OnAdLoaded will show the ad,
        // because the request has set _autoShow.
        ShowAd(_settings.PlacementId);
    } else if (!_loading) {
        LoadAd();
    }
}

void VideoAdService::LoadAd() {
    if (_loading || _showing || _adReady) {
        platform::EngineLog::Error(std::string(kTag) + "Ad already loaded");
        return;
    }
    _loading = true;
    const std::uint64_t attempt = ++_attempt;
    StartTimeout(attempt);
    _network.Load(
        _settings.PlacementId,
        [this, attempt](const std::string& placement) {
            if (attempt == _attempt) {
                OnAdLoaded(placement);
            }
        },
        [this, attempt](const std::string&, const std::string& message) {
            if (attempt != _attempt) {
                return;
            }
            // Lowered before OnComplete, since a new request made in the failure callback would
            // otherwise find a load still running and not start its own.
            _loading = false;
            StopTimeout();
            OnComplete(false, message);
        });
}

void VideoAdService::OnAdLoaded(const std::string& placement) {
    _loading = false;
    StopTimeout();
    if (_autoShow) {
        ShowAd(placement);
    } else {
        _adReady = true;
    }
    _autoShow = false;
}

void VideoAdService::ShowAd(const std::string& placement) {
    // A loaded ad is used up by showing it, so the next request has to load again.
    _adReady = false;
    _showing = true;
    const std::uint64_t attempt = ++_attempt;
    StartTimeout(attempt);
    _network.Show(
        placement, _settings.ServerId,
        [this, attempt](const std::string&, platform::VideoCompletion completion) {
            if (attempt == _attempt) {
                StopTimeout();
                // Any completion other than Completed counts as a failure, but with an empty
                // message, so no error is logged for it.
                OnComplete(completion == platform::VideoCompletion::Completed, {});
            }
        },
        [this, attempt](const std::string&, const std::string& message) {
            if (attempt == _attempt) {
                StopTimeout();
                OnComplete(false, message);
            }
        });
}

void VideoAdService::OnComplete(bool success, const std::string& message) {
    if (!_onSuccess) {
        // A preloaded ad that failed to load: nobody is waiting.
        return;
    }
    // Taken first: a callback may start the next request.
    std::function<void()> onSuccess = std::exchange(_onSuccess, nullptr);
    std::function<void()> onFailure = std::exchange(_onFailure, nullptr);
    _showing = false;
    _autoShow = false;
    if (success) {
        onSuccess();
    } else {
        if (onFailure) {
            onFailure();
        }
        if (!message.empty()) {
            platform::EngineLog::Error(kTag + message);
        }
    }
    // Everything is checked again because onSuccess may have started another request, whose load
    // must not be doubled.
    if (success && _settings.AutoPreloadAfterAd && !_loading && !_adReady && !_onSuccess) {
        LoadAd();
    }
}

std::string VideoAdService::Serialize() const {
    return nlohmann::json{{"ConsentGiven", _consentGiven}}.dump();
}

void VideoAdService::Deserialize(const std::string& json) {
    // With exceptions switched off, broken JSON yields a discarded value, which is not an object
    // and so ends as no consent.
    const nlohmann::json record = nlohmann::json::parse(json, nullptr, false);
    // Only a real boolean true counts: {"ConsentGiven": 1} gives no consent. The contains check
    // must come first, as reading a missing key from a const object is undefined.
    _consentGiven = record.is_object() && record.contains("ConsentGiven") &&
                    record["ConsentGiven"].is_boolean() && record["ConsentGiven"].get<bool>();
    if (!record.is_object()) {
        platform::EngineLog::Warning(std::string(kTag) + "unreadable save record: no consent");
    }
}

} // namespace mirelon::features
