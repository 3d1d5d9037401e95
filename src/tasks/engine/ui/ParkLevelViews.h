#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"
#include "tasks/engine/ui/TaskNotifications.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <memory>

namespace mirelon::platform {
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::tasks {

class ITask;
class ITaskManager;
class ParkLevelTaskChangedMessage;

// The HUD's park level: hidden until the chain names its current link, then the player's park
// level; a tap opens the chain's overview on that link. It follows the chain also while hidden.
class ParkLevelsButton : public ui::ViewModelBehavior {
public:
    platform::TextLabel* _levelText = nullptr;

    template <class V> void Visit(V& v) { v("_levelText", _levelText); }

    void OnParkLevelTaskChange(const ParkLevelTaskChangedMessage& message);
    void Setup();
    void OnClick();

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void LateInit() override;

private:
    ITaskManager* _taskManager = nullptr;
    std::shared_ptr<ITask> _activeTask;
    kernel::MessageSubscriptionToken _token;
    kernel::MessageSender _sender{this};
};

// The reward popup of a park-level link: the level reached, and confetti after the dust.
class ParkLevelTaskRewardNotification : public TaskRewardNotification {
public:
    static constexpr float ConfettiDelaySeconds = 0.3f;

    platform::TextLabel* _levelText = nullptr;
    platform::SceneObject* _confettiLeft = nullptr;
    platform::SceneObject* _confettiRight = nullptr;

    template <class V> void Visit(V& v) {
        TaskRewardNotification::Visit(v);
        v("_levelText", _levelText);
        v("_confettiLeft", _confettiLeft);
        v("_confettiRight", _confettiRight);
    }

    void PlayDust() override;

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    static platform::Routine Confetti(platform::SceneRef<ParkLevelTaskRewardNotification> self);
};

// The popup that the highest player level is reached: a standard popup of its own type.
class MaxLevelReachedNotification : public ui::StandardNotification {};

void RegisterParkLevelChainViews(platform::ComponentRegistry& registry);

} // namespace mirelon::tasks
