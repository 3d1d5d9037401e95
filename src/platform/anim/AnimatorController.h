#pragma once

#include <string>
#include <vector>

namespace mirelon::platform {

// A method called by name when a state's clip passes time seconds.
struct AnimationEventSpec {
    float time = 0.0f;
    std::string function;
    std::string text; // the argument, when the method takes one

    template <class V> void Visit(V& v) {
        v("time", time);
        v("function", function);
        v("text", text);
    }
};

struct AnimatorStateSpec {
    std::string name;
    float length = 0.0f; // the clip's length in seconds
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationEventSpec> events;

    template <class V> void Visit(V& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("speed", speed);
        v("events", events);
    }
};

// A parameter condition: a trigger that is set (and is consumed by the transition), or a bool
// that has the value wanted.
struct AnimatorCondition {
    std::string parameter;
    bool value = true;

    template <class V> void Visit(V& v) {
        v("parameter", parameter);
        v("value", value);
    }
};

struct AnimatorTransitionSpec {
    std::string from; // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool exitTime = false; // also waits until the state's clip has played through once
    float duration = 0.0f; // seconds during which the target is the next state

    template <class V> void Visit(V& v) {
        v("from", from);
        v("to", to);
        v("conditions", conditions);
        v("exitTime", exitTime);
        v("duration", duration);
    }
};

struct AnimatorParameterSpec {
    std::string name;
    bool trigger = false; // else a bool
    bool defaultValue = false;

    template <class V> void Visit(V& v) {
        v("name", name);
        v("trigger", trigger);
        v("default", defaultValue);
    }
};

// One layer's state machine, as data (a template field or built in code).
struct AnimatorController {
    std::vector<AnimatorParameterSpec> parameters;
    std::vector<AnimatorStateSpec> states; // the first is the entry state
    std::vector<AnimatorTransitionSpec> transitions;

    template <class V> void Visit(V& v) {
        v("parameters", parameters);
        v("states", states);
        v("transitions", transitions);
    }

    const AnimatorStateSpec* FindState(const std::string& name) const;
};

} // namespace mirelon::platform
