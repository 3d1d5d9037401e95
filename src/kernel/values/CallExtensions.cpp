/*
 * Turns callbacks into coroutines and starts them on the caller's host, handing back the handle
 * that can stop them. Each public method first rejects empty callables, then moves its arguments
 * into one of four coroutines: wait by frames, wait once, repeat until a condition holds, or
 * repeat without end.
 */
#include "kernel/values/CallExtensions.h"

#include "platform/loop/RoutineHost.h"

#include <stdexcept>
#include <utility>

namespace mirelon::kernel {

namespace {

using platform::Routine;
using platform::RoutineWait;

void Require(bool present, const char* what) {
    if (!present) {
        throw std::invalid_argument(std::string("CallExtensions: no ") + what);
    }
}

// Built once per call and reused for each round, so the choice of clock is fixed when the
// repetition is started.
RoutineWait Interval(float seconds, CallTime time) {
    return time == CallTime::Real ? platform::WaitRealSeconds(seconds) : platform::WaitSeconds(seconds);
}

// The coroutines are captureless lambdas, not free functions: with coverage instrumentation on,
// Clang 14's -fsanitize=function tags a free coroutine's split parts with a reference across
// sections that cannot be assembled. Calls through an object are not tagged.
const auto AfterFrames = [](int frames, std::function<void()> action) -> Routine {
    // With 0 or a negative count the loop body never runs, so the action is reached without
    // suspending.
    for (int i = 0; i < frames; ++i) {
        co_await platform::NextFrame();
    }
    action();
};

const auto AfterWait = [](RoutineWait wait, std::function<void()> action) -> Routine {
    co_await wait;
    action();
};

// Parameters are taken by value because the coroutine outlives the call that made it; references
// to the caller's arguments would dangle after the first suspension.
const auto Until = [](std::function<void()> action, std::function<bool()> condition, RoutineWait interval,
                      bool callAtStart) -> Routine {
    if (callAtStart) {
        if (condition()) {
            co_return;
        }
        action();
    }
    for (;;) {
        // The same wait object is awaited again in each round, so it has to start a new wait every
        // time. The condition is tested after the wait, so a change made during the interval still
        // prevents the next call.
        co_await interval;
        if (condition()) {
            co_return;
        }
        action();
    }
};

const auto Repeatedly = [](std::function<void()> action, RoutineWait interval, bool callAtStart) -> Routine {
    if (callAtStart) {
        action();
    }
    // Has no exit of its own: it ends when stopped from outside or when the action throws.
    for (;;) {
        co_await interval;
        action();
    }
};

} // namespace

platform::RoutineHandle CallExtensions::CallAfterOneFrame(platform::RoutineHost& host,
                                                          std::function<void()> action) {
    return CallAfterNFrames(host, 1, std::move(action));
}

platform::RoutineHandle CallExtensions::CallAfterNFrames(platform::RoutineHost& host, int frames,
                                                         std::function<void()> action) {
    // Checked before the coroutine exists, so the exception reaches the caller directly instead of
    // surfacing later inside the host.
    Require(static_cast<bool>(action), "action");
    return host.Start(AfterFrames(frames, std::move(action)));
}

platform::RoutineHandle CallExtensions::CallAfterInstruction(platform::RoutineHost& host,
                                                             platform::RoutineWait wait,
                                                             std::function<void()> action) {
    Require(static_cast<bool>(action), "action");
    return host.Start(AfterWait(std::move(wait), std::move(action)));
}

platform::RoutineHandle CallExtensions::CallUntil(platform::RoutineHost& host, std::function<void()> action,
                                                  std::function<bool()> condition, float seconds,
                                                  CallTime time, bool callAtStart) {
    Require(static_cast<bool>(action), "action");
    Require(static_cast<bool>(condition), "condition");
    return host.Start(Until(std::move(action), std::move(condition), Interval(seconds, time), callAtStart));
}

platform::RoutineHandle CallExtensions::CallRepeatedly(platform::RoutineHost& host,
                                                       std::function<void()> action, float seconds,
                                                       CallTime time, bool callAtStart) {
    Require(static_cast<bool>(action), "action");
    return host.Start(Repeatedly(std::move(action), Interval(seconds, time), callAtStart));
}

} // namespace mirelon::kernel
