#include "world/entities/GameEntity.h"

#include "kernel/services/ServiceLocator.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/NullEntityManager.h"
#include "world/seams/IParkObjectDataProvider.h"
#include "world/seams/ISimulationListener.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace mirelon::world {

namespace {

// Runs every step even when one throws; the first error is rethrown by Finish.
class FirstError {
public:
    template <class F> void Run(F&& step) {
        try {
            step();
        } catch (...) {
            if (!_error) {
                _error = std::current_exception();
            }
        }
    }
    void Finish() const {
        if (_error) {
            std::rethrow_exception(_error);
        }
    }

private:
    std::exception_ptr _error;
};

void ClearOwnerIfMine(IGameEntityModule& module, const GameEntity* entity) {
    if (module.Owner() == entity) {
        module.SetOwner(nullptr);
    }
}

} // namespace

IEntityManager& GameEntity::NoManager() {
    // A do-nothing manager holds nothing, so every entity shares one; it is never destroyed, so an
    // entity or listener that outlives the others still finds it.
    static NullEntityManager* const shared = new NullEntityManager();
    return *shared;
}

GameEntity::GameEntity() : _entityManager(&NoManager()) {}

GameEntity::~GameEntity() {
    // Modules held elsewhere must not keep a pointer to a destroyed entity.
    for (const auto& module : _modules) {
        if (auto* owned = dynamic_cast<IGameEntityModule*>(module.get())) {
            ClearOwnerIfMine(*owned, this);
        }
    }
    for (const auto& reference : _ownerReferences) {
        if (auto module = reference.lock()) {
            ClearOwnerIfMine(*module, this);
        }
    }
}

void GameEntity::Remember(const std::shared_ptr<IGameEntityModule>& module) {
    std::erase_if(_ownerReferences, [](const std::weak_ptr<IGameEntityModule>& r) { return r.expired(); });
    _ownerReferences.push_back(module);
}

void GameEntity::SetSpatial(std::shared_ptr<ISpatialModule> spatial) {
    if (spatial) {
        Remember(spatial);
    }
    _spatial = std::move(spatial);
}

void GameEntity::SetRenderer(std::shared_ptr<IRenderModule> renderer) {
    if (renderer) {
        renderer->SetOwner(this);
        Remember(renderer);
    }
    _renderer = std::move(renderer);
}

void GameEntity::RefuseWhileNotifying(const char* operation) const {
    if (_notifying > 0) {
        throw std::logic_error(std::string(operation) +
                               ": the module list must not change while the entity notifies its modules");
    }
}

void GameEntity::AddModule(std::shared_ptr<EntityModule> module) {
    if (!module) {
        throw std::invalid_argument("module");
    }
    RefuseWhileNotifying("AddModule");
    if (auto* owned = dynamic_cast<IGameEntityModule*>(module.get())) {
        owned->SetOwner(this);
    }
    _modules.push_back(std::move(module));
    ModulesChanged();
}

GameEntity::FoundModules GameEntity::FindModules(const void* key, ModuleCast cast) const {
    for (std::size_t i = 0; i < _lookups.size(); ++i) {
        if (_lookups[i].key == key) {
            const FoundModules found = _lookups[i].found;
            // A hit moves one place forward, so the types asked for again and again (the game
            // tick's, the frame's) come to stand first among the many asked for once.
            if (i > 0) {
                std::swap(_lookups[i], _lookups[i - 1]);
            }
            return found;
        }
    }
    FoundModules found{static_cast<std::uint32_t>(_lookupHits.size()), 0};
    for (std::size_t i = 0; i < _modules.size(); ++i) {
        if (void* module = cast(_modules[i].get())) {
            _lookupHits.push_back({module, static_cast<std::uint32_t>(i)});
            ++found.count;
        }
    }
    _lookups.push_back({key, found});
    return found;
}

void GameEntity::ModulesChanged() {
    // Drawn from one count for all entities (main thread only), so that no two lists that ever
    // changed share a version: a look-up kept against (entity, version) cannot be fooled by
    // another entity made later at the same address.
    static std::uint64_t lastVersion = 0;
    _listVersion = ++lastVersion;
    _lookups.clear();
    _lookupHits.clear();
}

void GameEntity::RemoveMatching(const std::vector<bool>& matched) {
    // The list is copied: a module's disposal must not pull the others from under the loop.
    const ModuleList modules = _modules;
    FirstError errors;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (!matched[i]) {
            continue;
        }
        if (auto* disposable = dynamic_cast<IDisposable*>(modules[i].get())) {
            errors.Run([&] { disposable->Dispose(); });
        }
        if (auto* owned = dynamic_cast<IGameEntityModule*>(modules[i].get())) {
            owned->SetOwner(nullptr);
        }
    }
    ModuleList kept;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        if (!matched[i]) {
            kept.push_back(modules[i]);
        }
    }
    _modules = std::move(kept);
    ModulesChanged();
    errors.Finish();
}

void GameEntity::SetEntityManager(IEntityManager* manager) {
    IEntityManager& oldManager = *_entityManager;
    // The shared do-nothing manager is reused: it holds nothing, so a fresh one would be
    // indistinguishable, and the old value stays valid for listeners that keep it.
    _entityManager = manager != nullptr ? manager : &NoManager();
    ForEachModule<IGameEntityManagerListener>(
        [&](IGameEntityManagerListener& listener) { listener.OnNewEntityManager(oldManager); });
}

void GameEntity::SetCurrentState(GameEntityState state) {
    const GameEntityState oldState = _state;
    _state = state;
    ForEachModule<IGameEntityStateListener>(
        [&](IGameEntityStateListener& listener) { listener.OnEntityStateChanged(oldState, state); });
}

IParkObjectDataProvider* GameEntity::Data() const {
    return GetModule<IParkObjectDataProvider>();
}

void GameEntity::Dispose() {
    if (_disposed) {
        return;
    }
    // Marked first: a module that reaches back into the entity while it is being disposed (or
    // a throwing step) never starts a second disposal.
    _disposed = true;
    const ModuleList modules = _modules;
    FirstError errors;
    for (const auto& module : modules) {
        if (auto* disposable = dynamic_cast<IDisposable*>(module.get())) {
            errors.Run([&] { disposable->Dispose(); });
        }
    }
    for (const auto& module : modules) {
        if (auto* owned = dynamic_cast<IGameEntityModule*>(module.get())) {
            errors.Run([&] { owned->SetOwner(nullptr); });
        }
    }
    IParkSimulator* simulator = nullptr;
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        simulator = locator->GetService<IParkSimulator>();
    }
    if (simulator != nullptr) {
        for (const auto& module : modules) {
            if (auto* listener = dynamic_cast<ISimulationListener*>(module.get())) {
                errors.Run([&] { simulator->DeregisterSimulationListener(*listener); });
            }
        }
    }
    _modules.clear();
    ModulesChanged();
    // No module remains to be told about the manager.
    _entityManager = &NoManager();
    _renderer.reset();
    _spatial.reset();
    errors.Finish();
}

} // namespace mirelon::world
