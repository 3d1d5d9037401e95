#pragma once

#include "guidance/achievements/IAchievementManager.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "server/commands/Command.h"
#include "tasks/seams/AchievementSeams.h"
#include "ui/account/AccountSeams.h"
#include "ui/hud/HudSeams.h"
#include "ui/popups/PopupFields.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class ILoca;
class IMessageBus;
struct WebError;
} // namespace mirelon::kernel
namespace mirelon::platform {
class IGameServices;
}
namespace mirelon::server {
class IUserManager;
}
namespace mirelon::ui {
class ICondition;
}

namespace mirelon::guidance {

class AchievementManager;
class AchievementService;

// The achievement popup's data: the finished level, overlay shown but not closing on a tap.
class AchievementNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "AchievementNotification";
    AchievementNotificationData(std::string title, AchievementLevelPtr level);

    AchievementLevelPtr AchievementLevel;
};

// "finishUserAchievement" (lazy). Its local step finishes the level, runs the level's rewards and
// opens the next level; the rewards run here rather than when the popup closes, so closing the
// popup early or quitting cannot lose them, and "action_params" carries what they created.
class FinishUserAchievementCommand : public server::Command<FinishUserAchievementCommand> {
public:
    FinishUserAchievementCommand(AchievementManager& manager, AchievementLevelPtr level);

    std::string CommandName() const override { return "finishUserAchievement"; }
    template <class V> void Visit(V& v) {
        v("achievement_id", _achievementId);
        v("level", _level);
        v("action_params", _actionParams);
        v("condition_params", _conditionParams);
    }

protected:
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;

private:
    AchievementManager& _manager;
    AchievementLevelPtr _finished;
    std::string _achievementId;
    std::string _level;
    bool _showNotification = false;
    nlohmann::json _actionParams = nlohmann::json::array();
    nlohmann::json _conditionParams = nlohmann::json::array();
};

// The achievement templates of the server, the finished and open levels of the player, the open
// levels' conditions, finishing levels and mirroring progress to the phone's game services.
class AchievementManager : public kernel::InitializableService,
                           public IAchievementManager,
                           public ui::IAchievementManager,
                           public ui::IAchievementLevels,
                           public tasks::IAchievementProgress {
public:
    using Inject =
        kernel::Inject<kernel::IMessageBus, AchievementService, kernel::Later<server::IUserManager>,
                       kernel::Later<platform::IGameServices>, kernel::Later<kernel::ILoca>>;
    AchievementManager(kernel::IMessageBus& bus, AchievementService& service,
                       kernel::Later<server::IUserManager> users,
                       kernel::Later<platform::IGameServices> games, kernel::Later<kernel::ILoca> loca);
    ~AchievementManager() override;

    static constexpr std::int32_t ACHIEVEMENTLEVELCOUNT = 7;
    static constexpr int MaxLoadAttempts = 3;
    static constexpr float FinishDelaySeconds = 1.0f;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::Init; }

    // Where the 1-second waits run; the application root unless a test sets a host.
    void SetRoutineStarter(std::function<bool(platform::Routine)> starter) {
        _startRoutine = std::move(starter);
    }

    // --- IAchievementManager -------------------------------------------------------------------
    std::int32_t AchievementCount() const override { return _achievementCount; }
    bool GooglePlayAuthenticated() const override { return _googlePlayAuthenticated; }
    const std::vector<std::shared_ptr<VOAchievement>>& AchievementTemplates() const override {
        return _templates;
    }
    const std::vector<AchievementLevelPtr>& CurrentAchievementLevels() const override { return _current; }
    const std::vector<AchievementLevelPtr>& FinishedAchievementLevels() const override { return _finished; }
    void GetAllAchievementTemplates() override;
    void ShowAchievementNotification(const AchievementLevelPtr& level) override;
    std::string GetAchievementLevelImage(const VOAchievementLevel& level) const override;
    std::string GetAchievementLevelMaterial(const VOAchievementLevel& level) const override;
    std::string GetAchievementTypeImage(const VOAchievementLevel& level) const override;
    std::string GetAchievementType(const VOAchievementLevel& level) const override {
        return AchievementTypeOf(level.Id);
    }
    std::int32_t GetAchievementLevel(const VOAchievementLevel& level) const override {
        return AchievementLevelNumberOf(level.Id);
    }
    void GooglePlayAuthenticate() override;
    void OpenGooglePlayAchievementUi() override;
    std::string GetGoogleAchievementId(const VOAchievementLevel& level) const override;
    void ProgressGoogleAchievement(const std::string& googleId, double progress) override;

    // --- the HUD's, the statistics' and the conditions' views -----------------------------------
    std::int32_t FinishedAchievementLevelCount() const override {
        return static_cast<std::int32_t>(_finished.size());
    }
    std::vector<ui::AchievementLevelState> CurrentAchievementLevelStates() const override;
    bool AchievementsLoaded() const override { return _loaded; }
    std::int32_t FinishedLevelCount(const std::string& achievementId) const override;
    std::string OpenLevelTypeImage(const std::string& achievementIdPart) const override;

    // --- the finish command's steps ------------------------------------------------------------
    // Stamps the level finished, runs its rewards, moves it to the finished list and opens the
    // next one; whether the popup is to be shown (not for a platform achievement).
    bool FinishLevel(const AchievementLevelPtr& level);
    void AnnounceFinishedLevel(const AchievementLevelPtr& level, bool showNotification);

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void RequestTemplates();
    void OnTemplates(const nlohmann::json& answer);
    void OnTemplatesFailed(const kernel::WebError& error);
    void Loaded(std::vector<std::shared_ptr<VOAchievement>> templates);
    void ClearLevels();
    void RegisterLevel(const AchievementLevelPtr& level);
    void DeRegisterLevel(VOAchievementLevel& level);
    void OnConditionFulfilled(ui::ICondition& condition);
    platform::Routine FinishAfterDelay(const ui::ICondition* condition);
    void FinishLevelsOf(const ui::ICondition* condition);
    void OpenNextLevel(const VOAchievementLevel& finished);
    const VOAchievement* TemplateOf(const std::string& achievementId) const;
    void SynchroniseGoogleProgress();

    AchievementService& _service;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<platform::IGameServices> _games;
    kernel::Later<kernel::ILoca> _loca;
    std::function<bool(platform::Routine)> _startRoutine;
    kernel::MessageSender _sender{this};
    std::vector<std::shared_ptr<VOAchievement>> _templates;
    std::vector<AchievementLevelPtr> _current;
    std::vector<AchievementLevelPtr> _finished;
    // Keyed by the first condition of each open level.
    std::vector<std::pair<const ui::ICondition*, std::vector<AchievementLevelPtr>>> _conditionIndex;
    std::int32_t _achievementCount = 0;
    bool _googlePlayAuthenticated = false;
    bool _loaded = false;
    int _loadAttempts = 0;
    platform::Subscription _answer;
    platform::Subscription _failure;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::guidance
