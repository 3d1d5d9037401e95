#pragma once

#include "input/modes/CameraScrollMath.h"
#include "input/modes/IInputMode.h"
#include "input/modes/InertiaScrolling.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/IMessageBus.h"
#include "platform/scene/Component.h"
#include "platform/scene/Physics.h"
#include "platform/ui/EventSystem.h"
#include "server/seams/IParkInput.h"
#include "world/grid/Rectangle2D.h"

#include <functional>
#include <memory>
#include <optional>

namespace mirelon::kernel {
class IPopupManager;
}
namespace mirelon::platform {
class Input;
class SceneGraph;
class TweenManager;
template <class T> class ValueTween;
} // namespace mirelon::platform
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class FocusTransformMessage;
class IParkInstanceView;
} // namespace mirelon::world

namespace mirelon::presentation {
class CameraComponent;
}

namespace mirelon::input {

class IParkCameraRig;
class InputManager;
class ParkViewInputAdapter;

// What the park pointer input works with. The running client fills it from the service locator
// and the scene's park camera when the component starts; tests hand theirs in with Connect.
struct ParkInputServices {
    kernel::IMessageBus* Bus = nullptr;
    InputManager* Input = nullptr;
    world::IParkInstanceView* Instances = nullptr;
    // The park's accessible rectangle; none before a park is set.
    std::function<std::optional<world::Rectangle2D>()> ParkBounds;
    kernel::IPopupManager* Popups = nullptr;
    server::ISoundManager* Sound = nullptr;
    IParkCameraRig* Camera = nullptr;
    platform::TweenManager* Tweens = nullptr;
};

// The park's pointer and camera input, and the switchboard's default mode: a drag pans the camera
// (with inertia after release, and an edge scroll while a drag runs for another mode), a tap
// selects an object and opens its context menu, a long press tells the object it is held down, and
// focus requests move the camera, inside the park's bounds.
class ParkInputComponent : public platform::Component,
                           public IInputMode,
                           public kernel::IParkInputComponent,
                           public server::IParkInput,
                           public platform::IBeginDragHandler,
                           public platform::IDragHandler,
                           public platform::IEndDragHandler,
                           public platform::IPointerClickHandler,
                           public platform::IPointerDownHandler,
                           public platform::IPointerUpHandler {
public:
    static constexpr int ForeignTappableLayer = 13;
    static constexpr float LongPressSeconds = 1.0f;

    // The one of the scene.
    static ParkInputComponent* Instance(const platform::SceneGraph& graph);

    ParkInputComponent();
    ~ParkInputComponent() override;

    // Before the component starts; without it the services come from the locator.
    void Connect(ParkInputServices services) { _services = std::move(services); }

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnDestroy() override;

    void OnBeginDrag(platform::PointerEventData& eventData) override;
    void OnDrag(platform::PointerEventData& eventData) override;
    void OnEndDrag(platform::PointerEventData& eventData) override;
    void OnPointerClick(platform::PointerEventData& eventData) override;
    void OnPointerDown(platform::PointerEventData& eventData) override;
    void OnPointerUp(platform::PointerEventData& eventData) override;

    // The default mode.
    void Start() override { _scrollingActive = true; }
    void CommitInternal() override { EndDefaultMode(); }
    void CancelInternal() override { EndDefaultMode(); }
    void SetCurrentCell(std::optional<Cell>) override {}
    void SetDown(bool, Cell, bool, bool) override {}
    void OnClicked(Cell) override {}
    void OnEntitySelected(world::GameEntity* gameEntity) override;
    void OnEntityHeldDown(world::GameEntity*) override {}
    bool IsHotZone(Cell) override { return false; }
    bool ShouldScrollAtBorder() const { return false; }

    // Refreshes the pointer's ground point (from the last pointer position) and gives its cell.
    Cell GetCurrentCell();
    Cell GetCurrentViewedCell();
    platform::Vector3 GetCurrentWorldViewPosition();
    void FocusWorldPosition(platform::Vector3 position, float yOffset, bool tween);
    void ForceEndDrag() override;
    void ResetInertiaScrolling() { _inertiaScrolling.Reset(); }
    void ResetCameraRotation();
    static float MapValue(float value, float from1, float from2, float to1, float to2) {
        return (value - from1) * (to2 - to1) / (from2 - from1) + to1;
    }

    bool Tweening() const { return _tweening; }
    bool ContextMenuOpen() const override { return _contextMenuOpen; }
    void SetContextMenuOpen(bool open) { _contextMenuOpen = open; }
    bool IsRotating() const { return _rotating; }
    float CameraPower() const { return _edgeScroll.Power; }
    float CameraEdgeScrollSpeed() const { return _edgeScroll.Speed; }
    platform::Vector3 Target() const { return _target; }
    InertiaScrolling& Inertia() { return _inertiaScrolling; }

    // Replaces the park bounds for camera clamping while set.
    std::optional<world::Rectangle2D> FocusedBounds;
    int KeyScrollSpeed = 18;
    float KeyRotateSpeed = 220.0f;

private:
    void EndDefaultMode() {
        _scrollingActive = false;
        _contextMenuOpen = false;
    }
    void OnFocus(const world::FocusTransformMessage& message);
    void FocusPosition(platform::Vector3 offset);
    platform::Vector3 Clamped(platform::Vector3 offset);
    // The ground point under a screen position; the previous one for a position off the screen.
    void RefreshGroundPoint(platform::Vector2 screenPosition);
    std::optional<platform::Vector3> GroundPointOf(const platform::Ray& ray) const;
    Cell CellUnder(platform::Vector2 screenPosition);
    void WriteWorldPosition();
    void ScrollStep(float dt);
    void LongPressStep(float dt);
    void EdgeScrollStep(float dt);
    bool IsPhone() const;
    int TouchCount() const;
    platform::Input& PointerInput() const;
    platform::Vector2 ScreenSize() const;
    world::GameEntity* EntityAtCellOfTypeEnclosure(Cell cell) const;
    void HideContextMenu();

    // The scene's park camera, found at start when no rig was connected: it is moved through the
    // rig adapter and keeps its zoom focus through the view adapter.
    void ConnectSceneCamera();

    ParkInputServices _services;
    std::unique_ptr<IParkCameraRig> _sceneRig;
    std::unique_ptr<ParkViewInputAdapter> _viewInput;
    platform::SceneRef<presentation::CameraComponent> _sceneCamera;
    kernel::MessageSender _sender{this};
    std::vector<kernel::MessageSubscriptionToken> _tokens;

    InertiaScrolling _inertiaScrolling{8.0f, 0.25f, 0.0f};
    platform::Vector3 _borderScroll;
    platform::Vector3 _currentDrag;
    float _currentHoldDownTime = 0.0f;
    bool _holdingDown = false;
    bool _heldDownHandled = false;
    platform::Ray _currentRay{{0, 1, 0}, {0, -1, 0}};
    platform::Vector3 _currentWorldPos;
    platform::Vector2 _pointerPosition;
    platform::Vector3 _dragStartWorld;
    bool _scrolling = false;
    bool _dragging = false;
    bool _rotating = false;
    bool _scrollingActive = false;
    bool _firstTimeScrolling = true;
    bool _tweening = false;
    bool _contextMenuOpen = false;
    bool _inputLocked = false;
    platform::Vector2 _rotateStartPosition;
    platform::Vector2 _currentRotatePosition;
    platform::Vector3 _currentWorldViewPosition;
    std::shared_ptr<platform::ValueTween<platform::Vector3>> _currentTweener;
    EdgeScrollSettings _edgeScroll;
    platform::Vector3 _target;
};

} // namespace mirelon::input
