/*
 * Logs the player in, then loads and holds the player's record with the tables around it: levels,
 * help tips, login rewards and the reward calendar. A login reply either sets the clock and the
 * texts and announces the login, or it ends in a popup or a reload. Initialisation is a chain of
 * replies: the level table leads to the request for the record, and the record leads to the
 * requests for links and rewards. The methods share _user, which is null until the first record
 * arrives and is replaced by each later one. Popups and state changes reach the rest of the game
 * as messages on the bus.
 */
#include "server/account/UserManager.h"

#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "kernel/values/UniqueIdentifier.h"
#include "platform/core/Log.h"
#include "platform/storage/IKeyValueStore.h"
#include "server/account/FetchLoginRewardCommand.h"
#include "server/account/LevelMessages.h"
#include "server/account/LocaText.h"
#include "server/account/LoginData.h"
#include "server/account/RewardCalenderNotificationData.h"
#include "server/account/UpdateLoginRewardCommand.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/account/UserService.h"
#include "server/seams/IAction.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IBreedingManager.h"
#include "server/seams/IEmployeeManager.h"
#include "server/seams/IFriendManager.h"
#include "server/seams/ILotteryManager.h"
#include "server/seams/IProductManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/IUnlockManager.h"
#include "server/seams/InsufficientLevelNotificationData.h"
#include "server/seams/RewardNotificationData.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "server/wallet/BalanceChangedMessage.h"
#include "server/wallet/IBalanceProvider.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace mirelon::server {

namespace {

// Built-in English texts for the login popups, used when the reply's texts are missing.
const std::map<std::string, std::string, std::less<>> kLoginFallbackTexts = {
    {"loadingscreen_version_title", "Update required"},
    {"loadingscreen_version_description",
     "This version of the game is too old. Please update it to keep playing."},
    {"loadingscreen_version_button", "Update"},
    {"popup_account_banned_title", "Account banned"},
    {"popup_account_banned_content", "This account has been banned."},
    {"settings_support_id", "Support ID"},
    {"popup_imprint_button_support", "Support"},
    {"popup_login_failed_title", "Login failed"},
    {"popup_login_failed_content", "The server did not accept the login. Please try again."},
    {"popup_login_failed_deleted", "This account has been deleted."},
    {"btn_restart", "Restart"},
    {"popup_error_title", "Oh no, an Error!"},
    {"alert_button_ok", "OK"},
};

// An unknown key comes back as it is, so a popup shows the key rather than an empty label.
std::string FallbackText(const std::string& key) {
    const auto it = kLoginFallbackTexts.find(key);
    return it != kLoginFallbackTexts.end() ? it->second : key;
}

} // namespace

// Only wires things up and sends no request: Login and InitializeSelf start the traffic. The
// lambdas registered here capture this, so the tokens and subscriptions are kept in members for
// the manager's lifetime.
UserManager::UserManager(UserService& userService, LevelService& levelService, kernel::IMessageBus& bus,
                         const AccountEnvironment& environment, IUnlockManager* unlockManager,
                         ISettingsManager* settingsManager, IProductManager* productManager,
                         kernel::Later<kernel::ErrorLogger> errorLogger,
                         kernel::Later<IActionFactory> actions, kernel::Later<ILotteryManager> lottery,
                         kernel::Later<IBoosterManager> boosters, kernel::Later<IBalanceProvider> wallet,
                         kernel::Later<IFriendManager> friends, kernel::Later<IBreedingManager> breeding,
                         kernel::Later<IEmployeeManager> employees)
    : InitializableService(bus), _userService(userService), _levelService(levelService), _env(environment),
      _unlockManager(unlockManager), _settingsManager(settingsManager), _productManager(productManager),
      _errorLogger(errorLogger), _actions(actions), _lottery(lottery), _boosters(boosters), _wallet(wallet),
      _friends(friends), _breeding(breeding), _employees(employees) {
    // Start values, so the links are usable before any record has arrived.
    // GetImportantLinks_OnComplete later overwrites the ones the server names.
    _supportLink = _env.Settings.SupportLink;
    _imprintLink = _env.Settings.ImprintLink;
    _termsLink = _env.Settings.TermsLink;
    _privacyLink = _env.Settings.PrivacyLink;
    // The lambda reads the field at the time of each call, so a later SetClockCorrection takes
    // effect without registering again. The destructor has to take it back.
    _env.Clock.SetClientServerTimeDiffProvider([this] { return _clientServerTimeDiff; });

    _busTokens.push_back(
        _bus->Subscribe<SettingsChangedMessage>([this](const SettingsChangedMessage& message) {
            // A settings change that arrives before the first record is dropped;
            // GetUser_OnComplete takes the settings from the record anyway.
            if (_user) {
                _user->Settings(message.Settings());
            }
        }));
    _busTokens.push_back(
        _bus->Subscribe<kernel::GameResumedMessage>([this](const kernel::GameResumedMessage&) {
            // Runs on every resume, whether or not a record has been loaded.
            std::make_shared<UpdateLoginRewardCommand>(_env.Clock.MirelonDateTimeUtcNow())->Execute();
        }));
    _busTokens.push_back(_bus->Subscribe<BalanceChangedMessage>([this](const BalanceChangedMessage& message) {
        if (_user) {
            _user->Balance(message.NewBalance());
        }
    }));
    // The shared random sequence restarts from every record's seed, whoever publishes it.
    _busTokens.push_back(
        _bus->Subscribe<UserDataReceivedMessage>([this](const UserDataReceivedMessage& message) {
            // GetUser_OnComplete publishes this message too, so the manager's own records pass
            // through here like those of other senders.
            if (message.UserData()) {
                _env.Random.ResetToSeed(message.UserData()->RandomSeed());
            }
        }));

    // One handler shared by the actions below: a failed call is logged, and that opens the popup
    // that reloads the game.
    const auto onError = [this](const WebError& error) { OnError(error); };
    auto& us = _userService;
    // Both login actions end in ValidateLogin_OnComplete, so a Steam login and a device login
    // follow the same path once the reply is there.
    _callHandlers.push_back(
        us.loginAction.OnComplete([this](const LoginActionResponse& r) { ValidateLogin_OnComplete(r); }));
    _callHandlers.push_back(us.loginAction.OnError(onError));
    _callHandlers.push_back(us.loginActionSteam.OnComplete(
        [this](const LoginActionResponse& r) { ValidateLogin_OnComplete(r); }));
    _callHandlers.push_back(us.loginActionSteam.OnError(onError));
    _callHandlers.push_back(us.getLoginRewardTemplates.OnComplete(
        [this](const GetLoginRewardTemplatesResponse& r) { GetLoginRewardsOnComplete(r); }));
    _callHandlers.push_back(us.getLoginRewardTemplates.OnError(onError));
    // Registered without onError: a failure here does not force a reload, and the links already
    // held stay in use.
    _callHandlers.push_back(us.getImportantLinks.OnComplete(
        [this](const std::vector<std::string>& l) { GetImportantLinks_OnComplete(l); }));
    _callHandlers.push_back(us.getCalendarRewardTemplates.OnComplete(
        [this](const std::vector<VOCalendarMonth>& m) { GetCalendarRewards_OnComplete(m); }));
    _callHandlers.push_back(us.getCalendarRewardTemplates.OnError(onError));
    _callHandlers.push_back(us.getUser.OnComplete([this](const server::User& u) { GetUser_OnComplete(u); }));
    _callHandlers.push_back(us.getUser.OnError(onError));
    _callHandlers.push_back(
        us.getTips.OnComplete([this](const nlohmann::json& t) { GetTips_OnComplete(t); }));
    _callHandlers.push_back(us.getTips.OnError(onError));
}

UserManager::~UserManager() {
    // Replaces the provider set in the constructor, whose lambda holds this. Without it the clock
    // could call into a destroyed manager.
    _env.Clock.SetClientServerTimeDiffProvider({});
}

// --- login ------------------------------------------------------------------------------------

void UserManager::Login(const std::string& customUniqueIdentifier) {
    // A given identifier is sent as it is: the device identifier is not consulted and no new user
    // is announced.
    if (!customUniqueIdentifier.empty()) {
        _userService.LoginAction(customUniqueIdentifier);
        return;
    }
    // An empty stored identifier marks a new player. The check stands before
    // GetUniqueDeviceIdentifier, and the message goes out before the login request does.
    if (_env.Identifier.Identifier().empty()) {
        _bus->Publish(NewUserCreatedMessage(_sender));
    }
    _userService.LoginAction(_env.Identifier.GetUniqueDeviceIdentifier(true, _env.Settings.LoginSalt));
}

void UserManager::LoginSteam(const std::string& ticket, const std::string& userName) {
    _userService.LoginActionSteam(ticket, userName);
}

void UserManager::ValidateLogin_OnComplete(const LoginActionResponse& response) {
    // The popups' texts come with the reply, before the localisation is loaded.
    _replyTexts = response.PreloadLocas() ? &*response.PreloadLocas() : nullptr;
    // _replyTexts points into the response, which is only sure to live for the length of this
    // call. The destructor of this guard clears the pointer on each way out of the switch,
    // exceptions included, so that Loca cannot follow it afterwards.
    struct Reset {
        const std::map<std::string, std::string>*& texts;
        ~Reset() { texts = nullptr; }
    } reset{_replyTexts};
    switch (response.Auth()) {
    case SUCCESS: {
        kernel::Logger::Log("Du bist jetzt eingeloggt!", kernel::LogLevel::Log);
        // Replaces the texts of an earlier login as a whole; a reply without texts leaves the map
        // empty.
        _preloadLocas = response.PreloadLocas().value_or(std::map<std::string, std::string>{});
        // Without a server time in the reply the earlier clock correction stays in force.
        if (response.ServerTime()) {
            SetClockCorrection(*response.ServerTime());
        }
        // Published after the texts and the clock are set, so subscribers already find both in
        // place. The record is not there yet on a first login; it is requested during
        // initialisation.
        _bus->Publish(UserLoggedInMessage(_sender));
        std::ostringstream line;
        line << "Login time: " << Realtime();
        kernel::Logger::Log(line.str(), kernel::LogLevel::Log);
        return;
    }
    case FAILURE_VERSION_INVALID: {
        // The click handlers in this switch capture copies of what they need instead of this,
        // because a popup can still be open when the manager is gone.
        const std::string storeUrl = _env.StoreUrl;
        auto openUrl = _env.OpenUrl;
        ShowLoginPopup("loadingscreen_version_title", Loca("loadingscreen_version_description"),
                       "loadingscreen_version_button", [openUrl, storeUrl] {
                           if (openUrl) {
                               openUrl(storeUrl);
                           }
                       });
        return;
    }
    case FAILURE_ACCOUNT_BANNED: {
        auto openLink = _env.OpenLink;
        // Takes the link as it stands when the popup is built; a later list of links does not
        // change this button.
        const std::string support = _supportLink;
        ShowLoginPopup("popup_account_banned_title",
                       Loca("popup_account_banned_content") + "\n" + Loca("settings_support_id"),
                       "popup_imprint_button_support", [openLink, support] {
                           if (openLink) {
                               openLink(support);
                           }
                       });
        return;
    }
    case FAILURE_IDENTITY_NOT_FOUND:
    case FAILURE_CREDENTIAL_INVALID:
        // Both the identifier and the stored login data are dropped before the reload, so the next
        // login does not start from the refused identity. No popup is shown, and ReloadGame gets
        // false here but true from the restart button below.
        _env.Identifier.DeleteIdentifier();
        LoginData("", "", false, false).SaveToStore(_env.Store);
        if (_env.ReloadGame) {
            _env.ReloadGame(false);
        }
        return;
    // Catches the codes 0, -2, -4, -5, -6 and -9 as well as numbers that have no constant. Of
    // these, only -6, the deleted account, gets a text of its own.
    default: {
        // Any other answer would leave the player on the loading screen for good: say so and
        // offer a reload.
        const std::string text = response.Auth() == FAILURE_ACCOUNT_DELETED
                                     ? Loca("popup_login_failed_deleted")
                                     : Loca("popup_login_failed_content");
        platform::EngineLog::Warning("[Login] the server refused the login with code " +
                                     std::to_string(response.Auth()));
        auto reload = _env.ReloadGame;
        ShowLoginPopup("popup_login_failed_title", text, "btn_restart", [reload] {
            if (reload) {
                reload(true);
            }
        });
        return;
    }
    }
}

// Looks for a text in four places, the freshest first: the reply being handled, the texts kept
// from the last successful login, the localisation, and the built-in English ones. An empty text
// in the first two counts as missing. If "btn_restart" is in none of the first three, the result
// is "Restart"; a key that no source knows is returned unchanged.
std::string UserManager::Loca(const std::string& key) const {
    if (_replyTexts != nullptr) {
        if (const auto it = _replyTexts->find(key); it != _replyTexts->end() && !it->second.empty()) {
            return it->second;
        }
    }
    if (const auto it = _preloadLocas.find(key); it != _preloadLocas.end() && !it->second.empty()) {
        return it->second;
    }
    if (_env.Loca != nullptr) {
        const std::string text = _env.Loca->Get(key);
        // Getting the key itself back is read as having no translation, so the search goes on to
        // the built-in texts.
        if (text != key) {
            return text;
        }
    }
    return FallbackText(key);
}

// The title and the button are passed as keys and looked up here, while the text arrives ready to
// show, since callers join or choose it themselves. To use the reply's own texts it must be called
// while ValidateLogin_OnComplete is still running.
void UserManager::ShowLoginPopup(const std::string& titleKey, const std::string& text,
                                 const std::string& buttonKey, std::function<void()> onClick) {
    kernel::NotificationButton button(Loca(buttonKey),
                                      [onClick = std::move(onClick)](kernel::INotification&) {
                                          if (onClick) {
                                              onClick();
                                          }
                                      });
    kernel::NotificationConfig config("ErrorNotification", {std::move(button)});
    auto data = std::make_shared<kernel::StandardNotificationData>(
        std::move(config), Loca(titleKey), text, true, "", kernel::PopupPriority::PRIORITY_ERROR, true);
    _bus->Publish(kernel::ShowPopupMessage(_sender, "ErrorNotification", std::move(data)));
}

// The game log's Error line opens the error popup, whose button reloads the game.
void UserManager::OnError(const WebError& error) {
    kernel::Logger::Log(error);
}

// Overwrites the stored login data as a whole. A caller that wants to keep the stored name has to
// read it first and pass it in, as GetUser_OnComplete does.
void UserManager::SetNewLoginData(const std::string& deviceId, const std::string& username) {
    LoginData(deviceId, username, false, false).SaveToStore(_env.Store);
}

// False as long as there is no record, so a portal player is not recognised before the first
// GetUser reply.
bool UserManager::IsPortalUser() const {
    return _user && _user->Type() == UserType::Portal;
}

void UserManager::DeleteOwnAccount() {
    _userService.DeleteOwnAccount(_env.Settings.DeleteAccountToken);
}

void UserManager::AdjustDataTransfer(const std::string& campaign, const std::string& adid) {
    _userService.AdjustData(campaign, adid);
}

// Empty until the first record has arrived.
std::string UserManager::SupportId() const {
    return _user ? _user->SupportId() : std::string();
}

// The manager keeps the ownership. The next record replaces the object, so a caller that needs it
// for longer should hold the shared pointer from UserRecord instead.
IUser* UserManager::User() const {
    return _user.get();
}

// --- clock ------------------------------------------------------------------------------------

double UserManager::Realtime() const {
    // Without a time source this stays at 0, and CurrentServerTime then stands still at the last
    // server time.
    return _env.RealtimeSinceStartup ? _env.RealtimeSinceStartup() : 0.0;
}

// Keeps two independent measures: the server time paired with the running time, used by
// CurrentServerTime, and the difference between device and server, handed to the clock. Runs at
// login and again for each record that carries a server time.
void UserManager::SetClockCorrection(kernel::UtcTime serverTime) {
    _serverTimeAtLogin = serverTime;
    // The fraction of the second is cut off. With a running time of 12.7 s, 12 is stored, so
    // CurrentServerTime called at once already adds 0.7 s; the lead stays below one second.
    _startupLoginTimeDiff = std::trunc(Realtime());
    const kernel::UtcTime deviceNow = _env.Clock.DateTimeUtcNow(kernel::TimeSpan{0});
    // Device minus server: a device at 12:00:30 against a server at 12:00:00 gives +30 s, and a
    // device that is behind gives a negative span.
    _clientServerTimeDiff = deviceNow - serverTime;
}

// Adds the running time since the last correction to the server time received then. The device's
// date is not read, so it has no influence on the result. Before any correction the count starts
// from a default UtcTime, which is no usable date.
kernel::UtcTime UserManager::CurrentServerTime() const {
    const double elapsed = Realtime() - _startupLoginTimeDiff;
    return _serverTimeAtLogin +
           std::chrono::duration_cast<kernel::TimeSpan>(std::chrono::duration<double>(elapsed));
}

// --- initialisation and the record ------------------------------------------------------------

void UserManager::InitializeSelf() {
    // The tips stand outside the chain: nothing here waits for them, and HelpTemplates is an empty
    // array until they arrive.
    _userService.GetTips();
    // First link of the chain. GetLevels_OnComplete asks for the record, and the record marks the
    // service as initialised, so a failure here leaves it uninitialised and ends in OnError.
    _levelService.getLevels.Call([this](const std::vector<VOLevelTemplate>& t) { GetLevels_OnComplete(t); },
                                 [this](const WebError& e) { OnError(e); }, std::string());
}

void UserManager::DeInitializeSelf() {
    // Only the flag is cleared; the record, the tables and the links stay readable until new
    // replies replace them. With the flag down, the next record goes through the first-record
    // steps in GetUser_OnComplete again.
    IsInitializedSelf(false);
}

void UserManager::GetTips_OnComplete(const nlohmann::json& tips) {
    _helpTemplates = tips;
}

void UserManager::GetLevels_OnComplete(const std::vector<VOLevelTemplate>& templates) {
    // Must be stored before GetUser is called, because GetUser_OnComplete looks up the player's
    // level in this table.
    _levelTemplates = templates;
    _bus->Publish(LevelConfigRecievedMessage(_sender, _levelTemplates));
    _userService.GetUser();
}

// Installs a new record and passes its parts on. The order matters: clock, settings, maximum level
// and level template are set before UserDataReceivedMessage goes out, so subscribers see a
// completed record. It can run many times in a session, once for each record.
void UserManager::GetUser_OnComplete(const server::User& record) {
    // A new object instead of an update in place: holders of the old shared pointer keep the old
    // record unchanged.
    _user = std::make_shared<server::User>(record);
    if (_user->ServerTime()) {
        SetClockCorrection(*_user->ServerTime());
    }
    if (_settingsManager != nullptr) {
        _settingsManager->Settings(_user->Settings());
        // Written once per device: a later record with another setting leaves it alone.
        if (!_env.Store.Has(LowGraphicsKey)) {
            _env.Store.SetInt(LowGraphicsKey, _user->Settings()->LowMemoryActive() ? 1 : 0);
        }
    }
    if (_env.MaxUserLevel) {
        _user->MaxUserLevel(_env.MaxUserLevel());
    }
    // Gives the record the template of its level. If no template has that level, SetCurrentLevel
    // is not called.
    for (const auto& levelTemplate : _levelTemplates) {
        if (levelTemplate.Level() == _user->CurrentLevel()) {
            _user->SetCurrentLevel(levelTemplate);
            break;
        }
    }
    const auto user = _user; // a handler may request a new record
    // From here on the local pointer is used instead of _user, so the remaining steps stay with
    // this record even if a subscriber has brought in another.
    _bus->Publish(UserDataReceivedMessage(_sender, user));
    // Read back so that saving the record's device id does not wipe the stored name.
    const std::string storedName = LoginData::LoadFromStore(_env.Store).Name();
    SetNewLoginData(user->DeviceId(), storedName);
    // Only for the first record after an initialisation. Later records skip the flag and the links
    // but still run the steps below.
    if (!IsInitializedSelf()) {
        IsInitializedSelf(true);
        platform::EngineLog::Info("[Tracking] start setup of sdks for authorized tracking");
        _userService.GetImportantLinks();
    }
    if (_productManager != nullptr) {
        _productManager->RefreshWarehouseProducts(user->WarehouseProducts());
        _productManager->LoadNewWarehouseProductsList();
    }
    // Requested last, since both replies are matched against _user: the login rewards by their
    // ids, the calendar by its month.
    _userService.GetLoginRewards();
    _userService.GetCalendarRewards();
}

void UserManager::GetImportantLinks_OnComplete(const std::vector<std::string>& links) {
    // Sorts each link by a word in its text. The tests run in a fixed order, so a link holding
    // both "support" and "term" counts as support. If two links are of the same kind the later one
    // wins, and a kind that is not in the list keeps its present link. The match is
    // case-sensitive.
    for (const auto& link : links) {
        if (link.find("support") != std::string::npos) {
            _supportLink = link;
        } else if (link.find("imprint") != std::string::npos) {
            _imprintLink = link;
        } else if (link.find("term") != std::string::npos) {
            _termsLink = link;
        } else if (link.find("privacy") != std::string::npos) {
            _privacyLink = link;
        }
    }
}

// --- login rewards ----------------------------------------------------------------------------

void UserManager::GetLoginRewardsOnComplete(const GetLoginRewardTemplatesResponse& response) {
    // Stored even when nothing is due, as LoginRewards hands out the whole table.
    _loginRewards = response.Templates();
    if (!_user || !_user->LoginReward() || _user->LoginReward()->Ids().empty()) {
        return;
    }
    ShowLoginRewardPopup();
}

// Opens the popup that lists the due rewards. Nothing is granted by showing it: the fetch command
// runs when the popup closes.
void UserManager::ShowLoginRewardPopup() {
    IActionFactory* actions = _actions.Get();
    std::vector<std::shared_ptr<IVisualizableAction>> shown;
    for (const VOLoginRewardTemplate* reward : DueLoginRewards()) {
        // Without an action factory, or with rewards that are not an array, there is nothing to
        // draw for this template. The popup still opens, and closing it still fetches the rewards.
        if (actions == nullptr || !reward->Rewards().is_array()) {
            continue;
        }
        for (const auto& record : reward->Rewards()) {
            // One template can add several entries; records for which the factory returns null are
            // left out.
            if (auto action = actions->CreateAction(record)) {
                shown.push_back(std::move(action));
            }
        }
    }
    kernel::NotificationConfig config("RewardNotification", {});
    auto data = std::make_shared<RewardNotificationData>(
        std::move(config), LocaText(_env.Loca, "login_reward_title", "user", ""),
        LocaText(_env.Loca, "login_reward_desc", "user", ""), std::move(shown), 1.0f);
    // The popup may outlive the manager (a reload, a closed session).
    data->OnClose = [this, alive = std::weak_ptr<bool>(_alive)] {
        // Only the manager holds _alive strongly, so an expired pointer means that this is gone.
        // The test has to come before any access to a member.
        if (alive.expired()) {
            return;
        }
        // Another popup of the same record may have granted the rewards already.
        if (!_user || !_user->LoginReward() || _user->LoginReward()->Ids().empty()) {
            return;
        }
        // Worked out again at closing time, as the record may have changed since the popup opened.
        // The templates are copied because DueLoginRewards returns pointers into _loginRewards,
        // which the next reply replaces.
        std::vector<VOLoginRewardTemplate> due;
        for (const VOLoginRewardTemplate* reward : DueLoginRewards()) {
            due.push_back(*reward);
        }
        std::make_shared<FetchLoginRewardCommand>(std::move(due))->Execute();
    };
    _bus->Publish(kernel::ShowPopupMessage(_sender, "RewardNotification", std::move(data), {.Delay = 1}));
}

// Stops at the first area that has something waiting. Areas are resolved here at the time of the
// call, and one that is absent is passed over.
bool UserManager::CheckForNews() {
    if (auto* lottery = _lottery.Get();
        lottery != nullptr && lottery->HasChestBuilding() && lottery->GetRemainingSecondsToNextChest() < 1) {
        return true;
    }
    // Friend boosters and friend points share one sum. Points count in whole tens through integer
    // division: 9 points add 0, while 10 to 19 add 1. One booster or ten points are therefore
    // enough, but nine points alone are not.
    std::int64_t friendNews = 0;
    if (auto* boosters = _boosters.Get()) {
        friendNews += static_cast<std::int64_t>(boosters->AvailableFriendBoosterCount());
    }
    if (auto* wallet = _wallet.Get()) {
        friendNews += static_cast<std::int32_t>(wallet->Balance().GetBalance(Currency::Friend_point)) / 10;
    }
    if (friendNews >= 1) {
        return true;
    }
    if (auto* friends = _friends.Get(); friends != nullptr && friends->ReceivedGiftCount() > 0) {
        return true;
    }
    if (auto* breeding = _breeding.Get(); breeding != nullptr && breeding->DoneSlotCount() > 0) {
        return true;
    }
    if (auto* employees = _employees.Get()) {
        // Each of the three types is asked twice, with the second argument false and then true;
        // one positive answer is enough.
        for (const EmployeeType type :
             {EmployeeType::Gardener, EmployeeType::Garbageman, EmployeeType::Zookeeper}) {
            if (employees->GetXpByEmployeeType(type, false, false) > 0 ||
                employees->GetXpByEmployeeType(type, true, false) > 0) {
                return true;
            }
        }
    }
    return false;
}

// Follows the order of the record's ids, so a repeated id yields its template twice, and an id
// without a template is left out silently. The pointers lead into _loginRewards and are valid only
// until the next reward reply, so use them at once or copy what they point to.
std::vector<const VOLoginRewardTemplate*> UserManager::DueLoginRewards() const {
    std::vector<const VOLoginRewardTemplate*> due;
    if (!_user || !_user->LoginReward()) {
        return due;
    }
    for (const auto& idText : _user->LoginReward()->Ids()) {
        std::int32_t id = 0;
        // from_chars stops at the first character that does not fit, which is why the end is
        // compared as well: "7" gives 7, but "7a" stops after the 7 and is skipped. A number too
        // large for 32 bits, such as "3000000000", sets ec and is skipped too.
        const auto [end, ec] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
        if (ec != std::errc() || end != idText.data() + idText.size() || idText.empty()) {
            platform::EngineLog::Warning("[LoginReward] skipping a reward id that is not a number: \"" +
                                         idText + "\"");
            continue;
        }
        for (const auto& rewardTemplate : _loginRewards) {
            if (rewardTemplate.Id() == id) {
                due.push_back(&rewardTemplate);
                // If templates share an id, the first one in the table is taken.
                break;
            }
        }
    }
    return due;
}

// --- levels -----------------------------------------------------------------------------------

std::int64_t UserManager::GetAchievedXPForLevel(std::int32_t level) const {
    for (const auto& t : _levelTemplates) {
        if (t.Level() == level) {
            return t.NeededXP();
        }
    }
    // 0 stands for a level that is not in the table, which a caller cannot tell apart from a level
    // that needs no XP.
    return 0;
}

// A template counts only if both xp and the record's own XP reach it, and the last one that counts
// in table order wins, so the table is expected in rising order. With levels 1, 2 and 3 at 0, 100
// and 250 XP and a record at 120 XP, an xp of 300 gives level 2 and an xp of 50 gives level 1.
// Without a record the result is 0.
std::int32_t UserManager::GetLevelForXP(double xp) const {
    const std::int32_t current = _user ? _user->CurrentLevel() : 0;
    bool any = false;
    std::optional<std::int32_t> level;
    for (const auto& t : _levelTemplates) {
        if (static_cast<double>(t.NeededXP()) <= xp) {
            any = true;
            if (_user && static_cast<double>(t.NeededXP()) <= _user->CurrentXP()) {
                level = t.Level();
            }
        }
    }
    // With templates below xp but none at or below the record's XP, the current level stands.
    return any && level ? *level : current;
}

// Without a record the level counts as not reached, whatever neededLevel is, and the popup is
// shown if asked for.
bool UserManager::ReachedLevel(std::int32_t neededLevel, bool showPopup) {
    if (_user && _user->CurrentLevel() >= neededLevel) {
        return true;
    }
    if (showPopup) {
        // The button has no handler of its own; CloseOnClick is what makes it close the popup.
        kernel::NotificationButton ok(Loca("alert_button_ok"), {}, {.CloseOnClick = true});
        kernel::NotificationConfig config("InsufficientLevelNotification", {std::move(ok)});
        auto data = std::make_shared<InsufficientLevelNotificationData>(std::move(config), neededLevel);
        _bus->Publish(kernel::ShowPopupMessage(_sender, "InsufficientLevelNotification", std::move(data)));
    }
    return false;
}

// --- calendar ---------------------------------------------------------------------------------

void UserManager::GetCalendarRewards_OnComplete(const std::vector<VOCalendarMonth>& months) {
    // The table and the record can arrive in either order over a session, so the whole table is
    // kept and the month is picked from it again on each refresh.
    _calendarTemplates = months;
    RefreshCurrentCalendar();
}

void UserManager::RefreshCurrentCalendar() {
    // Returns before the reset below, so a missing record, calendar state or table leaves the last
    // chosen month in place.
    if (!_user || !_user->Calendar() || !_calendarTemplates) {
        return;
    }
    // Cleared first, so that a month without a template ends up empty instead of showing the
    // previous one. OpenRewardCalender reports that case.
    _currentCalendar.reset();
    for (const auto& month : *_calendarTemplates) {
        if (month.Id() == _user->Calendar()->Month()) {
            _currentCalendar = month;
            break;
        }
    }
}

void UserManager::OpenRewardCalender() {
    // A record without a calendar state has nothing to collect.
    if (!_user || !_user->Calendar() || !_user->Calendar()->Collectable() || !_user->TutorialFinished()) {
        return;
    }
    // A missing unlock manager counts as locked, so the calendar stays closed.
    if (_unlockManager == nullptr || !_unlockManager->IsFeatureUnlocked(UnlockFeature::advisorui)) {
        return;
    }
    // Reached only when a reward could be collected, so the missing template is worth a warning.
    // It goes to the engine log and, if there is one, to the error logger; no popup opens.
    if (!_currentCalendar) {
        static constexpr const char* Missing = "Calendar Template is missing!";
        platform::EngineLog::Write(platform::LogType::Warning, Missing, Missing);
        if (auto* errorLogger = _errorLogger.Get()) {
            errorLogger->LogError(platform::LogType::Warning, Missing, Missing);
        }
        return;
    }
    kernel::NotificationConfig config("RewardCalenderNotification", {});
    auto data = std::make_shared<RewardCalenderNotificationData>(
        std::move(config), Loca("notification_reward_calender_title_text"), "");
    _bus->Publish(kernel::ShowPopupMessage(_sender, "RewardCalenderNotification", std::move(data),
                                           {.DoublicatsOfTypeAllowed = false}));
}

} // namespace mirelon::server
