#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"

namespace mirelon::platform {
class SceneObject;
}

namespace mirelon::movement {

// Spawns a particle effect from an animation event ("ParticleEffect", argument an integer).
class AnimationTriggerEvents : public platform::Component {
public:
    // Set on the template: the effect to copy and the transform it appears at.
    void Effect(const platform::SceneObject* effectTemplate, platform::SceneObject* spawnTransform);

    // A copy of the effect at the spawn point's world position, unrotated; with
    // parentToTransform > 0 it becomes the spawn point's child and follows the animation. Null
    // when either is missing.
    platform::SceneObject* ParticleEffect(int parentToTransform);

    void Awake() override;

private:
    platform::SceneRef<const platform::SceneObject> _effect;
    platform::SceneRef<platform::SceneObject> _spawn;
};

} // namespace mirelon::movement
