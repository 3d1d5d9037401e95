#pragma once

#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "server/seams/IAction.h"
#include "ui/lists/ListBinders.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/RewardNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ICondition;
class ListConfig;
class SwipeListConfig;
} // namespace mirelon::ui

namespace mirelon::tasks {

class ConditionViewModel;
class ITask;
class ITaskManager;
class TaskNotificationData;

// A task's redeem actions that a reward list can show, products first, then currencies, then XP;
// equal kinds keep their order. They live as long as the task.
std::vector<std::shared_ptr<server::IVisualizableAction>> TaskRewardCells(const std::shared_ptr<ITask>& task);

// The popup of one task: offered (accept, decline), failed, or a new daily task. Its condition
// rows show what the task asks.
class TaskNotification : public ui::BaseNotification {
public:
    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void OnAcceptTaskClicked();
    void OnDeclineTaskClicked();

    platform::TextLabel* _closeButtonText = nullptr;
    platform::SceneObject* _dailyTaskButtons = nullptr;
    platform::SceneObject* _defaultButtons = nullptr;
    ui::ListConfig* _conditionsConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_closeButtonText", _closeButtonText);
        v("_dailyTaskButtons", _dailyTaskButtons);
        v("_defaultButtons", _defaultButtons);
        v("_conditionsConfig", _conditionsConfig);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;
    void LateInit() override;
    void InternalClose() override;

private:
    ITaskManager* Manager() const;

    std::shared_ptr<ITask> _task;
    bool _redeem = false;
    bool _dailyTask = false;
    std::unique_ptr<ui::ListProvider<ui::ICondition*, ConditionViewModel>> _conditions;
};

// The reward popup: the giver, the redeem text and the rewards; closing it collects them once and
// makes room for every park extension the rewards unlocked.
class TaskRewardNotification : public ui::BaseNotification {
public:
    using RewardProvider =
        ui::SwipeListContentProvider<ui::ActionViewModel, std::shared_ptr<server::IVisualizableAction>>;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void Open() override;
    // A second close does nothing.
    void Close() override;
    void DropRewards();
    virtual void PlayDust();

    RewardProvider* Rewards() const { return _rewardProvider.get(); }

    platform::TextLabel* _bubbleText = nullptr;
    platform::Image* _characterImage = nullptr;
    std::vector<platform::SceneObject*> _dust;
    ui::SwipeListConfig* _rewardsConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_bubbleText", _bubbleText);
        v("_characterImage", _characterImage);
        v("_dust", _dust);
        v("_rewardsConfig", _rewardsConfig);
    }

    static constexpr float ExtensionPlaceholderSeconds = 1.5f;

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    static platform::Routine DropRoutine(std::vector<platform::SceneRef<ui::ActionViewModel>> cells);

    std::shared_ptr<ITask> _task;
    bool _rewardsCollected = false;
    std::unique_ptr<RewardProvider> _rewardProvider;
    kernel::MessageSender _sender{this};
};

// The task engine's views: condition rows, the task bar and the two task popups.
void RegisterTaskViews(platform::ComponentRegistry& registry);

} // namespace mirelon::tasks
