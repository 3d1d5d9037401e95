/*
 * Runs the two drag games of a park visit: a balloon is dropped on a waiting child, or a net is
 * swept over small dinosaurs. The panel icon's drag component builds a control, the control builds
 * an input mode, and the mode steers the drag, which passes from the icon to the cursor on the
 * first move. A figure's module gets HandleDragOver, checks which kind of icon the drag came from
 * and then calls FinishStep on its game. The modes hold the icon by SceneRef and look it up again
 * at each use, so they tolerate a panel that goes away during a drag.
 */
#include "social/friends/visit/DragMiniGames.h"

#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/modes/InputManager.h"
#include "kernel/services/IMessageBus.h"
#include "movement/PathGroups.h"
#include "movement/PathNetwork.h"
#include "movement/strolls/HumanStrollBehaviour.h"
#include "park/instances/Instance.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSeed.h"
#include "platform/input/Input.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Physics.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/ISoundManager.h"
#include "social/friends/visit/ClickMiniGames.h"
#include "ui/widgets/ProgressBar.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/factories/GameObjectDefinition.h"

#include <random>

namespace mirelon::social {

namespace {

// Without a tween there is nothing to wait for, so the object goes at once; callers can pass null
// when no tween manager is available.
void DestroyAfter(platform::SceneObject& object, const std::shared_ptr<platform::Tween>& tween) {
    if (tween == nullptr) {
        object.Graph().Destroy(object);
        return;
    }
    // The callback holds a ref instead of the object itself, since the object may be destroyed by
    // other means before the tween completes.
    platform::SceneRef<platform::SceneObject> ref = object.Ref();
    tween->OnComplete([ref] {
        if (platform::SceneObject* done = ref.Get()) {
            done->Graph().Destroy(*done);
        }
    });
}

} // namespace

// --- drag sources ------------------------------------------------------------------------------------

platform::TweenManager* MiniGameDragComponent::Tweens() const {
    return BaseFriendVisitMiniGame::TweensOf(Owner());
}

void MiniGameDragComponent::Awake() {
    // Taken once, before a drag can move the icon, so that OnDisable has a fixed place to restore.
    _localPosition = Owner().LocalPosition();
}

void MiniGameDragComponent::OnEnable() {
    platform::TweenManager* tweens = Tweens();
    if (tweens == nullptr) {
        return;
    }
    // A pulse stopped midway can leave the icon stretched, so scale and rotation are reset after
    // the kill and before the new pulse starts from them.
    tweens->KillAll(Owner());
    Owner().SetLocalScale(platform::Vector3::One());
    Owner().SetLocalRotation(platform::Quaternion::Identity());
    auto pulse = tweens->MakeSequence();
    // Inserting the one-second shake at 1.0 leaves a second of rest before it, so one loop lasts
    // two seconds.
    pulse->Insert(1.0f, tweens->ShakeScale(Owner(), 1.0f, {0.5f, 0.4f, 0.5f}, 2, false));
    // The sequence needs the icon as its target for KillAll(Owner()) to find it; otherwise this
    // endless loop would outlive OnDisable.
    pulse->SetTarget(&Owner());
    pulse->SetLoops(-1);
}

void MiniGameDragComponent::OnDisable() {
    if (platform::TweenManager* tweens = Tweens()) {
        tweens->KillAll(Owner());
    }
    // Only the net's component sets this flag; the balloon icon keeps whatever position it has.
    if (_returnsHome) {
        Owner().SetLocalPosition(_localPosition);
    }
}

// The any holds a MiniGameDragComponent pointer, whatever the derived class. std::any matches
// types exactly, so a reader has to cast to that same pointer type; both DragControl methods
// upcast for the same reason.
std::any MiniGameDragComponent::DragSource() const {
    return const_cast<MiniGameDragComponent*>(this);
}

input::DragDropControl* BalloonsDragComponent::DragControl() {
    // The component owns the control and hands out a plain pointer. The next call replaces the
    // control, so the earlier pointer is valid only until then.
    _control =
        std::make_unique<BalloonsControl>(std::any(static_cast<MiniGameDragComponent*>(this)), Owner());
    _control->ShouldScrollAtBorder(true);
    return _control.get();
}

input::DragDropControl* CatchDinoDragComponent::DragControl() {
    _control =
        std::make_unique<CatchDinoControl>(std::any(static_cast<MiniGameDragComponent*>(this)), Owner());
    _control->ShouldScrollAtBorder(true);
    return _control.get();
}

// The plain reference to the icon holds because the control belongs to a component sitting on that
// icon. The mode, which may outlast it, turns the reference into a SceneRef.
BalloonsControl::BalloonsControl(std::any draggedObject, platform::SceneObject& gameIcon)
    : DragDropControl(std::move(draggedObject)), _gameIcon(gameIcon) {}

std::unique_ptr<input::DragDropInputMode> BalloonsControl::CreateInputMode(input::DragDropManager& manager,
                                                                           kernel::IMessageBus* messageBus,
                                                                           const std::any& draggedObject,
                                                                           platform::Image& icon) {
    return std::make_unique<BalloonsInputMode>(*this, manager, messageBus, draggedObject, icon, _gameIcon);
}

CatchDinoControl::CatchDinoControl(std::any draggedObject, platform::SceneObject& gameIcon)
    : DragDropControl(std::move(draggedObject)), _gameIcon(gameIcon) {}

std::unique_ptr<input::DragDropInputMode> CatchDinoControl::CreateInputMode(input::DragDropManager& manager,
                                                                            kernel::IMessageBus* messageBus,
                                                                            const std::any& draggedObject,
                                                                            platform::Image& icon) {
    return std::make_unique<CatchDinoInputMode>(*this, manager, messageBus, draggedObject, icon, _gameIcon);
}

// --- the drag modes ----------------------------------------------------------------------------------

MiniGameDragMode::MiniGameDragMode(input::DragDropControl& control, input::DragDropManager& manager,
                                   kernel::IMessageBus* bus, const std::any& draggedObject,
                                   platform::Image& cursor, platform::SceneObject& gameIcon)
    : DragDropDragMode(control, manager, bus, draggedObject, cursor), _gameIcon(gameIcon.Ref()) {
    // HitAt raycasts with this mask, so a figure outside the layer cannot be found by a release.
    LayerMask = platform::LayerMask::GetMask("Animal");
}

MiniGameDragMode::~MiniGameDragMode() {
    // Stopped here as well, so that a pending still check cannot run on a destroyed mode.
    _dragCheckerCoroutine.Stop();
}

void MiniGameDragMode::Start() {
    DragDropDragMode::Start();
    // Gives _lastPointer a real position from the outset; a finger lifted without a move would
    // otherwise release at an unset point.
    _lastPointer = PointerPosition();
    ShowIcon(true);
}

void MiniGameDragMode::ShowIcon(bool shown) {
    if (platform::SceneObject* icon = _gameIcon.Get()) {
        icon->SetActive(shown);
    }
}

void MiniGameDragMode::StopStillCheck() {
    _dragCheckerCoroutine.Stop();
}

platform::SceneObject* MiniGameDragMode::CursorObject() const {
    // The cursor's root takes the drag events; its image is a child of it.
    input::DragDropCursor* cursor = _manager->Cursor();
    return cursor != nullptr ? &cursor->Owner() : nullptr;
}

// False also when there is no cursor, so an end event then counts as no release of this drag.
bool MiniGameDragMode::CursorDrags(const platform::PointerEventData& eventData) const {
    const platform::SceneObject* cursor = CursorObject();
    return cursor != nullptr && eventData.pointerDrag.Get() == cursor;
}

// Called for each drag event of both modes. The takeover block runs until pointerDrag is the
// cursor and is skipped from then on; hiding the icon and restarting the countdown happen every
// time.
void MiniGameDragMode::Moved(platform::PointerEventData& eventData) {
    _lastPointer = eventData.position;
    if (platform::SceneObject* cursor = CursorObject(); cursor != nullptr && !CursorDrags(eventData)) {
        // The icon is about to hide, and a hidden object hears no drag: the cursor takes it over.
        if (platform::SceneObject* current = eventData.pointerDrag.Get()) {
            // The icon's end is sent while pointerDrag still names the icon, so CursorDrags is
            // false and the modes ignore it as a release. Moving the assignment below above this
            // call would end the game's drag on its first move.
            platform::ExecuteEvents::Execute<platform::IEndDragHandler>(
                current, [&](platform::IEndDragHandler& handler) { handler.OnEndDrag(eventData); });
        }
        eventData.pointerDrag = cursor->Ref();
        platform::ExecuteEvents::Execute<platform::IBeginDragHandler>(
            cursor, [&](platform::IBeginDragHandler& handler) { handler.OnBeginDrag(eventData); });
    }
    ShowIcon(false);
    StopStillCheck();
    // Each move starts the wait afresh: with moves at 0 s and 5 s the icon is due back at 11 s,
    // not at 6 s.
    CheckDragDelayed(StillSeconds);
}

platform::TweenManager* MiniGameDragMode::Tweens() const {
    const platform::SceneObject* icon = _gameIcon.Get();
    return icon != nullptr ? BaseFriendVisitMiniGame::TweensOf(*icon) : nullptr;
}

// Null means either no main camera or nothing hit on the masked layer; Release treats both as open
// ground.
platform::SceneObject* MiniGameDragMode::HitAt(platform::Vector2 screen) const {
    platform::SceneGraph& graph = _manager->Owner().Graph();
    const platform::Camera* camera = platform::Camera::Main(graph);
    if (camera == nullptr) {
        return nullptr;
    }
    const auto hit = platform::Raycast(graph, camera->ScreenPointToRay(screen), LayerMask);
    return hit.has_value() ? hit->object : nullptr;
}

void BalloonsInputMode::Start() {
    MiniGameDragMode::Start();
    platform::TweenManager* tweens = Tweens();
    platform::Image* cursor = Cursor();
    if (tweens == nullptr || cursor == nullptr) {
        return;
    }
    platform::SceneObject& balloon = cursor->Owner();
    // The first turn brings the balloon from its resting angle to 30 degrees, the angle at which
    // the loop also ends, so the repeating part joins without a jump.
    tweens->LocalRotate(balloon, {0.0f, 0.0f, 30.0f}, 1.0f)->OnComplete([tweens, ref = balloon.Ref()] {
        platform::SceneObject* swaying = ref.Get();
        if (swaying == nullptr) {
            return;
        }
        auto sway = tweens->MakeSequence();
        // One loop swings from 30 to -15 degrees and back in two seconds, and it repeats until the
        // tweens of its target are killed.
        sway->Append(tweens->LocalRotate(*swaying, {0.0f, 0.0f, -15.0f}, 1.0f));
        sway->Append(tweens->LocalRotate(*swaying, {0.0f, 0.0f, 30.0f}, 1.0f));
        sway->SetTarget(swaying);
        sway->SetLoops(-1);
    });
}

void BalloonsInputMode::OnDrag(platform::PointerEventData& eventData) {
    // The balloon follows the finger; only its release looks at what lies beneath.
    MoveCursor(eventData.position);
    Moved(eventData);
}

void BalloonsInputMode::OnEndDrag(platform::PointerEventData& eventData) {
    if (CursorDrags(eventData)) {
        Release(eventData.position);
    }
}

void BalloonsInputMode::SetDown(bool down, input::Cell, bool, bool) {
    // The finger lifted over the park ends the drag as a release there.
    if (!down) {
        // This call carries no pointer event, so the position stored by the last move stands in
        // for it.
        Release(_lastPointer);
    }
}

// Ends the balloon drag for good. Both OnEndDrag and SetDown can arrive for one lift of the
// finger, and the flag lets just the first through, so one drag gives one balloon.
void BalloonsInputMode::Release(platform::Vector2 screen) {
    if (_released) {
        return;
    }
    _released = true;
    StopStillCheck();
    platform::SceneObject* icon = _gameIcon.Get();
    platform::Image* cursor = Cursor();
    platform::SceneObject* balloon = nullptr;
    if (icon != nullptr && cursor != nullptr) {
        // The cursor belongs to the drag, so a separate balloon is created in its pose to play the
        // ending. It hangs under the icon's parent, which keeps it in the panel when the icon is
        // hidden.
        balloon = _manager->Owner().Graph().Instantiate(ReleasedBalloonTemplate, cursor->Owner().Position(),
                                                        cursor->Owner().Rotation(), icon->Parent());
    }
    platform::SceneObject* hit = HitAt(screen);
    world::GameEntityComponent* view =
        hit != nullptr ? hit->GetComponentInParent<world::GameEntityComponent>() : nullptr;
    auto* handler = hit != nullptr ? hit->GetComponentInParent<input::IWorldObjectDropHandler>() : nullptr;
    platform::TweenManager* tweens = Tweens();
    // A drop handler takes precedence over the entity view. Either one is enough to count as
    // taken; what OnDragOver made of the balloon is not reported back here.
    if (handler != nullptr || view != nullptr) {
        _lastRelease = "taken";
        if (handler != nullptr) {
            platform::PointerEventData at;
            at.position = screen;
            handler->OnDragOver(at);
        } else {
            // The item is read while the drag is still on, since the base mode is told of the end
            // only at the bottom of this method.
            view->OnDragOver(static_cast<const void*>(_manager->ItemBeingDragged()));
        }
        if (balloon != nullptr) {
            DestroyAfter(*balloon, tweens != nullptr ? tweens->Scale(*balloon, 0.0f, 1.0f) : nullptr);
        }
    } else {
        // Over ground, or over a figure that takes nothing: the balloon rises and drifts away.
        _lastRelease = "rises";
        if (balloon != nullptr) {
            std::shared_ptr<platform::Tween> rise;
            if (tweens != nullptr) {
                std::mt19937 random(platform::NextRandomSeed());
                const float distance = std::uniform_real_distribution<float>(0.0f, 2.0f)(random);
                const int side = std::uniform_int_distribution<int>(0, 1)(random);
                const platform::Vector3 at = balloon->Position();
                rise = tweens->Move(*balloon, {at.x, 10.0f, at.z}, 6.0f);
                rise->SetEase(platform::Ease::OutBounce);
                // The sideways target lies up to two units off: from x 4 with distance 1.5, side 0
                // aims at 5.5 and side 1 at 2.5.
                tweens->Move(*balloon, {at.x + (side == 0 ? distance : -distance), 10.0f, at.z}, 8.0f);
            }
            // Tied to the six-second rise, so the balloon is gone before the eight-second drift
            // reaches its end.
            DestroyAfter(*balloon, rise);
        }
    }
    ShowIcon(true);
    platform::PointerEventData none;
    // SetDown has no event to pass on, so both ways into this method end the base drag with a
    // blank one.
    DragDropDragMode::OnEndDrag(none);
}

void BalloonsInputMode::CancelInternal() {
    StopStillCheck();
    DragDropDragMode::CancelInternal();
}

CatchDinoInputMode::CatchDinoInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                                       kernel::IMessageBus* bus, const std::any& draggedObject,
                                       platform::Image& cursor, platform::SceneObject& gameIcon)
    : MiniGameDragMode(control, manager, bus, draggedObject, cursor, gameIcon) {}

void CatchDinoInputMode::Start() {
    MiniGameDragMode::Start();
    if (_state->messageBus != nullptr) {
        // The handler captures this, so the token must not outlast the mode; commit and cancel
        // both clear it.
        _parkSwitched = _state->messageBus->Subscribe<park::ParkSwitchedMessage>(
            [this](const park::ParkSwitchedMessage&) {
                // The stop goes through the input manager and only while this mode is running, so
                // a park switch after the drag has ended does not stop another mode.
                if (auto* input = _manager->GetInputManager(); input != nullptr && Running()) {
                    input->StopInputMode(kernel::InputModeStop::Cancel);
                }
            });
    }
}

void CatchDinoInputMode::OnDrag(platform::PointerEventData& eventData) {
    // The net catches what it passes: every move looks beneath it.
    DragDropDragMode::OnDrag(eventData);
    Moved(eventData);
}

void CatchDinoInputMode::OnEndDrag(platform::PointerEventData& eventData) {
    // The end event sent to the icon at takeover arrives here too and must not stop the net; an
    // event that comes after the mode has stopped is dropped as well.
    if (!Running() || !CursorDrags(eventData)) {
        return;
    }
    ShowIcon(true);
    StopStillCheck();
    DragDropDragMode::OnEndDrag(eventData);
}

void CatchDinoInputMode::CommitInternal() {
    // Commit and cancel do not have to pass through OnEndDrag, so each repeats its cleanup.
    // Showing the icon and stopping the check twice does no harm.
    ShowIcon(true);
    StopStillCheck();
    _parkSwitched = {};
    DragDropDragMode::CommitInternal();
}

void CatchDinoInputMode::CancelInternal() {
    ShowIcon(true);
    StopStillCheck();
    _parkSwitched = {};
    DragDropDragMode::CancelInternal();
}

// --- the figures -------------------------------------------------------------------------------------

void BalloonsModule::HandleDragOver(const void* draggedObject) {
    // FromDragged yields null for an item of the other game, so a net passing over a child gives
    // it no balloon. The pointer must be an IDragObjectDataProvider, as the cast inside relies on
    // that.
    if (_isSatisfied || MiniGameDragComponent::FromDragged<BalloonsDragComponent>(draggedObject) == nullptr ||
        Owner() == nullptr) {
        return;
    }
    // Set before FinishStep, so that a drag-over arriving while the step finishes is already
    // refused.
    _isSatisfied = true;
    world::GameEntity& child = *Owner();
    // Held: finishing the step may let the game drop its hold on the child.
    const auto held = child.shared_from_this();
    kernel::IMessageBus* bus = _game.Services().Bus;
    // Sent ahead of FinishStep, while the child is certainly still part of the game.
    PublishMiniGameParticle(bus, _sender, child, "ConfettiParticles", {0.0f, 3.0f, 0.0f}, 0.2f);
    _game.FinishStep(child);
    if (server::ISoundManager* sound = _game.Services().Sound) {
        sound->PlaySound(TakenSound, server::SoundType::SFX);
    }
    if (auto* view = dynamic_cast<world::GameEntityComponent*>(child.EntityComponent())) {
        // The search covers the view's children too, and a figure without an animator just skips
        // the gesture.
        _animator = view->Owner().GetComponentInChildren<platform::Animator>();
        if (_animator != nullptr) {
            _animator->SetTrigger("balloon");
        }
    }
    PublishMiniGameParticle(bus, _sender, child, "HeartsSmallParticles", {0.0f, 0.5f, 0.0f}, 1.0f);
}

// Reached repeatedly while the net moves, unlike the balloon's single release, so the early return
// is the usual path once a dinosaur is caught.
void CatchDinoModule::HandleDragOver(const void* draggedObject) {
    if (_caught || MiniGameDragComponent::FromDragged<CatchDinoDragComponent>(draggedObject) == nullptr ||
        Owner() == nullptr) {
        return;
    }
    // Caught once: the net passing again before the dinosaur leaves counts nothing.
    _caught = true;
    world::GameEntity& dino = *Owner();
    // Keeps the entity alive past FinishStep, in case the game held the last other reference; the
    // sound below still goes through this module.
    const auto held = dino.shared_from_this();
    PublishMiniGameParticle(_game.Services().Bus, _sender, dino, "DustCloudParticleEffect",
                            {0.5f, 1.0f, 0.5f}, 0.2f);
    _game.FinishStep(dino);
    if (server::ISoundManager* sound = _game.Services().Sound) {
        sound->PlaySound(CaughtSound, server::SoundType::SFX);
    }
}

// --- the games ---------------------------------------------------------------------------------------

std::string BalloonsMiniGame::PrefabName() {
    // The old value decides and the flag flips after: the reads give girl, boy, girl and so on. An
    // extra read, even for a log line, shifts the order. Nothing here resets the flag between
    // games.
    const bool girl = !_gender;
    _gender = !_gender;
    return girl ? _gameObjectIds[0] : _gameObjectIds[1];
}

void BalloonsMiniGame::ToggleVisible(bool visible) {
    OnPathesSpawnedMiniGame::ToggleVisible(visible);
    SetAdvisor("friend_visit_mini_game_balloons_description");
}

// The first module takes the balloon; the second makes the child a figure that HitAt can find. No
// stroll is added, so the children get no walking behaviour here.
void BalloonsMiniGame::AddModules(world::GameEntity& entity) {
    entity.AddModule(std::make_shared<BalloonsModule>(*this));
    entity.AddModule(std::make_shared<MiniGameFigureData>());
}

void BalloonsMiniGame::JumpToOnClick() {
    // The filter passes over children that already have their balloon, so the jump leads to one
    // still waiting. An entity without the module is passed over too.
    FocusFirstRemaining(false, [](const world::GameEntity& child) {
        const auto* waiting = child.GetModule<BalloonsModule>();
        return waiting != nullptr && !waiting->IsSatisfied();
    });
}

void CatchDinosMiniGame::ToggleVisible(bool visible) {
    OnPathesSpawnedMiniGame::ToggleVisible(visible);
    SetAdvisor("friend_visit_mini_game_catch_dinos_description");
    std::mt19937 random(platform::NextRandomSeed());
    // Drawn anew on each call, for hiding as well as showing. The index is 0, 1 or 2, and
    // PrefabName() repeats the result until the next call, which keeps the dinosaurs to one
    // species.
    _prefabName =
        _possiblePrefabs[std::uniform_int_distribution<std::size_t>(0, _possiblePrefabs.size() - 1)(random)];
}

void CatchDinosMiniGame::AddModules(world::GameEntity& entity) {
    AddStroll(entity, [](movement::PathNetwork& network) -> std::unique_ptr<movement::IAgentBehaviour> {
        // The walk is restricted to the park's paths, the group on which this game's figures also
        // appear, in contrast to the intruders, which stroll in enclosures.
        return std::make_unique<movement::HumanStrollBehaviour>(network, movement::PathGroups::ParkPaths);
    });
    entity.AddModule(std::make_shared<CatchDinoModule>(*this));
    entity.AddModule(std::make_shared<MiniGameFigureData>());
}

void CatchDinosMiniGame::JumpToOnClick() {
    // The two games that add a stroll pass true here; the two without one pass false.
    FocusFirstRemaining(true);
}

// Games and icon components are registered by name. The controls, modes and figure modules are
// absent because the code above creates them directly.
void RegisterDragMiniGameViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<BalloonsMiniGame>(registry, "BalloonsMiniGame");
    platform::RegisterComponent<CatchDinosMiniGame>(registry, "CatchDinosMiniGame");
    platform::RegisterComponent<BalloonsDragComponent>(registry, "BalloonsDragComponent");
    platform::RegisterComponent<CatchDinoDragComponent>(registry, "CatchDinoDragComponent");
}

} // namespace mirelon::social
