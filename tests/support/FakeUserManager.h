/*
 * Stands in for the user manager in tests that need a player but no login or account traffic. The
 * player record is fixed at construction and shared with callers, while a test sets the level
 * templates and the server time directly through public fields. Other queries give empty or zero
 * values and the commands do nothing, so no call order is needed.
 */
#pragma once

#include "server/account/IUserManager.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::server {
class User;
class VOLevelTemplate;
class VOLoginRewardTemplate;
} // namespace mirelon::server

namespace mirelon::testing {

// Holds a player record (an empty one by default); everything else is inert. Its constructors
// live in a source file of their own, so that a test naming only the manager does not compile the
// player record and the templates.
class FakeUserManager : public server::IUserManager {
public:
    FakeUserManager();
    explicit FakeUserManager(const nlohmann::json& record);
    // Defined out of line because destroying `levels` needs the complete VOLevelTemplate, which is
    // only declared here.
    ~FakeUserManager() override;

    void SetNewLoginData(const std::string&, const std::string&) override {}
    void Login(const std::string&) override {}
    void LoginSteam(const std::string&, const std::string&) override {}
    void AdjustDataTransfer(const std::string&, const std::string&) override {}
    // Non-owning view of the record UserRecord() shares, so changes made through either show in
    // both.
    server::IUser* User() const override;
    std::shared_ptr<server::User> UserRecord() const override { return _user; }
    server::UserService& GetUserService() override;
    // Returns the live vector, so templates a test adds later are seen through references already
    // handed out.
    const std::vector<server::VOLevelTemplate>& LevelTemplates() const override { return levels; }
    const nlohmann::json& HelpTemplates() const override { return _none; }
    const std::vector<server::VOLoginRewardTemplate>& LoginRewards() const override;
    const std::optional<server::VOCalendarMonth>& CurrentCalendar() const override;
    const std::map<std::string, std::string>& PreloadLocas() const override { return _locas; }
    // Drops its argument, so the getter above stays empty even after a call.
    void PreloadLocas(std::map<std::string, std::string>) override {}
    const std::string& SupportLink() const override { return _text; }
    const std::string& ImprintLink() const override { return _text; }
    const std::string& TermsLink() const override { return _text; }
    const std::string& PrivacyLink() const override { return _text; }
    kernel::TimeSpan ClientServerTimeDiff() const override { return kernel::TimeSpan{0}; }
    kernel::UtcTime CurrentServerTime() const override { return serverTime; }
    std::int64_t GetAchievedXPForLevel(std::int32_t) const override { return 0; }
    // Independent of `levels`: with templates filled in, 5000 XP still gives level 0.
    std::int32_t GetLevelForXP(double) const override { return 0; }
    bool ReachedLevel(std::int32_t, bool) override { return false; }
    void OpenRewardCalender() override {}
    void RefreshCurrentCalendar() override {}
    void DeleteOwnAccount() override {}
    void ValidateLogin_OnComplete(const server::LoginActionResponse&) override {}
    bool IsPortalUser() const override { return false; }

    std::vector<server::VOLevelTemplate> levels;
    // Stands still until a test assigns it; ClientServerTimeDiff() stays zero whatever is set
    // here.
    kernel::UtcTime serverTime{};

private:
    std::shared_ptr<server::User> _user;
    // An empty array rather than JSON null, so callers that check for an array or iterate find a
    // valid, empty one.
    nlohmann::json _none = nlohmann::json::array();
    std::map<std::string, std::string> _locas;
    std::string _text;
};

} // namespace mirelon::testing
