#pragma once

#include "platform/core/Subscription.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/loop/Routine.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace mirelon::platform {

// Runs frame-stepped routines on a frame loop. Start runs the first step at once; later steps
// run in the loop's Routines stage (after every per-frame callback) or, for EndOfFrame waits,
// among the end-of-frame hooks, and for fixed-step waits in the FixedUpdate stage. A step that throws ends
// its routine and is logged; nothing escapes to the loop. Destroying the host stops its routines; do not
// destroy a host from inside one of its own routines.
class RoutineHost {
public:
    explicit RoutineHost(IFrameLoop& loop);
    ~RoutineHost();
    RoutineHost(const RoutineHost&) = delete;
    RoutineHost& operator=(const RoutineHost&) = delete;

    RoutineHandle Start(Routine routine);
    // A routine that stops itself (or is stopped while a step of it runs) ends at its next wait.
    void Stop(const RoutineHandle& routine);
    void StopAll();
    std::size_t RunningCount() const;

    // Callback conveniences; each is a routine of this host, so it stops with the host.
    // Runs fn at the end of the current frame.
    RoutineHandle WaitTillNextFrame(std::function<void()> fn);
    // Polls condition once a frame and runs fn in the first frame it holds.
    RoutineHandle WaitUntil(std::function<void()> fn, std::function<bool()> condition);
    // Runs fn after seconds of game time (frozen while the time scale is 0).
    RoutineHandle WaitForSeconds(std::function<void()> fn, float seconds);

    IFrameLoop& Loop() const { return _loop; }

private:
    using Entry = detail::RoutineEntry;

    void Advance(Entry& entry);
    void Schedule(Entry& entry);
    bool Ready(Entry& entry, std::uint64_t frame);
    void End(Entry& entry);
    void Finish(Entry& entry);
    void DestroyFrame(Entry& entry);
    void RunStage();
    void RunFixedStep();
    void ResumeAtEndOfFrame(const std::shared_ptr<detail::RoutineState>& state);
    void Compact();

    IFrameLoop& _loop;
    // In start order, which is the order they run in. Ended entries stay until they make up half
    // of the list, then go together, so starting and stopping cost constant time amortised.
    std::vector<std::unique_ptr<Entry>> _entries;
    std::size_t _ended = 0; // entries whose routine is no longer running
    int _depth = 0;         // > 0 while a step or a stage pass runs: entries are only marked, not erased
    std::shared_ptr<bool> _alive;
    Subscription _stage;
    Subscription _fixedStage; // made when a routine first waits for a fixed step
};

} // namespace mirelon::platform
