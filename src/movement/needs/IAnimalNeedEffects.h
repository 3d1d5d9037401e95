#pragma once

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

class JobType;

// Shows that an animal has just eaten or played. The effects live above this layer, which
// implements this and registers it; without one nothing is shown.
class IAnimalNeedEffects {
public:
    virtual ~IAnimalNeedEffects() = default;
    virtual void ShowNeedEffect(const JobType& jobType, world::GameEntity& animal) = 0;
};

} // namespace mirelon::movement
