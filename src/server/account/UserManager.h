#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/seams/IUserLogin.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/account/AccountEnvironment.h"
#include "server/account/IUserManager.h"
#include "server/account/LoginRecords.h"
#include "server/account/RewardTemplates.h"
#include "server/account/VOLevelTemplate.h"
#include "server/transport/WebError.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace mirelon::kernel {
class ErrorLogger;
class IMessageBus;
} // namespace mirelon::kernel

namespace mirelon::server {

class IActionFactory;
class IBalanceProvider;
class IBoosterManager;
class IBreedingManager;
class IEmployeeManager;
class IFriendManager;
class ILotteryManager;
class IProductManager;
class ISettingsManager;
class IUnlockManager;
class LevelService;

// The player service (phase PreInit2). Built once; a reload de-initialises it and the next login
// initialises it again, fetching the level table, the help tips and the record anew.
class UserManager : public kernel::InitializableService, public IUserManager, public kernel::IUserLogin {
public:
    static constexpr std::int32_t SUCCESS = 1;
    static constexpr std::int32_t FAILURE = 0;
    static constexpr std::int32_t FAILURE_IDENTITY_NOT_FOUND = -1;
    static constexpr std::int32_t FAILURE_IDENTITY_AMBIGUOUS = -2;
    static constexpr std::int32_t FAILURE_CREDENTIAL_INVALID = -3;
    static constexpr std::int32_t FAILURE_UNCATEGORIZED = -4;
    static constexpr std::int32_t FAILURE_LINK_PORTAL = -5;
    static constexpr std::int32_t FAILURE_ACCOUNT_DELETED = -6;
    static constexpr std::int32_t FAILURE_ACCOUNT_BANNED = -7;
    static constexpr std::int32_t FAILURE_VERSION_INVALID = -8;
    static constexpr std::int32_t FAILURE_PORTAL_ALREADY_LINKED = -9;

    using Inject = kernel::Inject<
        UserService, LevelService, kernel::IMessageBus, AccountEnvironment, kernel::Optional<IUnlockManager>,
        kernel::Optional<ISettingsManager>, kernel::Optional<IProductManager>,
        kernel::Later<kernel::ErrorLogger>, kernel::Later<IActionFactory>, kernel::Later<ILotteryManager>,
        kernel::Later<IBoosterManager>, kernel::Later<IBalanceProvider>, kernel::Later<IFriendManager>,
        kernel::Later<IBreedingManager>, kernel::Later<IEmployeeManager>>;
    // The settings and product managers receive each record's settings and warehouse; either may
    // be null where a test leaves its area out. The error logger, the reward actions and the news
    // areas are registered after the manager (or not at all where a test leaves them out), so each
    // is resolved on first use and may be absent then.
    UserManager(UserService& userService, LevelService& levelService, kernel::IMessageBus& bus,
                const AccountEnvironment& environment, IUnlockManager* unlockManager,
                ISettingsManager* settingsManager = nullptr, IProductManager* productManager = nullptr,
                kernel::Later<kernel::ErrorLogger> errorLogger = {},
                kernel::Later<IActionFactory> actions = {}, kernel::Later<ILotteryManager> lottery = {},
                kernel::Later<IBoosterManager> boosters = {}, kernel::Later<IBalanceProvider> wallet = {},
                kernel::Later<IFriendManager> friends = {}, kernel::Later<IBreedingManager> breeding = {},
                kernel::Later<IEmployeeManager> employees = {});
    ~UserManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit2; }

    // IUserManager
    void SetNewLoginData(const std::string& deviceId, const std::string& username) override;
    void Login(const std::string& customUniqueIdentifier) override;
    void LoginSteam(const std::string& ticket, const std::string& userName) override;
    void AdjustDataTransfer(const std::string& campaign, const std::string& adid) override;
    IUser* User() const override;
    std::shared_ptr<server::User> UserRecord() const override { return _user; }
    UserService& GetUserService() override { return _userService; }
    const std::vector<VOLevelTemplate>& LevelTemplates() const override { return _levelTemplates; }
    const nlohmann::json& HelpTemplates() const override { return _helpTemplates; }
    const std::vector<VOLoginRewardTemplate>& LoginRewards() const override { return _loginRewards; }
    const std::optional<VOCalendarMonth>& CurrentCalendar() const override { return _currentCalendar; }
    const std::map<std::string, std::string>& PreloadLocas() const override { return _preloadLocas; }
    void PreloadLocas(std::map<std::string, std::string> value) override { _preloadLocas = std::move(value); }
    const std::string& SupportLink() const override { return _supportLink; }
    const std::string& ImprintLink() const override { return _imprintLink; }
    const std::string& TermsLink() const override { return _termsLink; }
    const std::string& PrivacyLink() const override { return _privacyLink; }
    kernel::TimeSpan ClientServerTimeDiff() const override { return _clientServerTimeDiff; }
    kernel::UtcTime CurrentServerTime() const override;
    std::int64_t GetAchievedXPForLevel(std::int32_t level) const override;
    std::int32_t GetLevelForXP(double xp) const override;
    bool ReachedLevel(std::int32_t neededLevel, bool showPopup) override;
    void OpenRewardCalender() override;
    void RefreshCurrentCalendar() override;
    void DeleteOwnAccount() override;
    void ValidateLogin_OnComplete(const LoginActionResponse& response) override;
    bool IsPortalUser() const override;

    // IUserLogin (the scene root)
    // Whether a chest, friend boosters or points, a gift, a finished breeding or employee XP wait;
    // an area that is not there has no news.
    bool CheckForNews() override;
    std::string GetSupportLink() const override { return _supportLink; }
    std::string SupportId() const override;

    // Reply handlers, public so the portal service and tests can feed replies.
    void GetLevels_OnComplete(const std::vector<VOLevelTemplate>& templates);
    void GetUser_OnComplete(const server::User& record);
    void GetLoginRewardsOnComplete(const GetLoginRewardTemplatesResponse& response);
    void GetImportantLinks_OnComplete(const std::vector<std::string>& links);
    void GetCalendarRewards_OnComplete(const std::vector<VOCalendarMonth>& months);
    void GetTips_OnComplete(const nlohmann::json& tips);
    // Logs the failure and opens the error popup whose button reloads the game.
    void OnError(const WebError& error);

    // The ids of the due login rewards that name a template, in id order; ids that are not a
    // decimal number are skipped with a warning.
    std::vector<const VOLoginRewardTemplate*> DueLoginRewards() const;

    // The "Corvane.LowGraphicsActivated" key of the store: 1 for low graphics.
    static constexpr const char* LowGraphicsKey = "Corvane.LowGraphicsActivated";

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void SetClockCorrection(kernel::UtcTime serverTime);
    double Realtime() const;
    std::string Loca(const std::string& key) const;
    void ShowLoginRewardPopup();
    void ShowLoginPopup(const std::string& title, const std::string& text, const std::string& buttonLabel,
                        std::function<void()> onClick);

    UserService& _userService;
    LevelService& _levelService;
    AccountEnvironment _env;
    IUnlockManager* _unlockManager;
    ISettingsManager* _settingsManager;
    IProductManager* _productManager;
    kernel::Later<kernel::ErrorLogger> _errorLogger;
    kernel::Later<IActionFactory> _actions;
    kernel::Later<ILotteryManager> _lottery;
    kernel::Later<IBoosterManager> _boosters;
    kernel::Later<IBalanceProvider> _wallet;
    kernel::Later<IFriendManager> _friends;
    kernel::Later<IBreedingManager> _breeding;
    kernel::Later<IEmployeeManager> _employees;
    kernel::MessageSender _sender{this};

    std::shared_ptr<server::User> _user;
    std::vector<VOLevelTemplate> _levelTemplates;
    nlohmann::json _helpTemplates = nlohmann::json::array();
    std::vector<VOLoginRewardTemplate> _loginRewards;
    std::optional<std::vector<VOCalendarMonth>> _calendarTemplates;
    std::optional<VOCalendarMonth> _currentCalendar;
    std::map<std::string, std::string> _preloadLocas;
    std::string _supportLink;
    std::string _imprintLink;
    std::string _termsLink;
    std::string _privacyLink;
    kernel::TimeSpan _clientServerTimeDiff{0};
    kernel::UtcTime _serverTimeAtLogin{};
    double _startupLoginTimeDiff = 0;
    const std::map<std::string, std::string>* _replyTexts = nullptr;

    std::vector<platform::Subscription> _callHandlers;
    std::vector<kernel::MessageSubscriptionToken> _busTokens;
    // Popups this manager opened check it before calling back.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::server
