#pragma once

#include "kernel/values/MongoId.h"
#include "platform/scene/Vector3.h"
#include "tasks/actions/Action.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::world {
class GameEntity;
using GameEntityPtr = std::shared_ptr<GameEntity>;
} // namespace mirelon::world

namespace mirelon::tasks {

class ITask;

// The task service as the task-creating actions see it (the task engine implements it).
class ITaskCreation {
public:
    virtual ~ITaskCreation() = default;
    // A new task of the template, with no flags; none when the template is unknown.
    virtual std::optional<kernel::MongoId> AddTask(const std::string& templateId) = 0;
    // Whether a task of the template that was not generated exists in any park.
    virtual bool HasTaskOfTemplate(const std::string& templateId) const = 0;
    // Accepts the task and follows it in the task bar.
    virtual void AcceptAndFollow(const kernel::MongoId& taskId) = 0;
    // The current link of the park-level chain; none without one.
    virtual std::shared_ptr<ITask> CurrentParkLevelTask() { return nullptr; }
};

// The premium account's quests (the store area implements it).
class IPremiumAccountQuests {
public:
    virtual ~IPremiumAccountQuests() = default;
    // The next quest falls due the quest cooldown after now.
    virtual void StampQuestTime() = 0;
};

// Creates a task of the template without accepting it; each run creates one more.
class CreateTaskAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("task_template_id", task_template_id); }
    std::string TypeName() const override { return "CreateTaskAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string task_template_id;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    std::optional<kernel::MongoId> _task;
};

// Creates a task of the template unless one exists, then accepts and follows it one frame later.
class CreateTaskAndAcceptAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("task_template_id", task_template_id); }
    std::string TypeName() const override { return "CreateTaskAndAcceptAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string task_template_id;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    std::optional<kernel::MongoId> _task;
    bool _existed = false;
};

class EndPmaQuestAction : public VOAction {
public:
    template <class V> void Visit(V&) {}
    std::string TypeName() const override { return "EndPmaQuestAction"; }
    void Execute(server::GlobalActionParams&) override;

protected:
    void AddParams(nlohmann::json& params) const override;
};

class PlayDialogueAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("dialogue_id", DialogueId); }
    std::string TypeName() const override { return "PlayDialogueAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string DialogueId;

protected:
    void AddParams(nlohmann::json& params) const override;
};

// Closes every window and starts the cutscene.
class StartCutsceneAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("cutscene_name", cutscene_name); }
    std::string TypeName() const override { return "StartCutsceneAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string cutscene_name;
};

// Centres the park camera on a park object: the middle of its cells.
class MoveCameraAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("park_object_id", ParkObjectId); }
    std::string TypeName() const override { return "MoveCameraAction"; }
    void Execute(server::GlobalActionParams&) override;

    // The object's focus point; none when no entity of the current park has the id.
    std::optional<platform::Vector3> FocusPoint() const;
    // The camera's height over the point at the park camera's normalised zoom (1 the closest).
    static float VerticalOffset(float zoom);

    std::string ParkObjectId;
    bool Tween = true;

private:
    world::GameEntityPtr Entity() const;
};

class ZoomCameraAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("zoom_factor", ZoomFactor); }
    std::string TypeName() const override { return "ZoomCameraAction"; }
    void Execute(server::GlobalActionParams&) override;

    float ZoomFactor = 0;
};

// Opens the tip popup one frame later.
class ShowHelpNotificationAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("mongo_id", Id); }
    std::string TypeName() const override { return "ShowHelpNotificationAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string Id;
};

class TutorialFinishedAction : public VOAction {
public:
    template <class V> void Visit(V&) {}
    std::string TypeName() const override { return "TutorialFinishedAction"; }
    void Execute(server::GlobalActionParams&) override;
};

} // namespace mirelon::tasks
