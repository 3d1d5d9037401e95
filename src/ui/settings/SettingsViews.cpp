/*
 * Connects the settings window's tabs to the services and records behind them. Each view fetches
 * its services in RegisterServices, which has to run before OnAwake or Init uses them, and the
 * pointers are tested for null at use. The settings and push notification tabs share one pattern:
 * switches are filled from the settings record, changed freely by the player, and copied back and
 * saved in DeInit. Volume, zoom and language changes act at once instead. A new language or
 * graphics quality needs a reload, so those two paths publish a popup whose button triggers it.
 */
#include "ui/settings/SettingsViews.h"

#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/ILocalization.h"
#include "content/localisation/LanguageHelper.h"
#include "content/localisation/Loca.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/Settings.h"
#include "ui/popups/PopupManager.h"
#include "ui/settings/IPremiumAccountManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace mirelon::ui {
namespace {

// The fallback lets DeInit write a switch back even when the layout lacks it: the caller passes
// the record's present value, so a missing toggle leaves the setting as it was.
bool IsOn(const platform::Toggle* toggle, bool fallback) {
    return toggle != nullptr ? toggle->IsOn() : fallback;
}

// Loading a switch from the record is not a choice by the player, so the toggle's listeners are
// not told.
void SetOn(platform::Toggle* toggle, bool on) {
    if (toggle != nullptr) {
        toggle->SetIsOnWithoutNotify(on);
    }
}

void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

} // namespace

// Settings

std::string SettingsView::ZoomText(int strength) {
    // Strengths 1 and 2 give 33 and 66. Strength 3 gives 99, which is raised to 100 so that the
    // strongest zoom reads as full.
    float percent = static_cast<float>(strength) * 33.0f;
    if (percent >= 99.0f) {
        percent = 100.0f;
    }
    return std::to_string(static_cast<int>(std::ceil(percent))) + "%";
}

// Without a locator every pointer keeps its null default, and the view still works as a bare set
// of widgets.
void SettingsView::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator == nullptr) {
        return;
    }
    _settingsManager = _serviceLocator->GetService<server::ISettingsManager>();
    _sound = _serviceLocator->GetService<server::ISoundManager>();
    _loca = _serviceLocator->GetService<content::ILocalization>();
    _deviceLanguage = _serviceLocator->GetService<content::DeviceLanguage>();
    _store = _serviceLocator->GetService<platform::IKeyValueStore>();
    _root = _serviceLocator->GetService<kernel::Bootstrap>();
}

// Runs after RegisterServices, since the records come from the services found there. The widgets
// get their starting values and their listeners here; Init later refreshes only the check boxes.
void SettingsView::OnAwake() {
    _settings = _settingsManager != nullptr ? _settingsManager->Settings() : nullptr;
    const server::Settings* sound = _sound != nullptr ? _sound->Settings() : nullptr;
    struct Volume {
        platform::Slider* slider;
        server::SoundType channel;
        const char* line;
        float value;
    };
    // Ties each slider to its sound channel, its log text and its starting value. Without a sound
    // record a slider starts at 100.
    const Volume volumes[] = {
        {_sliderMaster, server::SoundType::Master,
         "Sound Master Value: ", sound ? sound->MasterVolume() : 100.0f},
        {_sliderMusic, server::SoundType::Music,
         "Sound Music Value: ", sound ? sound->MusicVolume() : 100.0f},
        {_sliderAnimals, server::SoundType::Dino,
         "Sound Dinos Value: ", sound ? sound->DinoVolume() : 100.0f},
        {_sliderUI, server::SoundType::Ui, "Sound UI Value: ", sound ? sound->UIVolume() : 100.0f},
        {_sliderSFX, server::SoundType::SFX, "Sound SFX Value: ", sound ? sound->SFXVolume() : 100.0f},
    };
    for (const Volume& volume : volumes) {
        if (volume.slider == nullptr) {
            continue;
        }
        // Set without notifying, so that showing the stored volume neither logs a change nor sends
        // the value back to the sound manager.
        volume.slider->SetValueWithoutNotify(volume.value);
        // Channel and text are captured by value because the table is local and gone by the time a
        // slider moves. The text becomes a std::string so that the number can be appended to it.
        volume.slider->OnValueChanged().AddListener(
            [this, channel = volume.channel, line = std::string(volume.line)](float value) {
                // Only the log drops the fraction: 57.9 is logged as 57, while the channel
                // receives 57.9.
                platform::EngineLog::Info(line + std::to_string(static_cast<int>(value)));
                if (_sound != nullptr) {
                    _sound->ChangeChannelVol(value, channel);
                }
            });
    }
    FillLanguages();
    if (_dropDownLanguage != nullptr) {
        _dropDownLanguage->OnValueChanged().AddListener([this](int option) { OnLanguageChanged(option); });
        _dropDownLanguage->Owner().SetActive(true);
    }
    ReadCheckBoxes();
    if (_zoomSlider != nullptr) {
        _zoomSlider->OnValueChanged().AddListener([this](float value) { OnZoomChanged(value); });
        const int strength = _settings != nullptr ? static_cast<int>(_settings->AutoZoomStrength()) : 0;
        // OnZoomChanged does not run for this silent set, so the label has to be written
        // separately on the next line.
        _zoomSlider->SetValueWithoutNotify(static_cast<float>(strength));
        SetText(_zoomText, ZoomText(strength));
    }
    if (_charImage != nullptr) {
        _charImage->SetSprite("char_archaeologist_big");
    }
    // The sample names are string literals, so the pointers copied into the listeners below stay
    // valid after this table is gone.
    const std::pair<DragDetector*, std::pair<const char*, server::SoundType>> samples[] = {
        {_dinoDetector, {"gargoyleosaurus_sound", server::SoundType::Dino}},
        {_SFXDetector, {"back-button-03", server::SoundType::SFX}},
    };
    for (const auto& [detector, sample] : samples) {
        if (detector == nullptr) {
            continue;
        }
        // The init captures copy the loop's structured bindings into the listener. The sample
        // plays only if the detector no longer reports a drag, and on the slider's own channel, so
        // the player hears the volume just set.
        detector->StopDrag().AddListener([this, detector = detector, sample = sample] {
            if (!detector->CurrentlyDragged() && _sound != nullptr) {
                _sound->PlaySound(sample.first, sample.second);
            }
        });
    }
    if (_hideTicketOfficeBonusMoneyPopup != nullptr) {
        _hideTicketOfficeBonusMoneyPopup->Owner().SetActive(true);
    }
    // The named operation carries no option of its own, so it takes the drop-down's present value.
    // Without a drop-down it falls back to 0, the language that was current when the list was
    // filled.
    PublishOperation("OnLanguageChanged", [this](const BinderParameters&) {
        OnLanguageChanged(_dropDownLanguage != nullptr ? _dropDownLanguage->Value() : 0);
    });
}

void SettingsView::Init() {
    // Volumes, zoom and the language list are not read again here; they keep what OnAwake and the
    // player's changes left in them.
    ReadCheckBoxes();
}

void SettingsView::ReadCheckBoxes() {
    // Without a record the switches keep their present state, and DeInit writes nothing back
    // either.
    if (_settings == nullptr) {
        return;
    }
    SetOn(_visitorNotification, _settings->ShowVisitorNotification());
    SetOn(_upgradePin, _settings->HideUpgradePin());
    SetOn(_advisorHints, _settings->HideAdvisorHints());
    SetOn(_hideRechargeConfirmation, _settings->HideRechargeConfirmation());
    SetOn(_hideTicketOfficeBonusMoneyPopup, _settings->HideCollectTicketOfficeBonusMoneyPopup());
    SetOn(_lowGraphics, _settings->LowMemoryActive());
    SetOn(_allowFriendRequests, _settings->AllowFriendRequests());
}

void SettingsView::OnZoomChanged(float value) {
    // The cast drops the fraction and the clamp keeps the result within the four strengths: 2.9
    // becomes 2, 7 becomes 3 and -1 becomes 0. The enum cast below relies on that range.
    const int strength = std::clamp(static_cast<int>(value), 0, 3);
    if (_settings != nullptr) {
        // Changes the record in memory only; DeInit saves it together with the check boxes.
        _settings->AutoZoomStrength(static_cast<server::AutomaticZoomStrength>(strength));
    }
    SetText(_zoomText, ZoomText(strength));
}

// Builds the option texts and _languages in step, so that an option's index is also the index of
// its language. OnLanguageChanged depends on this, so any new entry must be added to both lists.
void SettingsView::FillLanguages() {
    _languageData.clear();
    _languages.clear();
    const content::LanguageId current =
        _deviceLanguage != nullptr ? _deviceLanguage->Get() : content::LanguageId::English;
    // The current language goes in first, even if the localisation does not offer it. The list is
    // therefore never empty, and option 0 can be selected below.
    std::vector<std::string> options{content::LanguageHelper::GetLanguageCode(current)};
    _languageData[current] = options.front();
    _languages.push_back(current);
    if (_loca != nullptr) {
        const auto& offered = _loca->AvailableLanguages();
        for (const content::LanguageCode& row : content::LanguageHelper::GetAvailableLanguages()) {
            const bool available = std::any_of(offered.begin(), offered.end(), [&](const auto& language) {
                return language.first == row.Language;
            });
            // A row is added if it is offered and not yet listed. With B current and rows A, B, C,
            // C all offered, the order becomes B, A, C.
            if (available && row.Language != current &&
                std::find(_languages.begin(), _languages.end(), row.Language) == _languages.end()) {
                options.push_back(content::LanguageHelper::GetLanguageCode(row.Language));
                _languages.push_back(row.Language);
            }
        }
    }
    if (_dropDownLanguage != nullptr) {
        _dropDownLanguage->ClearOptions();
        _dropDownLanguage->AddOptions(options);
        // Selected silently: a notification here would count as a language choice and bring up the
        // reload popup.
        _dropDownLanguage->SetValueWithoutNotify(0);
    }
}

void SettingsView::OnLanguageChanged(int option) {
    // Negative values are rejected before the cast, which would otherwise turn them into huge
    // indexes. With three languages, options 0 to 2 pass.
    if (option < 0 || static_cast<std::size_t>(option) >= _languages.size()) {
        return;
    }
    const std::string code = content::LanguageHelper::GetLanguageCode(_languages[option]);
    if (_deviceLanguage != nullptr) {
        _deviceLanguage->Set(content::LanguageHelper::GetSystemLanguage(code));
    }
    // The language is already set at this point; without a bus only the offer to reload is
    // dropped.
    if (_bus == nullptr) {
        return;
    }
    // A local copy lets the button capture the root alone, so pressing it does not depend on this
    // view still existing.
    kernel::Bootstrap* root = _root;
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        content::Loca::Get("button_reload_game"), [root](kernel::INotification& popup) {
            // The popup is closed before the reload starts.
            popup.Close();
            if (root != nullptr) {
                root->ReloadGame(true);
            }
        })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        content::Loca::Get("popup_client_language_changed_title"),
        content::Loca::Get("popup_client_language_changed_text"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data)));
}

void SettingsView::DeInit() {
    if (_settings == nullptr) {
        return;
    }
    // Each line reads the switch and falls back to the record's own value, so a switch absent from
    // the layout cannot reset its setting.
    _settings->ShowVisitorNotification(IsOn(_visitorNotification, _settings->ShowVisitorNotification()));
    _settings->AllowFriendRequests(IsOn(_allowFriendRequests, _settings->AllowFriendRequests()));
    _settings->HideUpgradePin(IsOn(_upgradePin, _settings->HideUpgradePin()));
    _settings->HideAdvisorHints(IsOn(_advisorHints, _settings->HideAdvisorHints()));
    _settings->HideRechargeConfirmation(
        IsOn(_hideRechargeConfirmation, _settings->HideRechargeConfirmation()));
    _settings->HideCollectTicketOfficeBonusMoneyPopup(
        IsOn(_hideTicketOfficeBonusMoneyPopup, _settings->HideCollectTicketOfficeBonusMoneyPopup()));
    // Has to be read before the next line overwrites it, as it decides at the end whether a
    // restart is offered.
    const bool wasLow = _settings->LowMemoryActive();
    _settings->LowMemoryActive(IsOn(_lowGraphics, wasLow));
    if (_settingsManager != nullptr) {
        _settingsManager->SaveSettings(_settings);
    }
    if (_store != nullptr) {
        // The graphics choice is also kept in the key-value store as 1 or 0, apart from the
        // settings record. It is written on each DeInit that has a record, changed or not.
        _store->SetInt("Corvane.LowGraphicsActivated", _settings->LowMemoryActive() ? 1 : 0);
        _store->Save();
    }
    // Compares the state on leaving with the state before the write. Switching low graphics on and
    // off again before leaving the tab therefore brings no popup.
    if (_settings->LowMemoryActive() != wasLow && _bus != nullptr) {
        kernel::NotificationButton restart(
            content::Loca::Get("button_restart"), [](kernel::INotification& popup) {
                // The button receives the general popup interface, while the restart belongs to
                // this one type. For a popup of another type the cast gives null and the press
                // does nothing.
                if (auto* quality = dynamic_cast<QualityChangedNotification*>(&popup)) {
                    quality->RestartGame();
                }
            });
        auto data = std::make_shared<kernel::StandardNotificationData>(
            kernel::NotificationConfig("QualityChangedNotification", {std::move(restart)}),
            content::Loca::Get("quality_changed_notification_title"),
            content::Loca::Get("quality_changed_notification_text"), true, "",
            kernel::PopupPriority::PRIORITY_ERROR, false);
        _bus->Publish(kernel::ShowPopupMessage(_sender, "QualityChangedNotification", std::move(data)));
    }
}

// Game information

void GameInfoView::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _userManager = _serviceLocator->GetService<server::IUserManager>();
        _root = _serviceLocator->GetService<kernel::Bootstrap>();
    }
}

void GameInfoView::OnAwake() {
    // Maps operation names to member functions, so a new link needs only a row here and its
    // handler.
    const std::pair<const char*, void (GameInfoView::*)()> handlers[] = {
        {"OnClickSupport", &GameInfoView::OnClickSupport},
        {"OnClickImprint", &GameInfoView::OnClickImprint},
        {"OnClickTerms", &GameInfoView::OnClickTerms},
        {"OnClickDataPrivacy", &GameInfoView::OnClickDataPrivacy},
    };
    for (const auto& [name, handler] : handlers) {
        // The member pointer is captured by value because the table is local; ->* then calls it on
        // this view.
        PublishOperation(name, [this, handler](const BinderParameters&) { (this->*handler)(); });
    }
}

void GameInfoView::Init() {
    Refresh();
}

void GameInfoView::Refresh() {
    // Without a user the ids are empty texts, and without a scene root so is the version, but all
    // four lines are still written.
    const server::IUser* user = _userManager != nullptr ? _userManager->User() : nullptr;
    const std::string supportId = user != nullptr ? user->SupportId() : std::string();
    const std::string paymentId = user != nullptr ? std::to_string(user->PaymentId()) : std::string();
    const std::string version = _root != nullptr ? _root->Device().appVersion : std::string();
    // The user line shows the support id, as the lines beside it name the player by their ids.
    SetText(_description, content::Loca::Get("settings_user_id", "user", supportId) + "\n" +
                              content::Loca::Get("settings_support_id", "id", supportId) + "\n" +
                              content::Loca::Get("settings_payment_id", "id", paymentId) + "\n" +
                              content::Loca::Get("settings_game_version", "version", version));
    // No platform game services are signed in on this platform: the sign-in stays offered.
    if (_googlePlayButton != nullptr) {
        _googlePlayButton->Owner().SetActive(true);
        _googlePlayButton->SetInteractable(true);
    }
    platform::EngineLog::Info("GOOGLE AUTHENTICATION: False");
    if (_deleteAccountButton != nullptr) {
        _deleteAccountButton->Owner().SetActive(false);
    }
}

// The four link handlers all pass through here, so the check for a missing root stands in one
// place.
void GameInfoView::Open(const std::string& link) const {
    if (_root == nullptr) {
        platform::EngineLog::Warning("GameInfoView: no scene root, the link stays closed");
        return;
    }
    _root->OpenLink(link);
}

// This and the next three handlers ask the user manager for the link at the moment of the click.
// Without a user manager the click does nothing.
void GameInfoView::OnClickSupport() {
    if (_userManager != nullptr) {
        Open(_userManager->SupportLink());
    }
}
void GameInfoView::OnClickImprint() {
    if (_userManager != nullptr) {
        Open(_userManager->ImprintLink());
    }
}
void GameInfoView::OnClickTerms() {
    if (_userManager != nullptr) {
        Open(_userManager->TermsLink());
    }
}
void GameInfoView::OnClickDataPrivacy() {
    if (_userManager != nullptr) {
        Open(_userManager->PrivacyLink());
    }
}

// Push notifications

void PushNotificationsView::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _settingsManager = _serviceLocator->GetService<server::ISettingsManager>();
        _premiumAccount = _serviceLocator->GetService<ui::IPremiumAccountManager>();
    }
}

void PushNotificationsView::OnAwake() {
    _settings = _settingsManager != nullptr ? _settingsManager->Settings() : nullptr;
    // Decided once, on awake. Without a premium service the account counts as locked and its three
    // switches are hidden.
    const bool premium = _premiumAccount != nullptr && _premiumAccount->IsFeatureUnlocked();
    for (platform::Toggle* toggle : {_pmaTaskReceivedReminder, _pmaExpiredReminder, _pmaDailyBonusReminder}) {
        if (toggle != nullptr) {
            toggle->Owner().SetActive(premium);
        }
    }
    if (_settings != nullptr) {
        SetOn(_breedingReminder, _settings->BreedingReminder());
        SetOn(_constructionReminder, _settings->ConstructionReminder());
        SetOn(_upgradeReminder, _settings->UpgradedReminder());
        SetOn(_taskExpiredReminder, _settings->TaskExpiredReminder());
        SetOn(_ticketOfficeReminder, _settings->TicketOfficeReminder());
        SetOn(_eventCurrencyReminder, _settings->EventCurrencyReminder());
        // The premium switches are filled even while hidden, because DeInit reads them regardless;
        // an unfilled one would overwrite the stored choice.
        SetOn(_pmaTaskReceivedReminder, _settings->PmaTaskReceivedReminder());
        SetOn(_pmaExpiredReminder, _settings->PmaExpiredReminder());
        SetOn(_pmaDailyBonusReminder, _settings->PmaDailyBonusReminder());
    }
    if (_advisorImage != nullptr) {
        _advisorImage->SetSprite("char_advisor_big");
    }
}

void PushNotificationsView::DeInit() {
    // Without a record there is nothing to write to, and s below would refer to a null object.
    if (_settings == nullptr) {
        return;
    }
    auto& s = *_settings;
    s.BreedingReminder(IsOn(_breedingReminder, s.BreedingReminder()));
    s.ConstructionReminder(IsOn(_constructionReminder, s.ConstructionReminder()));
    s.UpgradedReminder(IsOn(_upgradeReminder, s.UpgradedReminder()));
    s.TaskExpiredReminder(IsOn(_taskExpiredReminder, s.TaskExpiredReminder()));
    s.TicketOfficeReminder(IsOn(_ticketOfficeReminder, s.TicketOfficeReminder()));
    s.EventCurrencyReminder(IsOn(_eventCurrencyReminder, s.EventCurrencyReminder()));
    s.PmaTaskReceivedReminder(IsOn(_pmaTaskReceivedReminder, s.PmaTaskReceivedReminder()));
    s.PmaExpiredReminder(IsOn(_pmaExpiredReminder, s.PmaExpiredReminder()));
    s.PmaDailyBonusReminder(IsOn(_pmaDailyBonusReminder, s.PmaDailyBonusReminder()));
    // Saved once after all nine values are in the record, not once per switch.
    if (_settingsManager != nullptr) {
        _settingsManager->SaveSettings(_settings);
    }
}

void QualityChangedNotification::OnAwake() {
    StandardNotification::OnAwake();
    // Makes the restart callable by name as well; the popup's button made in SettingsView::DeInit
    // calls the same method directly.
    RegisterMethod("RestartGame", [this](const platform::MethodArgument&) { RestartGame(); });
}

void QualityChangedNotification::ProcessData(const PopupFields& fields) {
    // The base class handles the fields first, so the overlay setting below is applied on top of
    // its result.
    StandardNotification::ProcessData(fields);
    if (_fields.has_value()) {
        _fields->AllowOverlayClose = false;
    }
}

void QualityChangedNotification::RestartGame() {
    // The queue is emptied before the root is looked up, so waiting popups are dropped even when
    // no reload can follow.
    if (Manager != nullptr) {
        Manager->ClearCurrentQueue();
    }
    auto* root = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::Bootstrap>() : nullptr;
    if (root == nullptr) {
        platform::EngineLog::Warning("[Popup] no scene root to reload the game with");
        return;
    }
    // Next frame: the reload de-initialises the popups, this one among them.
    root->Frames().WaitTillNextFrame([root] { root->ReloadGame(true); });
}

} // namespace mirelon::ui
