#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRef.h"
#include "world/seams/IGameEntityView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::platform {
class Animator;
}

namespace mirelon::world {

class EntityViewRefresher;
class GameEntity;

// On the root of every entity's scene object: points back at the entity, finds the visual's actor
// and focus anchors, forwards scene input to the entity's modules and switches the visual's
// animators off while a cullable entity (an animal, a toy) is off screen.
class GameEntityComponent : public platform::Component, public IGameEntityView {
public:
    GameEntityComponent() = default;
    ~GameEntityComponent() override;

    // Null once the entity is gone: the view does not keep it alive (the park's manager does).
    GameEntity* GetGameEntity() const { return _gameEntity.lock().get(); }
    std::shared_ptr<GameEntity> GameEntityPtr() const { return _gameEntity.lock(); }
    // MayCull follows the entity: true for an animal, or a toy of an enclosure.
    void SetGameEntity(std::shared_ptr<GameEntity> entity);

    // Found in the subtree, inactive objects included, on first use and cached.
    IActorController* Actor() override;
    void SetActor(IActorController* actor);
    IFocusTransformProvider* FocusTransformProvider() override;
    void SetFocusTransformProvider(IFocusTransformProvider* provider);

    bool MayCull() {
        ApplyPendingRefresh();
        return _mayCull;
    }
    bool OnScreen() const { return _onScreen; }
    // Only for a cullable entity, and only on a change.
    void SetOnScreen(bool onScreen);

    virtual void CullElement(bool onScreen);
    // For entities that are not culled: the first animator of the visual follows active.
    void TogglePlacementAnimators(bool active);
    // Re-finds actor and focus anchors among the active children after the visual changed.
    void RefreshComponents();

    bool MayDrop() const { return true; }
    void OnDragOver(const void* draggedItem);
    void OnHeldDown();

    // Takes the message bus from the given source when started; tests pass theirs, the running
    // client leaves it to the service locator.
    void SetMessageBus(kernel::IMessageBus* bus) { _bus = bus; }

    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class EntityViewRefresher;

    void CollectAnimators();
    // A state change marks the anchors stale; they are found again before anything reads them and
    // at the end of the frame at the latest. Every view hears every entity's change, so refreshing
    // on each one made spawning a park quadratic.
    void ApplyPendingRefresh();
    void RefreshAtEndOfFrame();
    void LeaveRefresher();

    std::weak_ptr<GameEntity> _gameEntity;
    // Read null once the visual carrying them is destroyed, so the next read finds the new ones.
    platform::WatchedPtr<IActorController> _actor;
    platform::WatchedPtr<IFocusTransformProvider> _focusTransformProvider;
    bool _mayCull = false;
    bool _onScreen = false;
    // Stale anchors, and whether the refresher owes this view an end-of-frame refresh.
    bool _refreshPending = false;
    bool _endOfFrameDue = false;
    std::optional<std::vector<platform::SceneRef<platform::Animator>>> _animators;
    kernel::IMessageBus* _bus = nullptr;
    // Hears the state changes for this view from start to destruction.
    EntityViewRefresher* _refresher = nullptr;
    std::uint32_t _refresherSlot = 0;
    std::uint32_t _endOfFrameSerial = 0; // tells a dropped end-of-frame refresh from a later one
};

// On a renderer inside an entity's visual: tells the entity's GameEntityComponent when the
// renderer comes into view or leaves it.
class VisibilityComponent : public platform::Component, public platform::IVisibilityHandler {
public:
    explicit VisibilityComponent(bool mayCull = false) : _mayCull(mayCull) {}

    bool MayCull() const { return _mayCull; }
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    GameEntityComponent* EntityView();

    bool _mayCull = false;
    platform::SceneRef<GameEntityComponent> _entityComponent;
};

} // namespace mirelon::world
