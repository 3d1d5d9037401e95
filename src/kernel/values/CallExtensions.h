#pragma once

#include "platform/loop/Routine.h"

#include <functional>

namespace mirelon::platform {
class RoutineHost;
}

namespace mirelon::kernel {

// Which clock a repeating call waits on: game time stands still while the game is paused.
enum class CallTime { Game, Real };

// Delayed and repeated calls, each a frame-stepped routine of the given host, so they stop with
// it (or through the returned handle). An action that throws ends its routine; the host logs it.
// An empty action or condition is a programming error (std::invalid_argument).
struct CallExtensions {
    // Calls action in the next frame.
    static platform::RoutineHandle CallAfterOneFrame(platform::RoutineHost& host,
                                                     std::function<void()> action);
    // Calls action after frames frames; 0 or less calls it at once.
    static platform::RoutineHandle CallAfterNFrames(platform::RoutineHost& host, int frames,
                                                    std::function<void()> action);
    // Calls action once the wait has passed (any wait a routine may co_await).
    static platform::RoutineHandle CallAfterInstruction(platform::RoutineHost& host,
                                                        platform::RoutineWait wait,
                                                        std::function<void()> action);
    // Calls action after each wait of seconds until condition holds; the condition is tested
    // before every call, and the routine ends without calling once it holds. callAtStart adds a
    // call (under the same test) before the first wait.
    static platform::RoutineHandle CallUntil(platform::RoutineHost& host, std::function<void()> action,
                                             std::function<bool()> condition, float seconds,
                                             CallTime time = CallTime::Game, bool callAtStart = false);
    // Calls action after each wait of seconds until the routine is stopped; callAtStart adds a
    // call before the first wait.
    static platform::RoutineHandle CallRepeatedly(platform::RoutineHost& host, std::function<void()> action,
                                                  float seconds, CallTime time = CallTime::Game,
                                                  bool callAtStart = false);
};

} // namespace mirelon::kernel
