/*
 * Plays story cutscenes one at a time and gives the park its camera back afterwards. The manager
 * takes a request from the bus, plays or queues it, notes the camera's state and instantiates the
 * template. The component then reacts to named signals: it has the park hidden, pauses the
 * timeline for the dialogue, waits for the tap on the ice block and resumes once the reward
 * effects are done. ResetCamera leads to the manager's FinishCutscene at the end of the frame,
 * which clears _currentCutscene and so lets OnUpdate start the next queued id.
 */
#include "guidance/story/Cutscenes.h"

#include "guidance/story/Dialogues.h"
#include "guidance/story/Trigger.h"
#include "guidance/story/TriggerManager.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/INavigator.h"
#include "kernel/seams/IPopupManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/decorations/CutsceneMessages.h"
#include "park/decorations/DecorationSeams.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Timeline.h"
#include "platform/core/Log.h"
#include "platform/scene/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "server/account/IUserManager.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/EffectCompletion.h"
#include "server/seams/ISoundManager.h"
#include "tasks/actions/Action.h"
#include "tasks/seams/StoryMessages.h"
#include "ui/hints/AdvisorHints.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/PopupMessages.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"

#include <algorithm>

namespace mirelon::guidance {

// --- the cutscene's own object -------------------------------------------------------------------

void CutsceneComponent::OnAwake() {
    // The handlers are reached by these strings, so a method can be renamed in the code only if
    // its string stays as it is.
    RegisterMethod("OnHideObjects", [this](const platform::MethodArgument&) { OnHideObjects(); });
    RegisterMethod("PlayDialogue", [this](const platform::MethodArgument&) { PlayDialogue(); });
    RegisterMethod("ResetCamera", [this](const platform::MethodArgument&) { ResetCamera(); });
    RegisterMethod("OnCutsceneFinished", [this](const platform::MethodArgument&) { OnCutsceneFinished(); });
    RegisterMethod("OnIceblockClicked", [this](const platform::MethodArgument&) { OnIceblockClicked(); });
    // An ice block drawn as a button reaches the tap through its bubbling action.
    PublishOperation("OnIceblockClicked", [this](const ui::BinderParameters&) { OnIceblockClicked(); });
}

void CutsceneComponent::Init() {
    if (_bus == nullptr) {
        return;
    }
    AddSubscribtionForCleanup(_bus->Subscribe<tasks::FinishedDialogueMessage>(
        [this](const tasks::FinishedDialogueMessage&) { EndDialogue(); }));
    // The back key closes the dialogue without finishing it; the cutscene would then wait for a
    // dialogue that never ends, with the HUD and the park's input off. Its closing counts as its end.
    AddSubscribtionForCleanup(_bus->Subscribe<ui::PopupClosedMessage>([this](
                                                                          const ui::PopupClosedMessage& m) {
        // The request flag leaves out a dialogue popup that closes before this cutscene has asked
        // for its own.
        if (_dialogueRequested && !_dialogueFinished && m.PopupType == DialogueNotificationData::PopupType) {
            platform::EngineLog::Info("[Cutscenes] the dialogue of " + CutsceneId +
                                      " was closed unfinished: the ice block answers now");
            EndDialogue();
        }
    }));
}

void CutsceneComponent::EndDialogue() {
    // A finished dialogue can also send the closing message of its popup. The flag lets the first
    // of the two count, so AfterDialogue starts once.
    if (!_dialogueFinished) {
        _dialogueFinished = true;
        StartRoutine(AfterDialogue());
    }
}

void CutsceneComponent::BindCamera(platform::SceneObject* mainCamera) {
    if (_timeline != nullptr && mainCamera != nullptr) {
        _timeline->BindCameraOutput(mainCamera);
    }
}

void CutsceneComponent::OnHideObjects() {
    if (Manager != nullptr) {
        Manager->HideObjects();
    }
}

void CutsceneComponent::PlayDialogue() {
    // The timeline stands still from here until the effects after the tap are done, so no later
    // signal can come while the player reads.
    if (_timeline != nullptr) {
        _timeline->Pause();
    }
    auto* dialogues =
        _serviceLocator != nullptr ? _serviceLocator->GetService<tasks::IDialogueManager>() : nullptr;
    if (dialogues == nullptr) {
        // Without dialogues nothing would ever resume the timeline.
        platform::EngineLog::Warning("[Cutscenes] no dialogues: " + CutsceneId + " goes on without one");
        if (_timeline != nullptr) {
            _timeline->Resume();
        }
        return;
    }
    _dialogueRequested = true;
    // The dialogue's id is derived from the cutscene's: a cutscene "abc" queues "dialogue_abc".
    dialogues->QueueDialogue("dialogue_" + CutsceneId);
}

platform::Routine CutsceneComponent::AfterDialogue() {
    co_await platform::WaitSeconds(WaveDelaySeconds);
    if (_advisorAnimator != nullptr) {
        _advisorAnimator->SetTrigger("WaveLookUp");
    }
    // Both delays count from the end of the dialogue: the wave comes after 2 seconds, and the
    // remaining 5 - 2 = 3 seconds bring the pointer to 5.
    co_await platform::WaitSeconds(PointerDelaySeconds - WaveDelaySeconds);
    // Tested after the waits because the tap may have come meanwhile. Its EndHighlightMessage
    // would then already be out, and a highlight started now would have nothing to end it.
    if (!_iceblockClicked && _iceBlock != nullptr && _bus != nullptr) {
        // An ice block drawn on the interface takes the pointer as an interface element.
        const bool onUi = _iceBlock->GetComponent<platform::RectTransform>() != nullptr;
        _bus->Publish(ui::StartHighlightMessage(_sender, _iceBlock->Ref(), onUi, {},
                                                ui::PositionTweenType::ForwardLoop, -1.0f, std::nullopt));
    }
}

void CutsceneComponent::OnIceblockClicked() {
    // A tap during the dialogue is ignored and can be repeated later; after the first accepted
    // tap, further ones must not play the effects again.
    if (!_dialogueFinished || _iceblockClicked) {
        return;
    }
    _iceblockClicked = true;
    // HideObjects switched this container off and ShowObjects leaves it alone, so it is switched
    // on here, before the effects start.
    if (Manager != nullptr && Manager->EffectsContainer != nullptr) {
        Manager->EffectsContainer->SetActive(true);
    }
    if (auto* sound =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::ISoundManager>() : nullptr) {
        sound->PlaySound("correct_answer_2_ping", server::SoundType::SFX);
    }
    if (_bus != nullptr) {
        _bus->Publish(ui::EndHighlightMessage(
            _iceBlock != nullptr ? _iceBlock->Ref() : platform::SceneRef<platform::SceneObject>(), _sender,
            true, std::nullopt));
    }
    // The timeline resumes once every effect is done; with nothing to animate that is at once,
    // so the park's input and HUD come back.
    const platform::SceneRef<CutsceneComponent> self = platform::RefTo(*this);
    // The callback holds a scene reference instead of this, since the effects may outlast the
    // cutscene's object; Get then yields null and nothing is resumed.
    auto resume = std::make_shared<server::EffectCompletion>([self] {
        if (CutsceneComponent* cutscene = self.Get(); cutscene != nullptr && cutscene->_timeline != nullptr) {
            cutscene->_timeline->Resume();
        }
    });
    // ActiveTriggers is asked of the concrete class, hence the cast. Another implementation, or
    // none, gives null and ends in the warning below, with the timeline still resuming.
    auto* triggers = _serviceLocator != nullptr
                         ? dynamic_cast<TriggerManager*>(_serviceLocator->GetService<ui::ITriggerManager>())
                         : nullptr;
    std::shared_ptr<VOTrigger> trigger;
    if (triggers != nullptr) {
        for (const auto& active : triggers->ActiveTriggers()) {
            if (active->Id == RewardTrigger) {
                trigger = active;
            }
        }
    }
    if (trigger == nullptr) {
        platform::EngineLog::Warning(std::string("[Cutscenes] the trigger ") + RewardTrigger +
                                     " is not active: no reward effects");
    } else {
        platform::EngineLog::Info(std::string("[Cutscenes] the ice block shows the rewards of ") +
                                  RewardTrigger);
        for (const auto& action : trigger->Actions) {
            // Actions that cannot be shown are passed over and take no share of the completion, so
            // they do not delay the timeline.
            auto* shown = dynamic_cast<tasks::VisualizableAction*>(action.get());
            if (shown == nullptr) {
                continue;
            }
            shown->PlayEffect(false);
            // All the rewards get the same fixed point in the world, set before their effect is
            // started.
            shown->WorldPosition(platform::Vector3{38.0f, 0.0f, 29.0f});
            shown->PlayExecuteEffect(resume, tasks::VisualizableAction::ExecuteSortingOrder);
        }
    }
    // Gives up this function's own share. Until then the completion cannot fire, even if an effect
    // ends inside the loop; afterwards it depends only on the effects that still hold it.
    resume.reset();
}

void CutsceneComponent::ResetCamera() {
    if (Manager != nullptr) {
        Manager->ShowObjects();
    }
    if (_virtualCamera != nullptr) {
        Owner().Graph().Destroy(*_virtualCamera);
        // Cleared so that a repeated signal does not destroy the camera twice; _finishing likewise
        // keeps the closing routine to one run.
        _virtualCamera = nullptr;
    }
    if (!_finishing) {
        _finishing = true;
        StartRoutine(FinishAtEndOfFrame());
    }
}

// The rest of the frame passes before the manager restores the main camera, and until then the
// cutscene still counts as playing and blocks the queue.
platform::Routine CutsceneComponent::FinishAtEndOfFrame() {
    co_await platform::EndOfFrame();
    if (Manager != nullptr) {
        Manager->FinishCutscene();
    }
}

void CutsceneComponent::OnCutsceneFinished() {
    // The manager's pointer to this component is cleared by FinishCutscene, not here, so this
    // signal has to come after ResetCamera's work is complete.
    Owner().Graph().Destroy(Owner());
}

// --- the manager -----------------------------------------------------------------------------

void CutscenesManager::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _serviceLocator->RegisterInstance<tasks::ICutscenesManager>(std::nullopt, this);
    }
}

void CutscenesManager::OnDestroy() {
    // Withdraws the registration only while it is still this object's, so a manager that has taken
    // its place stays registered.
    if (_serviceLocator != nullptr && _serviceLocator->GetService<tasks::ICutscenesManager>() == this) {
        _serviceLocator->RegisterInstance<tasks::ICutscenesManager>(std::nullopt, nullptr);
    }
}

void CutscenesManager::Init() {
    if (auto* users =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUserManager>() : nullptr;
        users != nullptr && users->UserRecord() != nullptr) {
        _finishedCutscenes = users->UserRecord()->FinishedCutscenes();
    }
    if (_bus == nullptr) {
        return;
    }
    AddSubscribtionForCleanup(_bus->Subscribe<park::StartCutsceneMessage>(
        [this](const park::StartCutsceneMessage& m) { OnStartCutscene(m.CutsceneId); }));
    AddSubscribtionForCleanup(_bus->Subscribe<ui::PopupOpenedMessage>(
        [this](const ui::PopupOpenedMessage&) { _isAnyPopupOpen = true; }));
    AddSubscribtionForCleanup(_bus->Subscribe<ui::PopupClosedMessage>([this](const ui::PopupClosedMessage&) {
        const auto* popups =
            _serviceLocator != nullptr
                ? dynamic_cast<const ui::PopupManager*>(_serviceLocator->GetService<kernel::IPopupManager>())
                : nullptr;
        // One popup closing does not mean that the screen is free. Asking for the queue keeps a
        // cutscene from slipping in between two popups; without a popup manager the answer is that
        // none is open.
        _isAnyPopupOpen = popups != nullptr && popups->IsAnyPopupInQueue();
    }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<server::UserDataReceivedMessage>([this](const server::UserDataReceivedMessage&) {
            auto* users = _serviceLocator->GetService<server::IUserManager>();
            // The received record replaces the whole list, and without a user the list becomes
            // empty, so one user's cutscenes do not count for the next.
            _finishedCutscenes = users != nullptr && users->UserRecord() != nullptr
                                     ? users->UserRecord()->FinishedCutscenes()
                                     : std::vector<std::string>{};
        }));
}

bool CutscenesManager::IsCutsceneFinished(const std::string& cutsceneId) const {
    return std::find(_finishedCutscenes.begin(), _finishedCutscenes.end(), cutsceneId) !=
           _finishedCutscenes.end();
}

void CutscenesManager::AddFinishedCutscene(const std::string& cutsceneId) {
    if (!IsCutsceneFinished(cutsceneId)) {
        _finishedCutscenes.push_back(cutsceneId);
    }
}

// OnStartCutscene and OnUpdate both ask this before they call Play, which makes no such test
// itself. A service that is not there does not block.
bool CutscenesManager::IsCutsceneBlocked() const {
    if (_currentCutscene != nullptr || _isAnyPopupOpen) {
        return true;
    }
    if (_serviceLocator == nullptr) {
        return false;
    }
    if (const auto* windows = _serviceLocator->GetService<kernel::INavigator>();
        windows != nullptr && windows->IsAnyWindowOpen()) {
        return true;
    }
    if (auto* input = _serviceLocator->GetService<kernel::IInputManager>()) {
        kernel::IInputMode* mode = input->GetCurrentInputMode();
        // No input mode at all leaves the screen free. A mode blocks unless it is also a park
        // input component, which the cast finds out from the object itself.
        return mode != nullptr && dynamic_cast<kernel::IParkInputComponent*>(mode) == nullptr;
    }
    return false;
}

bool CutscenesManager::IsKnownCutscene(const std::string& cutsceneId) const {
    // Play appends the id to CutsceneFolder, so an id with a separator or ".." could lead out of
    // that folder. Such an id, "a/b" or "a..b" for example, is refused even if the list contains
    // it.
    if (cutsceneId.empty() || cutsceneId.find_first_of("/\\") != std::string::npos ||
        cutsceneId.find("..") != std::string::npos) {
        return false;
    }
    return std::find(_knownCutscenes.begin(), _knownCutscenes.end(), cutsceneId) != _knownCutscenes.end();
}

void CutscenesManager::OnStartCutscene(const std::string& cutsceneId) {
    // Conditions count the cutscene as seen from the request on; the server hears of it once it has played.
    AddFinishedCutscene(cutsceneId);
    if (IsCutsceneBlocked()) {
        platform::EngineLog::Info("[Cutscenes] " + cutsceneId + " waits: the screen is taken");
        _cutsceneQueue.push_back(cutsceneId);
        return;
    }
    Play(cutsceneId);
}

void CutscenesManager::OnUpdate(float) {
    // At most one cutscene starts per update. If its template cannot be made, the manager stays
    // idle and the next id gets its turn in the following update.
    if (!_cutsceneQueue.empty() && !IsCutsceneBlocked()) {
        // A copy, because pop_front destroys the string that front refers to.
        const std::string next = _cutsceneQueue.front();
        _cutsceneQueue.pop_front();
        Play(next);
    }
}

void CutscenesManager::Play(const std::string& cutsceneId) {
    // The fallback values are stored first and overwritten if there is a main camera, so
    // FinishCutscene can restore them without knowing which they were. All this happens before the
    // template is instantiated, since the cutscene may move the camera.
    _initialCameraPosition = _cameraPosition;
    _initialCameraRotation = platform::Quaternion::Euler(_cameraPitch, 0.0f, 0.0f);
    _initialFieldOfView = _cameraFieldOfView;
    _initialNearClip = _cameraNearClip;
    _initialFarClip = _cameraFarClip;
    if (const platform::Camera* camera = platform::Camera::Main(Owner().Graph())) {
        _initialCameraPosition = camera->Owner().LocalPosition();
        _initialCameraRotation = camera->Owner().LocalRotation();
        _initialFieldOfView = camera->FieldOfView();
        _initialNearClip = camera->NearClipPlane();
        _initialFarClip = camera->FarClipPlane();
    }
    platform::SceneObject* made = nullptr;
    if (IsKnownCutscene(cutsceneId)) {
        made = Owner().Graph().Instantiate(std::string(CutsceneFolder) + cutsceneId, &Owner());
    }
    CutsceneComponent* cutscene = made != nullptr ? made->GetComponent<CutsceneComponent>() : nullptr;
    if (cutscene == nullptr) {
        // Nothing can play: the waiting decorations and conditions are released as if it had.
        platform::EngineLog::Error("[Cutscenes] no cutscene template for \"" + cutsceneId + "\"");
        if (made != nullptr) {
            Owner().Graph().Destroy(*made);
        }
        // _currentCutscene is not set on this path, so the queue is not held up, and the server
        // gets no report because nothing was played.
        if (_bus != nullptr) {
            _bus->Publish(park::CutsceneFinishedMessage(_sender, cutsceneId));
        }
        return;
    }
    made->SetName(cutsceneId);
    _currentCutscene = cutscene;
    _currentId = cutsceneId;
    // The component's signal handlers skip the manager's part while this pointer is null, so
    // without it the objects would not be hidden and the cutscene would never finish.
    cutscene->Manager = this;
    cutscene->CutsceneId = cutsceneId;
    cutscene->BindCamera(MainCamera());
    platform::EngineLog::Info("[Cutscenes] " + cutsceneId + " starts");
}

// Null when the scene has no main camera; BindCamera then leaves the timeline as it is.
platform::SceneObject* CutscenesManager::MainCamera() const {
    platform::Camera* camera = platform::Camera::Main(Owner().Graph());
    return camera != nullptr ? &camera->Owner() : nullptr;
}

void CutscenesManager::HideObjects() {
    for (platform::SceneObject* object : _objectsToHide) {
        if (object != nullptr) {
            object->SetActive(false);
        }
    }
    if (EffectsContainer != nullptr) {
        EffectsContainer->SetActive(false);
    }
    if (_bus != nullptr) {
        _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    }
}

// The earlier state is not remembered: every object in the list ends up active, so the list is
// meant for objects that are normally shown.
void CutscenesManager::ShowObjects() {
    for (platform::SceneObject* object : _objectsToHide) {
        if (object != nullptr) {
            object->SetActive(true);
        }
    }
}

void CutscenesManager::FinishCutscene() {
    // A second call finds no cutscene and does nothing, so the camera is restored and the end
    // announced once per cutscene.
    if (_currentCutscene == nullptr) {
        return;
    }
    if (platform::Camera* camera = platform::Camera::Main(Owner().Graph())) {
        camera->Owner().SetLocalPosition(_initialCameraPosition);
        camera->Owner().SetLocalRotation(_initialCameraRotation);
        camera->SetFieldOfView(_initialFieldOfView);
        camera->SetNearClipPlane(_initialNearClip);
        camera->SetFarClipPlane(_initialFarClip);
    }
    // The id is copied and the manager made idle before anything is sent, so a listener that asks
    // for its state or requests another cutscene in reply no longer meets the one that has ended.
    const std::string id = _currentId;
    _currentCutscene = nullptr;
    _currentId.clear();
    platform::EngineLog::Info("[Cutscenes] " + id + " finished");
    // insert reports true only for a new id. If the same cutscene plays twice in one run, the
    // server hears of the first time alone, while the message below goes out both times.
    if (_reported.insert(id).second) {
        std::make_shared<CutsceneFinishedCommand>(id)->Execute();
    }
    if (_bus != nullptr) {
        _bus->Publish(park::CutsceneFinishedMessage(_sender, id));
    }
}

void RegisterCutsceneViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<CutscenesManager>(registry, "CutscenesManager");
    platform::RegisterComponent<CutsceneComponent>(registry, "CutsceneComponent");
}

} // namespace mirelon::guidance
