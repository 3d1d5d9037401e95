/*
 * Carries out the actions that steer the game's flow: tasks, dialogues, cutscenes, the camera,
 * tips and the end of the tutorial. They change little themselves and instead call a service or
 * publish a message on the bus. Work that has to wait runs in a routine that resumes at the end of
 * the frame and looks its service up only then. Some actions remember the outcome of Execute for
 * AddParams, so for those Execute must come first.
 */
#include "tasks/actions/FlowActions.h"

#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/CutsceneMessages.h"
#include "park/decorations/DecorationSeams.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/core/Log.h"
#include "presentation/camera/CameraComponent.h"
#include "presentation/camera/CameraMessages.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/IAttributionService.h"
#include "tasks/conditions/ConditionServices.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/seams/StorySeams.h"
#include "ui/account/IHelpNotification.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/IGameEntityView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace mirelon::tasks {

namespace {

// A missing id becomes a JSON null, so the key it is assigned to is still present in the
// parameters.
nlohmann::json IdOrNull(const std::optional<kernel::MongoId>& id) {
    return id ? nlohmann::json(id->ToString()) : nlohmann::json();
}

// The id is passed by value, as the action that started the routine may be gone when it resumes.
// Accepting comes before publishing, so the message carries the park-level task as it stands after
// the accept.
platform::Routine AcceptAtEndOfFrame(kernel::MongoId task) {
    co_await platform::EndOfFrame();
    if (auto* tasks = Service<ITaskCreation>()) {
        tasks->AcceptAndFollow(task);
        // The park-level views follow the chain, which the accepted task may have moved on.
        if (auto* bus = Service<kernel::IMessageBus>()) {
            const int owner = 0;
            kernel::MessageSender sender(&owner);
            bus->Publish(ParkLevelTaskChangedMessage(sender, tasks->CurrentParkLevelTask()));
        }
    }
}

// Owns its copy of the tip id for the same reason as the routine above: the text must still be
// there after the wait.
platform::Routine ShowTipAtEndOfFrame(std::string tipId) {
    co_await platform::EndOfFrame();
    if (auto* tips = Service<ui::IHelpNotification>()) {
        tips->Initialize(tipId, true, false);
        platform::EngineLog::Info("<color=#ffd000><b>[HELP]</b></color> enqueued help popup " + tipId);
    } else {
        platform::EngineLog::Warning("[Actions] no tip popup to show " + tipId);
    }
}

} // namespace

void CreateTaskAction::Execute(server::GlobalActionParams&) {
    // Cleared first, so that a repeated run without a task service reports null and not the id of
    // the earlier run.
    _task.reset();
    if (auto* tasks = Service<ITaskCreation>()) {
        _task = tasks->AddTask(task_template_id);
    } else {
        platform::EngineLog::Warning("[Actions] no task service to create " + task_template_id);
    }
}

void CreateTaskAction::AddParams(nlohmann::json& params) const {
    params["instance_id"] = IdOrNull(_task);
}

// Ends in one of three ways: the template already has a task and nothing is created, a new task is
// created and accepted at the end of the frame, or no task results. The two fields keep these
// apart for AddParams.
void CreateTaskAndAcceptAction::Execute(server::GlobalActionParams&) {
    _task.reset();
    _existed = false;
    auto* tasks = Service<ITaskCreation>();
    if (tasks == nullptr) {
        platform::EngineLog::Warning("[Actions] no task service to create " + task_template_id);
        return;
    }
    if (tasks->HasTaskOfTemplate(task_template_id)) {
        _existed = true;
        return;
    }
    _task = tasks->AddTask(task_template_id);
    // AddTask may give no id; then there is nothing to accept and no routine is started.
    if (_task) {
        StartActionRoutine(AcceptAtEndOfFrame(*_task));
    }
}

// The same key carries different kinds of id. With template "quest_a" already present it holds
// "quest_a" itself, after a creation it holds the new task's instance id, and with neither it is
// null.
void CreateTaskAndAcceptAction::AddParams(nlohmann::json& params) const {
    params["instance_id"] = _existed ? nlohmann::json(task_template_id) : IdOrNull(_task);
}

void EndPmaQuestAction::Execute(server::GlobalActionParams&) {
    if (auto* quests = Service<IPremiumAccountQuests>()) {
        quests->StampQuestTime();
    } else {
        platform::EngineLog::Warning("[Actions] no premium account to end its quest in");
    }
}

void EndPmaQuestAction::AddParams(nlohmann::json& params) const {
    const auto* clock = Service<kernel::DateUtils>();
    // The time is read when the parameters are built, not when Execute stamped the quest, so the
    // two can differ slightly. Without a clock the value is null.
    params["client_time"] = clock != nullptr ? kernel::EpochTime::NOW(*clock).ToJson() : nlohmann::json();
}

void PlayDialogueAction::Execute(server::GlobalActionParams&) {
    if (auto* dialogues = Service<IDialogueManager>()) {
        dialogues->QueueDialogue(DialogueId);
    } else {
        platform::EngineLog::Warning("[Actions] no dialogue service to play " + DialogueId);
    }
}

void PlayDialogueAction::AddParams(nlohmann::json& params) const {
    params["dialogue_id"] = DialogueId;
}

void StartCutsceneAction::Execute(server::GlobalActionParams&) {
    auto* bus = Service<kernel::IMessageBus>();
    if (bus == nullptr) {
        return;
    }
    const int owner = 0;
    kernel::MessageSender sender(&owner);
    // The two window messages go out before the cutscene message, so the request to close the
    // current window precedes the start.
    bus->Publish(kernel::ReopenWindowMessage(sender, true, false));
    bus->Publish(kernel::CloseCurrentWindowMessage(sender, false));
    bus->Publish(park::StartCutsceneMessage(sender, cutscene_name));
}

world::GameEntityPtr MoveCameraAction::Entity() const {
    auto* instances = Service<park::IInstanceManager>();
    return instances != nullptr ? instances->Current().EntityManager().GetGameEntityWithId(ParkObjectId)
                                : nullptr;
}

// Looks for the point in order of preference: the anchor offered by the entity's view, then the
// average of its occupied cells. Gives nothing when the object is not in the current park or has
// neither, and Execute then leaves the camera alone.
std::optional<platform::Vector3> MoveCameraAction::FocusPoint() const {
    const world::GameEntityPtr entity = Entity();
    if (entity == nullptr) {
        return std::nullopt;
    }
    // A figure's own anchor beats the middle of its cells.
    if (world::IGameEntityView* view = entity->EntityComponent()) {
        if (const world::IFocusTransformProvider* provider = view->FocusTransformProvider()) {
            // A provider may exist without an anchor to offer; the search then goes on to the
            // cells.
            if (const auto anchor = provider->FocusTransform()) {
                return *anchor;
            }
        }
    }
    // The factories set the spatial module apart from the others, so it is no GetModule.
    const world::ISpatialModule* spatial = entity->Spatial();
    // The count of cells is the divisor below, so an empty set has to leave here.
    if (spatial == nullptr || spatial->OccupiedCells().Count() == 0) {
        return std::nullopt;
    }
    float x = 0;
    float y = 0;
    for (const world::Cell& cell : spatial->OccupiedCells()) {
        // Adding 0.5 moves from a cell's corner to its middle. Cells (4,2) and (5,2) sum to x 10
        // and y 5, which gives the point (5, 0, 2.5); the cell's Y becomes the third coordinate,
        // as the second one is height.
        x += static_cast<float>(cell.X()) + 0.5f;
        y += static_cast<float>(cell.Y()) + 0.5f;
    }
    const auto count = static_cast<float>(spatial->OccupiedCells().Count());
    return platform::Vector3{x / count, 0.0f, y / count};
}

// The offset shrinks as zoom grows but never reaches zero: zoom 0.25 gives 1.5, while zoom 1 or
// more gives the floor of 0.02.
float MoveCameraAction::VerticalOffset(float zoom) {
    return 2.0f * std::max(1.0f - zoom, 0.01f);
}

void MoveCameraAction::Execute(server::GlobalActionParams&) {
    auto* bus = Service<kernel::IMessageBus>();
    const auto point = FocusPoint();
    if (bus == nullptr || !point) {
        platform::EngineLog::Warning("[Actions] no park object " + ParkObjectId + " to move the camera to");
        return;
    }
    // The park's one camera, found through the scene the object stands in.
    float zoom = 1.0f;
    const world::GameEntityPtr entity = Entity();
    // The zoom stays at 1 when the object has no view of this type or its scene has no camera, and
    // the move then uses the smallest offset.
    if (auto* view = entity != nullptr ? dynamic_cast<world::GameEntityComponent*>(entity->EntityComponent())
                                       : nullptr) {
        if (const presentation::CameraComponent* camera =
                presentation::CameraComponent::Find(view->Owner().Graph())) {
            zoom = camera->Zoom();
        }
    }
    const int owner = 0;
    kernel::MessageSender sender(&owner);
    bus->Publish(world::FocusTransformMessage(sender, *point, VerticalOffset(zoom), false, Tween, false));
}

void ZoomCameraAction::Execute(server::GlobalActionParams&) {
    if (auto* bus = Service<kernel::IMessageBus>()) {
        const int owner = 0;
        kernel::MessageSender sender(&owner);
        bus->Publish(presentation::ZoomCameraMessage(sender, presentation::ZoomType::FIXEDVALUE, ZoomFactor,
                                                     true, platform::Vector3{0, 0, 0}, true));
    }
}

void ShowHelpNotificationAction::Execute(server::GlobalActionParams&) {
    StartActionRoutine(ShowTipAtEndOfFrame(Id));
}

void TutorialFinishedAction::Execute(server::GlobalActionParams&) {
    auto* users = Service<server::IUserManager>();
    if (auto* attribution = Service<server::IAttributionService>()) {
        attribution->SendCustomTutorialCompleted();
    }
    // Independent of the attribution call above: a missing player record does not hold back the
    // tutorial event, and a missing attribution service does not keep the flag from being set.
    if (server::IUser* user = users != nullptr ? users->User() : nullptr) {
        user->TutorialFinished(true);
    }
}

} // namespace mirelon::tasks
