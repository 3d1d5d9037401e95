#include "platform/anim/Animator.h"

#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace mirelon::platform {

const AnimatorStateSpec* AnimatorController::FindState(const std::string& name) const {
    auto it = std::find_if(states.begin(), states.end(),
                           [&](const AnimatorStateSpec& s) { return s.name == name; });
    return it == states.end() ? nullptr : &*it;
}

std::int32_t Animator::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<std::int32_t>(hash);
}

void Animator::SetController(AnimatorController controller) {
    _controller = std::move(controller);
    _parameters.clear();
    for (const AnimatorParameterSpec& p : _controller.parameters) {
        if (p.type == "int") {
            Ensure(p.name, Kind::Int).number = static_cast<int>(p.defaultNumber);
        } else if (p.type == "float") {
            Ensure(p.name, Kind::Float).real = p.defaultNumber;
        } else {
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
    _next.clear();
    _current.clear();
    if (!_controller.states.empty()) {
        Enter(_controller.states.front().name, 0.0f);
    }
}

void Animator::Awake() {
    // A controller read from a template arrives through Visit, before the object wakes.
    if (_current.empty() && !_controller.states.empty()) {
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

Animator::Parameter& Animator::Ensure(const std::string& name, Kind kind) {
    if (Parameter* p = FindParameter(name)) {
        return *p;
    }
    _parameters.push_back({name, kind, false, 0, 0.0f});
    return _parameters.back();
}

void Animator::SetTrigger(const std::string& name) {
    Ensure(name, Kind::Trigger).value = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Parameter* p = FindParameter(name)) {
        p->value = false;
    }
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    return p && p->kind == Kind::Trigger && p->value;
}

void Animator::SetBool(const std::string& name, bool value) {
    Ensure(name, Kind::Bool).value = value;
}

bool Animator::GetBool(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    return p && p->kind != Kind::Trigger && p->value;
}

void Animator::SetInteger(const std::string& name, int value) {
    Ensure(name, Kind::Int).number = value;
}

int Animator::GetInteger(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    return p ? p->number : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
    Ensure(name, Kind::Float).real = value;
}

float Animator::GetFloat(const std::string& name) const {
    const Parameter* p = FindParameter(name);
    return p ? p->real : 0.0f;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const AnimatorStateSpec* clip = _controller.FindState(state);
    if (!clip) {
        EngineLog::Error("Animator: no state \"" + state + "\" on \"" + Owner().Name() + "\"");
        return;
    }
    _next.clear();
    _transitionLeft = 0.0f;
    Enter(state, normalizedTime * clip->length);
}

float Animator::NormalizedTime() const {
    const AnimatorStateSpec* clip = _controller.FindState(_current);
    if (!clip || clip->length <= 0.0f) {
        return 1.0f;
    }
    return _time / clip->length;
}

float Animator::ClipLength(const std::string& state) const {
    const AnimatorStateSpec* clip = _controller.FindState(state);
    return clip ? clip->length : 0.0f;
}

void Animator::Enter(const std::string& state, float time) {
    const bool changed = _current != state;
    if (!_current.empty() && changed) {
        _stateExited.Raise(StringToHash(_current));
    }
    _current = state;
    _time = time;
    _finishedRaised = false;
    if (changed) {
        _stateEntered.Raise(StringToHash(_current));
    }
}

void Animator::OnUpdate(float dt) {
    const float step = (_unscaled ? Owner().Graph().Loop().UnscaledDeltaTime() : dt) * _speed;
    Advance(step);
}

void Animator::MoveBody(float dt, const AnimatorStateSpec& state) {
    _rootMotion = {state.rootMotion.forward * dt, state.rootMotion.turn * dt};
    if (!_applyRootMotion || (_rootMotion.forward == 0.0f && _rootMotion.turn == 0.0f)) {
        return;
    }
    SceneObject& body = Owner();
    const Quaternion rotation = body.Rotation() * Quaternion::AngleAxis(_rootMotion.turn, {0.0f, 1.0f, 0.0f});
    body.SetRotation(rotation);
    body.SetPosition(body.Position() + rotation * Vector3{0.0f, 0.0f, _rootMotion.forward});
}

void Animator::Advance(float dt) {
    _rootMotion = {};
    const AnimatorStateSpec* clip = _controller.FindState(_current);
    if (!clip) {
        return;
    }
    const float before = _time;
    _time += dt * clip->speed;
    MoveBody(dt * clip->speed, *clip);
    RaiseEvents(*clip, before, _time);
    if (!clip->loop && clip->length >= 0.0f && _time >= clip->length && !_finishedRaised &&
        _controller.FindState(_current) == clip) {
        _finishedRaised = true;
        _stateFinished.Raise(StringToHash(_current));
    }
    if (!_next.empty()) {
        _transitionLeft -= dt;
        if (_transitionLeft <= 0.0f) {
            const std::string next = std::exchange(_next, {});
            Enter(next, 0.0f);
        }
        return;
    }
    TryTransition();
}

void Animator::RaiseEvents(const AnimatorStateSpec& state, float from, float to) {
    if (state.events.empty() || to <= from) {
        return;
    }
    const std::string entered = _current;
    const float length = state.length;
    // A looping clip raises its events once per lap; the end of a lap counts as part of it.
    const auto lapOf = [&](float t) { return length > 0.0f && state.loop ? std::floor(t / length) : 0.0f; };
    for (float lap = lapOf(from); lap <= lapOf(to); lap += 1.0f) {
        for (const AnimationEventSpec& e : state.events) {
            const float at = lap * length + e.time;
            if (at > from && at <= to) {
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

bool Animator::Holds(const Parameter& p, const AnimatorCondition& c) {
    if (c.mode.empty()) {
        return p.kind == Kind::Trigger ? p.value : p.value == c.value;
    }
    const float number = p.kind == Kind::Float ? p.real : static_cast<float>(p.number);
    if (c.mode == "greater") {
        return number > c.threshold;
    }
    if (c.mode == "less") {
        return number < c.threshold;
    }
    if (c.mode == "equals") {
        return number == c.threshold;
    }
    if (c.mode == "notEqual") {
        return number != c.threshold;
    }
    return false; // an unknown mode never holds; SetController reports it
}

bool Animator::TryTransition() {
    const AnimatorStateSpec* clip = _controller.FindState(_current);
    const auto holds = [&](const AnimatorTransitionSpec& t) {
        if (t.to == _current && t.from.empty()) {
            return false; // an any-state transition does not re-enter the state it leads to
        }
        if (t.exitTime && clip && clip->length > 0.0f && _time < clip->length) {
            return false;
        }
        if (t.conditions.empty() && !t.exitTime) {
            return false; // a transition needs a reason
        }
        for (const AnimatorCondition& c : t.conditions) {
            const Parameter* p = FindParameter(c.parameter);
            if (!p || !Holds(*p, c)) {
                return false;
            }
        }
        return true;
    };
    for (const bool fromAny : {false, true}) {
        for (const AnimatorTransitionSpec& t : _controller.transitions) {
            if ((fromAny ? !t.from.empty() : t.from != _current) || !holds(t)) {
                continue;
            }
            if (!_controller.FindState(t.to)) {
                EngineLog::Error("Animator: transition to unknown state \"" + t.to + "\"");
                continue;
            }
            for (const AnimatorCondition& c : t.conditions) {
                if (Parameter* p = FindParameter(c.parameter); p && p->kind == Kind::Trigger) {
                    p->value = false; // consumed
                }
            }
            if (t.duration > 0.0f) {
                _next = t.to;
                _transitionLeft = t.duration;
            } else {
                Enter(t.to, 0.0f);
            }
            return true;
        }
    }
    return false;
}

} // namespace mirelon::platform
