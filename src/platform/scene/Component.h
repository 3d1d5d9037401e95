#pragma once

#include "platform/loop/Routine.h"
#include "platform/scene/SceneRef.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace mirelon::platform {

class RoutineHost;
class SceneObject;

// The one argument a method called by name receives (messages sent up the hierarchy, animation
// events, binder calls): empty, a number or a text.
struct MethodArgument {
    std::string text;
    double number = 0.0;
    bool present = false;

    static MethodArgument Text(std::string value) { return {std::move(value), 0.0, true}; }
    static MethodArgument Number(double value) { return {{}, value, true}; }
};

// Base of everything attached to a scene object. The object owns its components; a component
// lives exactly as long as its object (or until it is removed).
//
// Lifecycle, in this order: Awake when added (an exception from it reaches AddComponent); OnEnable whenever
// it becomes enabled while its object is active in the hierarchy; OnStart once, before its first OnUpdate;
// OnUpdate and OnLateUpdate once a frame while active and enabled; OnDisable when it stops being so;
// OnDestroy when its object is destroyed or it is removed (not when the graph is torn down).
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& Owner() const { return *_owner; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate(float /*dt*/) {}
    virtual void OnLateUpdate(float /*dt*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // An object this component listens on moved (SceneObject::AddMoveListener).
    virtual void OnObjectMoved(SceneObject& /*moved*/) {}

    // Routines hosted by this component: they stop when its object is deactivated or destroyed
    // (or the component removed), as a view's routines die with the view.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& routine);
    void StopAllRoutines();
    // Routines by name (the engine's string form): a registered maker gives the routine for a
    // start. Starting an unknown name, or on an inactive object, gives a handle that is not
    // running, with an error line; StopRoutine(name) stops every running one started by that name.
    using RoutineMaker = std::function<Routine(const MethodArgument&)>;
    void RegisterRoutine(std::string name, RoutineMaker maker);
    RoutineHandle StartRoutine(std::string_view name, const MethodArgument& argument = {});
    void StopRoutine(std::string_view name);

    // Methods callable by name (the replacement for reflection): animation events, messages sent
    // up the hierarchy, binder calls and Invoke. Registering a name again replaces the handler.
    using Method = std::function<void(const MethodArgument&)>;
    void RegisterMethod(std::string name, Method method);
    bool HasMethod(std::string_view name) const;
    // False when the component has no method of that name.
    bool CallMethod(std::string_view name, const MethodArgument& argument = {});
    // Calls the named method after seconds of game time; hosted like a routine.
    void Invoke(std::string name, float seconds);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

protected:
    Component();
    // Tells the object's tree that a value others derive from changed (see
    // SceneObject::TreeStamp); a component not yet attached has no tree to tell.
    void NoteChange() const;
    // A component with nothing to do each frame for now leaves the scene's update (or late-update)
    // pass and rejoins it, in its old place, when switched on again; both are on from the start.
    // A component not yet started still gets its OnStart.
    void SetUpdating(bool on);
    void SetLateUpdating(bool on);
    // OnLateUpdate only in the frames whose FrameCount() + phase is a multiple of frames (1 or
    // more): a crowd spreads its late work over the frames, and the pass passes the others by.
    void SetLateUpdateRhythm(std::uint32_t frames, std::uint32_t phase);
    // Sets a field, noting the change when the value differs.
    template <class T, class U> void ChangeField(T& field, U&& value) {
        if (!(field == value)) {
            field = std::forward<U>(value);
            NoteChange();
        }
    }

private:
    friend class SceneObject;
    friend class SceneGraph;
    template <class T, class... Args> friend std::unique_ptr<T> MakeComponent(Args&&... args);

    // The per-frame hooks a class overrides: the scene's update passes keep only the components
    // that have one. A component made without its class known counts as having all three.
    enum Hooks : std::uint8_t { StartHook = 1, UpdateHook = 2, LateUpdateHook = 4, AllHooks = 7 };
    template <class T> static constexpr std::uint8_t HooksOf();

    // Routines and methods by name: most components of a park (tiles, renderers, colliders) never
    // use them, so they live apart and are made on first use.
    struct Extras {
        std::unique_ptr<RoutineHost> routines;
        std::vector<std::pair<std::string, Method>> methods;
        std::vector<std::pair<std::string, RoutineHandle>> invokes;
        std::vector<std::pair<std::string, RoutineMaker>> routineMakers;
        std::vector<std::pair<std::string, RoutineHandle>> namedRoutines;
    };

    RoutineHost& Routines();
    Extras& Extra();

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _enableDelivered = false; // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _removed = false;
    bool _inUpdates = false;      // in the graph's update list (perhaps no longer due an update)
    bool _inLateUpdates = false;  // in the graph's late-update list
    bool _updatesOff = false;     // SetUpdating(false)
    bool _lateUpdatesOff = false; // SetLateUpdating(false)
    std::uint32_t _lateEvery = 1; // SetLateUpdateRhythm
    std::uint32_t _latePhase = 0;
    std::uint8_t _hooks = AllHooks;
    std::uint64_t _serial = 0; // attach order among the graph's components
    std::unique_ptr<Extras> _extras;
};

// A hook counts as overridden unless &T::Hook names Component's own; an override the lookup cannot
// see (private, overloaded) counts as one.
template <class T> constexpr std::uint8_t Component::HooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (requires { &T::OnStart; }) {
        hooks |= std::is_same_v<decltype(&T::OnStart), void (Component::*)()> ? 0 : StartHook;
    } else {
        hooks |= StartHook;
    }
    if constexpr (requires { &T::OnUpdate; }) {
        hooks |= std::is_same_v<decltype(&T::OnUpdate), void (Component::*)(float)> ? 0 : UpdateHook;
    } else {
        hooks |= UpdateHook;
    }
    if constexpr (requires { &T::OnLateUpdate; }) {
        hooks |= std::is_same_v<decltype(&T::OnLateUpdate), void (Component::*)(float)> ? 0 : LateUpdateHook;
    } else {
        hooks |= LateUpdateHook;
    }
    return hooks;
}

// Makes a component of class T, knowing which per-frame hooks the class has.
template <class T, class... Args> std::unique_ptr<T> MakeComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->_hooks = Component::HooksOf<T>();
    return component;
}

} // namespace mirelon::platform
