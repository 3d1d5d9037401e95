/*
 * Measures goals that depend on timed events, event shop purchases, achievement levels and the
 * outcome of other tasks. Each condition has two paths to its value: CalcProgress reads the
 * present state from a service, and the handlers subscribed in Init react to later messages. Most
 * handlers only ask for a new reading, while purchases and task failures add to the raw count
 * instead. Services are looked up by type and may be null, in which case progress is 0 and texts,
 * icons and clicks come to nothing.
 */
#include "tasks/conditions/GoalConditions.h"

#include "features/products/BuyEventRewardCommand.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/EventMessages.h"
#include "server/seams/IEventManager.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/actions/ItemGrantActions.h"
#include "tasks/conditions/ConditionServices.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/seams/AchievementSeams.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mirelon::tasks {

// Looked up here as well as in Init, so that CalcProgress can already answer before Init has run,
// provided the service exists by then.
EventActiveCondition::EventActiveCondition() : _eventManager(Service<server::IEventManager>()) {}

void EventActiveCondition::Init() {
    _eventManager = Service<server::IEventManager>();
    if (auto* bus = Bus()) {
        // The handler captures this, so the subscription must not outlive the condition.
        Subscribe(bus->Subscribe<server::EventsChangedMessage>(
            [this](const server::EventsChangedMessage&) { RefreshProgress(); }));
    }
}

std::int32_t EventActiveCondition::CalcProgress() const {
    const auto* users = Service<server::IUserManager>();
    if (_eventManager == nullptr || users == nullptr) {
        return 0;
    }
    // Read once before the loop, so that all entries are judged against the same moment.
    const kernel::UtcTime now = users->CurrentServerTime();
    for (const server::ActiveEvent& event : _eventManager->ActiveEvents()) {
        if (event.Id != _eventId) {
            continue;
        }
        // A missing date leaves that side open, and both bounds are inclusive: with an end of
        // 12:00 the event still counts at 12:00 but not a second later.
        const bool started = !event.StartDate.has_value() || *event.StartDate <= now;
        const bool notEnded = !event.EndDate.has_value() || *event.EndDate >= now;
        // An entry outside its dates does not end the search, as a later entry with the same id
        // may still match.
        if (started && notEnded) {
            return 1;
        }
    }
    return 0;
}

// Defined here because the header only declares it. It owns the parsed actions, which the text and
// the icon are taken from.
struct EventRewardBoughtCondition::RewardTemplate {
    std::string Skin;
    std::vector<std::unique_ptr<VOAction>> Actions;
};

// Constructor and destructor are defaulted below the struct, since the unique_ptr to it can only
// be destroyed where the type is complete.
EventRewardBoughtCondition::EventRewardBoughtCondition() = default;
EventRewardBoughtCondition::~EventRewardBoughtCondition() = default;

const EventRewardBoughtCondition::RewardTemplate* EventRewardBoughtCondition::Template() const {
    if (_template == nullptr) {
        const auto* events = Service<server::IEventManager>();
        const auto record = events != nullptr ? events->FirstDecoEventReward(_rewardId) : std::nullopt;
        if (record.has_value()) {
            // The actions are parsed once, and the cached object is not replaced afterwards, so
            // the returned pointer stays valid as long as the condition lives.
            _template =
                std::make_unique<RewardTemplate>(RewardTemplate{record->Skin, ReadActions(record->Actions)});
        }
    }
    return _template.get();
}

std::string EventRewardBoughtCondition::GetTaskText() const {
    const RewardTemplate* reward = Template();
    if (reward == nullptr) {
        return {};
    }
    std::string product;
    for (const auto& action : reward->Actions) {
        // The first action that adds a product names the reward: product id "x" looks up
        // "product_x_name". Without such an action the name stays empty, but the text is still
        // built.
        if (const auto* add = dynamic_cast<const AddProductAction*>(action.get())) {
            product = Text("product_" + add->ProductId() + "_name");
            break;
        }
    }
    return Text("task_event_reward_bought_text", {{"reward", product}, {"amount", Amount(*this)}});
}

std::string EventRewardBoughtCondition::GetIcon() const {
    const RewardTemplate* reward = Template();
    if (reward == nullptr) {
        return {};
    }
    if (!reward->Skin.empty()) {
        return reward->Skin;
    }
    // Only the first action is considered. If it is no VisualizableAction the cast yields null and
    // the icon is empty, even when a later action could supply one.
    const auto* first = reward->Actions.empty()
                            ? nullptr
                            : dynamic_cast<const VisualizableAction*>(reward->Actions.front().get());
    return first != nullptr ? first->GetIcon() : std::string();
}

void EventRewardBoughtCondition::OnClick() {
    const auto* events = Service<server::IEventManager>();
    if (events == nullptr || Bus() == nullptr) {
        return;
    }
    for (const server::ActiveEvent& event : events->ActiveEvents()) {
        // Stops at the first decoration event, so one click opens at most one window; with none
        // listed the click does nothing.
        if (event.Kind == server::EventKind::DecoEvent) {
            Bus()->Publish(server::OpenDecoEventWindowMessage(_sender));
            return;
        }
    }
}

void EventRewardBoughtCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<features::EventRewardBoughtMessage>(
            [this](const features::EventRewardBoughtMessage& m) {
                if (m.RewardTemplate.Id.ToString() == _rewardId) {
                    // Adds the amount of this purchase rather than one: a raw count of 2 and a
                    // purchase of 3 give 5.
                    Progress(RawProgress() + static_cast<std::int32_t>(m.Amount));
                }
            }));
        Subscribe(bus->Subscribe<server::EventsChangedMessage>(
            [this](const server::EventsChangedMessage&) { RefreshProgress(); }));
    }
}

std::int32_t EventRewardBoughtCondition::CalcProgress() const {
    auto* events = Service<server::IEventManager>();
    // The list itself can be null, which is treated like a list without this reward.
    const std::vector<server::VOEventReward>* bought = events != nullptr ? events->EventRewards() : nullptr;
    if (bought == nullptr) {
        return 0;
    }
    const auto reward = std::find_if(bought->begin(), bought->end(), [&](const server::VOEventReward& r) {
        return r.reward_id == _rewardId;
    });
    return reward != bought->end() ? static_cast<std::int32_t>(reward->BuyAmount) : 0;
}

void AchievementLevelCompletedCondition::Init() {
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<kernel::AchievementsChangedMessage>(
            [this](const kernel::AchievementsChangedMessage&) { RefreshProgress(); }));
    }
}

std::int32_t AchievementLevelCompletedCondition::CalcProgress() const {
    // The manager knows the levels finished in this run too; before its templates arrive the
    // player record is all there is.
    if (const auto* achievements = Service<IAchievementProgress>();
        achievements != nullptr && achievements->AchievementsLoaded()) {
        return achievements->FinishedLevelCount(_achievementId);
    }
    const auto* users = Service<server::IUserManager>();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr || !user->AchievementProgress().is_array()) {
        return 0;
    }
    for (const nlohmann::json& element : user->AchievementProgress()) {
        // The object test must come first, because value() throws on JSON that is not an object.
        if (!element.is_object() || element.value("_id", "") != _achievementId) {
            continue;
        }
        const auto levels = element.find("levels");
        // The number of entries is the progress, so three entries give 3. The search ends at the
        // first matching achievement, even if it has no usable list.
        return levels != element.end() && levels->is_array() ? static_cast<std::int32_t>(levels->size()) : 0;
    }
    return 0;
}

std::string AchievementLevelCompletedCondition::GetIcon() const {
    const auto* achievements = Service<IAchievementProgress>();
    return achievements != nullptr ? achievements->OpenLevelTypeImage(_achievementId) : std::string();
}

void AchievementLevelCompletedCondition::OnClick() {
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    bus->Publish(
        kernel::Navigate(_sender, "AchievementWindow", kernel::NavigateAction::Show, std::move(options)));
}

TaskFinishedCondition::TaskFinishedCondition() : _taskManager(Service<ITaskManager>()) {}

void TaskFinishedCondition::Init() {
    _taskManager = Service<ITaskManager>();
    if (auto* bus = Bus()) {
        // The message is only a trigger; the value itself comes from the task manager.
        Subscribe(bus->Subscribe<TaskRedeemedMessage>([this](const TaskRedeemedMessage& m) {
            if (m.Task().TaskTemplateId() == _taskTemplateId) {
                RefreshProgress();
            }
        }));
    }
}

std::int32_t TaskFinishedCondition::CalcProgress() const {
    // A missing manager reads as not redeemed.
    return _taskManager != nullptr && _taskManager->IsTaskRedeemed(_taskTemplateId) ? 1 : 0;
}

TaskFailedCondition::TaskFailedCondition() : _taskManager(Service<ITaskManager>()) {}

void TaskFailedCondition::Init() {
    _taskManager = Service<ITaskManager>();
    if (auto* bus = Bus()) {
        Subscribe(bus->Subscribe<TaskFailedMessage>([this](const TaskFailedMessage& m) {
            if (m.Task().TaskTemplateId() == _taskTemplateId) {
                // Counts up here because CalcProgress can only tell 0 from 1: a task that failed
                // once before starts at 1, and two further failures make it 3.
                Progress(RawProgress() + 1);
            }
        }));
    }
}

std::int32_t TaskFailedCondition::CalcProgress() const {
    return _taskManager != nullptr && _taskManager->IsTaskFailed(_taskTemplateId) ? 1 : 0;
}

} // namespace mirelon::tasks
