#pragma once

#include "input/dragdrop/DragDropControl.h"
#include "input/dragdrop/DragDropInputModes.h"
#include "input/dragdrop/DragDropTypes.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "platform/scene/Vector3.h"
#include "social/friends/visit/FriendVisitMiniGame.h"
#include "world/entities/GameEntityListeners.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class Animator;
class ComponentRegistry;
class Image;
class TweenManager;
} // namespace mirelon::platform

namespace mirelon::social {

class BalloonsMiniGame;
class CatchDinosMiniGame;

// --- the panels' drag sources ------------------------------------------------------------------------

// The icon on a drag game's panel: the drag starts from it, and it hides while the drag moves.
class MiniGameDragComponent : public platform::Component, public input::IDragObjectDataProvider {
public:
    std::string _dragSprite;

    template <class V> void Visit(V& v) { v("_dragSprite", _dragSprite); }

    // While shown, the icon pulses every other second to invite the drag.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string Sprite() const override { return _dragSprite; }
    std::any DragSource() const override;
    platform::SceneObject* DragObjectPosition() const override { return &Owner(); }
    bool MayDrag() const override { return true; }

    // The source behind an item the drag-and-drop side reports as dragged, when it is a T.
    template <class T> static T* FromDragged(const void* draggedObject) {
        if (draggedObject == nullptr) {
            return nullptr;
        }
        // The drag-and-drop side hands out its IDragObjectDataProvider pointers only.
        auto* provider = static_cast<input::IDragObjectDataProvider*>(const_cast<void*>(draggedObject));
        return dynamic_cast<T*>(provider);
    }

protected:
    platform::TweenManager* Tweens() const;

    std::unique_ptr<input::DragDropControl> _control;
    // Where the icon sat when it was made; the net's icon goes back there when hidden.
    platform::Vector3 _localPosition;
    bool _returnsHome = false;
};

class BalloonsDragComponent : public MiniGameDragComponent {
public:
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return input::DragCursorType::BalloonsCursor; }
};

class CatchDinoDragComponent : public MiniGameDragComponent {
public:
    CatchDinoDragComponent() { _returnsHome = true; }
    input::DragDropControl* DragControl() override;
    input::DragCursorType CursorType() const override { return input::DragCursorType::CatchDinoCursor; }
};

// --- the drags -------------------------------------------------------------------------------------

class BalloonsControl : public input::DragDropControl {
public:
    BalloonsControl(std::any draggedObject, platform::SceneObject& gameIcon);
    std::unique_ptr<input::DragDropInputMode> CreateInputMode(input::DragDropManager& manager,
                                                              kernel::IMessageBus* messageBus,
                                                              const std::any& draggedObject,
                                                              platform::Image& icon) override;

private:
    platform::SceneObject& _gameIcon;
};

class CatchDinoControl : public input::DragDropControl {
public:
    CatchDinoControl(std::any draggedObject, platform::SceneObject& gameIcon);
    std::unique_ptr<input::DragDropInputMode> CreateInputMode(input::DragDropManager& manager,
                                                              kernel::IMessageBus* messageBus,
                                                              const std::any& draggedObject,
                                                              platform::Image& icon) override;

private:
    platform::SceneObject& _gameIcon;
};

// The base of both drag modes: the figures' layer, no hot zones, the panel icon hidden while the
// finger moves and shown again after 6 s without a move (the drag goes on).
class MiniGameDragMode : public input::DragDropDragMode {
public:
    static constexpr float StillSeconds = 6.0f;

    MiniGameDragMode(input::DragDropControl& control, input::DragDropManager& manager,
                     kernel::IMessageBus* bus, const std::any& draggedObject, platform::Image& cursor,
                     platform::SceneObject& gameIcon);
    ~MiniGameDragMode() override;

    bool IsHotZone(input::Cell) override { return false; }
    void Start() override;
    void ResetDrag() override { ShowIcon(true); }

protected:
    void ShowIcon(bool shown);
    // A move of the finger: the cursor takes the drag over from the icon, the icon hides and the
    // still check restarts.
    void Moved(platform::PointerEventData& eventData);
    // Whether the event's drag is the cursor's (the icon's own end, when the cursor takes over,
    // is no release).
    bool CursorDrags(const platform::PointerEventData& eventData) const;
    platform::SceneObject* CursorObject() const;
    void StopStillCheck();
    // The object hit on the animal layer at the screen point, when it has a scene camera.
    platform::SceneObject* HitAt(platform::Vector2 screen) const;
    // The tweens of the panel whose icon started the drag.
    platform::TweenManager* Tweens() const;

    platform::SceneRef<platform::SceneObject> _gameIcon;
    platform::Vector2 _lastPointer;
};

// A balloon follows the finger; released over a child it is taken, over anything else it rises.
class BalloonsInputMode : public MiniGameDragMode {
public:
    static constexpr const char* ReleasedBalloonTemplate = "Prefabs/UI/DragDropCursors/BalloonsFakeCursor";

    using MiniGameDragMode::MiniGameDragMode;

    // The balloon sways on its string while it is carried.
    void Start() override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void SetDown(bool down, input::Cell cell, bool scrolling, bool colliderHit) override;
    void CancelInternal() override;

private:
    void Release(platform::Vector2 screen);

    bool _released = false;
    std::string _lastRelease;
};

// The net catches every dinosaur it passes; a park switch cancels the drag.
class CatchDinoInputMode : public MiniGameDragMode {
public:
    CatchDinoInputMode(input::DragDropControl& control, input::DragDropManager& manager,
                       kernel::IMessageBus* bus, const std::any& draggedObject, platform::Image& cursor,
                       platform::SceneObject& gameIcon);

    void Start() override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void CommitInternal() override;
    void CancelInternal() override;

private:
    kernel::MessageSubscriptionToken _parkSwitched;
};

// --- the figures -------------------------------------------------------------------------------------

// A child waiting for a balloon; one is enough.
class BalloonsModule : public world::GameEntityModule, public world::IEntityDragOverHandler {
public:
    static constexpr const char* TakenSound = "broom_sweeping_34";

    explicit BalloonsModule(BalloonsMiniGame& game) : _game(game) {}
    void HandleDragOver(const void* draggedObject) override;
    bool IsSatisfied() const { return _isSatisfied; }

private:
    BalloonsMiniGame& _game;
    bool _isSatisfied = false;
    platform::Animator* _animator = nullptr;
    kernel::MessageSender _sender{this};
};

// A small dinosaur the net catches; once caught it counts no more, though it stays on screen
// until the end of the frame.
class CatchDinoModule : public world::GameEntityModule, public world::IEntityDragOverHandler {
public:
    static constexpr const char* CaughtSound = "broom_sweeping_34";

    explicit CatchDinoModule(CatchDinosMiniGame& game) : _game(game) {}
    void HandleDragOver(const void* draggedObject) override;
    bool Caught() const { return _caught; }

private:
    CatchDinosMiniGame& _game;
    bool _caught = false;
    kernel::MessageSender _sender{this};
};

// --- the games ---------------------------------------------------------------------------------------

// "balloons": five children on the friend's paths, each waiting for a balloon; girls and boys in
// turn, across games too.
class BalloonsMiniGame : public OnPathesSpawnedMiniGame {
public:
    static constexpr std::array<const char*, 2> _gameObjectIds{"mini_game_balloons_girl_prefab",
                                                               "mini_game_balloons_boy_prefab"};

    std::string GameName() const override { return "balloons"; }
    std::int32_t MaxMiniGameObjects() const override { return 5; }
    // Every read turns to the other child.
    std::string PrefabName() override;
    void ToggleVisible(bool visible) override;
    void AddModules(world::GameEntity& entity) override;
    void JumpToOnClick() override;

private:
    bool _gender = false;
};

// "catch_dinos": up to ten small dinosaurs of one species strolling the friend's paths.
class CatchDinosMiniGame : public OnPathesSpawnedMiniGame {
public:
    static constexpr std::array<const char*, 3> _possiblePrefabs{
        "mini_game_catch_dinos_procompsognatus_prefab", "mini_game_catch_dinos_hypsilophodon_prefab",
        "mini_game_catch_dinos_deinonychus_prefab"};

    std::string GameName() const override { return "catch_dinos"; }
    std::int32_t MaxMiniGameObjects() const override { return 10; }
    std::string PrefabName() override { return _prefabName; }
    void ToggleVisible(bool visible) override;
    void AddModules(world::GameEntity& entity) override;
    void JumpToOnClick() override;

private:
    std::string _prefabName = _possiblePrefabs[0];
};

void RegisterDragMiniGameViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
