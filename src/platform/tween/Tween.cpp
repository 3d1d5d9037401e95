/*
 * Runs a tween's clock: a step first uses up the delay, then captures the start values if that is
 * still to be done, counts off finished loops and applies the eased remainder. A sequence is
 * itself a tween whose applied value is a time, and it advances its slots towards that time.
 * Ending is kept in two flags, killed and completed, and the difference decides whether a slot may
 * run again in the sequence's next loop.
 */
#include "platform/tween/Tween.h"

#include "platform/loop/GuardedCall.h"

#include <algorithm>
#include <cmath>

namespace mirelon::platform {

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    _delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    _loops = loops == 0 ? 1 : loops;
    _loopType = type;
    return *this;
}

Tween& Tween::SetTarget(const void* target, std::weak_ptr<const void> alive) {
    _target = target;
    // Kept separately because an empty weak pointer also reads as expired; without this flag a
    // tween given no token would count as having lost its target.
    _watchesAlive = !alive.expired();
    _alive = std::move(alive);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    _onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    _onUpdate = std::move(callback);
    return *this;
}

bool Tween::TargetGone() const {
    return _watchesAlive && _alive.expired();
}

// Leaves the delay already waited and the killed flag alone, so a rewound tween does not wait
// again and an ended one stays ended.
void Tween::Rewind() {
    _elapsed = 0.0;
    _loopsDone = 0;
}

void Tween::Kill(bool complete) {
    if (_killed) {
        return;
    }
    if (complete && !TargetGone()) {
        // A tween killed during its delay has no start values yet, and Apply() may need them.
        if (!_started) {
            _started = true;
            Begin();
        }
        Apply(1.0f);
        Finish();
    }
    _killed = true;
}

void Tween::Finish() {
    // Set before the callback runs, so a Kill() made from inside it returns at once.
    _killed = true;
    if (_completed) {
        return;
    }
    _completed = true;
    if (auto callback = std::exchange(_onComplete, {})) {
        GuardedCall("tween completion", callback);
    }
}

void Tween::ApplyAt(double timeInLoop) {
    const float duration = Duration();
    const float linear = duration <= 0.0f ? 1.0f : static_cast<float>(timeInLoop / duration);
    Apply(Evaluate(_ease, linear));
    if (_onUpdate) {
        GuardedCall("tween update", _onUpdate);
    }
}

bool Tween::Advance(double dt) {
    if (_killed) {
        return false;
    }
    if (TargetGone()) {
        _killed = true;
        return false;
    }
    if (_waited < _delay) {
        _waited += dt;
        if (_waited < _delay) {
            return true;
        }
        // With a delay of 0.5, 0.4 already waited and a dt of 0.2, the tween starts in this frame
        // with 0.1 left to run.
        dt = _waited - _delay; // the rest of the frame runs the tween
    }
    if (!_started) {
        _started = true;
        Begin();
    }
    _elapsed += dt;
    const double duration = Duration();
    // Each finished loop ends exactly on its end value before the next begins.
    while (duration <= 0.0 || _elapsed >= duration * (_loopsDone + 1)) {
        // With a duration of 1 and endless loops, an elapsed time of 2.25 passes here twice and
        // leaves 0.25 for the last ApplyAt().
        ++_loopsDone;
        if (_loops > 0 && _loopsDone >= _loops) {
            ApplyAt(duration);
            Finish();
            return false;
        }
        if (duration <= 0.0) {
            ApplyAt(0.0); // a zero-length endless loop applies its end once a frame
            return true;
        }
        if (_loopType == LoopType::Incremental) {
            ApplyAt(duration);
            Increment();
        } else {
            Restart();
        }
    }
    ApplyAt(_elapsed - duration * _loopsDone);
    return !_killed;
}

// The started and completed flags stay set, so the next run neither captures new start values nor
// repeats the completion callback.
void Tween::ReArm() {
    if (!_completed) {
        return; // killed from outside: it stays dead
    }
    _killed = false;
    _elapsed = 0.0;
    _waited = 0.0;
    _loopsDone = 0;
}

Sequence& Sequence::Insert(float time, const std::shared_ptr<Tween>& tween) {
    if (tween) {
        tween->_inSequence = true;
        _slots.push_back({std::max(0.0f, time), tween});
    }
    return *this;
}

// A slot at 1 with a delay of 0.5 and a duration of 2 ends at 3.5; the latest such end counts, and
// without slots the length is 0.
float Sequence::Duration() const {
    float end = 0.0f;
    for (const Slot& slot : _slots) {
        end = std::max(end, slot.time + slot.tween->_delay + slot.tween->Duration());
    }
    return end;
}

void Sequence::Apply(float eased) {
    const double now = static_cast<double>(eased) * Duration();
    for (Slot& slot : _slots) {
        Tween& tween = *slot.tween;
        if (tween._killed || now < slot.time) {
            continue;
        }
        const double target = now - slot.time;
        // The slot's own clock catches up with the sequence; a finished one stays at its end.
        const double already = tween._waited + tween._elapsed;
        if (target > already || (!tween._started && target >= already)) {
            tween.Advance(target - already);
        }
    }
}

void Sequence::Increment() {
    for (Slot& slot : _slots) {
        slot.tween->ReArm();
        if (slot.tween->_started) {
            slot.tween->Increment();
        }
    }
}

void Sequence::Restart() {
    Apply(1.0f); // every slot lands on its end before the loop starts over
    for (Slot& slot : _slots) {
        slot.tween->ReArm();
    }
}

} // namespace mirelon::platform
