#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "ui/widgets/MoveToGameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::platform {
class RectTransform;
}

namespace mirelon::world {
class GameEntity;
class ShowEntityHighlightArrowsMessage;
} // namespace mirelon::world

namespace mirelon::ui {

class EntityHighlightRenderComponent;

// An arrow over one entity, following it on screen: an animal's body, the centre of a larger
// footprint or the centre of its one cell. It bounces with every other bouncing arrow.
class EntityHighlightArrow : public MoveToGameObject {
public:
    const std::shared_ptr<world::GameEntity> Entity() const { return _entity.lock(); }
    // Renews the anchor.
    void Entity(const std::shared_ptr<world::GameEntity>& entity);
    // Sets the entity without renewing the anchor.
    void SetEntityOnly(const std::shared_ptr<world::GameEntity>& entity) { _entity = entity; }
    EntityHighlightRenderComponent* RenderComponent() const { return _renderComponent; }
    void RenderComponent(EntityHighlightRenderComponent* component) { _renderComponent = component; }
    bool IsMovingEntity() const { return _isMovingEntity; }
    void IsMovingEntity(bool moving) { _isMovingEntity = moving; }
    // Set in the template.
    bool ShouldBounce = false;

    void RenewWorldPosition() const;
    platform::Vector3 GetWorldPosition() const override;
    platform::Vector2 GetScreenSpaceOffset() const override;
    float Scale() const override;

protected:
    void OnAwake() override;

private:
    std::weak_ptr<world::GameEntity> _entity;
    EntityHighlightRenderComponent* _renderComponent = nullptr;
    mutable platform::Vector3 _worldPosition;
    bool _isMovingEntity = false;
};

// Points the player at entities: on each ShowEntityHighlightArrowsMessage it replaces every arrow
// by one per entity, a normal one for the good list, a yellow one for the medium list and a red
// one for the bad list. All arrows share one bounce, which runs whether or not any is shown.
class EntityHighlightRenderComponent : public platform::Component {
public:
    static constexpr float YStartVelocity = -90.0f;
    static constexpr float YStartOffset = 0.0f;
    static constexpr float YAceleration = 180.0f;

    // Templates carrying an EntityHighlightArrow; empty: none.
    std::string ArrowPrefab;
    std::string YellowArrowPrefab;
    std::string RedArrowPrefab;
    platform::RectTransform* UIRoot = nullptr;
    bool ShowRedArrows = true;
    bool ShowYellowArrows = true;
    // The park camera's zoom; 1 while there is none.
    std::function<float()> Zoom;

    // Used instead of the locator when set before the component starts.
    void SetBus(kernel::IMessageBus* bus) { _bus = bus; }

    void OnStart() override;
    void OnUpdate(float dt) override;
    void OnLateUpdate(float dt) override;

    void OnShowMessage(const world::ShowEntityHighlightArrowsMessage& message);
    void ShowArrow(const std::vector<std::shared_ptr<world::GameEntity>>& entities, const std::string& prefab,
                   const std::string& name, platform::Vector3 offset, bool isMovingEntity);
    void ResetAnimation();
    float YOffset() const { return _yOffset; }
    // The zoom raised to at least 0.8: the arrows' scale and the factor of their offsets.
    float ZoomScale() const;
    const std::vector<platform::SceneRef<EntityHighlightArrow>>& Arrows() const { return _arrowsToUpdate; }

private:
    kernel::IMessageBus* _bus = nullptr;
    float _yOffset = YStartOffset;
    float _yVelocity = YStartVelocity;
    std::vector<platform::SceneRef<EntityHighlightArrow>> _arrowsToUpdate;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
};

} // namespace mirelon::ui
