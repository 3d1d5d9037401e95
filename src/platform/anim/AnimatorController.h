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

// How a clip moves its body, per second of clip time: forward along the body's own forward axis,
// and a turn about the vertical axis (degrees, positive to the right).
struct RootMotionSpec {
    float forward = 0.0f;
    float turn = 0.0f;

    template <class V> void Visit(V& v) {
        v("forward", forward);
        v("turn", turn);
    }
};

struct AnimatorStateSpec {
    std::string name;
    float length = 0.0f; // the clip's length in seconds
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationEventSpec> events;
    RootMotionSpec rootMotion;

    template <class V> void Visit(V& v) {
        v("name", name);
        v("length", length);
        v("loop", loop);
        v("speed", speed);
        v("events", events);
        v("rootMotion", rootMotion);
    }
};

// A parameter condition. Without a mode: a trigger that is set (and is consumed by the
// transition), or a bool that has the value wanted. With mode "greater", "less", "equals" or
// "notEqual": an integer or float parameter compared with threshold.
struct AnimatorCondition {
    std::string parameter;
    bool value = true;
    std::string mode;
    float threshold = 0.0f;

    template <class V> void Visit(V& v) {
        v("parameter", parameter);
        v("value", value);
        v("mode", mode);
        v("threshold", threshold);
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
    bool trigger = false; // else a bool, unless type says otherwise
    bool defaultValue = false;
    std::string type; // "int" or "float" for a number; empty for a bool or trigger
    float defaultNumber = 0.0f;

    template <class V> void Visit(V& v) {
        v("name", name);
        v("trigger", trigger);
        v("default", defaultValue);
        v("type", type);
        v("defaultNumber", defaultNumber);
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
