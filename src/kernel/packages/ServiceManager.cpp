/*
 * Holds the service entries in order of registration and passes lifecycle hooks to them in that
 * order. AddService puts a service in both _services and a pending group; OnRegisteredAll tells
 * just that group and then empties it, so a later batch does not notify earlier services again.
 * The scene object behind a component service can vanish while its entry remains, so lookups and
 * hooks test IsLive first.
 */
#include "kernel/packages/ServiceManager.h"

#include "platform/core/Event.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace corvane::services::core {

using mirelon::platform::EngineLog;

namespace {
constexpr const char* AllRegisteredLine =
    "<color=#f48c42><b>[ Services ] - everything registered</b></color>";
constexpr const char* BeforeSceneChangedLine =
    "<color=#f48c42><b>[ Services ] - before scene changed</b></color>";
constexpr const char* AfterSceneChangedLine =
    "<color=#f48c42><b>[ Services ] - after scene changed</b></color>";
constexpr const char* SceneReadyLine = "<color=#f48c42><b>[ Services ] - scene ready</b></color>";
} // namespace

ServiceManager::ServiceManager(mirelon::platform::SceneGraph* graph)
    : _graph(graph), _eventAllRegistered(std::make_unique<mirelon::platform::Event<>>()),
      _eventAllUnregistered(std::make_unique<mirelon::platform::Event<>>()) {}

ServiceManager::~ServiceManager() = default;

mirelon::platform::SceneGraph& ServiceManager::RequireGraph() const {
    if (_graph == nullptr) {
        throw std::logic_error("the package registry has no scene graph for component services");
    }
    return *_graph;
}

std::size_t ServiceManager::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_services.begin(), _services.end(), [](const Entry& e) { return IsLive(e); }));
}

IService* ServiceManager::FindByKey(std::type_index key) const {
    for (const auto& entry : _services) {
        if (entry.key == key && IsLive(entry)) {
            return entry.service;
        }
    }
    return nullptr;
}

// Replaces whatever entry has this key without calling OnUnRegister, so a caller that wants to
// keep a live duplicate has to look for it first.
void ServiceManager::AddService(std::type_index key, std::string keyName, IService& service,
                                std::unique_ptr<IService> owned,
                                std::optional<std::weak_ptr<const void>> alive) {
    // An entry whose scene object is gone may still hold the key.
    RemoveService(key);
    Entry entry{key, std::move(keyName), &service, std::move(owned), false, {}};
    if (alive) {
        entry.component = true;
        entry.alive = std::move(*alive);
    }
    _services.push_back(std::move(entry));
    // entry has been moved from by now, so its flag and weak pointer are read back from the stored
    // one.
    _currentServiceRegistrationGroup.push_back(
        {&service, _services.back().component, _services.back().alive});
}

void ServiceManager::RemoveService(std::type_index key) {
    // Matches dead entries too, unlike FindByKey, so that a stale one can be cleared.
    auto it = std::find_if(_services.begin(), _services.end(), [&](const Entry& e) { return e.key == key; });
    if (it == _services.end()) {
        return;
    }
    // A removed service may be destroyed with its entry, so it must not stay in the pending group.
    std::erase_if(_currentServiceRegistrationGroup,
                  [&](const Pending& p) { return p.service == it->service; });
    // Erased last, because the lambda above still reads it->service.
    _services.erase(it);
}

void ServiceManager::WarnDuplicate(const std::string& typeName) {
    EngineLog::Warning("[Services] - Service " + typeName + " already registered!");
}

bool ServiceManager::HasService(const std::function<bool(IService&)>& predicate) const {
    return std::any_of(_services.begin(), _services.end(),
                       [&](const Entry& e) { return IsLive(e) && predicate(*e.service); });
}

void ServiceManager::UnRegister(IService& service) {
    // typeid gives the dynamic class, so a service filed under another type, such as an interface,
    // is not found by this key.
    std::type_index key = typeid(service);
    if (FindByKey(key) != nullptr) {
        // The hook comes before the removal, which may destroy the service.
        service.OnUnRegister();
        RemoveService(key);
    }
}

void ServiceManager::UnRegisterAll() {
    // Index loop: a hook may not add services, but it must not invalidate iteration either.
    for (std::size_t i = 0; i < _services.size(); ++i) {
        if (!IsLive(_services[i])) {
            continue;
        }
        IService* service = _services[i].service;
        if (_services[i].component && _graph != nullptr) {
            // Destruction is deferred to the end of the frame, so the hook still sees a live object.
            _graph->Destroy(dynamic_cast<mirelon::platform::Component&>(*service).Owner());
        }
        service->OnUnRegister();
    }
    _currentServiceRegistrationGroup.clear();
    _services.clear();
    // A fresh event is put in place before raising, so a listener is called for one round only,
    // and one that subscribes again from its handler lands on the new event. Both lists are
    // already empty by then.
    auto taken = std::exchange(_eventAllUnregistered, std::make_unique<mirelon::platform::Event<>>());
    taken->Raise();
}

void ServiceManager::OnRegisteredAll() {
    EngineLog::Info(AllRegisteredLine);
    // The size is read again on each turn, so a service registered from inside an OnAllRegistered
    // hook joins the group and is told in this same pass.
    for (std::size_t i = 0; i < _currentServiceRegistrationGroup.size(); ++i) {
        if (IsLive(_currentServiceRegistrationGroup[i])) {
            _currentServiceRegistrationGroup[i].service->OnAllRegistered();
        }
    }
    auto taken = std::exchange(_eventAllRegistered, std::make_unique<mirelon::platform::Event<>>());
    taken->Raise();
    _currentServiceRegistrationGroup.clear();
}

void ServiceManager::OnBeforeSceneChanged() {
    EngineLog::Info(BeforeSceneChangedLine);
    // An exception from a hook leaves this loop, and the services after it are not told.
    for (std::size_t i = 0; i < _services.size(); ++i) {
        if (IsLive(_services[i])) {
            _services[i].service->OnBeforeSceneChanged();
        }
    }
}

void ServiceManager::OnAfterSceneChanged() {
    EngineLog::Info(AfterSceneChangedLine);
    for (std::size_t i = 0; i < _services.size(); ++i) {
        if (IsLive(_services[i])) {
            _services[i].service->OnAfterSceneChanged();
        }
    }
    // Comes after the whole loop, so the live services have handled the scene change before the
    // first one hears that the scene is ready.
    OnSceneReady();
}

void ServiceManager::OnSceneReady() {
    EngineLog::Info(SceneReadyLine);
    for (std::size_t i = 0; i < _services.size(); ++i) {
        if (IsLive(_services[i])) {
            _services[i].service->OnSceneReady();
        }
    }
}

} // namespace corvane::services::core
