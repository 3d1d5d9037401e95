#include "platform/loop/RoutineHost.h"

#include "platform/core/Log.h"
#include "platform/loop/GuardedCall.h"

#include <algorithm>
#include <string>

namespace mirelon::platform {
namespace {

// Stepped times are sums of float frame times; without a little slack a 1 s wait stepped in
// 0.1 s frames would need an eleventh frame.
constexpr double TimeEpsilon = 1e-6;

// A captureless lambda, not a free function: with coverage instrumentation on, Clang 14's
// -fsanitize=function tags a free coroutine's split parts with a reference across sections that
// cannot be assembled. Calls through an object are not tagged, so this form builds everywhere.
const auto CallAfter = [](RoutineWait wait, std::function<void()> fn) -> Routine {
    co_await wait;
    fn();
};

} // namespace

struct detail::RoutineEntry {
    std::shared_ptr<detail::RoutineState> state;
    Routine routine;
    RoutineWait wait;
    std::uint64_t issuedFrame = 0;
    std::uint64_t issuedFixedStep = 0;
    double deadline = 0.0;
    bool resuming = false;
    bool atEndOfFrame = false;

    bool Active() const { return state->running && !resuming; }
};

RoutineHost::RoutineHost(IFrameLoop& loop) : _loop(loop), _alive(std::make_shared<bool>(true)) {
    _stage = _loop.OnStage(FrameStage::Routines, [this] { RunStage(); });
}

RoutineHost::~RoutineHost() {
    _stage.Dispose();
    _fixedStage.Dispose();
    _alive.reset();
    auto entries = std::move(_entries);
    for (auto& entry : entries) {
        entry->state->running = false;
        entry->state->host = nullptr;
        entry->state->entry = nullptr;
    }
    ++_depth;
    entries.clear();
}

RoutineHandle RoutineHost::Start(Routine routine) {
    auto state = std::make_shared<detail::RoutineState>();
    state->host = this;
    if (!routine.Valid()) {
        state->running = false;
        state->host = nullptr;
        return RoutineHandle(std::move(state));
    }
    if (!_stage.Active()) {
        _stage = _loop.OnStage(FrameStage::Routines, [this] { RunStage(); });
    }
    auto entry = std::make_unique<Entry>();
    entry->state = state;
    entry->routine = std::move(routine);
    state->entry = entry.get();
    Entry& started = *entry;
    _entries.push_back(std::move(entry));
    Advance(started);
    Compact();
    return RoutineHandle(std::move(state));
}

void RoutineHost::Stop(const RoutineHandle& routine) {
    const auto& state = routine._state;
    if (!state || !state->running || state->host != this) {
        return;
    }
    Entry* entry = state->entry;
    if (!entry) {
        return;
    }
    End(*entry);
    if (!entry->resuming) {
        // A routine in the middle of its own step is destroyed once that step has yielded.
        DestroyFrame(*entry);
    }
    Compact();
}

void RoutineHost::StopAll() {
    // Copy the states: destroying a frame runs its destructors, which may start routines.
    std::vector<std::shared_ptr<detail::RoutineState>> states;
    for (const auto& entry : _entries) {
        if (entry->state->running) {
            states.push_back(entry->state);
        }
    }
    for (const auto& state : states) {
        Stop(RoutineHandle(state));
    }
}

std::size_t RoutineHost::RunningCount() const {
    return _entries.size() - _ended;
}

RoutineHandle RoutineHost::WaitTillNextFrame(std::function<void()> fn) {
    return Start(CallAfter(EndOfFrame(), std::move(fn)));
}

RoutineHandle RoutineHost::WaitUntil(std::function<void()> fn, std::function<bool()> condition) {
    return Start(CallAfter(platform::WaitUntil(std::move(condition)), std::move(fn)));
}

RoutineHandle RoutineHost::WaitForSeconds(std::function<void()> fn, float seconds) {
    return Start(CallAfter(WaitSeconds(seconds), std::move(fn)));
}

void RoutineHost::Advance(Entry& entry) {
    ++_depth;
    entry.resuming = true;
    RoutineStep step = entry.routine.Step();
    entry.resuming = false;
    --_depth;

    if (!entry.state->running) {
        DestroyFrame(entry); // stopped during its own step
        return;
    }
    if (step.failed) {
        entry.state->failed = true;
        entry.state->error = step.error;
        EngineLog::Write(LogType::Exception, "Exception in routine: " + step.error);
    }
    if (step.finished) {
        Finish(entry);
        return;
    }
    Schedule(entry);
}

void RoutineHost::Schedule(Entry& entry) {
    entry.wait = entry.routine.CurrentWait();
    entry.issuedFrame = _loop.FrameCount();
    entry.issuedFixedStep = _loop.FixedStepCount();
    if (entry.wait.kind == RoutineWait::Kind::FixedUpdate && !_fixedStage.Active()) {
        _fixedStage = _loop.OnStage(FrameStage::FixedUpdate, [this] { RunFixedStep(); });
    }
    entry.atEndOfFrame = false;
    const bool timed = entry.wait.kind == RoutineWait::Kind::GameSeconds ||
                       entry.wait.kind == RoutineWait::Kind::RealSeconds;
    if (timed && !(entry.wait.seconds >= 0.0)) { // also catches NaN, which would never elapse
        EngineLog::Error("RoutineHost: invalid wait of " + std::to_string(entry.wait.seconds) +
                         " s, waiting one frame");
        entry.wait.seconds = 0.0;
    }
    switch (entry.wait.kind) {
    case RoutineWait::Kind::GameSeconds:
        entry.deadline = _loop.GameTime() + entry.wait.seconds;
        break;
    case RoutineWait::Kind::RealSeconds:
        entry.deadline = _loop.RealTimeSinceStartup() + entry.wait.seconds;
        break;
    case RoutineWait::Kind::EndOfFrame: {
        entry.atEndOfFrame = true;
        std::weak_ptr<bool> alive = _alive;
        std::weak_ptr<detail::RoutineState> weakState = entry.state;
        _loop.AtEndOfFrame([this, alive, weakState] {
            auto state = weakState.lock();
            if (alive.lock() && state) {
                ResumeAtEndOfFrame(state);
            }
        });
        break;
    }
    default:
        break;
    }
}

bool RoutineHost::Ready(Entry& entry, std::uint64_t frame) {
    const bool laterFrame = frame > entry.issuedFrame;
    switch (entry.wait.kind) {
    case RoutineWait::Kind::NextFrame:
        return laterFrame;
    case RoutineWait::Kind::EndOfFrame:
    case RoutineWait::Kind::FixedUpdate:
        return false; // resumed by their own hook and stage
    case RoutineWait::Kind::GameSeconds:
        return laterFrame && _loop.GameTime() + TimeEpsilon >= entry.deadline;
    case RoutineWait::Kind::RealSeconds:
        return laterFrame && _loop.RealTimeSinceStartup() + TimeEpsilon >= entry.deadline;
    case RoutineWait::Kind::Until: {
        if (!laterFrame) {
            return false;
        }
        bool holds = false;
        ++_depth;
        const bool ok = GuardedCall("routine wait condition",
                                    [&] { holds = !entry.wait.condition || entry.wait.condition(); });
        --_depth;
        if (!ok && entry.state->running) {
            entry.state->failed = true;
            entry.state->error = "wait condition threw";
            Finish(entry);
        }
        return ok && holds;
    }
    case RoutineWait::Kind::Routine:
        return !entry.wait.routine.Running();
    }
    return false;
}

void RoutineHost::End(Entry& entry) {
    if (!entry.state->running) {
        return;
    }
    entry.state->running = false;
    entry.state->host = nullptr;
    ++_ended;
}

void RoutineHost::Finish(Entry& entry) {
    End(entry);
    DestroyFrame(entry);
}

void RoutineHost::DestroyFrame(Entry& entry) {
    // The frame's destructors may call back into the host; keep the entry from being erased
    // while its routine is being replaced.
    ++_depth;
    entry.routine = Routine();
    --_depth;
}

void RoutineHost::RunStage() {
    ++_depth;
    const std::uint64_t frame = _loop.FrameCount();
    // Index loop: routines started during the pass are appended and may be visited; their first
    // wait was issued in this frame, so only a wait for an ended routine lets them on.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = *_entries[i];
        if (entry.Active() && !entry.atEndOfFrame && Ready(entry, frame) && entry.Active()) {
            Advance(entry);
        }
    }
    // A routine whose awaited routine ended later in this pass goes on in the same frame.
    for (bool progressed = true; progressed;) {
        progressed = false;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            Entry& entry = *_entries[i];
            if (entry.Active() && entry.wait.kind == RoutineWait::Kind::Routine &&
                !entry.wait.routine.Running()) {
                Advance(entry);
                progressed = true;
            }
        }
    }
    --_depth;
    Compact();
    // A host whose routines have all ended leaves the stage until its next start: the many
    // components that once ran a routine then cost the frame nothing.
    if (_depth == 0 && RunningCount() == 0) {
        _stage.Dispose();
    }
}

void RoutineHost::RunFixedStep() {
    ++_depth;
    const std::uint64_t step = _loop.FixedStepCount();
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& entry = *_entries[i];
        if (entry.Active() && entry.wait.kind == RoutineWait::Kind::FixedUpdate &&
            step > entry.issuedFixedStep) {
            Advance(entry);
        }
    }
    --_depth;
    Compact();
}

void RoutineHost::ResumeAtEndOfFrame(const std::shared_ptr<detail::RoutineState>& state) {
    Entry* entry = state->entry;
    if (!entry || !entry->Active() || !entry->atEndOfFrame) {
        return;
    }
    entry->atEndOfFrame = false;
    ++_depth;
    Advance(*entry);
    --_depth;
    Compact();
}

void RoutineHost::Compact() {
    if (_depth > 0 || _ended * 2 < _entries.size()) {
        return;
    }
    std::erase_if(_entries, [this](const std::unique_ptr<Entry>& e) {
        if (e->state->running || e->resuming) {
            return false;
        }
        e->state->entry = nullptr;
        --_ended;
        return true;
    });
}

} // namespace mirelon::platform
