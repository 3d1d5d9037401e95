#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace mirelon::server {

// How far the camera zooms in by itself while placing and when a care panel opens.
enum class AutomaticZoomStrength : std::int32_t { Disabled = 0, Low = 1, Medium = 2, Full = 3 };

// The player's settings, the "settings" object of the player record. One object is shared by the
// player record, the settings service, the sound service and the views, so a change made anywhere
// goes with the next save. A new record has every toggle off, every volume 0, no avatar and
// zooming disabled; a key the server leaves out keeps that value.
class Settings {
public:
    template <class V> void Visit(V& v);

    const std::optional<std::string>& AvatarId() const { return _avatarId; }
    void AvatarId(std::optional<std::string> value) { _avatarId = std::move(value); }
    bool AllowFriendRequests() const { return _allowFriendRequests; }
    void AllowFriendRequests(bool value) { _allowFriendRequests = value; }
    bool UsernameValidated() const { return _usernameValidated; }
    void UsernameValidated(bool value) { _usernameValidated = value; }
    bool ShowVisitorNotification() const { return _showVisitorNotification; }
    void ShowVisitorNotification(bool value) { _showVisitorNotification = value; }
    float MasterVolume() const { return _masterVolume; }
    void MasterVolume(float value) { _masterVolume = value; }
    float MusicVolume() const { return _musicVolume; }
    void MusicVolume(float value) { _musicVolume = value; }
    float UIVolume() const { return _uiVolume; }
    void UIVolume(float value) { _uiVolume = value; }
    float DinoVolume() const { return _dinoVolume; }
    void DinoVolume(float value) { _dinoVolume = value; }
    float SFXVolume() const { return _sfxVolume; }
    void SFXVolume(float value) { _sfxVolume = value; }
    bool HideAdvisorHints() const { return _hideAdvisorHints; }
    void HideAdvisorHints(bool value) { _hideAdvisorHints = value; }
    bool HideUpgradePin() const { return _hideUpgradePin; }
    void HideUpgradePin(bool value) { _hideUpgradePin = value; }
    bool LowMemoryActive() const { return _lowMemoryActive; }
    void LowMemoryActive(bool value) { _lowMemoryActive = value; }
    AutomaticZoomStrength AutoZoomStrength() const { return _autoZoomStrength; }
    void AutoZoomStrength(AutomaticZoomStrength value) { _autoZoomStrength = value; }
    bool BreedingReminder() const { return _breedingReminder; }
    void BreedingReminder(bool value) { _breedingReminder = value; }
    bool ConstructionReminder() const { return _constructionReminder; }
    void ConstructionReminder(bool value) { _constructionReminder = value; }
    bool UpgradedReminder() const { return _upgradedReminder; }
    void UpgradedReminder(bool value) { _upgradedReminder = value; }
    bool TaskExpiredReminder() const { return _taskExpiredReminder; }
    void TaskExpiredReminder(bool value) { _taskExpiredReminder = value; }
    bool TicketOfficeReminder() const { return _ticketOfficeReminder; }
    void TicketOfficeReminder(bool value) { _ticketOfficeReminder = value; }
    bool EventCurrencyReminder() const { return _eventCurrencyReminder; }
    void EventCurrencyReminder(bool value) { _eventCurrencyReminder = value; }
    bool PmaTaskReceivedReminder() const { return _pmaTaskReceivedReminder; }
    void PmaTaskReceivedReminder(bool value) { _pmaTaskReceivedReminder = value; }
    bool PmaExpiredReminder() const { return _pmaExpiredReminder; }
    void PmaExpiredReminder(bool value) { _pmaExpiredReminder = value; }
    bool PmaDailyBonusReminder() const { return _pmaDailyBonusReminder; }
    void PmaDailyBonusReminder(bool value) { _pmaDailyBonusReminder = value; }
    bool HideRechargeConfirmation() const { return _hideRechargeConfirmation; }
    void HideRechargeConfirmation(bool value) { _hideRechargeConfirmation = value; }
    bool HideCollectTicketOfficeBonusMoneyPopup() const { return _hideCollectTicketOfficeBonusMoneyPopup; }
    void HideCollectTicketOfficeBonusMoneyPopup(bool value) {
        _hideCollectTicketOfficeBonusMoneyPopup = value;
    }

private:
    std::optional<std::string> _avatarId;
    bool _allowFriendRequests = false;
    bool _usernameValidated = false;
    bool _breedingReminder = false;
    bool _constructionReminder = false;
    bool _upgradedReminder = false;
    bool _taskExpiredReminder = false;
    bool _ticketOfficeReminder = false;
    bool _eventCurrencyReminder = false;
    bool _pmaTaskReceivedReminder = false;
    bool _pmaExpiredReminder = false;
    bool _pmaDailyBonusReminder = false;
    bool _hideAdvisorHints = false;
    bool _hideUpgradePin = false;
    bool _hideRechargeConfirmation = false;
    bool _hideCollectTicketOfficeBonusMoneyPopup = false;
    AutomaticZoomStrength _autoZoomStrength = AutomaticZoomStrength::Disabled;
    bool _showVisitorNotification = false;
    bool _lowMemoryActive = false;
    float _masterVolume = 0.0f;
    float _musicVolume = 0.0f;
    float _uiVolume = 0.0f;
    float _dinoVolume = 0.0f;
    float _sfxVolume = 0.0f;
};

// The zoom strength travels as its number 0 to 3.
struct ZoomStrengthNumber {
    void Read(const nlohmann::json& j, AutomaticZoomStrength& out) const;
    void Write(nlohmann::json& j, const AutomaticZoomStrength& in) const;
};

template <class V> void Settings::Visit(V& v) {
    v("avatar_id", _avatarId);
    v("invite_enabled", _allowFriendRequests);
    v("username_validated", _usernameValidated);
    v("notification_breeding_complete_enabled", _breedingReminder);
    v("notification_building_finished_enabled", _constructionReminder);
    v("notification_upgrade_finished_enabled", _upgradedReminder);
    v("notification_task_expired_enabled", _taskExpiredReminder);
    v("notification_ticket_office_enabled", _ticketOfficeReminder);
    v("notification_event_deco_enabled", _eventCurrencyReminder);
    v("notification_pma_task_received_enabled", _pmaTaskReceivedReminder);
    v("notification_pma_expired_enabled", _pmaExpiredReminder);
    v("notification_pma_daily_bonus_enabled", _pmaDailyBonusReminder);
    v("hide_advisor_hints", _hideAdvisorHints);
    v("hide_upgrade_pins", _hideUpgradePin);
    v("hide_recharge_confirmation", _hideRechargeConfirmation);
    v("hide_collect_ticket_office_bonus_money_popup", _hideCollectTicketOfficeBonusMoneyPopup);
    v("placement_zoom_strength", _autoZoomStrength, ZoomStrengthNumber{});
    v("show_visitor_notification", _showVisitorNotification);
    v("low_memory_active", _lowMemoryActive);
    v("sound_master_volume", _masterVolume);
    v("sound_music_volume", _musicVolume);
    v("sound_ui_volume", _uiVolume);
    v("sound_animals_volume", _dinoVolume);
    v("sound_sfx_volume", _sfxVolume);
}

// Fills the record from the server's "settings" object. A value of the wrong type or out of its
// range is logged and leaves that member as it was, so one bad setting never costs the login or
// the other settings; a volume beyond 0 to 100 is clamped.
void ReadSettings(const nlohmann::json& j, Settings& out);
nlohmann::json WriteSettings(const Settings& in);

// The player record's member: a fresh record per read, filled by ReadSettings.
struct SharedSettingsJson {
    void Read(const nlohmann::json& j, std::shared_ptr<Settings>& out) const;
    void Write(nlohmann::json& j, const std::shared_ptr<Settings>& in) const;
};

} // namespace mirelon::server
