/*
 * Builds an entity drawn with the prefab named by the template, on the GameObject layer. The
 * spatial module gets its owner as a plain pointer, so the two do not keep each other alive.
 */
#include "world/factories/SimpleGameEntityFactory.h"

#include "world/entities/GameEntity.h"
#include "world/entities/MeshRenderModule.h"
#include "world/entities/SpatialModule.h"

namespace mirelon::world {

std::shared_ptr<GameEntity> SimpleGameEntityFactory::CreateEntity(const std::string& templateName) const {
    auto entity = GameEntity::Create();
    auto renderer = std::make_shared<MeshRenderModule>(_messageBus);
    renderer->SetPrefabName(templateName);
    renderer->SetLayer("GameObject");
    entity->SetRenderer(renderer);
    entity->SetSpatial(std::make_shared<SpatialModule>(entity.get()));
    entity->SetCurrentState(GameEntityState::Default);
    return entity;
}

} // namespace mirelon::world
