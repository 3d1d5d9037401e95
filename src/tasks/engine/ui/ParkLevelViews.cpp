/*
 * Carries the park-level chain into the HUD and into the reward popup. ParkLevelsButton holds the
 * current link in _activeTask, taken from the task manager at LateInit and from chain messages
 * afterwards; that one field decides whether the button is visible and which link a tap opens. The
 * reward popup reads its level from the link's redeem actions and splits its confetti into two
 * steps: ProcessData hides the holders, and PlayDust starts the routine that shows them again.
 */
#include "tasks/engine/ui/ParkLevelViews.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "tasks/actions/EffectActions.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/TaskRecords.h"

#include <optional>
#include <string>

namespace mirelon::tasks {
namespace {

std::optional<std::int32_t> LinkLevel(const ITask& task) {
    for (const auto& action : task.RedeemInfo().Actions) {
        if (const auto* level = dynamic_cast<const IncreaseZooLevelAction*>(action.get())) {
            return level->NewZooLevel;
        }
    }
    return std::nullopt;
}

// The holder is activated before its particles play, since ProcessData switched it off.
void PlayParticles(platform::SceneObject* holder) {
    if (holder == nullptr) {
        return;
    }
    holder->SetActive(true);
    for (platform::ParticleSystem* particles :
         holder->GetComponentsInChildren<platform::ParticleSystem>(true)) {
        particles->Play();
    }
}

} // namespace

// --- HUD button ---------------------------------------------------------------------------------

void ParkLevelsButton::OnAwake() {
    PublishOperation("OnClick", [this](const ui::BinderParameters&) { OnClick(); });
}

// LateInit asks this manager for the current link. Left null, the button hides until a chain
// message brings a link.
void ParkLevelsButton::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _taskManager = _serviceLocator != nullptr ? _serviceLocator->GetService<ITaskManager>() : nullptr;
}

void ParkLevelsButton::LateInit() {
    ViewModelBehavior::LateInit();
    // The token check keeps a repeated LateInit from subscribing twice, which would run Setup
    // twice for a single message.
    if (!_token.Active() && _bus != nullptr) {
        // Kept for the button's life: a hidden button still follows the chain.
        _token = _bus->Subscribe<ParkLevelTaskChangedMessage>(
            [this](const ParkLevelTaskChangedMessage& message) { OnParkLevelTaskChange(message); });
    }
    // A link already delivered by a message is kept; the manager is asked just when none is known.
    if (_activeTask == nullptr && _taskManager != nullptr) {
        _activeTask = _taskManager->GetCurrentParkLevelTask();
    }
    if (_activeTask != nullptr) {
        Setup();
    } else {
        Owner().SetActive(false);
    }
}

void ParkLevelsButton::OnParkLevelTaskChange(const ParkLevelTaskChangedMessage& message) {
    if (!message.HasTask()) {
        // The link is dropped as well as hidden, so that OnClick has nothing stale to open.
        _activeTask = nullptr;
        Owner().SetActive(false);
        return;
    }
    _activeTask = message.TaskPtr();
    Setup();
}

// The player's own level comes first. Without a user it is derived from the link: one that leads
// to level 5 means 4 is reached, and a link with no level action gives 0.
void ParkLevelsButton::Setup() {
    Owner().SetActive(true);
    const auto* users =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    std::int32_t level = 0;
    if (user != nullptr) {
        level = user->ParkLevel();
    } else if (_activeTask != nullptr) {
        const std::optional<std::int32_t> link = LinkLevel(*_activeTask);
        level = link.has_value() ? *link - 1 : 0;
    }
    if (_levelText != nullptr) {
        _levelText->SetText(std::to_string(level));
    }
    platform::EngineLog::Info(
        "[ParkLevels] the HUD shows park level " + std::to_string(level) +
        (_activeTask != nullptr ? " on link " + _activeTask->TaskTemplateId() : std::string()));
}

void ParkLevelsButton::OnClick() {
    if (auto* tweens =
            _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr) {
        auto sequence = tweens->MakeSequence();
        // Three steps of 0.08 seconds, 0.24 in total: stretched in height, then in width, then
        // back to 1 so the button ends at its normal size.
        for (const platform::Vector3& step :
             {platform::Vector3{1.0f, 1.15f, 1.0f}, platform::Vector3{1.1f, 1.0f, 1.0f},
              platform::Vector3{1.0f, 1.0f, 1.0f}}) {
            auto tween = tweens->Scale(Owner(), step, 0.08f);
            tween->SetEase(platform::Ease::InOutBounce);
            sequence->Append(tween);
        }
    }
    // The bounce does not depend on a link; the popup needs a link to show and a bus to carry it.
    if (_activeTask == nullptr || _bus == nullptr) {
        return;
    }
    auto data = std::make_shared<TaskNotificationData>(
        kernel::NotificationConfig(ParkLevelOverviewNotificationType, {}), _activeTask->Name(),
        std::string());
    data->Task = _activeTask;
    data->Redeem = false;
    _bus->Publish(
        kernel::ShowPopupMessage(_sender, ParkLevelOverviewNotificationType, data, {0.0f, true, false}));
}

// --- reward popup -------------------------------------------------------------------------------

void ParkLevelTaskRewardNotification::ProcessData(const ui::PopupFields& fields) {
    TaskRewardNotification::ProcessData(fields);
    // Hidden here so that the confetti waits for PlayDust, also when the popup is filled a second
    // time.
    for (platform::SceneObject* confetti : {_confettiLeft, _confettiRight}) {
        if (confetti != nullptr) {
            confetti->SetActive(false);
        }
    }
    const auto* data = dynamic_cast<const TaskNotificationData*>(_data.get());
    const std::optional<std::int32_t> level =
        data != nullptr && data->Task != nullptr ? LinkLevel(*data->Task) : std::nullopt;
    if (_levelText != nullptr) {
        _levelText->SetText(std::to_string(level.value_or(0)));
    }
}

void ParkLevelTaskRewardNotification::PlayDust() {
    TaskRewardNotification::PlayDust();
    // The routine gets a handle instead of this, because the popup may be destroyed while it
    // waits.
    StartRoutine(Confetti(platform::RefTo(*this)));
}

// The waits add up: the left side starts 0.3 seconds after the routine does, the right side at
// 0.6. The handle is resolved again after each wait, and a popup that is gone by then is skipped.
platform::Routine
ParkLevelTaskRewardNotification::Confetti(platform::SceneRef<ParkLevelTaskRewardNotification> self) {
    co_await platform::WaitSeconds(ConfettiDelaySeconds);
    if (ParkLevelTaskRewardNotification* popup = self.Get()) {
        PlayParticles(popup->_confettiLeft);
    }
    co_await platform::WaitSeconds(ConfettiDelaySeconds);
    if (ParkLevelTaskRewardNotification* popup = self.Get()) {
        PlayParticles(popup->_confettiRight);
    }
}

// The overview popup that ParkLevelsButton opens is registered separately, by
// RegisterParkLevelViews; a tap needs that registration too.
void RegisterParkLevelChainViews(platform::ComponentRegistry& registry) {
    // The confetti's particles; another area may have registered them already.
    if (registry.Find("ParticleSystem") == nullptr) {
        platform::RegisterComponent<platform::ParticleSystem>(registry, "ParticleSystem");
    }
    platform::RegisterComponent<ParkLevelsButton>(registry, "ParkLevelsButton");
    platform::RegisterComponent<ParkLevelTaskRewardNotification>(registry,
                                                                 ParkLevelTaskRewardNotificationType);
    platform::RegisterComponent<MaxLevelReachedNotification>(registry, "MaxLevelReachedNotification");
}

} // namespace mirelon::tasks
