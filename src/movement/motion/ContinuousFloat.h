/*
 * Moves a float toward a target by at most rate times deltaTime per call, without overshooting,
 * then clamps it to its range.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace mirelon::movement {

// A value that follows its target at a bounded rate and stays within a range.
class ContinuousFloat {
public:
    ContinuousFloat(float value, float changePerSecond) : _value(value), _changePerSecond(changePerSecond) {}
    ContinuousFloat(float value, float changePerSecond, float minValue, float maxValue)
        : _value(value), _changePerSecond(changePerSecond), _minValue(minValue), _maxValue(maxValue) {}

    // Stores the value unclamped; the range takes effect at the next Change.
    void Set(float value) { _value = value; }
    void Change(float target, float deltaTime) { Change(target, deltaTime, _changePerSecond); }
    void Change(float target, float deltaTime, float rate) {
        // From 0 toward 1 at rate 5 and deltaTime 0.1 the step is 0.5; from 0.9 the remaining 0.1
        // limits it.
        const float step = std::min(deltaTime * rate, std::abs(target - _value));
        _value += target - _value >= 0.0f ? step : -step;
        _value = std::clamp(_value, _minValue, _maxValue);
    }

    float Value() const { return _value; }
    float MinValue() const { return _minValue; }
    // Keep the minimum at or below the maximum, as std::clamp requires.
    void MinValue(float value) { _minValue = value; }
    float MaxValue() const { return _maxValue; }
    void MaxValue(float value) { _maxValue = value; }

private:
    float _value;
    float _changePerSecond = 5.0f;
    float _minValue = -1.0f;
    float _maxValue = 1.0f;
};

} // namespace mirelon::movement
