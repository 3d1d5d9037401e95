#pragma once

#include "movement/MotionState.h"

#include <string>

namespace mirelon::movement {

class IMecaDriver;

// The animator writer: turns the driver's requests into animator parameters.
class IMecaWrapper {
public:
    virtual ~IMecaWrapper() = default;
    virtual float SteerRatio() const = 0;
    virtual void SteerRatio(float ratio) = 0;
    virtual void Update(IMecaDriver& driver) = 0;
    virtual movement::MotionState MotionState() const = 0;
    virtual void MotionState(movement::MotionState state) = 0;
    // The name of the animator controller asset the body uses; kept for the body's set-up only.
    virtual const std::string& Controller() const = 0;
    virtual void Controller(std::string controller) = 0;
};

} // namespace mirelon::movement
