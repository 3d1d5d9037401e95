/*
 * Keeps recent drag velocities and turns them into a coast on release. Update must run once per
 * frame before GetDrag, which reads the drag, frame time and velocity it stored.
 */
#include "input/modes/InertiaScrolling.h"

#include <algorithm>

namespace mirelon::input {

void InertiaScrolling::Update(bool dragging, platform::Vector3 drag, float dt) {
    _dt = dt;
    _tAbsulute += dt;
    if (dragging && dt > 0.0f) {
        // Stored per second, so frames of different length compare: a drag of 2 in 0.1 s counts as
        // 20.
        _dragsTimeNormalized.push_back(drag * (1.0f / dt));
        _ts.push_back(_tAbsulute);
    }
    while (!_ts.empty() && _ts.front() < _tAbsulute - _dtMax) {
        _ts.pop_front();
        _dragsTimeNormalized.pop_front();
    }
    // _dragging still holds the previous frame's state here, which marks the release frame and
    // also spares it the decay below. Samples of 20 and 10 give a coast of 15 per second.
    if (_dragging && !dragging) {
        platform::Vector3 sum;
        for (const platform::Vector3& v : _dragsTimeNormalized) {
            sum = sum + v;
        }
        _floatNowTimeNormalized = _dragsTimeNormalized.empty()
                                      ? platform::Vector3{}
                                      : sum * (1.0f / static_cast<float>(_dragsTimeNormalized.size()));
        _dragsTimeNormalized.clear();
        _ts.clear();
    }
    if (!_dragging) {
        // Clamped at 0: a frame longer than 1/rate would otherwise turn the coast around.
        _floatNowTimeNormalized = _floatNowTimeNormalized * std::max(0.0f, 1.0f - _dragNormPerSecond * dt);
    }
    _dragging = dragging;
    _dragNow = drag;
}

platform::Vector3 InertiaScrolling::GetDrag() const {
    if (_dragging) {
        return _dragNow;
    }
    const platform::Vector3 coast = _floatNowTimeNormalized * _dt;
    const platform::Vector3& v = _floatNowTimeNormalized;
    // The threshold applies to the velocity, not to the frame's offset.
    if (v.x * v.x + v.y * v.y + v.z * v.z < _minSqrMagnitude) {
        return {};
    }
    return coast;
}

} // namespace mirelon::input
