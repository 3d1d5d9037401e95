#pragma once

#include "tasks/conditions/Condition.h"

#include <memory>
#include <string>

namespace mirelon::server {
class IEventManager;
}

namespace mirelon::tasks {

class ITaskManager;

// Conditions that follow the other goal systems: timed events, the event shop, achievements and
// other tasks, so triggers and tasks can chain onto them.

// 1 while the event is listed as active and now lies within its start and end dates.
class EventActiveCondition : public VOCondition {
public:
    EventActiveCondition();
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("event_id", _eventId);
    }
    std::string Type() const override { return "EventActiveCondition"; }
    std::string GetTaskText() const override { return Text("condition_event_active_text"); }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    std::string _eventId;
    const server::IEventManager* _eventManager = nullptr;
};

// How often an event-shop reward was bought. A purchase adds its amount to the raw count, so a
// count kept from the start still reaches its goal.
class EventRewardBoughtCondition : public VOTaskCondition {
public:
    EventRewardBoughtCondition();
    ~EventRewardBoughtCondition() override;
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("reward_id", _rewardId);
    }
    std::string Type() const override { return "EventRewardBoughtCondition"; }
    // Empty until the reward's template is known.
    std::string GetTaskText() const override;
    // The reward's "skin", else its first action's icon; none until the template is known.
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return true; }
    // Opens the running decoration event's window, as its HUD button does.
    void OnClick() override;
    // Whether the reward's template is known; tasks without one are hidden.
    bool IsTemplateValide() const { return Template() != nullptr; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    struct RewardTemplate;
    // Looked up among the first active decoration event's rewards on each use until found, then
    // kept, also after its event ends.
    const RewardTemplate* Template() const;

    std::string _rewardId;
    mutable std::unique_ptr<RewardTemplate> _template;
};

// The finished levels of one achievement, those of this run included.
class AchievementLevelCompletedCondition : public VOTaskCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("achievement_id", _achievementId);
    }
    std::string Type() const override { return "AchievementLevelCompletedCondition"; }
    std::string GetTaskText() const override { return Text("task_achievement_level_completed_text"); }
    // The type image of the achievement's open level; empty without one.
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return false; }
    // The achievement window, fully modal.
    void OnClick() override;

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    std::string _achievementId;
};

// 1 once a task of the template was redeemed; fulfilled at registration when it was before.
class TaskFinishedCondition : public VOCondition {
public:
    TaskFinishedCondition();
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("task_template_id", _taskTemplateId);
    }
    std::string Type() const override { return "TaskFinishedCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    std::string _taskTemplateId;
    const ITaskManager* _taskManager = nullptr;
};

// Failures of tasks of the template: 1 when one failed before, then one more per failure.
class TaskFailedCondition : public VOCondition {
public:
    TaskFailedCondition();
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("task_template_id", _taskTemplateId);
    }
    std::string Type() const override { return "TaskFailedCondition"; }
    std::string GetTaskText() const override { return {}; }

protected:
    void Init() override;
    std::int32_t CalcProgress() const override;

private:
    std::string _taskTemplateId;
    const ITaskManager* _taskManager = nullptr;
};

} // namespace mirelon::tasks
