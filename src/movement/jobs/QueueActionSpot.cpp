/*
 * Keeps a line of visitors and turns each one's index into a place behind the spot. Enqueue tidies
 * and reorders the line, so a visitor's index and place can change whenever another one joins or
 * leaves. The line holds weak pointers and does not keep visitors alive; an entry whose visitor is
 * gone still counts in QueueLength until Enqueue removes it.
 */
#include "movement/jobs/QueueActionSpot.h"

#include "movement/motion/MotionMath.h"
#include "platform/scene/SceneObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>

namespace mirelon::movement {

// With an unrotated owner and the spot at (10, 0, 5), slot 0 is the spot itself and slot 2 is (10,
// 0, 3).
world::Vector3 QueueActionSpot::Slot(std::int32_t index) const {
    const world::Vector3 back = Owner().Rotation() * world::Vector3{0.0f, 0.0f, -1.0f};
    return Position() + back * static_cast<float>(index);
}

std::int32_t QueueActionSpot::IndexOf(const world::GameEntity* visitor) const {
    for (std::size_t i = 0; i < _visitorQueue.size(); ++i) {
        // The null test matters because an expired entry also locks to null and would otherwise
        // match a null visitor.
        if (visitor != nullptr && _visitorQueue[i].lock().get() == visitor) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::optional<world::Vector3>
QueueActionSpot::CurrentPositionInQueue(const std::shared_ptr<world::GameEntity>& visitor) const {
    const std::int32_t index = IndexOf(visitor.get());
    if (index < 0) {
        return std::nullopt;
    }
    return Slot(index);
}

void QueueActionSpot::Enqueue(const std::shared_ptr<world::GameEntity>& visitor) {
    // Stops at the first live head; expired entries further back are left to the rebuild below.
    while (!_visitorQueue.empty()) {
        const std::shared_ptr<world::GameEntity> head = _visitorQueue.front().lock();
        if (head && !head->Disposed()) {
            break;
        }
        _visitorQueue.erase(_visitorQueue.begin());
    }
    // A visitor already in line returns here, before the sort, so enqueuing it again does not
    // reorder the line.
    if (!visitor || IndexOf(visitor.get()) >= 0) {
        return;
    }
    _visitorQueue.push_back(visitor);

    const world::Vector3 spot = Position();
    struct Entry {
        std::shared_ptr<world::GameEntity> entity;
        float distance;
    };
    // Holds strong pointers, so no visitor can vanish between measuring and sorting. The new
    // visitor is filtered too and is dropped if it has no spatial module.
    std::vector<Entry> kept;
    for (const auto& weak : _visitorQueue) {
        std::shared_ptr<world::GameEntity> entity = weak.lock();
        if (!entity || entity->Spatial() == nullptr) {
            continue;
        }
        const world::Cell cell = entity->Spatial()->GetCell();
        // Measures from the cell's coordinates, with the cell's Y as world z: cell (3, 4) is 5
        // units from a spot at the origin. Visitors in the same cell therefore tie, and the stable
        // sort keeps their order.
        const world::Vector3 corner{static_cast<float>(cell.X()), 0.0f, static_cast<float>(cell.Y())};
        kept.push_back({std::move(entity), Length(corner - spot)});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
    _visitorQueue.clear();
    for (const Entry& entry : kept) {
        _visitorQueue.push_back(entry.entity);
    }
}

void QueueActionSpot::Dequeue(const std::shared_ptr<world::GameEntity>& visitor) {
    const std::int32_t index = IndexOf(visitor.get());
    if (index >= 0) {
        _visitorQueue.erase(_visitorQueue.begin() + index);
    }
}

bool QueueActionSpot::IsEnqueued(const std::shared_ptr<world::GameEntity>& visitor) const {
    return IndexOf(visitor.get()) >= 0;
}

} // namespace mirelon::movement
