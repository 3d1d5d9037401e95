#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/widgets/MoveToGameObject.h"
#include "world/entities/IEntityManager.h"
#include "world/grid/Cell.h"

#include <optional>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel

namespace mirelon::ui {

class ContextMenuManager;

// Base of the context menus: a world-anchored element over its owner entity that frames the
// owner with the park camera, zooms in on animals and gives the zoom back when it closes.
class ContextMenuBase : public MoveToGameObject {
public:
    bool FixedPosition() const override { return true; }
    platform::Vector3 GetWorldPosition() const override;
    platform::Vector2 GetScreenSpaceOffset() const override;

    ContextMenuManager* Manager = nullptr;
    const world::GameEntityPtr& Entity() const { return _entity; }
    void Entity(world::GameEntityPtr entity) { _entity = std::move(entity); }
    const std::vector<IContextMenuProvider*>& Providers() const { return _providers; }
    bool ZoomEnabled() const { return _zoomEnabled; }

    // Runs after the manager set Entity, Manager and the root canvas, before the menu shows.
    virtual void Init();
    virtual void FocusOwner(bool tween);
    virtual void Refresh() {}
    // Hands the zoom revert to the application root: the menu object is about to go.
    virtual void DeInit();
    virtual void HideAndDestroy();
    void Close();

    // The mean cell centre of the owner's footprint (grid y is world z), or of its anchor cell
    // when it occupies none; the zero vector without entity or spatial module.
    platform::Vector3 ForceWorldPosCalculation();

protected:
    kernel::IServiceLocator* Locator() const;
    template <class T> T* Service() const {
        auto* locator = Locator();
        return locator != nullptr ? locator->GetService<T>() : nullptr;
    }
    // The park camera's zoom: the target while a zoom tween runs; 1 without a camera.
    float CameraZoom() const;

    world::GameEntityPtr _entity;
    std::vector<IContextMenuProvider*> _providers;
    std::optional<std::vector<kernel::MessageSubscriptionToken>> _tokens;
    kernel::IMessageBus* _bus = nullptr;
    platform::Vector3 _cachedPosition;
    mutable std::optional<world::Cell> _worldPos;
    bool _zoomEnabled = false;
    kernel::MessageSender _menuSender{this};
};

} // namespace mirelon::ui
