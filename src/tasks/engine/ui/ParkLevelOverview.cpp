/*
 * Fills the park-level popup from the task link in _data and lets the player step through the
 * chain without opening a second popup. ProcessData works out the level index the link stands for,
 * then has GenerateButtons, SetLevelButtons and OnMoveCarrier draw the row, in that order, since
 * the buttons must exist before they are styled. LevelOnClick closes the loop: it swaps _data for
 * another link and runs ProcessData again. Button positions count from 0, while labels and the
 * carrier count from 1.
 */
#include "tasks/engine/ui/ParkLevelOverview.h"

#include "content/localisation/ILocalization.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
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

#include <algorithm>
#include <cmath>

namespace mirelon::tasks {
namespace {

// The first level-raising action in the redeem info decides; a task without one gives nullopt, and
// ProcessData then falls back on the player's own level.
std::optional<std::int32_t> NewParkLevelOf(const ITask& task) {
    for (const auto& action : task.RedeemInfo().Actions) {
        if (const auto* level = dynamic_cast<const IncreaseZooLevelAction*>(action.get())) {
            return level->NewZooLevel;
        }
    }
    return std::nullopt;
}

void Show(platform::SceneObject* object, bool show) {
    if (object != nullptr) {
        object->SetActive(show);
    }
}

} // namespace

// Runs again from LevelOnClick, so it sets the containers to shown or hidden each time rather than
// relying on how the last link left them.
void ParkLevelOverviewNotification::ProcessData(const ui::PopupFields& fields) {
    TaskNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const TaskNotificationData*>(_data.get());
    const ITask* task = data != nullptr ? data->Task.get() : nullptr;
    const auto* users =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    const auto* constants =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IGameConstants>() : nullptr;
    const std::int32_t parkLevel = user != nullptr ? user->ParkLevel() : 0;
    const std::int32_t maxLevel =
        constants != nullptr && constants->HasConstant(kernel::constkeys::MaxParkLevel)
            ? static_cast<std::int32_t>(constants->GetNumber(kernel::constkeys::MaxParkLevel))
            : 0;

    // A redeemed link counts as no task. With a maximum of 50, a player at 50 gets the last-level
    // text even when a task is present, because atTheTop picks the key.
    const bool noTask = task == nullptr || task->State() == TaskState::Redeemed;
    const bool atTheTop = parkLevel >= maxLevel;
    const bool unavailable = noTask || atTheTop;
    Show(_speechBubble, !unavailable);
    Show(_conditionsContainer, !unavailable);
    Show(_actionsContainer, !unavailable);
    Show(_unavailableContainer, unavailable);
    if (unavailable && _unavailableText != nullptr) {
        const auto* loca = _serviceLocator->GetService<content::ILocalization>();
        const char* key = atTheTop ? "last_park_level_task_text" : "no_park_level_task_text";
        _unavailableText->SetText(loca != nullptr ? loca->GetString(key) : key);
    }
    if (_titel != nullptr && data != nullptr) {
        _titel->SetText(data->TitleText);
    }
    if (_character != nullptr) {
        _character->SetSprite("char_advisor_big");
    }
    // A link that leads to level 5 gives index 4, the button labelled 5. Without such a link a
    // player at level 5 also gets 4, and level 0 is held at 0.
    const std::optional<std::int32_t> newLevel = task != nullptr ? NewParkLevelOf(*task) : std::nullopt;
    const std::int32_t index = newLevel.has_value() ? *newLevel - 1 : std::max(parkLevel - 1, 0);
    // The row must be long enough for the index: a maximum of 3 with index 4 gives a _maxLevel of
    // 5.
    _maxLevel = std::max(maxLevel, index + 1);
    GenerateButtons();
    SetLevelButtons(index);
    OnMoveCarrier(index + 1);
}

void ParkLevelOverviewNotification::GenerateButtons() {
    // Buttons are built once and restyled on later calls, so stepping to another link adds no
    // duplicates.
    if (!_levelButtons.empty() || _levelContainer == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < _maxLevel; ++i) {
        platform::SceneObject* made = Owner().Graph().Instantiate(_levelButtonTemplate, _levelContainer);
        platform::Button* button = made != nullptr ? made->GetComponent<platform::Button>() : nullptr;
        if (button == nullptr) {
            continue;
        }
        made->SetActive(true);
        made->SetLocalScale(platform::Vector3::One());
        // i is captured by value, so the listener keeps its own zero-based index, which is also
        // what GetParkLevelTask receives.
        button->OnClick().AddListener([this, i] { LevelOnClick(i); });
        if (auto* label = made->GetComponentInChildren<platform::TextLabel>(true)) {
            label->SetText(std::to_string(i + 1));
        }
        _levelButtons.push_back(button);
    }
}

void ParkLevelOverviewNotification::SetLevelButtons(std::int32_t index) {
    for (std::size_t i = 0; i < _levelButtons.size(); ++i) {
        const auto position = static_cast<std::int32_t>(i);
        platform::Button* button = _levelButtons[i];
        auto* image = button->Owner().GetComponent<platform::Image>();
        const char* sprite = position < index    ? "park_level_small"
                             : position == index ? "park_level"
                                                 : "park_level_non";
        if (image != nullptr) {
            image->SetSprite(sprite);
            image->SetNativeSize();
        }
        button->SetInteractable(position <= index);
    }
}

// Takes the one-based level and counts back from the parent's width: at width 1000, level 5 gives
// 1000 - (98 * 5 + 1) = 509, so higher levels lie further left. y is kept.
void ParkLevelOverviewNotification::OnMoveCarrier(std::int32_t index) {
    if (_levelCarrier == nullptr || _levelCarrier->Parent() == nullptr) {
        return;
    }
    const auto* parentRect = _levelCarrier->Parent()->GetComponent<platform::RectTransform>();
    const float width = parentRect != nullptr ? parentRect->GetRect().width : 0.0f;
    const platform::Vector3 at = _levelCarrier->LocalPosition();
    _levelCarrier->SetLocalPosition({width - (LevelSpacing * static_cast<float>(index) + 1.0f), at.y, 0.0f});
}

void ParkLevelOverviewNotification::LevelOnClick(std::int32_t index) {
    auto* tasks = _serviceLocator != nullptr ? _serviceLocator->GetService<ITaskManager>() : nullptr;
    std::shared_ptr<Task> task =
        tasks != nullptr ? tasks->GetParkLevelTask(static_cast<std::size_t>(index)) : nullptr;
    if (task == nullptr) {
        return;
    }
    auto data = std::make_shared<TaskNotificationData>(
        kernel::NotificationConfig(ParkLevelOverviewNotificationType, {}), task->Name(), std::string());
    data->Task = task;
    data->Redeem = false;
    // _data must be replaced before ProcessData runs, which reads the task and the title from
    // there and not from the fields.
    _data = data;
    _fields = ui::ReadPopupFields(_data.get());
    if (_fields.has_value()) {
        ProcessData(*_fields);
    }
}

void RegisterParkLevelViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<ParkLevelOverviewNotification>(registry, ParkLevelOverviewNotificationType);
}

} // namespace mirelon::tasks
