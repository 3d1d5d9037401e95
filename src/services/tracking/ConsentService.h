#pragma once

#include "kernel/packages/IInitializeableService.h"
#include "platform/core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::services::core {
class ServiceManager;
}
namespace mirelon::platform {
class IKeyValueStore;
}

namespace mirelon::services::tracking {

// The tracking services a player may allow or refuse; the member name is part of the stored key
// and the toggle's label.
enum class SDKIdentifier : std::int32_t {
    Adjust = 0,
    EngineAds = 1,
    EngineAnalytics = 2,
    GooglePlayGamesSDK = 3,
    GoogleFirebase = 4,
    GoogleAdmob = 5,
};
std::string SdkName(SDKIdentifier identifier);

// A tracking service that takes part in consent.
class IConsentService {
public:
    virtual ~IConsentService() = default;
    virtual SDKIdentifier Identifier() const = 0;
    virtual void OnConsentChanged(bool hasConsent) = 0;
};

// The stored decisions, by the keys every tracking service reads.
class ConsentKeys {
public:
    ConsentKeys(platform::IKeyValueStore& store, std::string appId);
    std::string AgeKey() const;
    std::string TrackingKey(SDKIdentifier identifier) const;
    std::string AskedKey() const;
    // The tracking key holds 1; a missing key is no consent.
    bool HasConsent(SDKIdentifier identifier) const;
    platform::IKeyValueStore& Store() const { return _store; }

private:
    platform::IKeyValueStore& _store;
    std::string _appId;
};

// One toggle of the consent popup.
struct ConsentToggle {
    SDKIdentifier Identifier = SDKIdentifier::Adjust;
    bool On = false;
    // A necessary service's toggle cannot be switched. No tracker is necessary here: every one
    // can be refused.
    bool Locked = false;
};

class SDKConsentService;

// What the consent popup shows and what the player did in it; the scene popup or the headless
// answer drive it.
class ConsentPopup {
public:
    ConsentPopup(SDKConsentService& service, bool needConsent, bool showAgeView);

    const std::vector<ConsentToggle>& Toggles() const { return _toggles; }
    // False for a locked toggle or a service outside the project.
    bool SetToggle(SDKIdentifier identifier, bool on);
    // Every toggle but the locked ones.
    void SelectAll(bool on);
    bool NeedConsent() const { return _needConsent; }

    // The age gate (region "usa"): shown until an age of 13 or more is known; under 13 the
    // response panel covers it and its button quits the app.
    bool AgeViewShown() const { return _ageViewShown; }
    bool UnderAgeResponseShown() const { return _underAge; }
    // A whole number is stored and checked; anything else changes nothing. False when refused.
    bool SubmitAge(const std::string& text);
    void OnUnderAgeOk();

    // OK: stores every toggle and the asked flag, and ends the service's wait. Refused while the
    // age gate is open.
    bool Confirm();
    bool Closed() const { return _closed; }

private:
    void CheckAge();

    SDKConsentService& _service;
    bool _needConsent;
    bool _ageViewShown;
    bool _underAge = false;
    bool _closed = false;
    std::vector<ConsentToggle> _toggles;
};

// Shows the consent popup to the player (a scene popup, or the headless answer).
class IConsentPopupPresenter {
public:
    virtual ~IConsentPopupPresenter() = default;
    virtual void Present(ConsentPopup& popup) = 0;
};

struct ConsentEnvironment {
    platform::IKeyValueStore* Store = nullptr;
    std::string AppId;
    std::string RegionCode; // three letters, lower case
    std::shared_ptr<IConsentPopupPresenter> Presenter;
    std::function<void()> Quit;
    // The tracking services of the project, in registration order.
    std::function<std::vector<IConsentService*>()> ConsentServices;
};

// Asks once which tracking services may track, and the age in the USA, before any may collect.
class SDKConsentService : public virtual corvane::services::initializeable::IInitializeableService {
public:
    static constexpr int MinimumAge = 13;

    explicit SDKConsentService(ConsentEnvironment environment);

    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    bool IsInitialized() const override { return _isInitialized; }
    float Progress() const override { return _progress; }
    std::string InitializeMessage() const override { return "Checking Consent"; }
    corvane::services::initializeable::GameInitializingPriorities Priority() const override {
        return corvane::services::initializeable::GameInitializingPriorities::PreInitialization;
    }
    platform::Routine Initialize() override;
    platform::Routine Deinitialize() override;
    void OnEverythingInitialized() override {}

    // Decides and opens the popup; true when it opened one.
    bool CheckAndroidConsent();
    bool ShouldCheckAge() const;
    bool WasUserAskedForConsentBefore() const;
    bool ConfigHasChanged() const;
    std::vector<SDKIdentifier> GetSDKsInProject() const;
    static bool IsNecessary(SDKIdentifier identifier);
    void SetUserHasAllowedToTrack(SDKIdentifier identifier, int allowedToTrack);
    void SetUserWasAskedForConsentBefore();
    const ConsentKeys& Keys() const { return _keys; }
    std::optional<int> StoredAge() const;
    void StoreAge(int age);
    void QuitApplication();
    // The popup has closed.
    void OnPopupClosed();

    platform::Event<>& EventPopupClosed() { return _eventPopupClosed; }

private:
    bool ShowAndroidPopup(bool needConsent);

    ConsentEnvironment _env;
    ConsentKeys _keys;
    bool _isInitialized = false;
    float _progress = 0.0f;
    std::unique_ptr<ConsentPopup> _popup;
    platform::Event<> _eventPopupClosed;
};

// Whether the consent service stored a yes for this tracking service.
bool HasConsent(const ConsentKeys& keys, const IConsentService& service);

} // namespace mirelon::services::tracking
