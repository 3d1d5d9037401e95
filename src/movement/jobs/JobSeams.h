#pragma once

#include "world/grid/Cell.h"
#include "world/grid/Vector3.h"

#include <memory>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::movement {

// What the jobs use of the job providers' side (spots, reservations, queues). The providers,
// their spots and the queue spot implement these.

// A place where a character stands while it works at a provider.
class IActionSpot {
public:
    virtual ~IActionSpot() = default;
    virtual bool Occupied() const = 0;
    virtual void Occupied(bool occupied) = 0;
    virtual world::GameEntity* Owner() const = 0;
    virtual void Owner(world::GameEntity* owner) = 0;
    virtual world::Vector3 Position() const = 0;
    virtual world::Cell Cell() const = 0;
    virtual void Cell(world::Cell cell) = 0;
};

// A provider's object offering work; path jobs only carry it for whoever created them.
class IJobProvider {
public:
    virtual ~IJobProvider() = default;
};

// The reservations a provider keeps for its jobs; a finished animation job releases them all.
class IJobReservations {
public:
    virtual ~IJobReservations() = default;
    virtual void ReleaseAllReservations() = 0;
};

// A line of visitors in front of a counter; slot 0 is the head, at the spot's position.
class IQueueSpot {
public:
    virtual ~IQueueSpot() = default;
    virtual world::Vector3 Position() const = 0;
    // The way the head of the line faces.
    virtual world::Vector3 Forward() const = 0;
    // Where the next visitor to enqueue will stand.
    virtual world::Vector3 LastPositionInQueue() const = 0;
    virtual world::Vector3
    CurrentPositionInQueue(const std::shared_ptr<world::GameEntity>& visitor) const = 0;
    virtual void Enqueue(const std::shared_ptr<world::GameEntity>& visitor) = 0;
    virtual bool IsEnqueued(const std::shared_ptr<world::GameEntity>& visitor) const = 0;
};

} // namespace mirelon::movement
