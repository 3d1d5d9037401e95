#pragma once

#include "presentation/effects/AnimalEffects.h"
#include "ui/widgets/MoveToGameObject.h"

#include <memory>

namespace mirelon::platform {
class ComponentRegistry;
class Image;
class SceneGraph;
} // namespace mirelon::platform
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// The eat or play icon over an animal that just used a trough or a toy, on the effect objects
// "AnimalEatEffect" and "AnimalPlayEffect". It stands over the animal's focus point, shows its
// image only while that point is on screen, and destroys its object after Seconds.
class AnimalNeedEffectComponent : public ui::MoveToGameObject, public presentation::IAnimalNeedEffectView {
public:
    static constexpr float Seconds = 3.0f;

    void SetAnimal(std::weak_ptr<world::GameEntity> animal) override { _animal = std::move(animal); }
    const std::weak_ptr<world::GameEntity>& Animal() const { return _animal; }
    void PlayEffect(platform::RectTransform* canvas) override;
    // The focus point of the animal's body; the origin without an animal, a body or a focus point.
    platform::Vector3 GetWorldPosition() const override;

    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) { MoveToGameObject::Visit(v); }

protected:
    void OnAwake() override;

private:
    platform::Image* IconImage() const;
    void ShowImageWhileVisible();

    std::weak_ptr<world::GameEntity> _animal;
    // Seconds until the object goes; none before the effect plays.
    float _remaining = -1.0f;
};

void RegisterAnimalNeedEffectViews(platform::ComponentRegistry& registry);
// The built-in effect templates "AnimalEatEffect" and "AnimalPlayEffect": the icon image under
// its component.
void RegisterAnimalNeedEffectTemplates(platform::SceneGraph& graph);

} // namespace mirelon::features
