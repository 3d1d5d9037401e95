#pragma once

#include "movement/jobs/IQueueSpot.h"
#include "movement/jobs/WorldActionSpot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mirelon::movement {

// A line of visitors in front of a counter: one unit per place, extending backwards from the
// spot; the head is being served. Capacity is the callers' test (QueueHasSpace); Enqueue does
// not enforce it.
class QueueActionSpot : public WorldActionSpot, public IQueueSpot {
public:
    static constexpr std::int32_t DefaultMaxQueueLength = 4;

    world::Vector3 Position() const override { return WorldActionSpot::Position(); }
    world::Vector3 Forward() const override { return WorldActionSpot::Forward(); }

    std::int32_t QueueLength() const { return static_cast<std::int32_t>(_visitorQueue.size()); }
    bool QueueHasSpace() const { return QueueLength() < _maxQueueLength; }

    // Slot i: i units behind the spot, against its forward direction.
    world::Vector3 Slot(std::int32_t index) const;
    world::Vector3 LastPositionInQueue() const override { return Slot(QueueLength()); }
    std::optional<world::Vector3>
    CurrentPositionInQueue(const std::shared_ptr<world::GameEntity>& visitor) const override;

    // Drops gone or disposed visitors at the head, appends the visitor once, then orders the line
    // by the visitors' distance to the spot (nearest first, ties in line order), keeping only
    // visitors that still exist and have a spatial module.
    void Enqueue(const std::shared_ptr<world::GameEntity>& visitor) override;
    // Removes that visitor wherever it stands: a waiting visitor that leaves must not remove the
    // one being served.
    void Dequeue(const std::shared_ptr<world::GameEntity>& visitor);
    bool IsEnqueued(const std::shared_ptr<world::GameEntity>& visitor) const override;

private:
    std::int32_t IndexOf(const world::GameEntity* visitor) const;

    std::int32_t _maxQueueLength = DefaultMaxQueueLength;
    std::vector<std::weak_ptr<world::GameEntity>> _visitorQueue;
};

} // namespace mirelon::movement
