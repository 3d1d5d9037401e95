#pragma once

#include "world/grid/Vector3.h"

#include <memory>
#include <optional>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

// What a queue job asks of a line of visitors in front of a counter; slot 0 is the head, at the
// spot's position.
class IQueueSpot {
public:
    virtual ~IQueueSpot() = default;
    virtual world::Vector3 Position() const = 0;
    // The way the head of the line faces.
    virtual world::Vector3 Forward() const = 0;
    // Where the next visitor to enqueue will stand.
    virtual world::Vector3 LastPositionInQueue() const = 0;
    // The visitor's slot; none when it is not queued.
    virtual std::optional<world::Vector3>
    CurrentPositionInQueue(const std::shared_ptr<world::GameEntity>& visitor) const = 0;
    virtual void Enqueue(const std::shared_ptr<world::GameEntity>& visitor) = 0;
    virtual bool IsEnqueued(const std::shared_ptr<world::GameEntity>& visitor) const = 0;
};

} // namespace mirelon::movement
