#include "platform/scene/Component.h"

#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace mirelon::platform {

Component::Component() = default;
Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (_owner && !_removed) {
        _owner->UpdateEnableState(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_removed && _owner && _owner->ActiveInHierarchy();
}

RoutineHost& Component::Routines() {
    if (!_routines) {
        _routines = std::make_unique<RoutineHost>(_owner->Graph().Loop());
    }
    return *_routines;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_owner->ActiveInHierarchy() || _removed) {
        // The engine refuses routines on an inactive object the same way.
        EngineLog::Error("Component: cannot start a routine on the inactive object \"" + _owner->Name() +
                         "\"");
        return {};
    }
    return Routines().Start(std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
    if (_routines) {
        _routines->Stop(routine);
    }
}

void Component::RegisterRoutine(std::string name, RoutineMaker maker) {
    auto it = std::find_if(_routineMakers.begin(), _routineMakers.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it != _routineMakers.end()) {
        it->second = std::move(maker);
    } else {
        _routineMakers.emplace_back(std::move(name), std::move(maker));
    }
}

RoutineHandle Component::StartRoutine(std::string_view name, const MethodArgument& argument) {
    auto it = std::find_if(_routineMakers.begin(), _routineMakers.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it == _routineMakers.end() || !it->second) {
        EngineLog::Error("Component: no routine \"" + std::string(name) + "\" on \"" + _owner->Name() + "\"");
        return {};
    }
    RoutineMaker maker = it->second; // the routine may register makers itself
    RoutineHandle handle = StartRoutine(maker(argument));
    std::erase_if(_namedRoutines, [](const auto& entry) { return !entry.second.Running(); });
    if (handle.Running()) {
        _namedRoutines.emplace_back(std::string(name), handle);
    }
    return handle;
}

void Component::StopRoutine(std::string_view name) {
    // Copied: stopping a routine runs its frame's destructors, which may start others.
    const auto started = _namedRoutines;
    for (const auto& [startedName, handle] : started) {
        if (startedName == name) {
            StopRoutine(handle);
        }
    }
    std::erase_if(_namedRoutines,
                  [&](const auto& entry) { return entry.first == name || !entry.second.Running(); });
}

void Component::StopAllRoutines() {
    if (_routines) {
        _routines->StopAll();
    }
    _invokes.clear();
}

void Component::RegisterMethod(std::string name, Method method) {
    auto it = std::find_if(_methods.begin(), _methods.end(), [&](const auto& m) { return m.first == name; });
    if (it != _methods.end()) {
        it->second = std::move(method);
    } else {
        _methods.emplace_back(std::move(name), std::move(method));
    }
}

bool Component::HasMethod(std::string_view name) const {
    return std::any_of(_methods.begin(), _methods.end(), [&](const auto& m) { return m.first == name; });
}

bool Component::CallMethod(std::string_view name, const MethodArgument& argument) {
    auto it = std::find_if(_methods.begin(), _methods.end(), [&](const auto& m) { return m.first == name; });
    if (it == _methods.end()) {
        return false;
    }
    Method method = it->second; // the handler may replace itself
    method(argument);
    return true;
}

void Component::Invoke(std::string name, float seconds) {
    if (!HasMethod(name)) {
        EngineLog::Error("Component: Invoke of unknown method \"" + name + "\" on \"" + _owner->Name() +
                         "\"");
        return;
    }
    if (!_owner->ActiveInHierarchy() || _removed) {
        return;
    }
    std::erase_if(_invokes, [](const auto& entry) { return !entry.second.Running(); });
    RoutineHandle handle = Routines().WaitForSeconds([this, name] { CallMethod(name); }, seconds);
    _invokes.emplace_back(std::move(name), std::move(handle));
}

void Component::CancelInvoke(std::string_view name) {
    for (auto& [invoked, handle] : _invokes) {
        if (invoked == name) {
            StopRoutine(handle);
        }
    }
    std::erase_if(_invokes, [&](const auto& entry) { return entry.first == name; });
}

void Component::CancelInvoke() {
    for (auto& entry : _invokes) {
        StopRoutine(entry.second);
    }
    _invokes.clear();
}

bool Component::IsInvoking(std::string_view name) const {
    return std::any_of(_invokes.begin(), _invokes.end(),
                       [&](const auto& entry) { return entry.first == name && entry.second.Running(); });
}

} // namespace mirelon::platform
