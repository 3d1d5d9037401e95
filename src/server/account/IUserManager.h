#pragma once

#include "kernel/values/DateUtils.h"

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {

class IUser;
class LoginActionResponse;
class User;
class UserService;
class VOCalendarMonth;
class VOLevelTemplate;
class VOLoginRewardTemplate;

// The player service: the player record, the login, the clock correction and the templates
// fetched with the record.
class IUserManager {
public:
    virtual ~IUserManager() = default;

    virtual void SetNewLoginData(const std::string& deviceId, const std::string& username) = 0;
    virtual void Login(const std::string& customUniqueIdentifier) = 0;
    virtual void LoginSteam(const std::string& ticket, const std::string& userName) = 0;
    virtual void AdjustDataTransfer(const std::string& campaign, const std::string& adid) = 0;
    // Null before the first record.
    virtual IUser* User() const = 0;
    virtual std::shared_ptr<server::User> UserRecord() const = 0;
    virtual UserService& GetUserService() = 0;
    virtual const std::vector<VOLevelTemplate>& LevelTemplates() const = 0;
    virtual const nlohmann::json& HelpTemplates() const = 0;
    virtual const std::vector<VOLoginRewardTemplate>& LoginRewards() const = 0;
    virtual const std::optional<VOCalendarMonth>& CurrentCalendar() const = 0;
    virtual const std::map<std::string, std::string>& PreloadLocas() const = 0;
    virtual void PreloadLocas(std::map<std::string, std::string> value) = 0;
    virtual const std::string& SupportLink() const = 0;
    virtual const std::string& ImprintLink() const = 0;
    virtual const std::string& TermsLink() const = 0;
    virtual const std::string& PrivacyLink() const = 0;
    virtual kernel::TimeSpan ClientServerTimeDiff() const = 0;
    virtual kernel::UtcTime CurrentServerTime() const = 0;
    virtual std::int64_t GetAchievedXPForLevel(std::int32_t level) const = 0;
    virtual std::int32_t GetLevelForXP(double xp) const = 0;
    virtual bool ReachedLevel(std::int32_t neededLevel, bool showPopup) = 0;
    virtual void OpenRewardCalender() = 0;
    virtual void RefreshCurrentCalendar() = 0;
    virtual void DeleteOwnAccount() = 0;
    virtual void ValidateLogin_OnComplete(const LoginActionResponse& response) = 0;
    virtual bool IsPortalUser() const = 0;
};

} // namespace mirelon::server
