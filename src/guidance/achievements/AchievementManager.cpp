/*
 * Loads the achievement ladders, keeps one open level per unfinished ladder and finishes levels
 * when their conditions are fulfilled. Loaded combines the templates with the user's stored
 * progress, and RegisterLevel listens to the conditions of the open levels. A fulfilled condition
 * starts a delayed routine that runs a FinishUserAchievementCommand, which calls back into
 * FinishLevel for the rewards and the next level and then into AnnounceFinishedLevel. The
 * condition index links a level's first condition to the levels waiting on it and must stay in
 * step with the open levels. Progress is also reported to Google Play once the player is signed in
 * there.
 */
#include "guidance/achievements/AchievementManager.h"

#include "guidance/achievements/AchievementService.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "platform/device/GameServices.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/transport/CorvaneJsonCallImpl.h"
#include "tasks/actions/Action.h"
#include "tasks/conditions/Condition.h"

#include <algorithm>

namespace mirelon::guidance {

// The popup has no buttons of its own and ignores taps on the overlay, so the close button has to
// stay visible.
AchievementNotificationData::AchievementNotificationData(std::string title, AchievementLevelPtr level)
    : NotificationData(kernel::NotificationConfig(PopupType, {})), AchievementLevel(std::move(level)) {
    TitleText = std::move(title);
    AnimatePopup = true;
    Priority = kernel::PopupPriority::PRIORITY_STANDARD;
    HideCloseButton = false;
    ShowPopupOverlay = true;
    AllowOverlayClose = false;
    CloseAnimDelay = 1.0f;
}

// The ids are read from _finished because the level parameter has already been moved from. The
// level is the last character of the id alone, so an id ending in 12 yields "2"; an empty id
// yields an empty string instead of reading past its end.
FinishUserAchievementCommand::FinishUserAchievementCommand(AchievementManager& manager,
                                                           AchievementLevelPtr level)
    : _manager(manager), _finished(std::move(level)), _achievementId(AchievementTypeOf(_finished->Id)),
      _level(_finished->Id.empty() ? std::string() : std::string(1, _finished->Id.back())) {}

void FinishUserAchievementCommand::ExecuteCommand() {
    _showNotification = _manager.FinishLevel(_finished);
    // Collected after the rewards ran, so the server learns the ids they created.
    for (const auto& action : *_finished->Actions) {
        if (action != nullptr) {
            _actionParams.push_back(action->GetParams());
        }
    }
    for (const auto& condition : *_finished->Conditions) {
        if (condition != nullptr) {
            // Cleaned up before the parameters are read, so what is collected reflects the
            // condition after its clean-up.
            condition->CleanUp();
            _conditionParams.push_back(condition->GetParams());
        }
    }
}

// Relies on ExecuteCommand having run, since that sets whether the notification is shown.
void FinishUserAchievementCommand::PublishExecutionMessages() {
    _manager.AnnounceFinishedLevel(_finished, _showNotification);
}

AchievementManager::AchievementManager(kernel::IMessageBus& bus, AchievementService& service,
                                       kernel::Later<server::IUserManager> users,
                                       kernel::Later<platform::IGameServices> games,
                                       kernel::Later<kernel::ILoca> loca)
    : InitializableService(bus), _service(service), _users(users), _games(games), _loca(loca),
      _startRoutine([](platform::Routine routine) { return tasks::StartActionRoutine(std::move(routine)); }) {
}

// Routines and sign-in callbacks may still be pending and hold only a weak pointer to this flag.
// It is cleared before the levels are torn down, so such a callback returns without touching the
// manager.
AchievementManager::~AchievementManager() {
    *_alive = false;
    ClearLevels();
}

void AchievementManager::InitializeSelf() {
    _loadAttempts = 0;
    _loaded = false;
    // Both handlers are attached before the request is sent, so even an immediate answer finds
    // them.
    _answer =
        _service.getAchievements.OnComplete([this](const nlohmann::json& answer) { OnTemplates(answer); });
    _failure =
        _service.getAchievements.OnError([this](const kernel::WebError& error) { OnTemplatesFailed(error); });
    RequestTemplates();
}

void AchievementManager::DeInitializeSelf() {
    ClearLevels();
    IsInitializedSelf(false);
}

// Loads everything again without withdrawing the initialized state; the present levels stay in use
// until Loaded replaces them.
void AchievementManager::GetAllAchievementTemplates() {
    _loaded = false;
    _loadAttempts = 0;
    _answer =
        _service.getAchievements.OnComplete([this](const nlohmann::json& answer) { OnTemplates(answer); });
    _failure =
        _service.getAchievements.OnError([this](const kernel::WebError& error) { OnTemplatesFailed(error); });
    RequestTemplates();
}

void AchievementManager::RequestTemplates() {
    ++_loadAttempts;
    server::SendRequest(_service.getAchievements);
}

// Only the first answer counts; a later one would rebuild the levels a second time.
void AchievementManager::OnTemplates(const nlohmann::json& answer) {
    if (!_loaded) {
        Loaded(ReadAchievements(answer));
    }
}

void AchievementManager::OnTemplatesFailed(const kernel::WebError& error) {
    if (_loaded) {
        return;
    }
    platform::EngineLog::Error("[Achievements] getAchievements failed (attempt " +
                               std::to_string(_loadAttempts) + " of " + std::to_string(MaxLoadAttempts) +
                               "): " + error.message);
    // The counter includes the first request, so MaxLoadAttempts is the total number sent and not
    // the number of repeats. The next attempt starts at once, without a pause.
    if (_loadAttempts < MaxLoadAttempts) {
        RequestTemplates();
        return;
    }
    // The loading must not wait for ever on the achievements: the game starts without them.
    platform::EngineLog::Error("[Achievements] starting without achievements");
    Loaded({});
}

// Conditions are deregistered while their levels still exist. The index holds plain pointers to
// conditions, so it is emptied together with the lists. The templates stay.
void AchievementManager::ClearLevels() {
    for (const auto& level : _current) {
        DeRegisterLevel(*level);
    }
    _current.clear();
    _finished.clear();
    _conditionIndex.clear();
}

// The end of every loading attempt, with templates or with an empty list. It rebuilds all level
// lists from scratch, so levels finished in this session remain only if the user's progress
// already contains them.
void AchievementManager::Loaded(std::vector<std::shared_ptr<VOAchievement>> templates) {
    _loaded = true;
    _answer.Dispose();
    _failure.Dispose();
    ClearLevels();
    _templates = std::move(templates);
    // Counts a fixed number of levels per achievement, whatever the length of its actual ladder.
    _achievementCount = static_cast<std::int32_t>(_templates.size()) * ACHIEVEMENTLEVELCOUNT;

    const server::IUser* user = _users.Get() != nullptr ? _users.Get()->User() : nullptr;
    const std::vector<VOFinishedAchievement> progress =
        user != nullptr ? ReadAchievementProgress(user->AchievementProgress())
                        : std::vector<VOFinishedAchievement>{};

    // Elements naming no template or no index of its ladder are skipped: nothing else can be
    // made of them, and the rest of the record still counts.
    for (const VOFinishedAchievement& element : progress) {
        const VOAchievement* achievement = TemplateOf(element.Id);
        if (achievement == nullptr) {
            platform::EngineLog::Warning("[Achievements] progress of unknown achievement " + element.Id +
                                         " is skipped");
            continue;
        }
        for (const VOFinishedAchievementLevel& done : element.Levels) {
            const auto index = LadderIndex(done.Id, achievement->AchievementLevels.size());
            if (!index.has_value()) {
                platform::EngineLog::Warning("[Achievements] finished level \"" + done.Id + "\" of " +
                                             element.Id + " is no level of its ladder; skipped");
                continue;
            }
            // Copies leave the template's level untouched, so it can be copied again after a
            // reload.
            _finished.push_back(achievement->AchievementLevels[*index]->Copy(done.Time));
        }
    }

    std::vector<AchievementLevelPtr> open;
    for (const auto& achievement : _templates) {
        if (achievement->AchievementLevels.empty()) {
            continue;
        }
        const auto element =
            std::find_if(progress.begin(), progress.end(),
                         [&](const VOFinishedAchievement& e) { return e.Id == achievement->Id; });
        // The last recorded level decides, not the highest one: in a ladder of three, a last index
        // of 1 opens index 2, while a last index of 2 gives 3, which is past the end, and the
        // ladder has no open level left.
        std::size_t next = 0;
        if (element != progress.end() && !element->Levels.empty()) {
            const auto last = LadderIndex(element->Levels.back().Id, achievement->AchievementLevels.size());
            if (!last.has_value()) {
                // Already logged above; the first level stays open, as for no record.
                next = 0;
            } else {
                next = *last + 1;
            }
        }
        if (next < achievement->AchievementLevels.size()) {
            open.push_back(achievement->AchievementLevels[next]->Copy(std::nullopt));
        }
    }
    for (const auto& level : open) {
        _current.push_back(level);
        RegisterLevel(level);
    }
    platform::EngineLog::Info("[Achievements] " + std::to_string(_templates.size()) + " achievements, " +
                              std::to_string(_current.size()) + " open levels, " +
                              std::to_string(_finished.size()) + " finished levels");
    // Listeners are told about the new levels before the service reports itself initialized.
    _bus->Publish(kernel::AchievementsChangedMessage(_sender));
    IsInitializedSelf(true);
}

// Levels sharing the same first condition object share one index entry and are finished together.
// Conditions are compared by address, not by content.
void AchievementManager::RegisterLevel(const AchievementLevelPtr& level) {
    const ui::ICondition* first = level->FirstCondition();
    const auto entry = std::find_if(_conditionIndex.begin(), _conditionIndex.end(),
                                    [&](const auto& e) { return e.first == first; });
    if (entry != _conditionIndex.end()) {
        entry->second.push_back(level);
    } else {
        _conditionIndex.push_back({first, {level}});
    }
    level->ConditionSubscriptions.clear();
    for (const auto& condition : *level->Conditions) {
        if (condition == nullptr) {
            continue;
        }
        // The handlers are attached before Register, so a condition that is already fulfilled when
        // it registers is still heard.
        level->ConditionSubscriptions.push_back(
            condition->OnFullfilled([this](ui::ICondition& c) { OnConditionFulfilled(c); }));
        level->ConditionSubscriptions.push_back(condition->OnAlmostFulfilledChanged(
            [this](std::int32_t) { _bus->Publish(kernel::AchievementsChangedMessage(_sender)); }));
        condition->Register();
    }
}

void AchievementManager::DeRegisterLevel(VOAchievementLevel& level) {
    for (const auto& condition : *level.Conditions) {
        if (condition != nullptr) {
            condition->DeRegister();
        }
    }
    level.ConditionSubscriptions.clear();
}

// If the routine cannot be started, the level simply stays open and registered; nothing is
// finished here directly.
void AchievementManager::OnConditionFulfilled(ui::ICondition& condition) {
    if (!_startRoutine(FinishAfterDelay(&condition))) {
        platform::EngineLog::Warning("[Achievements] no routine host: a fulfilled level waits");
    }
}

// The condition pointer may be stale after the wait and serves only as a key for the lookup; it
// must not be dereferenced. The copy of _alive lives in the routine itself, so it can be tested
// before any member is used.
platform::Routine AchievementManager::FinishAfterDelay(const ui::ICondition* condition) {
    const std::weak_ptr<bool> alive = _alive;
    co_await platform::WaitSeconds(FinishDelaySeconds);
    if (alive.expired() || !*alive.lock()) {
        co_return;
    }
    FinishLevelsOf(condition);
}

void AchievementManager::FinishLevelsOf(const ui::ICondition* condition) {
    // Looked up only now: a level finished during the wait is no longer in the index.
    const auto entry = std::find_if(_conditionIndex.begin(), _conditionIndex.end(),
                                    [&](const auto& e) { return e.first == condition; });
    // Also the way out for a condition that is not the first of any open level: the index knows
    // first conditions only, so such a condition finishes nothing.
    if (entry == _conditionIndex.end()) {
        return;
    }
    // A copy, because finishing a level goes through OpenNextLevel, which erases this very entry
    // and would invalidate the loop.
    const std::vector<AchievementLevelPtr> levels = entry->second;
    for (const auto& level : levels) {
        std::make_shared<FinishUserAchievementCommand>(*this, level)->Execute();
    }
}

// Runs the rewards, moves the level from open to finished and opens its successor. Returns whether
// the game shows its own notification, which is the case only for achievements without a Google
// id.
bool AchievementManager::FinishLevel(const AchievementLevelPtr& level) {
    const server::IUserManager* users = _users.Get();
    level->FinishedTime = users != nullptr ? users->CurrentServerTime() : kernel::UtcTime{};
    const std::string googleId = GetGoogleAchievementId(*level);
    for (const auto& action : *level->Actions) {
        if (action != nullptr) {
            server::GlobalActionParams globals;
            action->Execute(globals);
        }
    }
    // Comes before the next level is registered, so the finished level's handlers no longer react
    // when that one starts listening.
    DeRegisterLevel(*level);
    const auto open = std::find(_current.begin(), _current.end(), level);
    if (open != _current.end()) {
        _current.erase(open);
    }
    _finished.push_back(level);
    OpenNextLevel(*level);
    platform::EngineLog::Info("[Achievements] level " + level->Id + " finished");
    if (!googleId.empty()) {
        ProgressGoogleAchievement(googleId, 100.0);
    }
    return googleId.empty();
}

void AchievementManager::AnnounceFinishedLevel(const AchievementLevelPtr& level, bool showNotification) {
    if (showNotification) {
        ShowAchievementNotification(level);
    }
    // Sent even when no popup is shown, so views of the achievements are refreshed either way.
    _bus->Publish(kernel::AchievementsChangedMessage(_sender));
}

// Removes the whole index entry, including other levels sharing the first condition;
// FinishLevelsOf still reaches those through its copy. Erasing has to precede RegisterLevel, or a
// successor with the same first condition would lose its fresh entry.
void AchievementManager::OpenNextLevel(const VOAchievementLevel& finished) {
    const ui::ICondition* first = finished.FirstCondition();
    const auto entry = std::find_if(_conditionIndex.begin(), _conditionIndex.end(),
                                    [&](const auto& e) { return e.first == first; });
    if (entry != _conditionIndex.end()) {
        _conditionIndex.erase(entry);
    }
    const VOAchievement* achievement = TemplateOf(AchievementTypeOf(finished.Id));
    if (achievement == nullptr) {
        return;
    }
    const auto& ladder = achievement->AchievementLevels;
    const auto at =
        std::find_if(ladder.begin(), ladder.end(), [&](const auto& l) { return l->Id == finished.Id; });
    // Nothing opens after the last level of a ladder, nor when the id is not found in it. Of the
    // ids a, b and c, finishing a opens b and finishing c opens none.
    if (at == ladder.end() || std::next(at) == ladder.end()) {
        return;
    }
    auto next = (*std::next(at))->Copy(std::nullopt);
    _current.push_back(next);
    RegisterLevel(next);
}

// The pointer belongs to _templates and is valid only until the next Loaded call replaces them.
const VOAchievement* AchievementManager::TemplateOf(const std::string& achievementId) const {
    const auto it = std::find_if(_templates.begin(), _templates.end(),
                                 [&](const auto& a) { return a->Id == achievementId; });
    return it != _templates.end() ? it->get() : nullptr;
}

void AchievementManager::ShowAchievementNotification(const AchievementLevelPtr& level) {
    const kernel::ILoca* loca = _loca.Get();
    std::string title = loca != nullptr ? loca->Get("popup_achievement_title") : "popup_achievement_title";
    kernel::ShowPopupOptions options;
    // Several levels can finish at the same moment, each publishing a popup of this type.
    options.DoublicatsOfTypeAllowed = true;
    _bus->Publish(kernel::ShowPopupMessage(
        _sender, AchievementNotificationData::PopupType,
        std::make_shared<AchievementNotificationData>(std::move(title), level), options));
}

std::string AchievementManager::GetAchievementLevelImage(const VOAchievementLevel& level) const {
    return "achievement_rank_" + std::to_string(GetAchievementLevel(level));
}

std::string AchievementManager::GetAchievementLevelMaterial(const VOAchievementLevel& level) const {
    // Wraps around after three: level 1 gives rank 2, level 2 gives rank 0 and level 3 gives rank
    // 1.
    return "Materials/RewardParticlesRank" + std::to_string((GetAchievementLevel(level) + 1) % 3);
}

std::string AchievementManager::GetAchievementTypeImage(const VOAchievementLevel& level) const {
    // The cast also yields null for a level without a first condition, so both cases end in an
    // empty icon name.
    const auto* condition = dynamic_cast<const tasks::VOTaskCondition*>(level.FirstCondition());
    return condition != nullptr ? condition->GetIcon() : std::string();
}

// An empty result means that there is nothing to report to Google Play, and callers test for
// exactly that.
std::string AchievementManager::GetGoogleAchievementId(const VOAchievementLevel& level) const {
    const VOAchievement* achievement = TemplateOf(AchievementTypeOf(level.Id));
    return achievement != nullptr ? achievement->GoogleId : std::string();
}

void AchievementManager::GooglePlayAuthenticate() {
    platform::IGameServices* games = _games.Get();
    if (games == nullptr) {
        platform::EngineLog::Warning("[Achievements] no game services on this device");
        return;
    }
#ifdef NDEBUG
    constexpr bool debugBuild = false;
#else
    constexpr bool debugBuild = true;
#endif
    games->Activate(debugBuild);
    const std::weak_ptr<bool> alive = _alive;
    games->Authenticate([this, alive, games, debugBuild](bool success) {
        // The sign-in may be answered after the manager is gone, so this test has to come before
        // any use of its members.
        if (alive.expired() || !*alive.lock()) {
            return;
        }
        // Must be set before synchronising, as ProgressGoogleAchievement drops every report while
        // it is false.
        _googlePlayAuthenticated = success;
        if (debugBuild) {
            platform::EngineLog::Info(std::string("[Google Play] Auth success: ") +
                                      (success ? "True" : "False"));
        }
        if (success) {
            games->PlacePopupsAtTop();
            SynchroniseGoogleProgress();
        }
    });
}

// Brings Google Play up to date after the sign-in, including progress made while reports were
// being dropped.
void AchievementManager::SynchroniseGoogleProgress() {
    for (const auto& level : _current) {
        const std::string googleId = GetGoogleAchievementId(*level);
        if (googleId.empty()) {
            continue;
        }
        // The conditions are added up before dividing, so larger targets weigh more: 3 of 10 and 1
        // of 30 give 4 / 40, which is 10 percent and not the average of both shares.
        double progress = 0;
        double target = 0;
        for (const auto& condition : *level->Conditions) {
            if (condition != nullptr) {
                progress += condition->Progress();
                target += condition->Target();
            }
        }
        // A level without targets has nothing to report.
        if (target > 0) {
            ProgressGoogleAchievement(googleId, progress / target * 100.0);
        }
    }
    for (const auto& level : _finished) {
        const std::string googleId = GetGoogleAchievementId(*level);
        if (!googleId.empty()) {
            ProgressGoogleAchievement(googleId, 100.0);
        }
    }
}

void AchievementManager::OpenGooglePlayAchievementUi() {
    platform::EngineLog::Info("OPEN GOOGLE ACHIEVEMENT UI");
    if (platform::IGameServices* games = _games.Get()) {
        games->ShowAchievementsUI();
    }
}

// Reports made before the sign-in are dropped, not queued; SynchroniseGoogleProgress makes up for
// them.
void AchievementManager::ProgressGoogleAchievement(const std::string& googleId, double progress) {
    platform::IGameServices* games = _games.Get();
    if (!_googlePlayAuthenticated || games == nullptr) {
        return;
    }
    games->ReportProgress(googleId, progress);
}

// The states follow the order of the open levels. Null conditions are left out, so a position in a
// state need not equal the position in the level's condition list.
std::vector<ui::AchievementLevelState> AchievementManager::CurrentAchievementLevelStates() const {
    std::vector<ui::AchievementLevelState> states;
    for (const auto& level : _current) {
        ui::AchievementLevelState state;
        for (const auto& condition : *level->Conditions) {
            if (condition != nullptr) {
                state.ConditionsAlmostFulfilled.push_back(condition->AlmostFulfilled());
            }
        }
        states.push_back(std::move(state));
    }
    return states;
}

// Covers the levels restored from the user's progress as well as those finished since, because
// both end up in _finished.
std::int32_t AchievementManager::FinishedLevelCount(const std::string& achievementId) const {
    return static_cast<std::int32_t>(
        std::count_if(_finished.begin(), _finished.end(),
                      [&](const auto& level) { return AchievementTypeOf(level->Id) == achievementId; }));
}

std::string AchievementManager::OpenLevelTypeImage(const std::string& achievementIdPart) const {
    for (const auto& level : _current) {
        // Matches any part of the id and takes the first open level that fits, so a short part can
        // hit a different achievement. An empty part matches the first open level.
        if (level->Id.find(achievementIdPart) != std::string::npos) {
            return GetAchievementTypeImage(*level);
        }
    }
    return {};
}

} // namespace mirelon::guidance
