#pragma once

#include "platform/tween/Ease.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace mirelon::platform {

class TweenManager;

enum class LoopType {
    Restart,     // every loop runs from the start value again
    Incremental, // every loop goes on from where the last one ended, by the same change
};

// A running animation of a value over time, owned jointly by its manager and whoever keeps the
// pointer. Values are captured when the tween starts (after its delay, in the first frame it
// runs), so a tween made now moves from wherever the value is then. A tween whose target object
// has been destroyed is killed without completing.
class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops < 0 repeats without end.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // What KillAll(target) matches; alive, when given, kills the tween once it expires.
    Tween& SetTarget(const void* target, std::weak_ptr<const void> alive = {});
    // Runs once, when the tween reaches its end or is killed with completion.
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every applied step.
    Tween& OnUpdate(std::function<void()> callback);

    // Without completion the value stays where it is and no callback runs; with completion it
    // jumps to the end and the completion callback runs (once).
    void Kill(bool complete = false);
    bool IsActive() const { return !_killed; }
    bool IsPlaying() const { return !_killed && _started; }
    // One loop, without the delay.
    virtual float Duration() const { return _duration; }
    const void* Target() const { return _target; }
    bool InSequence() const { return _inSequence; }

protected:
    explicit Tween(float duration) : _duration(duration) {}

    // Captures the start values.
    virtual void Begin() = 0;
    // Sets the value for the eased progress of the current loop.
    virtual void Apply(float eased) = 0;
    // Moves on to the next loop of an incremental loop.
    virtual void Increment() {}
    // Starts the next loop of a restarting loop (after the last one's end was applied).
    virtual void Restart() {}
    // Back to the start of the first loop, keeping the captured start values.
    void Rewind();

private:
    friend class TweenManager;
    friend class Sequence;

    // Advances by dt; false once the tween has ended (completed or killed).
    bool Advance(double dt);
    void ApplyAt(double timeInLoop);
    void Finish();
    // Makes a tween a sequence ran to its end runnable again for the sequence's next loop; its
    // start values stay captured and its completion callback has run.
    void ReArm();
    bool TargetGone() const;

    float _duration;
    Ease _ease = DefaultEase;
    float _delay = 0.0f;
    int _loops = 1;
    LoopType _loopType = LoopType::Restart;
    const void* _target = nullptr;
    std::weak_ptr<const void> _alive;
    bool _watchesAlive = false;
    std::function<void()> _onComplete;
    std::function<void()> _onUpdate;
    double _elapsed = 0.0; // after the delay, over all loops
    double _waited = 0.0;  // of the delay
    int _loopsDone = 0;
    bool _started = false;
    bool _completed = false;
    bool _killed = false;
    bool _inSequence = false;
};

// A tween of one value through a getter and a setter, with a start and an end value.
template <class T> class ValueTween : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Lerp = std::function<T(const T& from, const T& to, float t)>;

    ValueTween(Getter get, Setter set, T end, float duration, Lerp lerp)
        : Tween(duration), _get(std::move(get)), _set(std::move(set)), _lerp(std::move(lerp)), _end(end) {}

    // Rewinds the tween towards a new end; snapStartValue makes the current value the new start.
    void ChangeEndValue(T end, bool snapStartValue) {
        _end = end;
        if (snapStartValue && Started()) {
            _start = _get();
        }
        Rewind();
    }
    const T& EndValue() const { return _end; }
    const T& StartValue() const { return _start; }

protected:
    void Begin() override { _start = _get(); }
    void Apply(float eased) override { _set(_lerp(_start, _end, eased)); }
    void Increment() override {
        const T change = _end - _start;
        _start = _end;
        _end = _end + change;
    }

    bool Started() const { return IsPlaying(); }

    Getter _get;
    Setter _set;
    Lerp _lerp;
    T _start{};
    T _end;
};

// Tweens placed on one time line: each runs in its slot; the sequence completes after the last.
// Looped, every loop runs the slots again: from their captured start values (Restart), or each
// slot on from its own end value by its own change (Incremental). A slot tween's own completion
// callback runs once, at the end of the first loop; a slot killed without completion stays dead.
class Sequence : public Tween {
public:
    Sequence() : Tween(0.0f) { SetEase(Ease::Linear); }

    // Places tween at time seconds of the sequence; it stops running on its own.
    Sequence& Insert(float time, const std::shared_ptr<Tween>& tween);
    // After everything placed so far.
    Sequence& Append(const std::shared_ptr<Tween>& tween) { return Insert(Duration(), tween); }
    float Duration() const override;

protected:
    void Begin() override {}
    void Apply(float eased) override;
    void Increment() override;
    void Restart() override;

private:
    struct Slot {
        float time;
        std::shared_ptr<Tween> tween;
    };
    std::vector<Slot> _slots;
};

} // namespace mirelon::platform
