/*
 * Holds the player's data as the server sends it and hands it to the services. Visit ties each
 * member to its key in the record and to a rule for bad values, and AfterRead then puts the gifts
 * in order. After that, services read the members through const getters and change them through
 * setters or mutable references, which act on the local object alone and send nothing. Some parts
 * stay raw JSON, so their readers must check the form themselves. The member initialisers are also
 * the values that stand in for fields that could not be read.
 */
#pragma once

#include "platform/json/FieldRule.h"
#include "server/account/IUser.h"
#include "server/account/VOUserCalendar.h"
#include "server/wallet/Balance.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::server {

// The player record ("getUser" of "user"). One object is kept for the whole run: services change
// its members locally between arrivals, and a new arrival replaces it as a whole.
class User : public IUser {
public:
    // A member that cannot be read keeps its default with a warning, so that one bad value does
    // not cost the whole record (and the start with it). The level and XP are not defaulted: the
    // client sends the level-ups that its XP passes, and a level of 0 under the real XP would
    // send every level again; a record whose level or XP cannot be read is refused.
    template <class V> void Visit(V& v) {
        using platform::json::EachItemOrLeftOut;
        using platform::json::NotNegativeOrDefault;
        using platform::json::OrDefault;
        // Read without a default rule, unlike most of the fields that follow.
        v("_id", _id);
        v("type", _type, OrDefault);
        // The string is the server's key and need not resemble the member: this one fills
        // _paymentId, and "port_unr" below fills _portalId. A member can be renamed freely, its
        // key cannot.
        v("portal_game_unr", _paymentId, OrDefault);
        v("user_unique_identifier", _deviceId, OrDefault);
        v("port_unr", _portalId, OrDefault);
        v("server_time", _serverTime, OrDefault);
        v("role", _role, OrDefault);
        v("username", _username, OrDefault);
        v("support_id", _supportId, OrDefault);
        // A negative level is not acceptable either, and there is no default to fall back to.
        v("current_level", _currentLevel, platform::json::NotNegative);
        // Taken as the server states it; it is worked out locally only when SetCurrentLevel runs.
        v("MaxLevelReached", _maxLevelReached, OrDefault);
        // Has no default rule for the reason given above: XP and level must come from the same
        // readable record.
        v("current_xp", _currentXP);
        v("balance", _balance, OrDefault);
        v("boosters", _boosters, OrDefault);
        v("achievement_progress", _achievementProgress, OrDefault);
        // The member is a shared pointer, so it is read through a form of its own instead of
        // OrDefault.
        v("settings", _settings, SharedSettingsJson{});
        // This map is the one the Statistics service works on once the record has been received.
        v("statistics", _statistics, OrDefault);
        // Lists of simple values use a rule that works item by item, so that one bad item does not
        // cost the whole list.
        v("tutorials_todo", _tutorialsToDo, EachItemOrLeftOut);
        v("unlocked_objects", _unlockedObjects, EachItemOrLeftOut);
        v("avatar", _avatar, OrDefault);
        // Arrives in the server's order; AfterRead sorts it, so a read that skips AfterRead would
        // leave it unsorted.
        v("pending_friend_gifts", _gifts, OrDefault);
        v("login_reward", _loginReward, OrDefault);
        v("dialogues_finished", _finishedDialogueIds, EachItemOrLeftOut);
        v("max_friends", _maxFriendSlots, NotNegativeOrDefault);
        v("is_intern", _isIntern, OrDefault);
        v("tutorial_finished", _tutorialFinished, OrDefault);
        v("Tasks", _tasks, OrDefault);
        v("redeemed_tasks", _redeemedTasks, EachItemOrLeftOut);
        v("failed_tasks", _failedTasks, EachItemOrLeftOut);
        v("active_triggers", _activeTriggers, OrDefault);
        v("executed_triggers", _executedTriggers, EachItemOrLeftOut);
        v("warehouse", _warehouseProducts, OrDefault);
        v("cutscenes_finished", _finishedCutscenes, EachItemOrLeftOut);
        v("random_seed", _randomSeed, OrDefault);
        v("starterpack", _starterpack, OrDefault);
        v("calendar", _calendar, OrDefault);
        // The member stays null if the key is absent, which means something other than an empty
        // list; see _specialOffers.
        v("special_offers", _specialOffers, OrDefault);
        v("video_ads", _videoAds, EachItemOrLeftOut);
        v("video_ad_points", _videoAdPoints, NotNegativeOrDefault);
        v("bonus_video_ads", _bonusVideoAds, EachItemOrLeftOut);
        // The record says "zoo" where the code says "park"; both mean the value behind
        // ParkLevel().
        v("zoo_level", _parkLevel, NotNegativeOrDefault);
        v("event_calendar_days", _eventCalendarDays, EachItemOrLeftOut);
        v("available_collections", _availableCollections, EachItemOrLeftOut);
        v("redeemed_collections", _redeemedCollections, EachItemOrLeftOut);
        v("piggybank", _piggyBank, OrDefault);
        v("premium_account", _premiumAccount, OrDefault);
        v("unlocked_parks", _unlockedParks, EachItemOrLeftOut);
        v("available_parks", _availableParks, EachItemOrLeftOut);
    }
    // Keeps the gifts ordered after a read.
    void AfterRead();

    const kernel::MongoId& Id() const override { return _id; }
    UserType Type() const override { return _type; }
    // Getter and setter share a name throughout the class and differ only in their arguments.
    void Type(UserType value) override { _type = value; }
    std::int64_t PaymentId() const override { return _paymentId; }
    const std::string& DeviceId() const override { return _deviceId; }
    std::optional<std::int32_t> PortalId() const override { return _portalId; }
    std::optional<kernel::UtcTime> ServerTime() const override { return _serverTime; }
    UserRole Role() const override { return _role; }
    const std::string& Username() const override { return _username; }
    void Username(std::string value) override { _username = std::move(value); }
    const std::string& SupportId() const override { return _supportId; }
    void SupportId(std::string value) override { _supportId = std::move(value); }
    // Gives the balance itself, so changes made through the reference are changes to the record.
    // On a const User the overload below is chosen, which allows reading only.
    server::Balance& Balance() override { return _balance; }
    const server::Balance& Balance() const override { return _balance; }
    void Balance(server::Balance value) override { _balance = std::move(value); }
    const nlohmann::json& Boosters() const override { return _boosters; }
    void Boosters(nlohmann::json value) override { _boosters = std::move(value); }
    const nlohmann::json& AchievementProgress() const override { return _achievementProgress; }
    void AchievementProgress(nlohmann::json value) override { _achievementProgress = std::move(value); }
    // The pointer cannot be exchanged through this reference, but the settings it points to can be
    // changed, and whoever holds a copy of the pointer sees that.
    const std::shared_ptr<server::Settings>& Settings() const override { return _settings; }
    // Null stands for a fresh record.
    void Settings(std::shared_ptr<server::Settings> value) override {
        // Keeps _settings from becoming null through this setter, so callers can use the result
        // without a check.
        _settings = value ? std::move(value) : std::make_shared<server::Settings>();
    }
    bool MaxLevelReached() const override { return _maxLevelReached; }
    std::int32_t CurrentLevel() const override { return _currentLevel; }
    // Sets the number alone and leaves MaxLevelReached() as it was. Use SetCurrentLevel where the
    // flag has to follow.
    void CurrentLevel(std::int32_t value) override { _currentLevel = value; }
    // Takes the level from the template and works out the flag anew, so MaxUserLevel must have
    // been called before for the flag to become true.
    void SetCurrentLevel(const VOLevelTemplate& levelTemplate) override;
    double CurrentXP() const override { return _currentXP; }
    // Does not touch the level; whoever adds XP also handles the level-ups.
    void CurrentXP(double value) override { _currentXP = value; }
    bool TutorialFinished() const override { return _tutorialFinished; }
    void TutorialFinished(bool value) override { _tutorialFinished = value; }
    const nlohmann::json& WarehouseProducts() const override { return _warehouseProducts; }
    const nlohmann::json& ActiveTriggers() const override { return _activeTriggers; }
    void ActiveTriggers(nlohmann::json value) override { _activeTriggers = std::move(value); }
    const std::vector<std::string>& ExecutedTriggers() const override { return _executedTriggers; }
    void ExecutedTriggers(std::vector<std::string> value) override { _executedTriggers = std::move(value); }
    const std::vector<std::string>& FinishedDialogueIds() const override { return _finishedDialogueIds; }
    void FinishedDialogueIds(std::vector<std::string> value) override {
        _finishedDialogueIds = std::move(value);
    }
    const nlohmann::json& Avatar() const override { return _avatar; }
    void Avatar(nlohmann::json value) override { _avatar = std::move(value); }
    // Sorted by level, lowest first. Being const, the reference cannot disturb that order.
    const nlohmann::json& Gifts() const override { return _gifts; }
    // Sorts the new list before anyone can read it, as AfterRead does for a list from the server.
    void Gifts(nlohmann::json value) override;
    // Empty when the record has no login reward, so test it before use.
    std::optional<server::LoginReward>& LoginReward() override { return _loginReward; }
    const std::optional<server::LoginReward>& LoginReward() const override { return _loginReward; }
    void LoginReward(std::optional<server::LoginReward> value) override { _loginReward = std::move(value); }
    std::optional<VOUserCalendar>& Calendar() override { return _calendar; }
    const std::optional<VOUserCalendar>& Calendar() const override { return _calendar; }
    void Calendar(std::optional<VOUserCalendar> value) override { _calendar = value; }
    std::int32_t RandomSeed() const override { return _randomSeed; }
    void RandomSeed(std::int32_t value) override { _randomSeed = value; }
    const nlohmann::json& Starterpack() const override { return _starterpack; }
    void Starterpack(nlohmann::json value) override { _starterpack = std::move(value); }
    const nlohmann::json& SpecialOffers() const override { return _specialOffers; }
    // Assigning an empty array marks the offers as present but none, whereas null means that they
    // are still unknown.
    void SpecialOffers(nlohmann::json value) override { _specialOffers = std::move(value); }
    const std::vector<kernel::EpochTime>& VideoAds() const override { return _videoAds; }
    void VideoAds(std::vector<kernel::EpochTime> value) override { _videoAds = std::move(value); }
    std::int32_t VideoAdPoints() const override { return _videoAdPoints; }
    // The check against negative values belongs to reading the record; here the caller has to keep
    // the value at 0 or above.
    void VideoAdPoints(std::int32_t value) override { _videoAdPoints = value; }
    const std::vector<kernel::EpochTime>& BonusVideoAds() const override { return _bonusVideoAds; }
    void BonusVideoAds(std::vector<kernel::EpochTime> value) override { _bonusVideoAds = std::move(value); }
    std::int32_t ParkLevel() const override { return _parkLevel; }
    void ParkLevel(std::int32_t value) override { _parkLevel = value; }
    const std::vector<std::int32_t>& EventCalendarDays() const override { return _eventCalendarDays; }
    void EventCalendarDays(std::vector<std::int32_t> value) override {
        _eventCalendarDays = std::move(value);
    }
    const std::vector<std::string>& AvailableCollections() const override { return _availableCollections; }
    void AvailableCollections(std::vector<std::string> value) override {
        _availableCollections = std::move(value);
    }
    const std::vector<std::string>& RedeemedCollections() const override { return _redeemedCollections; }
    void RedeemedCollections(std::vector<std::string> value) override {
        _redeemedCollections = std::move(value);
    }
    const server::PiggyBank& PiggyBank() const override { return _piggyBank; }
    void PiggyBank(server::PiggyBank value) override { _piggyBank = value; }
    const std::vector<std::string>& UnlockedParks() const override { return _unlockedParks; }
    void UnlockedParks(std::vector<std::string> value) override { _unlockedParks = std::move(value); }
    const std::vector<std::string>& AvailableParks() const override { return _availableParks; }
    void AvailableParks(std::vector<std::string> value) override { _availableParks = std::move(value); }
    // True for testers and admins. A role that cannot be read falls back to User, so a damaged
    // record does not grant cheats.
    bool MayCheat() const override { return _role == UserRole::Tester || _role == UserRole::Admin; }

    // Members outside the interface, read by the services that receive the record.
    std::map<std::string, float>& Statistics() { return _statistics; }
    // Chosen for a const User; the overload above lets the Statistics service add and change
    // counters in place.
    const std::map<std::string, float>& Statistics() const { return _statistics; }
    const std::vector<std::string>& TutorialsToDo() const { return _tutorialsToDo; }
    // The names of the unlocked features (the unlock manager's enumeration names).
    const std::vector<std::string>& UnlockedObjects() const { return _unlockedObjects; }
    std::int32_t MaxFriendSlots() const { return _maxFriendSlots; }
    bool IsIntern() const { return _isIntern; }
    // Raw JSON, an empty array by default; there is no setter, so the list changes only with a new
    // record.
    const nlohmann::json& Tasks() const { return _tasks; }
    const std::vector<std::string>& RedeemedTasks() const { return _redeemedTasks; }
    const std::vector<std::string>& FailedTasks() const { return _failedTasks; }
    // The task engine keeps these very lists, so its changes show in the record.
    std::vector<std::string>& RedeemedTasks() { return _redeemedTasks; }
    // Changes made through this reference are visible to readers of the const overload at once.
    std::vector<std::string>& FailedTasks() { return _failedTasks; }
    const std::vector<std::string>& FinishedCutscenes() const { return _finishedCutscenes; }
    // Null when the record has no premium account data, so check before looking up keys.
    const nlohmann::json& PremiumAccount() const { return _premiumAccount; }

    // The game constant "max_user_level", used by SetCurrentLevel; nothing is the maximum while
    // it is unknown.
    void MaxUserLevel(std::optional<std::int32_t> value) { _maxUserLevel = value; }

private:
    kernel::MongoId _id;
    // The initialiser is also what remains when the server's value cannot be read.
    UserType _type = UserType::Default;
    std::int64_t _paymentId = 0;
    std::string _deviceId;
    // Empty means that no portal id is known, which differs from an id of 0.
    std::optional<std::int32_t> _portalId;
    std::optional<kernel::UtcTime> _serverTime;
    UserRole _role = UserRole::User;
    std::string _username;
    std::string _supportId;
    // Level 0 is just the state before a read; a record whose level cannot be read is refused and
    // not left at 0.
    std::int32_t _currentLevel = 0;
    bool _maxLevelReached = false;
    double _currentXP = 0;
    server::Balance _balance;
    // Starts as an empty array, not as null, so a reader can loop over it even when the record has
    // no such field.
    nlohmann::json _boosters = nlohmann::json::array();
    nlohmann::json _achievementProgress = nlohmann::json::array();
    // Created with the object, so Settings() has something to return before the first read.
    std::shared_ptr<server::Settings> _settings = std::make_shared<server::Settings>();
    // Ordered by name and created on demand; a missing name is read as 0 by the Statistics
    // service.
    std::map<std::string, float> _statistics;
    std::vector<std::string> _tutorialsToDo;
    std::vector<std::string> _unlockedObjects;
    // Null until set, unlike the array members.
    nlohmann::json _avatar;
    // Invariant: sorted by gift level, kept by AfterRead and the Gifts setter. New code that
    // writes here has to sort as well.
    nlohmann::json _gifts = nlohmann::json::array();
    std::optional<server::LoginReward> _loginReward;
    std::vector<std::string> _finishedDialogueIds;
    std::int32_t _maxFriendSlots = 0;
    bool _isIntern = false;
    bool _tutorialFinished = false;
    nlohmann::json _tasks = nlohmann::json::array();
    std::vector<std::string> _redeemedTasks;
    std::vector<std::string> _failedTasks;
    nlohmann::json _activeTriggers = nlohmann::json::array();
    std::vector<std::string> _executedTriggers;
    nlohmann::json _warehouseProducts = nlohmann::json::array();
    std::vector<std::string> _finishedCutscenes;
    std::int32_t _randomSeed = 0;
    nlohmann::json _starterpack;
    std::optional<VOUserCalendar> _calendar;
    // Null when the record has no "special_offers": the offers are then fetched.
    nlohmann::json _specialOffers;
    std::vector<kernel::EpochTime> _videoAds;
    std::int32_t _videoAdPoints = 0;
    std::vector<kernel::EpochTime> _bonusVideoAds;
    std::int32_t _parkLevel = 0;
    std::vector<std::int32_t> _eventCalendarDays;
    std::vector<std::string> _availableCollections;
    std::vector<std::string> _redeemedCollections;
    server::PiggyBank _piggyBank;
    nlohmann::json _premiumAccount;
    std::vector<std::string> _unlockedParks;
    std::vector<std::string> _availableParks;

    // Not listed in Visit, so a freshly read record has no maximum until MaxUserLevel is called,
    // and until then SetCurrentLevel leaves the flag false.
    std::optional<std::int32_t> _maxUserLevel;
};

} // namespace mirelon::server
