#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/EventFwd.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::platform {

// An animation state machine on one layer. Each update advances the current state's clip,
// raises the animation events it passes (methods by name on the components of the same object),
// and takes the first transition whose conditions hold (transitions from the current state in
// their order first, then those from any state). Triggers stay set until a transition uses them.
// Disabled (SetEnabled(false)), it stands still. States may carry root motion: each update
// reports how far the clip moved its body, and with ApplyRootMotion the animator moves its own
// object by it.
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    void SetController(AnimatorController controller);
    const AnimatorController& Controller() const { return _controller; }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    // Counts the parameters added and every change of a parameter's value (a trigger consumed by
    // a transition too): while it stands, every parameter holds what it held.
    std::uint64_t ParameterRevision() const { return _parameterRevision; }
    float Speed() const { return _speed; }
    void Speed(float speed) { _speed = speed; }

    // Jumps to a state at once; an unknown name is refused with an error line.
    void Play(const std::string& state, float normalizedTime = 0.0f);
    const std::string& CurrentStateName() const { return _current; }
    // The target of a running transition; empty when none runs.
    const std::string& NextStateName() const { return _next; }
    bool IsInState(std::string_view name) const { return _current == name; }
    // Time in the current state over its clip length (past 1 once a clip has played through).
    float NormalizedTime() const;
    // The clip length of a state; 0 for an unknown one.
    float ClipLength(const std::string& state) const;

    // The engine's name hash (32-bit FNV-1a), as state callbacks report states.
    static std::int32_t StringToHash(std::string_view name);
    // A state's clip has played through (once per entry; never for a looping clip).
    Event<std::int32_t>& StateFinished() { return *_stateFinished; }
    // A state has been left for another.
    Event<std::int32_t>& StateExited() { return *_stateExited; }
    // A state has been entered (the entry state too, when a controller is set).
    Event<std::int32_t>& StateEntered() { return *_stateEntered; }

    // The body's movement over the last update, from the current state's root motion.
    struct RootMotionDelta {
        float forward = 0.0f; // along the body's forward axis
        float turn = 0.0f;    // degrees about the vertical axis, positive to the right
    };
    RootMotionDelta LastRootMotion() const { return _rootMotion; }
    // On: each update turns the object by the delta and then moves it forward.
    void ApplyRootMotion(bool apply) { _applyRootMotion = apply; }

    template <class V> void Visit(V& v) {
        v("controller", _controller);
        _bindingStale = true; // the controller may have been written; names are resolved again
    }

    void Awake() override;
    void OnUpdate(float dt) override;

private:
    enum class Kind { Bool, Trigger, Int, Float };
    struct Parameter {
        std::string name;
        Kind kind = Kind::Bool;
        bool value = false;
        int number = 0;
        float real = 0.0f;
    };
    enum class Mode : std::uint8_t { Plain, Greater, Less, Equals, NotEqual, Unknown };
    // The controller's names resolved to indices once, so an update compares no names. A
    // parameter index is -1 until a parameter of that name exists; a state index is -1 for a
    // name no state has.
    struct BoundCondition {
        int parameter = -1;
        Mode mode = Mode::Plain;
    };
    struct BoundTransition {
        bool fromAny = false;
        int from = -1;
        int to = -1;
        std::vector<BoundCondition> conditions;
    };

    Parameter* FindParameter(const std::string& name);
    const Parameter* FindParameter(const std::string& name) const;
    Parameter& Ensure(const std::string& name, Kind kind);
    // Stores a parameter's value, counting a change.
    template <class T> void Write(T& field, T value);
    static bool Holds(const Parameter& p, Mode mode, const AnimatorCondition& c);
    void Bind();
    int StateIndex(const std::string& name) const;
    // Whether a state (its index, and its name for a name no state has) is the current one.
    bool IsCurrent(int index, const std::string& name) const;
    const AnimatorStateSpec* CurrentClip() const;
    void MoveBody(float dt, const AnimatorStateSpec& state);
    void Enter(const std::string& state, int index, float time);
    void Advance(float dt);
    bool TryTransition();
    void RaiseEvents(const AnimatorStateSpec& state, float from, float to);

    AnimatorController _controller;
    std::vector<Parameter> _parameters;
    std::vector<BoundTransition> _bound;
    bool _bindingStale = false;
    bool _unresolvedParameters = false;
    // Counts changes of the parameters. A state whose transitions all failed is not checked again
    // until a parameter changes or its clip plays through (exit-time transitions wait for that).
    struct Settled {
        std::uint64_t revision = 0;
        int state = -1;
        bool clipDone = false;
    };
    std::uint64_t _parameterRevision = 0;
    std::optional<Settled> _settled;
    std::string _current;
    int _currentIndex = -1;
    std::string _next;
    int _nextIndex = -1;
    float _time = 0.0f;
    float _transitionLeft = 0.0f;
    float _speed = 1.0f;
    bool _unscaled = false;
    bool _finishedRaised = false;
    bool _applyRootMotion = false;
    RootMotionDelta _rootMotion;
    // Held by pointer so that the many includers of this header need not see the event machinery.
    std::unique_ptr<Event<std::int32_t>> _stateFinished;
    std::unique_ptr<Event<std::int32_t>> _stateExited;
    std::unique_ptr<Event<std::int32_t>> _stateEntered;
};

} // namespace mirelon::platform
