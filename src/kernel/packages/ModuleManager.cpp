#include "kernel/packages/ModuleManager.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::modules::core {

using mirelon::platform::EngineLog;

ModuleManager::~ModuleManager() = default;

mirelon::platform::SceneGraph& ModuleManager::RequireGraph() const {
    if (_graph == nullptr) {
        throw std::logic_error("the module registry has no scene graph for component modules");
    }
    return *_graph;
}

std::size_t ModuleManager::Count() const {
    return static_cast<std::size_t>(std::count_if(_modules.begin(), _modules.end(), IsLive));
}

IModule* ModuleManager::FindByKey(std::type_index key) const {
    for (const auto& entry : _modules) {
        if (entry.key == key && IsLive(entry)) {
            return entry.module;
        }
    }
    return nullptr;
}

void ModuleManager::Add(std::type_index key, const std::string& keyName, IModule& module,
                        std::unique_ptr<IModule> owned, std::optional<std::weak_ptr<const void>> alive) {
    if (FindByKey(key) != nullptr) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " + keyName);
    }
    // A module whose scene object is gone no longer holds its key.
    std::erase_if(_modules, [&](const Entry& e) { return e.key == key; });
    Entry entry{key, &module, std::move(owned), false, {}};
    if (alive) {
        entry.component = true;
        entry.alive = std::move(*alive);
    }
    _modules.push_back(std::move(entry));
}

void ModuleManager::Unregister(std::type_index key) {
    auto it = std::find_if(_modules.begin(), _modules.end(), [&](const Entry& e) { return e.key == key; });
    if (it == _modules.end()) {
        return;
    }
    if (IsLive(*it)) {
        it->module->Dispose();
    }
    // Dispose may have changed the list; look the key up again before erasing.
    it = std::find_if(_modules.begin(), _modules.end(), [&](const Entry& e) { return e.key == key; });
    if (it != _modules.end()) {
        _modules.erase(it);
    }
}

void ModuleManager::UnregisterAllModules() {
    std::vector<std::type_index> keys;
    keys.reserve(_modules.size());
    for (const auto& entry : _modules) {
        keys.push_back(entry.key);
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        Unregister(*it);
    }
    _modules.clear();
}

void ModuleManager::OnFinishLoading() {
    for (std::size_t i = 0; i < _modules.size(); ++i) {
        if (IsLive(_modules[i])) {
            _modules[i].module->OnGameInitialized();
        }
    }
}

void ModuleManager::WarnCannotRegister(const std::exception& e) {
    EngineLog::Warning("Module cannot be registered! " + services::core::RuntimeTypeName(e) + ": " +
                       e.what());
}

void ModuleManager::WarnDuplicate(const std::string& typeName) {
    EngineLog::Warning("[Modules] - Module " + typeName + " already registered!");
}

} // namespace corvane::modules::core
