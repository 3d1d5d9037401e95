#pragma once

#include "content/localisation/LanguageId.h"
#include "content/localisation/LanguageService.h"
#include "kernel/packages/IService.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/loop/Routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirelon::platform {
class IKeyValueStore;
class RoutineHost;
} // namespace mirelon::platform

namespace mirelon::features {

class LanguageEntryLanguageAsset;

// The wrapper around the device's rewarded-video network: one request at a time, one loaded
// video at a time, the player's consent asked once and kept, and each request's outcome handed to
// its success or failure callback. It knows nothing of rewards or daily limits. As a package
// service it narrows the player's languages to those its consent popup has texts for.
class VideoAdService : public virtual corvane::services::core::IService,
                       public corvane::services::languages::ILanguageConstraint {
public:
    static constexpr const char* SaveKey = "VideoAdService.Savegame";

    struct Settings {
        std::string GameId;
        std::string PlacementId = "rewardedVideo";
        // The player's server-side id sent with every show; empty for none.
        std::string ServerId;
        bool AutoPreloadOnInitialize = true;
        bool AutoPreloadAfterAd = true;
        // Real seconds a load or a show may go unanswered before it counts as failed.
        float TimeoutSeconds = 30.0f;
        // The consent popup's texts per language; none: the shipped ones.
        const LanguageEntryLanguageAsset* Languages = nullptr;
    };
    // Asks the player for consent; exactly one of the two is called (or none, when the question
    // goes away unanswered). A declined question ends the request through its failure callback.
    using ConsentPrompt = std::function<void(std::function<void()> accept, std::function<void()> decline)>;

    // The store keeps the consent record; without one it lasts as long as the service. The host
    // runs the time-outs of loads and shows; without one an unanswered network keeps the request.
    VideoAdService(platform::IRewardedVideoNetwork& network, Settings settings, ConsentPrompt prompt,
                   platform::IKeyValueStore* store = nullptr, platform::RoutineHost* host = nullptr);
    ~VideoAdService() override;
    VideoAdService(const VideoAdService&) = delete;
    VideoAdService& operator=(const VideoAdService&) = delete;

    // Sets the privacy metadata and starts the network; the service counts as initialised at once.
    void Initialize();
    bool IsInitialized() const { return _initialized; }

    // False, calling neither callback, while a request is pending, an ad is showing, ads are
    // disabled, or without a success callback.
    bool RequestVideoAd(std::function<void()> onSuccess, std::function<void()> onFailure);
    void PreloadAd();

    bool IsLoadingAd() const { return _loading; }
    bool IsShowingAd() const { return _showing; }
    bool IsShowingConsentPopup() const { return _showingConsent; }
    bool AdReady() const { return _adReady; }
    bool AdsDisabled = false;
    bool ConsentGiven() const { return _consentGiven; }

    // The two-letter code of a device language in the ad network's spelling; "EN" for any it
    // does not name.
    static std::string GetLanguageCode(content::LanguageId language);
    // The languages the consent texts have an entry for.
    void
    GetValidLanguages(std::function<void(const std::vector<content::LanguageId>&)> onCompletion) override;
    const LanguageEntryLanguageAsset& Languages() const;

    // Package service: nothing to do on the registry's or the scene's events.
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    // The save record, {"ConsentGiven": bool}; an unreadable one counts as no consent.
    std::string Serialize() const;
    void Deserialize(const std::string& json);

private:
    void TryShowAd();
    void LoadAd();
    void ShowAd(const std::string& placement);
    void OnAdLoaded(const std::string& placement);
    void OnComplete(bool success, const std::string& message);
    void OnConsent(bool accepted);
    // Fails the load or show of that attempt when it is still unanswered after the time-out.
    void StartTimeout(std::uint64_t attempt);
    void StopTimeout();

    platform::IRewardedVideoNetwork& _network;
    Settings _settings;
    ConsentPrompt _prompt;
    platform::IKeyValueStore* _store;
    platform::RoutineHost* _host;
    platform::RoutineHandle _timeout;
    // Counts loads and shows; an answer for an earlier attempt than the current one is stale.
    std::uint64_t _attempt = 0;
    bool _initialized = false;
    bool _loading = false;
    bool _showing = false;
    bool _showingConsent = false;
    bool _adReady = false;
    bool _autoShow = false;
    bool _consentGiven = false;
    std::function<void()> _onSuccess;
    std::function<void()> _onFailure;
};

} // namespace mirelon::features
