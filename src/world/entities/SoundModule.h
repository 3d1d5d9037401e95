#pragma once

#include "world/entities/IGameEntityModule.h"

namespace mirelon::server {
class ISoundManager;
struct PlaySoundRequest;
} // namespace mirelon::server

namespace mirelon::world {

class GameEntity;

// Plays the sounds of its entity through the sound service.
class SoundModule : public GameEntityModule {
public:
    // soundManager may be null (a build without sound): nothing plays.
    SoundModule(server::ISoundManager* soundManager, GameEntity& owner);

    // An empty request plays nothing. Animals never start a load: their clip is loaded ahead
    // while the own park is shown, and a clip still missing is simply not heard.
    void PlaySound(const server::PlaySoundRequest& request);

private:
    server::ISoundManager* _soundManager;
};

} // namespace mirelon::world
