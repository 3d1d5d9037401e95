#include "platform/scene/ParticleSystem.h"

#include "platform/scene/Renderer.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::platform {

void ParticleSystem::SetShapeMesh(Renderer* mesh) {
    _shapeMesh = mesh != nullptr ? RefTo(*mesh) : SceneRef<Renderer>();
}

} // namespace mirelon::platform
