#pragma once

#include "kernel/seams/IEntityHandle.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/IGameEntityModule.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace mirelon::world {

class IEntityManager;
class IGameEntityView;
class IParkObjectDataProvider;
class IRenderModule;
class ISpatialModule;

// An object of a park, or a walking character: an ordered list of modules plus five slots (its
// spatial module, renderer, scene view, entity manager and state). It has no behaviour of its
// own; modules learn about events through the listener roles it finds on its list.
//
// Entities are held by shared_ptr (see Create): a manager, a placement preview and the messages
// about an entity all keep it alive, so nothing can reach a destroyed entity. Disposal is a state,
// not destruction: it releases the modules and leaves an empty entity behind.
//
// Main thread only.
class GameEntity : public std::enable_shared_from_this<GameEntity>, public kernel::IEntityHandle {
    // The module look-ups are answered from an index kept per entity: for each type asked for, the
    // modules that are one (found by dynamic_cast once), dropped whenever the list changes. Park
    // objects are asked for the same few roles on every tick, over lists of a dozen modules.
    using ModuleCast = void* (*)(EntityModule*);
    template <class T> static void* CastModule(EntityModule* module) {
        return static_cast<void*>(dynamic_cast<T*>(module));
    }
    // One address per type, the same in every translation unit.
    template <class T> struct ModuleTypeTag { static constexpr char tag = 0; };
    template <class T> static const void* ModuleTypeKey() { return &ModuleTypeTag<T>::tag; }

    struct FoundModules {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct LookupEntry {
        const void* key;
        FoundModules found;
    };
    struct LookupHit {
        void* module; // already cast to the type asked for
        std::uint32_t index;
    };

public:
    using ModuleList = std::vector<std::shared_ptr<EntityModule>>;

    // The modules that are a T, in insertion order, found over the list at the time of iteration.
    // While the list stays as it was, the entity's kept index of T answers; once it changes, the
    // rest of the pass casts each module as it comes, as a walk of the list would.
    template <class T> class ModuleRange {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = T*;
            using difference_type = std::ptrdiff_t;
            using pointer = T**;
            using reference = T*;

            iterator() = default;
            iterator(const GameEntity* entity, std::size_t index) : _entity(entity), _index(index) {
                if (_index < _entity->_modules.size()) {
                    _found = _entity->FindModules(ModuleTypeKey<T>(), &CastModule<T>);
                    _version = _entity->_listVersion;
                    _index = _found.count > 0 ? _entity->_lookupHits[_found.first].index : End();
                }
            }
            T* operator*() const {
                if (Indexed()) {
                    return static_cast<T*>(_entity->_lookupHits[_found.first + _position].module);
                }
                return dynamic_cast<T*>(_entity->_modules[_index].get());
            }
            iterator& operator++() {
                if (Indexed()) {
                    ++_position;
                    _index = _position < _found.count ? _entity->_lookupHits[_found.first + _position].index
                                                      : End();
                    return *this;
                }
                ++_index;
                const auto& list = _entity->_modules;
                while (_index < list.size() && dynamic_cast<T*>(list[_index].get()) == nullptr) {
                    ++_index;
                }
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const iterator& a, const iterator& b) { return a._index == b._index; }

        private:
            bool Indexed() const { return _entity->_listVersion == _version; }
            std::size_t End() const { return _entity->_modules.size(); }

            const GameEntity* _entity = nullptr;
            std::size_t _index = 0;
            FoundModules _found;
            std::uint32_t _position = 0;
            std::uint64_t _version = 0;
        };

        explicit ModuleRange(const GameEntity& entity) : _entity(&entity) {}
        iterator begin() const { return iterator(_entity, 0); }
        iterator end() const { return iterator(_entity, _entity->_modules.size()); }
        std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }

    private:
        const GameEntity* _entity;
    };

    GameEntity();
    ~GameEntity();
    GameEntity(const GameEntity&) = delete;
    GameEntity& operator=(const GameEntity&) = delete;

    static std::shared_ptr<GameEntity> Create() { return std::make_shared<GameEntity>(); }

    // The scene view; borrowed, set and cleared by the presentation side.
    IGameEntityView* EntityComponent() const { return _entityComponent; }
    void SetEntityComponent(IGameEntityView* view) { _entityComponent = view; }

    // Not in the module list. The spatial module is made with its entity and sets its own owner.
    ISpatialModule* Spatial() const { return _spatial.get(); }
    void SetSpatial(std::shared_ptr<ISpatialModule> spatial);

    // Not in the module list. A non-empty value gets this entity as its owner; clearing the slot
    // leaves the former module's owner as it was.
    IRenderModule* Renderer() const { return _renderer.get(); }
    void SetRenderer(std::shared_ptr<IRenderModule> renderer);

    // Sets the owner of an IGameEntityModule first, then appends. The same object may be added
    // twice. Refused with std::logic_error while the entity notifies its modules.
    void AddModule(std::shared_ptr<EntityModule> module);

    // Room for this many modules in all, so that building an entity of known size wastes none;
    // FitModules gives back room that is unused. Neither changes the list.
    void ReserveModules(std::size_t count) { _modules.reserve(count); }
    void FitModules() { _modules.shrink_to_fit(); }

    template <class T> T* GetModule() const {
        const FoundModules found = FindModules(ModuleTypeKey<T>(), &CastModule<T>);
        return found.count > 0 ? static_cast<T*>(_lookupHits[found.first].module) : nullptr;
    }

    template <class T> ModuleRange<T> GetModules() const { return ModuleRange<T>(*this); }

    template <class T> bool HasModule() const { return GetModule<T>() != nullptr; }

    // Disposes (when disposable) and un-owns every module that is a T, in insertion order, then
    // drops them from the list; the others keep their order. Refused while notifying.
    template <class T> void RemoveModules() {
        RemoveModulesWhere([](EntityModule& module) { return dynamic_cast<T*>(&module) != nullptr; });
    }

    // Calls f(T&) on every module that is a T, in insertion order. The list must not change
    // meanwhile; a callback's exception ends the pass and reaches the caller.
    template <class T, class F> void ForEachModule(F&& f) {
        NotifyGuard guard(*this);
        const FoundModules found = FindModules(ModuleTypeKey<T>(), &CastModule<T>);
        const std::uint64_t version = _listVersion;
        // Only a disposal can change the list meanwhile, and it empties it: the pass then ends.
        for (std::uint32_t i = 0; i < found.count && _listVersion == version; ++i) {
            const LookupHit hit = _lookupHits[found.first + i];
            // Held for the call: a callback may dispose the entity, which releases the modules.
            const std::shared_ptr<EntityModule> held = _modules[hit.index];
            f(*static_cast<T*>(hit.module));
        }
    }

    const ModuleList& Modules() const { return _modules; }
    // Grows with every change of the module list, so that a look-up kept elsewhere can tell it is
    // stale.
    std::uint64_t ModuleListVersion() const { return _listVersion; }

    // Never empty: without a park the entity holds the shared do-nothing manager.
    IEntityManager& EntityManager() const { return *_entityManager; }
    // Null gives the do-nothing manager. Every IGameEntityManagerListener hears the manager held
    // before, also when nothing changed.
    void SetEntityManager(IEntityManager* manager);

    GameEntityState CurrentState() const { return _state; }
    // Every IGameEntityStateListener hears (old, new), also when nothing changed.
    void SetCurrentState(GameEntityState state);

    // The first module that is a park object data provider; null for entities without a record.
    IParkObjectDataProvider* Data() const;

    bool Disposed() const { return _disposed; }
    // Once: disposes every disposable module, un-owns them, deregisters simulation listeners,
    // empties the list and the slots. A module that throws does not stop the others; the first
    // error is rethrown after the entity is fully disposed.
    void Dispose();

private:
    FoundModules FindModules(const void* key, ModuleCast cast) const;
    void ModulesChanged();

    class NotifyGuard {
    public:
        explicit NotifyGuard(GameEntity& entity) : _entity(entity) { ++_entity._notifying; }
        ~NotifyGuard() { --_entity._notifying; }
        NotifyGuard(const NotifyGuard&) = delete;
        NotifyGuard& operator=(const NotifyGuard&) = delete;

    private:
        GameEntity& _entity;
    };

    template <class Pred> void RemoveModulesWhere(Pred matches);
    void RemoveMatching(const std::vector<bool>& matched);
    void RefuseWhileNotifying(const char* operation) const;
    void Remember(const std::shared_ptr<IGameEntityModule>& module);
    static IEntityManager& NoManager();

    ModuleList _modules;
    std::shared_ptr<ISpatialModule> _spatial;
    std::shared_ptr<IRenderModule> _renderer;
    IGameEntityView* _entityComponent = nullptr;
    IEntityManager* _entityManager = nullptr;
    GameEntityState _state = GameEntityState::Undefined;
    bool _disposed = false;
    int _notifying = 0;
    std::uint64_t _listVersion = 0;
    mutable std::vector<LookupEntry> _lookups;
    mutable std::vector<LookupHit> _lookupHits;
    // Slot modules whose owner this entity set (or which were made with it); on destruction the
    // ones still pointing here are cleared, as they may outlive the entity.
    std::vector<std::weak_ptr<IGameEntityModule>> _ownerReferences;
};

template <class Pred> void GameEntity::RemoveModulesWhere(Pred matches) {
    RefuseWhileNotifying("RemoveModules");
    std::vector<bool> matched(_modules.size(), false);
    for (std::size_t i = 0; i < _modules.size(); ++i) {
        matched[i] = matches(*_modules[i]);
    }
    RemoveMatching(matched);
}

using GameEntityPtr = std::shared_ptr<GameEntity>;

} // namespace mirelon::world
