#pragma once

#include "platform/scene/Vector3.h"

#include <deque>

namespace mirelon::input {

// The camera's coast after a drag: while dragging it passes the drag through and samples its
// velocity; on release it coasts with the mean velocity of the samples of the last window, from
// the second frame on slowed by the decay rate per second.
class InertiaScrolling {
public:
    InertiaScrolling(float dragNormPerSecond, float dtMax, float minMagnitude)
        : _dragNormPerSecond(dragNormPerSecond), _dtMax(dtMax),
          _minSqrMagnitude(minMagnitude * minMagnitude) {}

    void Update(bool dragging, platform::Vector3 drag, float dt);
    // The offset of this frame: the drag itself while dragging, else the coast.
    platform::Vector3 GetDrag() const;
    void Reset() { _floatNowTimeNormalized = {}; }

    platform::Vector3 Velocity() const { return _floatNowTimeNormalized; }

private:
    float _dragNormPerSecond;
    std::deque<platform::Vector3> _dragsTimeNormalized;
    float _dtMax;
    float _minSqrMagnitude;
    std::deque<double> _ts;
    bool _dragging = false;
    platform::Vector3 _dragNow;
    float _dt = 0.0f;
    platform::Vector3 _floatNowTimeNormalized;
    double _tAbsulute = 0.0;
};

} // namespace mirelon::input
