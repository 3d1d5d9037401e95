/*
 * Decides at startup whether the player has to be asked for tracking consent or age, and stores
 * the answers. Initialize runs the check and, if a popup is needed, waits frame by frame until
 * ConsentPopup::Confirm reports back through OnPopupClosed. The popup collects choices in memory;
 * they reach the key-value store, and the tracking services concerned, on confirmation. An entered
 * age is the exception and is stored at once. The service owns the popup and the popup calls back
 * into it, so the service must live longer.
 */
#include "services/tracking/ConsentService.h"

#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/storage/IKeyValueStore.h"

#include <algorithm>
#include <charconv>

namespace mirelon::services::tracking {

// These names are part of the storage keys and are matched against the names in the popup's
// toggles. Renaming one would lose the stored answers and hide its toggle. A value without a case
// gives its number as text.
std::string SdkName(SDKIdentifier identifier) {
    switch (identifier) {
    case SDKIdentifier::Adjust:
        return "Adjust";
    case SDKIdentifier::EngineAds:
        return "EngineAds";
    case SDKIdentifier::EngineAnalytics:
        return "EngineAnalytics";
    case SDKIdentifier::GooglePlayGamesSDK:
        return "GooglePlayGamesSDK";
    case SDKIdentifier::GoogleFirebase:
        return "GoogleFirebase";
    case SDKIdentifier::GoogleAdmob:
        return "GoogleAdmob";
    }
    return std::to_string(static_cast<std::int32_t>(identifier));
}

ConsentKeys::ConsentKeys(platform::IKeyValueStore& store, std::string appId)
    : _store(store), _appId(std::move(appId)) {}

std::string ConsentKeys::AgeKey() const {
    return "corvane_" + _appId + "_givenAge";
}

std::string ConsentKeys::TrackingKey(SDKIdentifier identifier) const {
    return "corvane_" + _appId + "_" + SdkName(identifier) + "_allowed_to_track";
}

std::string ConsentKeys::AskedKey() const {
    return "corvane_" + _appId + "_android_consent_asked";
}

// A missing answer reads as 0, so a service nobody was asked about has no consent.
bool ConsentKeys::HasConsent(SDKIdentifier identifier) const {
    return _store.GetInt(TrackingKey(identifier), 0) == 1;
}

bool HasConsent(const ConsentKeys& keys, const IConsentService& service) {
    return keys.HasConsent(service.Identifier());
}

ConsentPopup::ConsentPopup(SDKConsentService& service, bool needConsent, bool showAgeView)
    : _service(service), _needConsent(needConsent), _ageViewShown(showAgeView) {
    const bool asked = service.WasUserAskedForConsentBefore();
    for (const SDKIdentifier identifier : service.GetSDKsInProject()) {
        // On a first run the toggles start on. Later they show the stored answers, and a service
        // added since then starts off because it has none.
        const bool on = asked ? service.Keys().HasConsent(identifier) : true;
        _toggles.push_back({identifier, on, SDKConsentService::IsNecessary(identifier)});
    }
    if (_ageViewShown) {
        CheckAge();
    }
}

// False means that the service is not listed or is locked; in both cases nothing has changed.
bool ConsentPopup::SetToggle(SDKIdentifier identifier, bool on) {
    for (ConsentToggle& toggle : _toggles) {
        if (toggle.Identifier == identifier && !toggle.Locked) {
            toggle.On = on;
            return true;
        }
    }
    return false;
}

void ConsentPopup::SelectAll(bool on) {
    for (ConsentToggle& toggle : _toggles) {
        if (!toggle.Locked) {
            toggle.On = on;
        }
    }
}

bool ConsentPopup::SubmitAge(const std::string& text) {
    if (!_ageViewShown || _underAge || _closed) {
        return false;
    }
    int age = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), age);
    // The whole text must be one non-negative number that fits an int: "12" passes, while "12a", "
    // 12", "-1" and "99999999999" are refused and nothing is stored.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || age < 0) {
        return false;
    }
    // Stored before the check, because CheckAge reads the age back from the service.
    _service.StoreAge(age);
    CheckAge();
    return true;
}

void ConsentPopup::CheckAge() {
    const std::optional<int> age = _service.StoredAge();
    if (!age) {
        return;
    }
    // An age equal to the minimum passes. Below it the age view stays open, so Confirm and
    // SubmitAge both refuse from here on and quitting is what the response button offers.
    if (*age < SDKConsentService::MinimumAge) {
        _underAge = true;
        return;
    }
    // Cleared before Confirm, which refuses while the age view is open.
    _ageViewShown = false;
    // Opened for the age alone: a confirmed age closes the whole popup.
    if (!_needConsent) {
        Confirm();
    }
}

void ConsentPopup::OnUnderAgeOk() {
    if (_underAge) {
        _service.QuitApplication();
    }
}

bool ConsentPopup::Confirm() {
    if (_closed || _ageViewShown || _underAge) {
        return false;
    }
    // Set first, so that a second confirm is refused. The asked mark follows the answers and is
    // not set while one is still to be written; OnPopupClosed comes last because it ends the wait
    // in Initialize.
    _closed = true;
    for (const ConsentToggle& toggle : _toggles) {
        _service.SetUserHasAllowedToTrack(toggle.Identifier, toggle.On ? 1 : 0);
    }
    _service.SetUserWasAskedForConsentBefore();
    _service.OnPopupClosed();
    return true;
}

SDKConsentService::SDKConsentService(ConsentEnvironment environment)
    : _env(std::move(environment)), _keys(*_env.Store, _env.AppId) {}

// The result becomes a toggle's Locked flag. With true, SetToggle and SelectAll would pass the
// entry over, yet Confirm would still store its value.
bool SDKConsentService::IsNecessary(SDKIdentifier) {
    // Every tracker may be refused; none is forced on.
    return false;
}

// Lists each identifier once, in the order the services come, which is also the order of the
// popup's toggles. Without a service source the list is empty.
std::vector<SDKIdentifier> SDKConsentService::GetSDKsInProject() const {
    std::vector<SDKIdentifier> identifiers;
    if (_env.ConsentServices) {
        for (IConsentService* service : _env.ConsentServices()) {
            if (std::find(identifiers.begin(), identifiers.end(), service->Identifier()) ==
                identifiers.end()) {
                identifiers.push_back(service->Identifier());
            }
        }
    }
    return identifiers;
}

// Any stored age ends the question, even one below the minimum.
bool SDKConsentService::ShouldCheckAge() const {
    return !StoredAge().has_value() && _env.RegionCode == "usa";
}

bool SDKConsentService::WasUserAskedForConsentBefore() const {
    return _env.Store->GetInt(_keys.AskedKey(), 0) == 1;
}

// Notices added services, not removed ones. With Adjust and GoogleAdmob in the project and an
// answer for Adjust alone, it returns true; a stored refusal counts as an answer.
bool SDKConsentService::ConfigHasChanged() const {
    const std::vector<SDKIdentifier> project = GetSDKsInProject();
    return std::any_of(project.begin(), project.end(),
                       [this](SDKIdentifier id) { return !_env.Store->Has(_keys.TrackingKey(id)); });
}

// Has tells an entered age of 0 from no age at all.
std::optional<int> SDKConsentService::StoredAge() const {
    if (!_env.Store->Has(_keys.AgeKey())) {
        return std::nullopt;
    }
    return _env.Store->GetInt(_keys.AgeKey(), 0);
}

void SDKConsentService::StoreAge(int age) {
    _env.Store->SetInt(_keys.AgeKey(), age);
    _env.Store->SaveNow();
}

void SDKConsentService::QuitApplication() {
    platform::EngineLog::Info("[Consent] under the minimum age: quitting");
    if (_env.Quit) {
        _env.Quit();
    }
}

// True means a popup was set up and Initialize has to wait. A player never asked, or a service
// without an answer, needs consent; if just the age is missing, the popup opens for that alone.
bool SDKConsentService::CheckAndroidConsent() {
    const bool checkAge = ShouldCheckAge();
    const bool anySdk = !GetSDKsInProject().empty();
    if (!checkAge && !anySdk) {
        platform::EngineLog::Info("No SDKs/Plugins where configured");
        return false;
    }
    if (!WasUserAskedForConsentBefore()) {
        return ShowAndroidPopup(true);
    }
    const bool changed = ConfigHasChanged();
    if (changed || checkAge) {
        return ShowAndroidPopup(changed);
    }
    platform::EngineLog::Info("User was already asked for permissions and config has not been changed");
    return false;
}

bool SDKConsentService::ShowAndroidPopup(bool needConsent) {
    if (_env.Presenter == nullptr) {
        platform::EngineLog::Error("Could not load Android Default Popup");
        return false;
    }
    // The age view is requested by region even when an age is stored; the popup's constructor then
    // checks that age and drops the view or marks the player as too young.
    _popup = std::make_unique<ConsentPopup>(*this, needConsent, _env.RegionCode == "usa");
    if (!_popup->Closed()) {
        _env.Presenter->Present(*_popup);
    }
    return true;
}

void SDKConsentService::SetUserHasAllowedToTrack(SDKIdentifier identifier, int allowedToTrack) {
    const std::string key = _keys.TrackingKey(identifier);
    const std::string value = std::to_string(allowedToTrack);
    // An unchanged answer is neither written nor passed on. A first refusal is, since no key
    // exists yet even though a missing answer also reads as 0.
    if (_env.Store->Has(key) && _env.Store->GetInt(key, -1) == allowedToTrack) {
        platform::EngineLog::Info("User Permission to track for " + SdkName(identifier) +
                                  " have not changed. Value still is: " + value);
        return;
    }
    // Written before the service is told, so that a consent check made inside OnConsentChanged
    // sees the new value.
    _env.Store->SetInt(key, allowedToTrack);
    _env.Store->Save();
    platform::EngineLog::Info("Set User Permission to track for " + SdkName(identifier) + " to " + value);
    if (_env.ConsentServices) {
        for (IConsentService* service : _env.ConsentServices()) {
            if (service->Identifier() == identifier) {
                service->OnConsentChanged(allowedToTrack == 1);
                break;
            }
        }
    }
}

void SDKConsentService::SetUserWasAskedForConsentBefore() {
    _env.Store->SetInt(_keys.AskedKey(), 1);
    _env.Store->Save();
    platform::EngineLog::Info("Set User was asked for android consent before to 1");
}

// Runs inside ConsentPopup::Confirm, so the popup must not be destroyed here; Initialize does that
// once its wait has ended.
void SDKConsentService::OnPopupClosed() {
    _isInitialized = true;
    _eventPopupClosed.Raise();
}

// Without a popup it finishes without waiting. Releasing the popup ends the life of the model the
// view was given.
platform::Routine SDKConsentService::Initialize() {
    if (CheckAndroidConsent()) {
        while (!_isInitialized) {
            co_await platform::NextFrame();
        }
    }
    _popup.reset();
    _progress = 1.0f;
    _isInitialized = true;
}

platform::Routine SDKConsentService::Deinitialize() {
    co_return;
}

} // namespace mirelon::services::tracking
