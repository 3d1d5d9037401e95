/*
 * Runs an animation state machine whose states, transitions and parameters are named in data but
 * matched by index at run time. SetController stores the data, creates the declared parameters,
 * has Bind resolve the names into _bound and enters the first state. OnUpdate scales the frame
 * time and Advance does the step: root motion, clip events, the finish signal, then either the
 * running transition or TryTransition. Parameter writes that change a value raise
 * _parameterRevision, which TryTransition compares with _settled to skip conditions it has already
 * found failing. Handlers called during a step may play another state, so the code after such
 * calls looks at the current state again.
 */
#include "platform/anim/Animator.h"

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace mirelon::platform {

// The first match wins when names repeat. The pointer leads into states, so it holds only until
// that vector changes.
const AnimatorStateSpec* AnimatorController::FindState(const std::string& name) const {
    auto it = std::find_if(states.begin(), states.end(),
                           [&](const AnimatorStateSpec& s) { return s.name == name; });
    return it == states.end() ? nullptr : &*it;
}

Animator::Animator()
    : _stateFinished(std::make_unique<Event<std::int32_t>>()),
      _stateExited(std::make_unique<Event<std::int32_t>>()),
      _stateEntered(std::make_unique<Event<std::int32_t>>()) {}

// Defined here, where Event is a complete type, because destroying the unique_ptr members needs
// one.
Animator::~Animator() = default;

std::int32_t Animator::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        // Through unsigned char, bytes from 0x80 up stay 128 to 255; a signed char would be
        // sign-extended and disturb the upper bits of the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    // The arithmetic is unsigned so that overflow wraps. Hashes from 2147483648 up come out
    // negative here, for example 4294967295 as -1.
    return static_cast<std::int32_t>(hash);
}

void Animator::SetController(AnimatorController controller) {
    _controller = std::move(controller);
    // With the old table gone and the flag down, the Ensure calls below find no conditions to
    // patch; Bind resolves them all afterwards.
    _bound.clear();
    _unresolvedParameters = false;
    _parameters.clear();
    ++_parameterRevision;
    for (const AnimatorParameterSpec& p : _controller.parameters) {
        if (p.type == "int") {
            // The cast drops the fraction, so a default of 2.7 becomes 2.
            Ensure(p.name, Kind::Int).number = static_cast<int>(p.defaultNumber);
        } else if (p.type == "float") {
            Ensure(p.name, Kind::Float).real = p.defaultNumber;
        } else {
            // A trigger starts unset whatever its defaultValue says.
            Ensure(p.name, p.trigger ? Kind::Trigger : Kind::Bool).value = p.trigger ? false : p.defaultValue;
        }
    }
    for (const AnimatorTransitionSpec& t : _controller.transitions) {
        for (const AnimatorCondition& c : t.conditions) {
            if (!c.mode.empty() && c.mode != "greater" && c.mode != "less" && c.mode != "equals" &&
                c.mode != "notEqual") {
                EngineLog::Error("Animator: condition on \"" + c.parameter + "\" has unknown mode \"" +
                                 c.mode + "\"; it never holds");
            }
        }
    }
    // With _current empty, Enter treats the first state as a fresh entry and raises no StateExited
    // for a state of the previous controller. Bind runs after the loop above so that it finds the
    // declared parameters.
    _next.clear();
    _current.clear();
    Bind();
    if (!_controller.states.empty()) {
        Enter(_controller.states.front().name, 0, 0.0f);
    }
}

int Animator::StateIndex(const std::string& name) const {
    const AnimatorStateSpec* state = _controller.FindState(name);
    return state != nullptr ? static_cast<int>(state - _controller.states.data()) : -1;
}

// Builds _bound parallel to _controller.transitions, entry i for transition i, with the conditions
// in the same order; Ensure and TryTransition rely on that pairing. A name that finds nothing is
// stored as -1 rather than dropped, which keeps the two aligned. The current and next states are
// looked up again by name because their positions may have moved.
void Animator::Bind() {
    _bindingStale = false;
    // The remembered failure identifies its state by index, and after a rebuild that index may
    // mean another state.
    _settled.reset();
    _unresolvedParameters = false;
    _bound.clear();
    _bound.reserve(_controller.transitions.size());
    for (const AnimatorTransitionSpec& t : _controller.transitions) {
        BoundTransition bound;
        bound.fromAny = t.from.empty();
        bound.from = bound.fromAny ? -1 : StateIndex(t.from);
        bound.to = StateIndex(t.to);
        bound.conditions.reserve(t.conditions.size());
        for (const AnimatorCondition& c : t.conditions) {
            BoundCondition condition;
            const Parameter* p = FindParameter(c.parameter);
            condition.parameter = p != nullptr ? static_cast<int>(p - _parameters.data()) : -1;
            _unresolvedParameters = _unresolvedParameters || p == nullptr;
            condition.mode = c.mode.empty()         ? Mode::Plain
                             : c.mode == "greater"  ? Mode::Greater
                             : c.mode == "less"     ? Mode::Less
                             : c.mode == "equals"   ? Mode::Equals
                             : c.mode == "notEqual" ? Mode::NotEqual
                                                    : Mode::Unknown;
            bound.conditions.push_back(condition);
        }
        _bound.push_back(std::move(bound));
    }
    _currentIndex = StateIndex(_current);
    _nextIndex = _next.empty() ? -1 : StateIndex(_next);
}

bool Animator::IsCurrent(int index, const std::string& name) const {
    // Two names no state has are told apart by name, as an unbound animator would.
    return index >= 0 || _currentIndex >= 0 ? index == _currentIndex : name == _current;
}

const AnimatorStateSpec* Animator::CurrentClip() const {
    // After Visit the stored index may mean a different state or lie past the end, so until Bind
    // has run the state is found by name.
    if (_bindingStale) {
        return _controller.FindState(_current);
    }
    return _currentIndex >= 0 ? &_controller.states[static_cast<std::size_t>(_currentIndex)] : nullptr;
}

void Animator::Awake() {
    // A controller read from a template arrives through Visit, before the object wakes.
    if (_current.empty() && !_controller.states.empty()) {
        // The argument is taken by value, so the controller is copied before SetController moves
        // that copy back into the member.
        SetController(_controller);
    }
}

Animator::Parameter* Animator::FindParameter(const std::string& name) {
    auto it = std::find_if(_parameters.begin(), _parameters.end(),
                           [&](const Parameter& p) { return p.name == name; });
    return it == _parameters.end() ? nullptr : &*it;
}

const Animator::Parameter* Animator::FindParameter(const std::string& name) const {
    return const_cast<Animator*>(this)->FindParameter(name);
}

// Returns an existing parameter whatever its kind; the kind argument counts only for a new one.
// The reference points into _parameters and holds until another parameter is added.
Animator::Parameter& Animator::Ensure(const std::string& name, Kind kind) {
    if (Parameter* p = FindParameter(name)) {
        return *p;
    }
    _parameters.push_back({name, kind, false, 0, 0.0f});
    ++_parameterRevision;
    if (_unresolvedParameters && !_bindingStale) {
        // Conditions on a parameter the controller does not declare hold once it is set.
        const int index = static_cast<int>(_parameters.size() - 1);
        // The flag is worked out anew during the scan: it goes up again if a condition still waits
        // for some other name, so a later Ensure knows whether a scan is worthwhile.
        _unresolvedParameters = false;
        for (std::size_t t = 0; t < _bound.size(); ++t) {
            for (std::size_t c = 0; c < _bound[t].conditions.size(); ++c) {
                BoundCondition& bound = _bound[t].conditions[c];
                if (bound.parameter < 0 && _controller.transitions[t].conditions[c].parameter == name) {
                    bound.parameter = index;
                }
                _unresolvedParameters = _unresolvedParameters || bound.parameter < 0;
            }
        }
    }
    return _parameters.back();
}

template <class T> void Animator::Write(T& field, T value) {
    // Storing an equal value leaves the revision alone, so code that sets the same bool in every
    // frame does not make TryTransition evaluate its conditions again.
    if (field != value) {
        field = value;
        ++_parameterRevision;
    }
}

void Animator::SetTrigger(const std::string& name) {
    // A trigger is a flag and not a count: set twice before a transition uses it, it still serves
    // one transition.
    Write(Ensure(name, Kind::Trigger).value, true);
}

void Animator::ResetTrigger(const std::string& name) {
    if (Parameter* p = FindParameter(name)) {
        Write(p->value, false);
    }
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    return p && p->kind == Kind::Trigger && p->value;
}

void Animator::SetBool(const std::string& name, bool value) {
    Write(Ensure(name, Kind::Bool).value, value);
}

bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    // Bools and triggers share the value field; the kind check keeps a set trigger from reading as
    // a true bool.
    return p && p->kind != Kind::Trigger && p->value;
}

void Animator::SetInteger(const std::string& name, int value) {
    Write(Ensure(name, Kind::Int).number, value);
}

int Animator::GetInteger(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    // Reading an unknown name gives 0 and, unlike SetInteger, does not create the parameter.
    return p ? p->number : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    Write(Ensure(name, Kind::Float).real, value);
}

float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    return p ? p->real : 0.0f;
}

// The name is checked before anything changes, so a refused call leaves the current state and a
// running transition as they were. Bind does not touch _controller, so clip stays valid across it.
// The start time is a fraction of the clip: 0.5 of a 4-second clip starts at 2 seconds.
void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorStateSpec* clip = _controller.FindState(state);
    if (!clip) {
        EngineLog::Error("Animator: no state \"" + state + "\" on \"" + Owner().Name() + "\"");
        return;
    }
    if (_bindingStale) {
        Bind();
    }
    _next.clear();
    _nextIndex = -1;
    _transitionLeft = 0.0f;
    Enter(state, static_cast<int>(clip - _controller.states.data()), normalizedTime * clip->length);
}

float Animator::NormalizedTime() const {
    const AnimatorStateSpec* clip = CurrentClip();
    // Without a clip, or with one of no length, the state counts as played through, which also
    // avoids dividing by zero.
    if (!clip || clip->length <= 0.0f) {
        return 1.0f;
    }
    return _time / clip->length;
}

float Animator::ClipLength(const std::string& state) const {
    const AnimatorStateSpec* clip = _controller.FindState(state);
    return clip ? clip->length : 0.0f;
}

// Entering the state that is already current resets the clock and lets its finish be raised again,
// but raises neither StateExited nor StateEntered. On a change, StateExited goes out while
// _current still names the old state, and StateEntered once the fields describe the new one.
void Animator::Enter(const std::string& state, int index, float time) {
    const bool changed = _current != state;
    if (!_current.empty() && changed) {
        _stateExited->Raise(StringToHash(_current));
    }
    _current = state;
    _currentIndex = index;
    _time = time;
    _finishedRaised = false;
    if (changed) {
        _stateEntered->Raise(StringToHash(_current));
    }
}

void Animator::OnUpdate(float dt) {
    // _speed scales the countdown of a running transition as well as the clip. At speed 0 the clip
    // stands still, yet transitions are still tried.
    const float step = (_unscaled ? Owner().Graph().Loop().UnscaledDeltaTime() : dt) * _speed;
    Advance(step);
}

void Animator::MoveBody(float dt, const AnimatorStateSpec& state) {
    // Stored before the early return, so LastRootMotion reports the movement even when it is not
    // applied to the object.
    _rootMotion = {state.rootMotion.forward * dt, state.rootMotion.turn * dt};
    if (!_applyRootMotion || (_rootMotion.forward == 0.0f && _rootMotion.turn == 0.0f)) {
        return;
    }
    SceneObject& body = Owner();
    // The turn comes first and the step follows the new heading: with a turn of 90 and a forward
    // of 2 per second, half a second turns the body by 45 degrees and then moves it 1 unit along
    // the turned forward axis.
    const Quaternion rotation = body.Rotation() * Quaternion::AngleAxis(_rootMotion.turn, {0.0f, 1.0f, 0.0f});
    body.SetRotation(rotation);
    body.SetPosition(body.Position() + rotation * Vector3{0.0f, 0.0f, _rootMotion.forward});
}

void Animator::Advance(float dt) {
    _rootMotion = {};
    if (_bindingStale) {
        Bind();
    }
    const AnimatorStateSpec* clip = CurrentClip();
    if (!clip) {
        return;
    }
    const float before = _time;
    _time += dt * clip->speed;
    MoveBody(dt * clip->speed, *clip);
    RaiseEvents(*clip, before, _time);
    // An event handler may have switched the state, and _time then belongs to another clip; the
    // CurrentClip check covers that. _finishedRaised limits the signal to one per entry: with a
    // length of 2, a step from 1.9 to 2.1 raises it and the next step does not.
    if (!clip->loop && clip->length >= 0.0f && _time >= clip->length && !_finishedRaised &&
        CurrentClip() == clip) {
        _finishedRaised = true;
        _stateFinished->Raise(StringToHash(_current));
    }
    if (!_next.empty()) {
        // Counted without the clip's own speed: at dt 0.1 and a clip speed of 2 the clip advances
        // 0.2 seconds, the transition 0.1. While it runs, TryTransition is not reached from here,
        // so no other transition replaces it.
        _transitionLeft -= dt;
        if (_transitionLeft <= 0.0f) {
            // Name and index are taken out before Enter, so its handlers see no transition
            // running, and Enter's argument does not refer to _next, which Play clears.
            const std::string next = std::exchange(_next, {});
            Enter(next, std::exchange(_nextIndex, -1), 0.0f);
        }
        return;
    }
    TryTransition();
}

void Animator::RaiseEvents(const AnimatorStateSpec& state, float from, float to) {
    if (state.events.empty() || to <= from) {
        return;
    }
    std::string entered; // the state's name, taken when the first event is raised
    bool raised = false;
    const float length = state.length;
    // A looping clip raises its events once per lap; the end of a lap counts as part of it.
    const auto lapOf = [&](float t) { return length > 0.0f && state.loop ? std::floor(t / length) : 0.0f; };
    // With a looping clip of length 1, a step from 0.9 to 1.2 covers laps 0 and 1: an event at
    // 0.95 is raised in lap 0, and one at 0.1 falls at 1.1 in lap 1.
    for (float lap = lapOf(from); lap <= lapOf(to); lap += 1.0f) {
        for (const AnimationEventSpec& e : state.events) {
            const float at = lap * length + e.time;
            // Open at from and closed at to, so an event on the border between two steps is raised
            // once.
            if (at > from && at <= to) {
                if (!raised) {
                    entered = _current;
                    raised = true;
                }
                const MethodArgument argument =
                    e.text.empty() ? MethodArgument{} : MethodArgument::Text(e.text);
                if (!Owner().SendMessage(e.function, argument)) {
                    EngineLog::Error("AnimationEvent \"" + e.function + "\" on \"" + Owner().Name() +
                                     "\" has no receiver");
                }
                if (_current != entered) {
                    return; // a handler played another state
                }
            }
        }
        if (!state.loop) {
            break;
        }
    }
}

bool Animator::Holds(const Parameter& p, Mode mode, const AnimatorCondition& c) {
    if (mode == Mode::Plain) {
        // For a trigger the wanted value in the condition is ignored; being set is what counts.
        return p.kind == Kind::Trigger ? p.value : p.value == c.value;
    }
    const float number = p.kind == Kind::Float ? p.real : static_cast<float>(p.number);
    switch (mode) {
    case Mode::Greater:
        return number > c.threshold;
    case Mode::Less:
        return number < c.threshold;
    case Mode::Equals:
        return number == c.threshold;
    case Mode::NotEqual:
        return number != c.threshold;
    default:
        return false; // an unknown mode never holds; SetController reports it
    }
}

bool Animator::TryTransition() {
    if (_bindingStale) {
        Bind(); // an event handler wrote the controller
    }
    const AnimatorStateSpec* clip = CurrentClip();
    // A missing clip or one without length counts as done, so exit-time transitions do not wait
    // for it. As _time is not wrapped, a looping clip stays done after its first lap: with a
    // length of 2, from 2.0 on.
    const bool clipDone = !(clip && clip->length > 0.0f && _time < clip->length);
    if (_settled && _settled->revision == _parameterRevision && _settled->state == _currentIndex &&
        _settled->clipDone == clipDone) {
        return false; // nothing a condition reads has changed since none held
    }
    bool reported = false;
    const auto holds = [&](const AnimatorTransitionSpec& t, const BoundTransition& b) {
        if (b.fromAny && IsCurrent(b.to, t.to)) {
            return false; // an any-state transition does not re-enter the state it leads to
        }
        if (t.exitTime && !clipDone) {
            return false;
        }
        if (t.conditions.empty() && !t.exitTime) {
            return false; // a transition needs a reason
        }
        for (std::size_t i = 0; i < t.conditions.size(); ++i) {
            const BoundCondition& c = b.conditions[i];
            if (c.parameter < 0 ||
                !Holds(_parameters[static_cast<std::size_t>(c.parameter)], c.mode, t.conditions[i])) {
                return false;
            }
        }
        return true;
    };
    for (const bool fromAny : {false, true}) {
        for (std::size_t i = 0; i < _controller.transitions.size(); ++i) {
            const AnimatorTransitionSpec& t = _controller.transitions[i];
            const BoundTransition& b = _bound[i];
            if (b.fromAny != fromAny || (!fromAny && !IsCurrent(b.from, t.from)) || !holds(t, b)) {
                continue;
            }
            // Checked before the triggers are cleared: a transition with no valid target uses up
            // nothing, and the search goes on to later ones.
            if (b.to < 0) {
                EngineLog::Error("Animator: transition to unknown state \"" + t.to + "\"");
                reported = true;
                continue;
            }
            for (const BoundCondition& c : b.conditions) {
                if (c.parameter >= 0) {
                    Parameter& p = _parameters[static_cast<std::size_t>(c.parameter)];
                    if (p.kind == Kind::Trigger) {
                        // Cleared before Enter raises its events, so a handler that sets the same
                        // trigger again leaves it set for a later transition.
                        Write(p.value, false); // consumed
                    }
                }
            }
            _settled.reset();
            if (t.duration > 0.0f) {
                // The old state stays current and its clip keeps playing until Advance has counted
                // the duration down.
                _next = t.to;
                _nextIndex = b.to;
                _transitionLeft = t.duration;
            } else {
                Enter(t.to, b.to, 0.0f);
            }
            return true;
        }
    }
    // A state no index names is told apart by name; an error is reported again in each frame.
    if (!reported && _currentIndex >= 0) {
        _settled = Settled{_parameterRevision, _currentIndex, clipDone};
    }
    return false;
}

} // namespace mirelon::platform
