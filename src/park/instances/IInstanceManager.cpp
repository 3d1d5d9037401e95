/*
 * Finds an entity's park by comparing entity manager addresses, own park first.
 */
#include "park/instances/IInstanceManager.h"

#include "world/entities/GameEntity.h"

namespace mirelon::park {

Instance* IInstanceManager::GetInstanceByGameEntity(const world::GameEntity& entity) const {
    const world::IEntityManager* manager = &entity.EntityManager();
    // Own throws when no instance exists, so the lookup then throws too instead of returning null.
    if (manager == &Own().EntityManager()) {
        return &Own();
    }
    if (Instance* foreign = Friend(); foreign != nullptr && manager == &foreign->EntityManager()) {
        return foreign;
    }
    return nullptr;
}

} // namespace mirelon::park
