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

// The smiley over a visitor whose mood just changed, on the "MoodChangeEffect" effect object. It
// stands over the visitor's cell corner at height 2, shows its image only while that point is on
// screen, and hands the object back to the effect pool (or destroys it) when its animation ends.
class MoodChangedComponent : public ui::MoveToGameObject, public presentation::IMoodChangedView {
public:
    // The template's animation has no end event of its own: the smiley ends after this long.
    static constexpr float AnimationSeconds = 1.5f;

    void SetVisitor(std::weak_ptr<world::GameEntity> visitor) override { _visitor = std::move(visitor); }
    const std::weak_ptr<world::GameEntity>& Visitor() const { return _visitor; }
    void PlayEffect(presentation::Mood mood, platform::RectTransform* canvas) override;
    // The visitor's cell as (X, 2, Y); the origin without a visitor or spatial module.
    platform::Vector3 GetWorldPosition() const override;
    // Pools the object through its pooling extension (its own or a child's), else destroys it.
    void OnMoodAnimationFinished();

    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) { MoveToGameObject::Visit(v); }

protected:
    void OnAwake() override;

private:
    platform::Image* SmileyImage() const;

    std::weak_ptr<world::GameEntity> _visitor;
    // Seconds left of the running animation; none while idle.
    float _remaining = -1.0f;
};

void RegisterVisitorViews(platform::ComponentRegistry& registry);
// The built-in effect template "MoodChangeEffect": the smiley image under its component.
void RegisterMoodSmileyTemplate(platform::SceneGraph& graph);

} // namespace mirelon::features
