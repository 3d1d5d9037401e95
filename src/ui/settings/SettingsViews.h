#pragma once

#include "content/localisation/LanguageId.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/widgets/InputHelpers.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Dropdown;
class IKeyValueStore;
class Image;
class Slider;
class TextLabel;
class Toggle;
class Button;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::server {
class ISettingsManager;
class ISoundManager;
class IUserManager;
class Settings;
} // namespace mirelon::server

namespace mirelon::ui {
class IPremiumAccountManager;
} // namespace mirelon::ui
namespace mirelon::content {
class DeviceLanguage;
class ILocalization;
} // namespace mirelon::content
namespace mirelon::kernel {
class Bootstrap;
}

namespace mirelon::ui {

// Told that the graphics quality changed. It outranks every standard popup, a tap on the overlay
// does not dismiss it, and it stays open when every popup is asked to close; its button restarts
// the game with the new setting.
class QualityChangedNotification : public StandardNotification {
public:
    // Empties the popup queue and reloads the game with de-initialisation.
    void RestartGame();

protected:
    void OnAwake() override;
    void ProcessData(const PopupFields& fields) override;
    void OnCloseMessage() override {}
};

// The settings tab: the volumes, the language, the check boxes and the placement zoom strength.
// The check boxes are read from the record on every enabling and written back, with a save, on
// every disabling (a tab switch or the window's close).
class SettingsView : public ViewModelBehavior {
public:
    // "0%", "33%", "66%", "100%" for the four zoom strengths.
    static std::string ZoomText(int strength);

    platform::Slider* _sliderMaster = nullptr;
    platform::Slider* _sliderMusic = nullptr;
    platform::Slider* _sliderAnimals = nullptr;
    platform::Slider* _sliderUI = nullptr;
    platform::Slider* _sliderSFX = nullptr;
    platform::Slider* _zoomSlider = nullptr;
    // On the animal and effects sliders: a sample of the channel plays when a drag ends.
    DragDetector* _dinoDetector = nullptr;
    DragDetector* _SFXDetector = nullptr;
    platform::Dropdown* _dropDownLanguage = nullptr;
    platform::Toggle* _allowFriendRequests = nullptr;
    platform::Toggle* _visitorNotification = nullptr;
    platform::Toggle* _upgradePin = nullptr;
    platform::Toggle* _advisorHints = nullptr;
    platform::Toggle* _hideRechargeConfirmation = nullptr;
    platform::Toggle* _hideTicketOfficeBonusMoneyPopup = nullptr;
    platform::Toggle* _lowGraphics = nullptr;
    platform::TextLabel* _zoomText = nullptr;
    platform::Image* _charImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_sliderMaster", _sliderMaster);
        v("_sliderMusic", _sliderMusic);
        v("_sliderAnimals", _sliderAnimals);
        v("_sliderUI", _sliderUI);
        v("_sliderSFX", _sliderSFX);
        v("_zoomSlider", _zoomSlider);
        v("_dinoDetector", _dinoDetector);
        v("_SFXDetector", _SFXDetector);
        v("_dropDownLanguage", _dropDownLanguage);
        v("_allowFriendRequests", _allowFriendRequests);
        v("_visitorNotification", _visitorNotification);
        v("_upgradePin", _upgradePin);
        v("_advisorHints", _advisorHints);
        v("_hideRechargeConfirmation", _hideRechargeConfirmation);
        v("_hideTicketOfficeBonusMoneyPopup", _hideTicketOfficeBonusMoneyPopup);
        v("_lowGraphics", _lowGraphics);
        v("_zoomText", _zoomText);
        v("_charImage", _charImage);
    }

    void OnLanguageChanged(int option);
    // The languages of the drop-down, in option order: the current one first.
    const std::vector<content::LanguageId>& Languages() const { return _languages; }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;
    void DeInit() override;

private:
    void ReadCheckBoxes();
    void FillLanguages();
    void OnZoomChanged(float value);

    server::ISettingsManager* _settingsManager = nullptr;
    server::ISoundManager* _sound = nullptr;
    content::ILocalization* _loca = nullptr;
    content::DeviceLanguage* _deviceLanguage = nullptr;
    platform::IKeyValueStore* _store = nullptr;
    kernel::Bootstrap* _root = nullptr;
    std::shared_ptr<server::Settings> _settings;
    std::map<content::LanguageId, std::string> _languageData;
    std::vector<content::LanguageId> _languages;
    kernel::MessageSender _sender{this};
};

// The game information tab: the player's ids and the version, the help and legal links and the
// platform sign-in. The links come from the server and open only through the scene root's link
// rules.
class GameInfoView : public ViewModelBehavior {
public:
    platform::TextLabel* _description = nullptr;
    platform::Button* _googlePlayButton = nullptr;
    platform::Button* _deleteAccountButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_description", _description);
        v("_googlePlayButton", _googlePlayButton);
        v("_deleteAccountButton", _deleteAccountButton);
    }

    void OnClickSupport();
    void OnClickImprint();
    void OnClickTerms();
    void OnClickDataPrivacy();
    void Refresh();

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;

private:
    void Open(const std::string& link) const;

    server::IUserManager* _userManager = nullptr;
    kernel::Bootstrap* _root = nullptr;
};

// The push notification tab: one switch per kind of reminder. The three premium-account switches
// show only while that account may be used, and are written back either way.
class PushNotificationsView : public ViewModelBehavior {
public:
    platform::Toggle* _breedingReminder = nullptr;
    platform::Toggle* _constructionReminder = nullptr;
    platform::Toggle* _upgradeReminder = nullptr;
    platform::Toggle* _taskExpiredReminder = nullptr;
    platform::Toggle* _ticketOfficeReminder = nullptr;
    platform::Toggle* _eventCurrencyReminder = nullptr;
    platform::Toggle* _pmaTaskReceivedReminder = nullptr;
    platform::Toggle* _pmaExpiredReminder = nullptr;
    platform::Toggle* _pmaDailyBonusReminder = nullptr;
    platform::Image* _advisorImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_breedingReminder", _breedingReminder);
        v("_constructionReminder", _constructionReminder);
        v("_upgradeReminder", _upgradeReminder);
        v("_taskExpiredReminder", _taskExpiredReminder);
        v("_ticketOfficeReminder", _ticketOfficeReminder);
        v("_eventCurrencyReminder", _eventCurrencyReminder);
        v("_pmaTaskReceivedReminder", _pmaTaskReceivedReminder);
        v("_pmaExpiredReminder", _pmaExpiredReminder);
        v("_pmaDailyBonusReminder", _pmaDailyBonusReminder);
        v("_advisorImage", _advisorImage);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void DeInit() override;

private:
    server::ISettingsManager* _settingsManager = nullptr;
    const ui::IPremiumAccountManager* _premiumAccount = nullptr;
    std::shared_ptr<server::Settings> _settings;
};

// The cheats tab, whose switch is never offered: it has no behaviour of its own.
class CheatView : public ViewModelBehavior {};

// The desktop resolution tab, whose switch is never offered: a full-screen toggle, a resolution
// list and a character picture, with no behaviour on a phone.
class StandaloneResolutionSettingsView : public ViewModelBehavior {
public:
    platform::Toggle* _fullScreenMode = nullptr;
    platform::Dropdown* _dropdownResolutions = nullptr;
    platform::Image* _charImage = nullptr;

    template <class V> void Visit(V& v) {
        v("_fullScreenMode", _fullScreenMode);
        v("_dropdownResolutions", _dropdownResolutions);
        v("_charImage", _charImage);
    }
};

} // namespace mirelon::ui
