/*
 * Places highlight arrows over entities and makes them bounce together. A show message removes the
 * arrows on display and creates new ones for the listed entities, each given its entity, its
 * owning component and its pixel offset before it joins the update list. From then on OnUpdate
 * advances one shared bounce offset and OnLateUpdate repositions the arrows still alive, which
 * read bounce and zoom back from the component.
 */
#include "ui/highlight/EntityHighlightRenderComponent.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/IActorController.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <cmath>

namespace mirelon::ui {

void EntityHighlightArrow::OnAwake() {
    MoveToGameObject::OnAwake();
    _doScale = true;
    _disableIfInvisble = true;
}

void EntityHighlightArrow::Entity(const std::shared_ptr<world::GameEntity>& entity) {
    _entity = entity;
    RenewWorldPosition();
}

// Takes the anchor from the first source that fits. If the entity is gone or has no spatial module
// it returns early and the arrow keeps its last position. It is const because GetWorldPosition
// calls it, and writes the mutable _worldPosition.
void EntityHighlightArrow::RenewWorldPosition() const {
    const std::shared_ptr<world::GameEntity> entity = _entity.lock();
    if (!entity) {
        return;
    }
    if (entity->HasModule<world::IAnimalDataProvider>()) {
        if (world::IGameEntityView* view = entity->EntityComponent()) {
            // The body's transform, which walks ahead of the entity's cell.
            const auto* body = dynamic_cast<const platform::Component*>(view->Actor());
            const auto* viewComponent = dynamic_cast<const platform::Component*>(view);
            // With neither a body nor a view component, an animal falls through to its cells like
            // any other entity.
            if (body || viewComponent) {
                _worldPosition = (body ? body : viewComponent)->Owner().Position();
                return;
            }
        }
    }
    const world::ISpatialModule* spatial = entity->Spatial();
    if (!spatial) {
        return;
    }
    const world::CellSet& cells = spatial->OccupiedCells();
    if (cells.Count() > 1) {
        float bx = 0;
        float by = 0;
        cells.CalcBarycenter(bx, by);
        _worldPosition = {bx + 0.5f, 0, by + 0.5f};
    } else {
        const world::Cell cell = spatial->GetCell();
        // The half leads to the cell's centre, and the grid's y becomes the world's z: cell (3, 4)
        // gives (3.5, 0, 4.5).
        _worldPosition = {static_cast<float>(cell.X()) + 0.5f, 0, static_cast<float>(cell.Y()) + 0.5f};
    }
}

platform::Vector3 EntityHighlightArrow::GetWorldPosition() const {
    // A resting entity keeps the anchor computed when its arrow was set up; a moving one is looked
    // up again on each call.
    if (_isMovingEntity) {
        RenewWorldPosition();
    }
    return _worldPosition;
}

float EntityHighlightArrow::Scale() const {
    return _renderComponent ? _renderComponent->ZoomScale() : 1.0f;
}

platform::Vector2 EntityHighlightArrow::GetScreenSpaceOffset() const {
    const float s = Scale();
    const float bounce = ShouldBounce && _renderComponent ? _renderComponent->YOffset() : 0.0f;
    // Bounce and fixed offset are scaled together: a bounce of -20, a PixelOffsetY of 50 and a
    // scale of 1.5 give y 45.
    return {static_cast<float>(PixelOffsetX) * s, (bounce + static_cast<float>(PixelOffsetY)) * s};
}

float EntityHighlightRenderComponent::ZoomScale() const {
    return std::max(Zoom ? Zoom() : 1.0f, 0.8f);
}

void EntityHighlightRenderComponent::OnStart() {
    if (!_bus) {
        kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
        _bus = locator ? locator->GetService<kernel::IMessageBus>() : nullptr;
    }
    if (_bus) {
        _subscriptions.push_back(_bus->Subscribe<world::ShowEntityHighlightArrowsMessage>(
            [this](const world::ShowEntityHighlightArrowsMessage& m) { OnShowMessage(m); }));
    }
}

void EntityHighlightRenderComponent::OnShowMessage(const world::ShowEntityHighlightArrowsMessage& message) {
    Owner().DestroyChildren();
    _arrowsToUpdate.clear();
    if (!ArrowPrefab.empty()) {
        ShowArrow(message.Good, ArrowPrefab, "hasSpace", message.Offset, message.MovingEntities);
    }
    if (ShowYellowArrows && !YellowArrowPrefab.empty() && message.Medium) {
        ShowArrow(*message.Medium, YellowArrowPrefab, "hasNoSpace", message.Offset, message.MovingEntities);
    }
    if (ShowRedArrows && !RedArrowPrefab.empty()) {
        ShowArrow(message.Bad, RedArrowPrefab, "notPossible", message.Offset, message.MovingEntities);
    }
}

void EntityHighlightRenderComponent::ShowArrow(
    const std::vector<std::shared_ptr<world::GameEntity>>& entities, const std::string& prefab,
    const std::string& name, platform::Vector3 offset, bool isMovingEntity) {
    for (const auto& entity : entities) {
        platform::SceneObject* instance = Owner().Graph().Instantiate(prefab, nullptr);
        if (!instance) {
            continue;
        }
        instance->SetName(name);
        auto* arrow = instance->GetComponent<EntityHighlightArrow>();
        if (!arrow) {
            platform::EngineLog::Error("highlight arrows: the template '" + prefab + "' has no arrow");
            // The instance has no parent yet, so a later DestroyChildren on the owner would not
            // reach it.
            instance->Graph().Destroy(*instance);
            continue;
        }
        arrow->RootCanvasRectTransform(UIRoot);
        arrow->RenderComponent(this);
        arrow->SetEntityOnly(entity);
        arrow->PixelOffsetX = static_cast<std::int32_t>(offset.x);
        arrow->PixelOffsetY = static_cast<std::int32_t>(offset.y);
        arrow->IsMovingEntity(isMovingEntity);
        // SetEntityOnly left the anchor alone, so it is computed here, before the arrow joins the
        // owner.
        arrow->RenewWorldPosition();
        instance->SetParent(&Owner());
        _arrowsToUpdate.push_back(platform::RefTo(*arrow));
    }
}

void EntityHighlightRenderComponent::ResetAnimation() {
    _yOffset = YStartOffset;
    _yVelocity = YStartVelocity;
}

void EntityHighlightRenderComponent::OnUpdate(float dt) {
    // Half steps on either side of the velocity change: the offset follows the parabola exactly.
    _yOffset += _yVelocity * dt * 0.5f;
    // From offset 0 and velocity -90, a step of 0.1 seconds gives offset -4.5, velocity -72 and
    // then offset -8.1, the same as -90 * 0.1 + 90 * 0.01.
    _yVelocity += YAceleration * dt;
    _yOffset += _yVelocity * dt * 0.5f;
    // The offset dips to -22.5 after half a second and is back at 0 after one; the first step
    // beyond that starts the next bounce from the start values.
    if (_yOffset > 0.0f) {
        ResetAnimation();
    }
}

void EntityHighlightRenderComponent::OnLateUpdate(float /*dt*/) {
    // Has to come first, because the loop below calls through Get() without a check.
    std::erase_if(_arrowsToUpdate, [](const auto& arrow) { return arrow.Destroyed(); });
    for (const auto& arrow : _arrowsToUpdate) {
        arrow.Get()->UpdatePosition(false);
    }
}

} // namespace mirelon::ui
