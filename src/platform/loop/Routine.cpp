/*
 * Resumes coroutines one wait at a time and builds the values they wait on. A co_await that
 * suspends leaves its wait in the promise, Step returns, and the caller reads CurrentWait to
 * decide when to step again.
 */
#include "platform/loop/Routine.h"

#include "platform/loop/GuardedCall.h"
#include "platform/loop/RoutineHost.h"

namespace mirelon::platform {

const std::string& RoutineHandle::Error() const {
    static const std::string none;
    return _state ? _state->error : none;
}

void RoutineHandle::Stop() {
    // An empty handle or an ended routine makes this a no-op, so stopping twice is harmless.
    if (_state && _state->running && _state->host) {
        _state->host->Stop(*this);
    }
}

RoutineWait NextFrame() {
    return RoutineWait{RoutineWait::Kind::NextFrame, 0.0, {}, {}};
}
RoutineWait EndOfFrame() {
    return RoutineWait{RoutineWait::Kind::EndOfFrame, 0.0, {}, {}};
}
RoutineWait WaitForFixedUpdate() {
    return RoutineWait{RoutineWait::Kind::FixedUpdate, 0.0, {}, {}};
}
RoutineWait WaitSeconds(float seconds) {
    return RoutineWait{RoutineWait::Kind::GameSeconds, seconds, {}, {}};
}
RoutineWait WaitRealSeconds(float seconds) {
    return RoutineWait{RoutineWait::Kind::RealSeconds, seconds, {}, {}};
}
RoutineWait WaitUntil(std::function<bool()> condition) {
    return RoutineWait{RoutineWait::Kind::Until, 0.0, std::move(condition), {}};
}
RoutineWait WaitFor(RoutineHandle routine) {
    return RoutineWait{RoutineWait::Kind::Routine, 0.0, {}, std::move(routine)};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The old frame must go first, or overwriting the handle would leak it.
        if (_handle) {
            _handle.destroy();
        }
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

RoutineStep Routine::Step() {
    RoutineStep step;
    // Resuming an empty or finished coroutine is undefined behaviour.
    if (Done()) {
        step.finished = true;
        return step;
    }
    _handle.resume();
    step.finished = _handle.done();
    // The failure is reported by this step alone; a later call returns early with only finished
    // set.
    if (auto error = _handle.promise().exception) {
        step.failed = true;
        step.finished = true;
        step.error = DescribeException(error);
        step.exception = error;
    }
    return step;
}

const RoutineWait& Routine::CurrentWait() const {
    // Static because a reference is returned.
    static const RoutineWait nextFrame{};
    return _handle ? _handle.promise().wait : nextFrame;
}

} // namespace mirelon::platform
