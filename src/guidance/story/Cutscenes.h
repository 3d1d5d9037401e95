#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/Vector3.h"
#include "server/commands/Command.h"
#include "tasks/seams/StorySeams.h"
#include "ui/binding/ViewModelBehavior.h"

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace mirelon::park {
class StartCutsceneMessage;
}
namespace mirelon::platform {
class Animator;
class ComponentRegistry;
class SceneObject;
class TimelinePlayer;
} // namespace mirelon::platform

namespace mirelon::guidance {

class CutscenesManager;

// "cutsceneFinished" (lazy): the server records the cutscene as seen.
class CutsceneFinishedCommand : public server::Command<CutsceneFinishedCommand> {
public:
    explicit CutsceneFinishedCommand(std::string cutsceneId) : _cutsceneId(std::move(cutsceneId)) {}

    std::string CommandName() const override { return "cutsceneFinished"; }
    template <class V> void Visit(V& v) { v("cutscene_id", _cutsceneId); }

protected:
    void ExecuteCommand() override {}

private:
    std::string _cutsceneId;
};

// The root of a cutscene template, driven by its timeline's signals: it hides the park's
// interface, plays the cutscene's dialogue, waits for the tap on the ice block, shows the reward
// effects of the trigger that follows and hands the camera back.
class CutsceneComponent : public ui::ViewModelBehavior {
public:
    static constexpr const char* RewardTrigger = "trigger_06_a_new_dino_cutscene_finished";
    static constexpr float WaveDelaySeconds = 2.0f;
    static constexpr float PointerDelaySeconds = 5.0f;

    platform::SceneObject* _virtualCamera = nullptr;
    platform::Animator* _advisorAnimator = nullptr;
    platform::SceneObject* _iceBlock = nullptr;
    platform::TimelinePlayer* _timeline = nullptr;

    template <class V> void Visit(V& v) {
        v("_virtualCamera", _virtualCamera);
        v("_advisorAnimator", _advisorAnimator);
        v("_iceBlock", _iceBlock);
        v("_timeline", _timeline);
    }

    std::string CutsceneId;
    CutscenesManager* Manager = nullptr;

    // The timeline's signals.
    void OnHideObjects();
    void PlayDialogue();
    void ResetCamera();
    void OnCutsceneFinished();
    // The tap on the ice block: only after the dialogue, and only once.
    void OnIceblockClicked();
    // Binds the timeline's camera track to the main camera.
    void BindCamera(platform::SceneObject* mainCamera);

    bool DialogueFinished() const { return _dialogueFinished; }
    bool IceblockClicked() const { return _iceblockClicked; }

protected:
    void OnAwake() override;
    void Init() override;

private:
    void EndDialogue();
    platform::Routine AfterDialogue();
    platform::Routine FinishAtEndOfFrame();

    bool _dialogueRequested = false;
    bool _dialogueFinished = false;
    bool _iceblockClicked = false;
    bool _finishing = false;
    kernel::MessageSender _sender{this};
};

// Plays the cutscenes that the game requests, one at a time and only while nothing else holds
// the screen (a window, a popup, a special input mode or another cutscene); the others wait in
// order. The id counts as finished from the request on, so conditions see it at once; the server
// hears of it once, when the cutscene has really played.
class CutscenesManager : public ui::ViewModelBehavior, public tasks::ICutscenesManager {
public:
    static constexpr const char* CutsceneFolder = "Prefabs/Cutscenes/";
    // Where the park camera stands after a cutscene when there was no camera to remember when it
    // began: the camera's home pose in its rig. With a camera, a cutscene gives back the pose,
    // the zoom and the clip planes it found, since this client's rig zooms by moving the camera.
    platform::Vector3 _cameraPosition{0.0f, 0.0f, 6.0f};
    float _cameraPitch = -3.0f;
    float _cameraFieldOfView = 22.0f;
    float _cameraNearClip = 0.01f;
    float _cameraFarClip = 72.0f;

    std::vector<platform::SceneObject*> _objectsToHide;
    platform::SceneObject* EffectsContainer = nullptr;
    // The cutscene templates the app has; a requested id outside it is refused.
    std::vector<std::string> _knownCutscenes;

    template <class V> void Visit(V& v) {
        v("_objectsToHide", _objectsToHide);
        v("EffectsContainer", EffectsContainer);
        v("_knownCutscenes", _knownCutscenes);
        v("_cameraPosition", _cameraPosition);
        v("_cameraPitch", _cameraPitch);
        v("_cameraFieldOfView", _cameraFieldOfView);
        v("_cameraNearClip", _cameraNearClip);
        v("_cameraFarClip", _cameraFarClip);
    }

    bool IsCutscenePlaying() const { return _currentCutscene != nullptr; }
    bool IsCutsceneFinished(const std::string& cutsceneId) const override;
    void AddFinishedCutscene(const std::string& cutsceneId);
    bool IsCutsceneBlocked() const;
    std::size_t QueuedCount() const { return _cutsceneQueue.size(); }
    CutsceneComponent* CurrentCutscene() const { return _currentCutscene; }

    void OnStartCutscene(const std::string& cutsceneId);
    // Hides the park's interface for the cutscene, and shows it again.
    void HideObjects();
    void ShowObjects();
    // Restores the park camera, announces the end and becomes idle.
    void FinishCutscene();

    // Whether the id names a known template and is no path.
    bool IsKnownCutscene(const std::string& cutsceneId) const;

protected:
    void RegisterServices() override;
    void Init() override;
    void OnUpdate(float dt) override;
    void OnDestroy() override;

private:
    void Play(const std::string& cutsceneId);
    platform::SceneObject* MainCamera() const;

    CutsceneComponent* _currentCutscene = nullptr;
    std::string _currentId;
    std::deque<std::string> _cutsceneQueue;
    std::vector<std::string> _finishedCutscenes;
    // The ids already reported to the server in this run.
    std::set<std::string> _reported;
    bool _isAnyPopupOpen = false;
    platform::Vector3 _initialCameraPosition{};
    platform::Quaternion _initialCameraRotation{};
    float _initialFieldOfView = 0.0f;
    float _initialNearClip = 0.0f;
    float _initialFarClip = 0.0f;
    kernel::MessageSender _sender{this};
};

void RegisterCutsceneViews(platform::ComponentRegistry& registry);

} // namespace mirelon::guidance
