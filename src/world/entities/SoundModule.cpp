/*
 * Forwards sound requests to an optional sound manager, dropping them when there is none or the
 * name is empty.
 */
#include "world/entities/SoundModule.h"

#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"

namespace mirelon::world {

SoundModule::SoundModule(server::ISoundManager* soundManager, GameEntity& owner)
    : _soundManager(soundManager) {
    SetOwner(&owner);
}

void SoundModule::PlaySound(const server::PlaySoundRequest& request) {
    if (_soundManager == nullptr || request.Name.empty()) {
        return;
    }
    // An owner with this module takes the longer call; any other owner, or none, leaves the last
    // two arguments out.
    if (Owner() != nullptr && Owner()->HasModule<IAnimalDataProvider>()) {
        _soundManager->PlaySound(request.Name, request.Type, 0.5f, false);
    } else {
        _soundManager->PlaySound(request.Name, request.Type);
    }
}

} // namespace mirelon::world
