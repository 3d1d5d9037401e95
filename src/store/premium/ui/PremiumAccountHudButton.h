#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::tasks {
class ConditionViewModel;
class ITask;
class ITaskManager;
} // namespace mirelon::tasks
namespace mirelon::ui {
class ICondition;
class ListConfig;
template <class Type, class Comp> class ListProvider;
} // namespace mirelon::ui

namespace mirelon::store {

class PremiumAccountManager;

// The HUD's premium-account button: hidden while the feature is locked; the open conditions of
// the running premium-account task with "done/all", else a countdown to the simulation tick at
// which the next task may come. A tap opens the main window.
class PremiumAccountButton : public ui::ViewModelBehavior {
public:
    // A quest time further in the past than this shows nothing.
    static constexpr std::int64_t StaleQuestSeconds = 58;

    ui::ListConfig* _taskList = nullptr;
    platform::TextLabel* _fullfilledConditions = nullptr;
    platform::SceneObject* _connection = nullptr;
    platform::SceneObject* _taskProgressInfoHolder = nullptr;
    platform::SceneObject* _taskProgressInfoPrefab = nullptr;

    PremiumAccountButton();
    ~PremiumAccountButton() override;

    // The button that woke last.
    static PremiumAccountButton* Instance();

    void CheckActivation();
    void RefreshList();
    void OnButtonClicked();
    // The rows shown, in order.
    const std::vector<tasks::ConditionViewModel*>& Rows() const;
    bool TimerRunning() const { return _timerRunning; }

    template <class V> void Visit(V& v) {
        v("_taskList", _taskList);
        v("_fullfilledConditions", _fullfilledConditions);
        v("_connection", _connection);
        v("_taskProgressInfoHolder", _taskProgressInfoHolder);
        v("_taskProgressInfoPrefab", _taskProgressInfoPrefab);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void OnTimerTick() override;
    void RegisterServices() override;

private:
    void UpdateConditions(tasks::ConditionViewModel& row, ui::ICondition* const& condition);
    void StopViewTimer();

    PremiumAccountManager* Manager() const;

    std::unique_ptr<ui::ListProvider<ui::ICondition*, tasks::ConditionViewModel>> _provider;
    kernel::MessageSubscriptionToken _featureUnlockedToken;
    kernel::MessageSubscriptionToken _allInitializedToken;
    std::int32_t _conditionAmount = 0;
    std::int32_t _currentConditionCount = 0;
    tasks::ITaskManager* _taskManager = nullptr;
    std::shared_ptr<tasks::ITask> _task;
    bool _timerRunning = false;
    bool _subscribedForLife = false;
    std::string _lastShown;
};

void RegisterPremiumAccountHudViews(platform::ComponentRegistry& registry);

} // namespace mirelon::store
