#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace mirelon::platform {

class RoutineHost;

namespace detail {
struct RoutineEntry;

// Shared between a host's entry and every handle to it, so a handle outlives both safely.
struct RoutineState {
    bool running = true;
    bool failed = false;
    std::string error;
    RoutineHost* host = nullptr;   // cleared when the routine ends or its host goes away
    RoutineEntry* entry = nullptr; // the host's entry while the host holds one: found without a search
};
} // namespace detail

// A handle to a started routine. Copies refer to the same routine; a default handle refers to
// none. It stays valid after the routine or its host is gone and then reports not running.
class RoutineHandle {
public:
    RoutineHandle() = default;

    bool Running() const { return _state && _state->running; }
    // The routine ended with an exception (the host has logged it).
    bool Failed() const { return _state && _state->failed; }
    const std::string& Error() const;
    void Stop();

    bool operator==(const RoutineHandle& other) const { return _state == other._state; }

private:
    friend class RoutineHost;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineState> state) : _state(std::move(state)) {}

    std::shared_ptr<detail::RoutineState> _state;
};

// What a routine waits for before its next step. Values, not deadlines: the host starts the clock
// when the wait is issued, so a wait handed on from a nested routine is honoured afresh.
struct RoutineWait {
    enum class Kind { NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until, Routine, FixedUpdate };

    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> condition;
    RoutineHandle routine;

    // Awaiting a routine that has already ended goes straight on.
    bool await_ready() const noexcept { return kind == Kind::Routine && !routine.Running(); }
    template <class Promise> void await_suspend(std::coroutine_handle<Promise> handle) const {
        handle.promise().wait = *this;
    }
    void await_resume() const noexcept {}
};

// Waits, for use as `co_await NextFrame();` inside a Routine.
RoutineWait NextFrame();
RoutineWait EndOfFrame();
// Until just after the next fixed step (possibly later in the same frame, when a frame runs
// several); a paused game runs none.
RoutineWait WaitForFixedUpdate();
// Game time: frozen while the time scale is 0.
RoutineWait WaitSeconds(float seconds);
RoutineWait WaitRealSeconds(float seconds);
// Polled once a frame, from the frame after the wait is issued.
RoutineWait WaitUntil(std::function<bool()> condition);
// Until the routine has ended (also when it was stopped or failed). `co_await handle;` does the same.
RoutineWait WaitFor(RoutineHandle routine);

// The outcome of running one step of a routine.
struct RoutineStep {
    bool finished = false; // the routine has no further steps
    bool failed = false;   // the step raised an exception (then finished is true as well)
    std::string error;     // the exception's message
    std::exception_ptr exception;
};

// A frame-stepped routine: a C++20 coroutine that co_awaits RoutineWait values or RoutineHandles.
// It does nothing until started on a RoutineHost (or stepped by hand with Step()). Move-only;
// destroying it destroys the coroutine frame.
//
// GCC 12 destroys a temporary that holds owning members (a lambda capturing a shared_ptr, an
// aggregate built in place) twice when it is created inside a co_await expression. Build such a
// wait on its own line:
//     auto loaded = WaitUntil([op] { return op->IsDone(); });
//     co_await loaded;
// Lambdas that capture only references, and the plain waits (co_await NextFrame()), are safe.
class Routine {
public:
    struct promise_type {
        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_always final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }

        const RoutineWait& await_transform(const RoutineWait& wait) const { return wait; }
        RoutineWait await_transform(const RoutineHandle& routine) const { return WaitFor(routine); }

        RoutineWait wait;
        std::exception_ptr exception;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }

    // Runs one step: from the start (or the last wait) up to the next wait or the end. An
    // exception of the step is captured in the result, never thrown. The caller honours the wait
    // with `co_await routine.CurrentWait();`.
    RoutineStep Step();
    // The wait the last step yielded; after the routine has finished still the last one it
    // yielded (NextFrame when it never yielded).
    const RoutineWait& CurrentWait() const;

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : _handle(handle) {}

    std::coroutine_handle<promise_type> _handle;
};

} // namespace mirelon::platform
