#pragma once

#include "kernel/seams/IEntityHandle.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/IGameEntityModule.h"

#include <cstddef>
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
public:
    using ModuleList = std::vector<std::shared_ptr<EntityModule>>;

    // The modules that are a T, in insertion order, found over the list at the time of iteration.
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
            iterator(const ModuleList* list, std::size_t index) : _list(list), _index(index) { Settle(); }
            T* operator*() const { return dynamic_cast<T*>((*_list)[_index].get()); }
            iterator& operator++() {
                ++_index;
                Settle();
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++*this;
                return before;
            }
            friend bool operator==(const iterator& a, const iterator& b) { return a._index == b._index; }

        private:
            void Settle() {
                while (_index < _list->size() && dynamic_cast<T*>((*_list)[_index].get()) == nullptr) {
                    ++_index;
                }
            }
            const ModuleList* _list = nullptr;
            std::size_t _index = 0;
        };

        explicit ModuleRange(const ModuleList& list) : _list(&list) {}
        iterator begin() const { return iterator(_list, 0); }
        iterator end() const { return iterator(_list, _list->size()); }
        std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }

    private:
        const ModuleList* _list;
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
        for (const auto& module : _modules) {
            if (auto* found = dynamic_cast<T*>(module.get())) {
                return found;
            }
        }
        return nullptr;
    }

    template <class T> ModuleRange<T> GetModules() const { return ModuleRange<T>(_modules); }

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
        for (std::size_t i = 0; i < _modules.size(); ++i) {
            // Held for the call: a callback may dispose the entity, which empties the list.
            const std::shared_ptr<EntityModule> held = _modules[i];
            if (auto* module = dynamic_cast<T*>(held.get())) {
                f(*module);
            }
        }
    }

    const ModuleList& Modules() const { return _modules; }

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

} // namespace mirelon::world
