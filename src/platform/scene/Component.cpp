/*
 * Keeps a component's enabled and per-frame switches, and the routines and methods it hosts by
 * name. Setters store the new value first and then tell the owning object or its graph, so they
 * also work before the component is attached; starting a routine or an invoke needs an owner.
 * By-name features share one lazily made Extras block, and look-ups and stops test for it instead
 * of making it. Named routines and invokes both end up in the component's single RoutineHost.
 */
#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::platform {

// Constructor and destructor are defined here because the header only forward-declares
// RoutineHost, and destroying the unique_ptr that holds one needs the complete type.
Component::Component() = default;
Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    NoteChange();
    // Without an owner, or once removed, the flag is only stored and no enable or disable is
    // delivered from here.
    if (_owner && !_removed) {
        _owner->UpdateEnableState(*this);
    }
}

void Component::SetUpdating(bool on) {
    // The field holds the opposite of the argument: with updates on, _updatesOff is false, so
    // SetUpdating(true) compares false with false and returns without relisting.
    if (_updatesOff == !on) {
        return;
    }
    _updatesOff = !on;
    if (_owner && !_removed) {
        _owner->Graph().Relist(*this);
    }
}

void Component::SetLateUpdating(bool on) {
    if (_lateUpdatesOff == !on) {
        return;
    }
    _lateUpdatesOff = !on;
    if (_owner && !_removed) {
        _owner->Graph().Relist(*this);
    }
}

void Component::SetLateUpdateRhythm(std::uint32_t frames, std::uint32_t phase) {
    // Raising 0 to 1 also keeps the modulo below from dividing by zero. Reducing the phase changes
    // no due frame: with frames 4, phase 6 becomes 2, and both fall due in the same frames.
    frames = std::max<std::uint32_t>(frames, 1);
    phase %= frames;
    if (frames == _lateEvery && phase == _latePhase) {
        return;
    }
    _lateEvery = frames;
    _latePhase = phase;
    // A component outside the late list only stores the values; the graph has no listing of it to
    // adjust.
    if (_owner && _inLateUpdates) {
        _owner->Graph().SetLateRhythm(*this);
    }
}

void Component::NoteChange() const {
    if (_owner) {
        _owner->NoteTreeChange();
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_removed && _owner && _owner->ActiveInHierarchy();
}

// The one place that allocates the block. The block then stays at the same address for the
// component's life, so references to its lists hold while other code runs, though iterators into
// them may not.
Component::Extras& Component::Extra() {
    if (!_extras) {
        _extras = std::make_unique<Extras>();
    }
    return *_extras;
}

// Needs an attached component, because the host is built on the loop of the owner's graph.
RoutineHost& Component::Routines() {
    Extras& extras = Extra();
    if (!extras.routines) {
        extras.routines = std::make_unique<RoutineHost>(_owner->Graph().Loop());
    }
    return *extras.routines;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Tested before Routines() is called, so a refused start does not create a host.
    if (!_owner->ActiveInHierarchy() || _removed) {
        // The engine refuses routines on an inactive object the same way.
        EngineLog::Error("Component: cannot start a routine on the inactive object \"" + _owner->Name() +
                         "\"");
        return {};
    }
    return Routines().Start(std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    if (_extras && _extras->routines) {
        _extras->routines->Stop(routine);
    }
}

void Component::RegisterRoutine(std::string name, RoutineMaker maker) {
    auto& makers = Extra().routineMakers;
    auto it =
        std::find_if(makers.begin(), makers.end(), [&](const auto& entry) { return entry.first == name; });
    if (it != makers.end()) {
        it->second = std::move(maker);
    } else {
        makers.emplace_back(std::move(name), std::move(maker));
    }
}

RoutineHandle Component::StartRoutine(std::string_view name, const MethodArgument& argument) {
    RoutineMaker maker; // copied: the routine may register makers itself
    if (_extras) {
        const auto& makers = _extras->routineMakers;
        auto it = std::find_if(makers.begin(), makers.end(),
                               [&](const auto& entry) { return entry.first == name; });
        if (it != makers.end()) {
            maker = it->second;
        }
    }
    if (!maker) {
        EngineLog::Error("Component: no routine \"" + std::string(name) + "\" on \"" + _owner->Name() + "\"");
        return {};
    }
    // The maker runs before the activity test in the other overload, so on an inactive object the
    // routine is made and then dropped unstarted.
    RoutineHandle handle = StartRoutine(maker(argument));
    auto& named = Extra().namedRoutines;
    // Pruning at each named start keeps finished routines from piling up in the list. A refused
    // start gives a handle that is not running, so it is not recorded below.
    std::erase_if(named, [](const auto& entry) { return !entry.second.Running(); });
    if (handle.Running()) {
        named.emplace_back(std::string(name), handle);
    }
    return handle;
}

void Component::StopRoutine(std::string_view name) {
    if (!_extras) {
        return;
    }
    // Copied: stopping a routine runs its frame's destructors, which may start others.
    const auto started = _extras->namedRoutines;
    for (const auto& [startedName, handle] : started) {
        if (startedName == name) {
            StopRoutine(handle);
        }
    }
    // Finished routines of other names are dropped in the same pass.
    std::erase_if(_extras->namedRoutines,
                  [&](const auto& entry) { return entry.first == name || !entry.second.Running(); });
}

void Component::StopAllRoutines() {
    if (!_extras) {
        return;
    }
    if (_extras->routines) {
        // Invokes wait in this same host, so StopAll reaches them too and clearing the list below
        // only drops their handles.
        _extras->routines->StopAll();
    }
    _extras->invokes.clear();
}

void Component::RegisterMethod(std::string name, Method method) {
    auto& methods = Extra().methods;
    auto it = std::find_if(methods.begin(), methods.end(), [&](const auto& m) { return m.first == name; });
    if (it != methods.end()) {
        it->second = std::move(method);
    } else {
        methods.emplace_back(std::move(name), std::move(method));
    }
}

bool Component::HasMethod(std::string_view name) const {
    return _extras && std::any_of(_extras->methods.begin(), _extras->methods.end(),
                                  [&](const auto& m) { return m.first == name; });
}

bool Component::CallMethod(std::string_view name, const MethodArgument& argument) {
    if (!_extras) {
        return false;
    }
    auto& methods = _extras->methods;
    auto it = std::find_if(methods.begin(), methods.end(), [&](const auto& m) { return m.first == name; });
    if (it == methods.end()) {
        return false;
    }
    // Registering a new name from inside the handler can also grow the vector and invalidate the
    // iterator, which the copy makes harmless.
    Method method = it->second; // the handler may replace itself
    method(argument);
    return true;
}

void Component::Invoke(std::string name, float seconds) {
    // An unknown name is reported even on an inactive object, while a known name on an inactive
    // object is dropped silently. The name is looked up again when the wait ends, so a handler
    // registered in the meantime is the one called.
    if (!HasMethod(name)) {
        EngineLog::Error("Component: Invoke of unknown method \"" + name + "\" on \"" + _owner->Name() +
                         "\"");
        return;
    }
    if (!_owner->ActiveInHierarchy() || _removed) {
        return;
    }
    auto& invokes = Extra().invokes;
    std::erase_if(invokes, [](const auto& entry) { return !entry.second.Running(); });
    // The lambda takes its own copy of the name, which leaves the original free to be moved into
    // the list on the next line. The same name may be pending several times, each with its own
    // entry.
    RoutineHandle handle = Routines().WaitForSeconds([this, name] { CallMethod(name); }, seconds);
    invokes.emplace_back(std::move(name), std::move(handle));
}

// Stops every pending call of that name, not just the latest.
void Component::CancelInvoke(std::string_view name) {
    if (!_extras) {
        return;
    }
    for (auto& [invoked, handle] : _extras->invokes) {
        if (invoked == name) {
            StopRoutine(handle);
        }
    }
    std::erase_if(_extras->invokes, [&](const auto& entry) { return entry.first == name; });
}

void Component::CancelInvoke() {
    if (!_extras) {
        return;
    }
    for (auto& entry : _extras->invokes) {
        StopRoutine(entry.second);
    }
    _extras->invokes.clear();
}

bool Component::IsInvoking(std::string_view name) const {
    // The handle must be asked as well, because an entry whose call has already run stays listed
    // until a later Invoke or cancel removes it.
    return _extras && std::any_of(_extras->invokes.begin(), _extras->invokes.end(), [&](const auto& entry) {
               return entry.first == name && entry.second.Running();
           });
}

} // namespace mirelon::platform
