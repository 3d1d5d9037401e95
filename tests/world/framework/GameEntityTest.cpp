/*
 * Pins down how an entity keeps its modules and slots: finding modules by type, notifying them of
 * state and manager changes, removing them and disposing of them. Recording modules and a
 * simulator write into one shared journal, so a test can compare the exact order of calls across
 * objects; it clears the journal after setting up, because adding a module already writes an
 * entry. Look-ups are compared with a plain walk of the module list. The last tests follow weak
 * references to modules, whose life depends on the entity's hold on them.
 */
#include "world/entities/GameEntity.h"

#include "support/FakeServiceLocator.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IRenderModule.h"
#include "world/entities/NullEntityManager.h"
#include "world/entities/SpatialModule.h"
#include "world/entities/WeakModule.h"
#include "world/seams/ISimulationListener.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::world {
namespace {

using Journal = std::vector<std::string>;

// Has no tie to the module base class, so finding it takes a cast from one base of a module across
// to another.
class IRole {
public:
    virtual ~IRole() = default;
};

// A module of every framework role, writing what happens to it into a shared journal.
class RecordingModule : public GameEntityModule,
                        public IRole,
                        public IDisposable,
                        public IGameEntityStateListener,
                        public IGameEntityManagerListener,
                        public ISimulationListener {
public:
    RecordingModule(std::string name, Journal& journal) : _name(std::move(name)), _journal(journal) {}

    // The base call keeps Owner() working; the entry then tells giving an owner from taking it
    // away by the null pointer.
    void SetOwner(GameEntity* owner) override {
        GameEntityModule::SetOwner(owner);
        _journal.push_back(_name + (owner != nullptr ? ".owned" : ".unowned"));
    }
    void Dispose() override {
        // Written before the throw, so the journal shows the call even for a module that fails.
        _journal.push_back(_name + ".disposed");
        if (throwOnDispose) {
            throw std::runtime_error(_name + " failed");
        }
    }
    void OnEntityStateChanged(GameEntityState oldState, GameEntityState newState) override {
        _journal.push_back(_name + ".state " + std::to_string(static_cast<int>(oldState)) + "->" +
                           std::to_string(static_cast<int>(newState)));
    }
    void OnNewEntityManager(IEntityManager& oldValue) override { oldManagers.push_back(&oldValue); }
    void AdvanceSimulation(ParkState&) override {}
    void UpdateSimulation() override {}

    bool throwOnDispose = false;
    std::vector<IEntityManager*> oldManagers;

private:
    std::string _name;
    Journal& _journal;
};

// Adds no behaviour, just a more derived type, so a test can look up or remove this type while its
// base type also matches.
class DerivedModule : public RecordingModule {
public:
    using RecordingModule::RecordingModule;
};

// Not an IGameEntityModule: it has no owner slot at all.
class PlainModule : public EntityModule, public IRole {};

class RecordingSimulator : public IParkSimulator {
public:
    explicit RecordingSimulator(Journal& journal) : _journal(journal) {}
    void DeregisterSimulationListener(ISimulationListener&) override { _journal.push_back("deregistered"); }

private:
    Journal& _journal;
};

class StubRenderer : public GameEntityModule, public IRenderModule {
public:
    // Forwards to the owner kept in GameEntityModule, so an owner set through either base is the
    // same one.
    GameEntity* Owner() const override { return GameEntityModule::Owner(); }
    void SetOwner(GameEntity* owner) override { GameEntityModule::SetOwner(owner); }
    const std::string& PrefabName() const override { return _text; }
    void SetPrefabName(std::string) override {}
    const std::string& Layer() const override { return _text; }
    void SetLayer(std::string) override {}
    const std::optional<std::string>& State() const override { return _state; }
    void SetState(std::optional<std::string>) override {}

private:
    std::string _text;
    std::optional<std::string> _state;
};

TEST(GameEntityModules, LookupsAnswerWithTheFirstMatchInInsertionOrderAcrossBasesAndInterfaces) {
    Journal journal;
    auto entity = GameEntity::Create();
    auto plain = std::make_shared<PlainModule>();
    auto first = std::make_shared<DerivedModule>("first", journal);
    auto second = std::make_shared<RecordingModule>("second", journal);
    entity->AddModule(plain);
    entity->AddModule(first);
    entity->AddModule(second);

    // The static_cast gives the address of the IRole part inside the object, which is what the
    // look-up has to return; plain wins because it was added first.
    EXPECT_EQ(entity->GetModule<IRole>(), static_cast<IRole*>(plain.get()));
    EXPECT_EQ(entity->GetModule<RecordingModule>(), first.get()) << "a derived module matches its base";
    EXPECT_EQ(entity->GetModule<IGameEntityStateListener>(),
              static_cast<IGameEntityStateListener*>(first.get()));
    EXPECT_EQ(entity->GetModule<DerivedModule>(), first.get());
    EXPECT_EQ(entity->GetModule<StubRenderer>(), nullptr);
    EXPECT_TRUE(entity->HasModule<IDisposable>());
    EXPECT_EQ(first->Owner(), entity.get());

    // The range is evaluated when iterated: a module added afterwards is part of it.
    auto listeners = entity->GetModules<RecordingModule>();
    auto third = std::make_shared<RecordingModule>("third", journal);
    entity->AddModule(third);
    EXPECT_EQ(listeners.ToVector(), (std::vector<RecordingModule*>{first.get(), second.get(), third.get()}));
}

// What a walk of the list with dynamic_cast finds: the answer the kept look-ups must give.
template <class T> std::vector<T*> Walked(const GameEntity& entity) {
    std::vector<T*> found;
    // dynamic_cast also reaches interfaces that the module base knows nothing of, and gives null
    // for a module of another type.
    for (const auto& module : entity.Modules()) {
        if (auto* match = dynamic_cast<T*>(module.get())) {
            found.push_back(match);
        }
    }
    return found;
}

template <class T> std::vector<T*> Visited(GameEntity& entity) {
    std::vector<T*> found;
    entity.ForEachModule<T>([&](T& module) { found.push_back(&module); });
    return found;
}

template <class T> void ExpectLookupsAsWalked(GameEntity& entity, const std::string& step) {
    // The four ways of asking, first match, presence, range and visit, have to agree with one
    // walk, also on null and empty when nothing matches.
    const std::vector<T*> walked = Walked<T>(entity);
    EXPECT_EQ(entity.GetModule<T>(), walked.empty() ? nullptr : walked.front()) << step;
    EXPECT_EQ(entity.HasModule<T>(), !walked.empty()) << step;
    EXPECT_EQ(entity.GetModules<T>().ToVector(), walked) << step;
    EXPECT_EQ(Visited<T>(entity), walked) << step;
}

TEST(GameEntityModules, KeptLookupsFollowEveryChangeOfTheList) {
    Journal journal;
    auto entity = GameEntity::Create();
    auto a = std::make_shared<RecordingModule>("a", journal);
    auto d = std::make_shared<DerivedModule>("d", journal);
    auto plain = std::make_shared<PlainModule>();
    // Listing a twice gives duplicates, which the walk and the look-ups both have to report. d is
    // disposed by its removal and then added back, and the last step leaves an empty list.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"empty", [] {}},
        {"add a", [&] { entity->AddModule(a); }},
        {"add plain", [&] { entity->AddModule(plain); }},
        {"add d", [&] { entity->AddModule(d); }},
        {"add a again", [&] { entity->AddModule(a); }},
        {"reserve and fit",
         [&] {
             // Changes the room reserved for the list, not its entries, so kept answers have to
             // stay right across it.
             entity->ReserveModules(32);
             entity->FitModules();
         }},
        {"remove the derived", [&] { entity->RemoveModules<DerivedModule>(); }},
        {"remove the plain role", [&] { entity->RemoveModules<PlainModule>(); }},
        {"add d back", [&] { entity->AddModule(d); }},
        {"dispose", [&] { entity->Dispose(); }},
    };
    for (const auto& [step, change] : steps) {
        change();
        // Asked before and after every change, so a stale answer from the step before shows.
        ExpectLookupsAsWalked<RecordingModule>(*entity, step);
        ExpectLookupsAsWalked<DerivedModule>(*entity, step);
        ExpectLookupsAsWalked<IRole>(*entity, step);
        ExpectLookupsAsWalked<IDisposable>(*entity, step);
        // No step adds this type, so here a remembered absence is what has to stay right.
        ExpectLookupsAsWalked<StubRenderer>(*entity, step);
    }
}

TEST(GameEntityModules, ARangeWhoseListChangesMidwayWalksOnAsTheListIsNow) {
    Journal journal;
    auto entity = GameEntity::Create();
    auto a = std::make_shared<RecordingModule>("a", journal);
    auto b = std::make_shared<RecordingModule>("b", journal);
    auto added = std::make_shared<DerivedModule>("added", journal);
    entity->AddModule(a);
    entity->AddModule(std::make_shared<PlainModule>());
    entity->AddModule(b);

    std::vector<RecordingModule*> seen;
    for (RecordingModule* module : entity->GetModules<RecordingModule>()) {
        seen.push_back(module);
        if (module == a.get()) {
            // The list may move to new storage here, while the loop is still walking it.
            entity->AddModule(added);
        }
    }
    // The range's end was taken before the addition, as a walk by index would take it.
    EXPECT_EQ(seen, (std::vector<RecordingModule*>{a.get(), b.get()}));
    EXPECT_EQ(entity->GetModules<RecordingModule>().ToVector(),
              (std::vector<RecordingModule*>{a.get(), b.get(), added.get()}));

    class DisposingListener : public GameEntityModule, public IGameEntityStateListener {
    public:
        explicit DisposingListener(int& heard) : _heard(heard) {}
        void OnEntityStateChanged(GameEntityState, GameEntityState) override {
            // Counted first, because disposing drops the entity's hold on this module, and after
            // the set-up nothing else owns it.
            ++_heard;
            Owner()->Dispose();
        }

    private:
        int& _heard;
    };
    int heard = 0;
    auto disposing = GameEntity::Create();
    disposing->AddModule(std::make_shared<DisposingListener>(heard));
    disposing->AddModule(std::make_shared<DisposingListener>(heard));
    disposing->SetCurrentState(GameEntityState::Default);
    EXPECT_EQ(heard, 1) << "a disposal in the pass empties the list and ends the pass";
    EXPECT_EQ(disposing->GetModule<IGameEntityStateListener>(), nullptr);
}

TEST(GameEntityModules, RemoveModulesDisposesAndUnownsOnlyThatTypeAndKeepsTheOthersInOrder) {
    Journal journal;
    auto entity = GameEntity::Create();
    auto a = std::make_shared<RecordingModule>("a", journal);
    auto d = std::make_shared<DerivedModule>("d", journal);
    auto b = std::make_shared<RecordingModule>("b", journal);
    auto plain = std::make_shared<PlainModule>();
    entity->AddModule(a);
    entity->AddModule(d);
    entity->AddModule(plain);
    entity->AddModule(b);
    journal.clear();

    // The base type must not go with it: a and b are RecordingModules but not DerivedModules. d is
    // disposed while it still has its owner and loses it afterwards.
    entity->RemoveModules<DerivedModule>();

    EXPECT_EQ(journal, (Journal{"d.disposed", "d.unowned"}));
    const auto& modules = entity->Modules();
    ASSERT_EQ(modules.size(), 3u);
    EXPECT_EQ(modules[0].get(), a.get());
    EXPECT_EQ(modules[1].get(), plain.get());
    EXPECT_EQ(modules[2].get(), b.get());
    EXPECT_EQ(a->Owner(), entity.get());
}

TEST(GameEntityModules, ListenersHearEveryChangeInModuleOrderEvenWithoutAChange) {
    Journal journal;
    auto entity = GameEntity::Create();
    auto a = std::make_shared<RecordingModule>("a", journal);
    auto b = std::make_shared<RecordingModule>("b", journal);
    entity->AddModule(a);
    entity->AddModule(b);
    journal.clear();

    entity->SetCurrentState(GameEntityState::Default);
    // Sets the state it already has: listeners are called again, with 1->1, so they have to tell a
    // real change themselves.
    entity->SetCurrentState(GameEntityState::Default);
    EXPECT_EQ(journal, (Journal{"a.state 0->1", "b.state 0->1", "a.state 1->1", "b.state 1->1"}));

    NullEntityManager park;
    IEntityManager* own = &entity->EntityManager();
    entity->SetEntityManager(&park);
    // Null stands for no park and puts the entity's own manager back, so EntityManager() can still
    // return a reference. The value reported to listeners is the manager being left: own first,
    // then park.
    entity->SetEntityManager(nullptr);
    EXPECT_EQ(a->oldManagers, (std::vector<IEntityManager*>{own, &park}));
    EXPECT_EQ(b->oldManagers, a->oldManagers);
    EXPECT_EQ(&entity->EntityManager(), own) << "without a park the entity holds its own do-nothing manager";
}

TEST(GameEntityModules, ChangingTheModuleListWhileNotifyingIsRefused) {
    class AddingListener : public GameEntityModule, public IGameEntityStateListener {
    public:
        void OnEntityStateChanged(GameEntityState, GameEntityState) override {
            Owner()->AddModule(std::make_shared<PlainModule>());
        }
    };
    auto entity = GameEntity::Create();
    entity->AddModule(std::make_shared<AddingListener>());
    // Adding during the notification throws out through SetCurrentState. The state was stored
    // before the listeners were called, so it remains Selected, and the refused module is not in
    // the list. A loop over GetModules, in contrast, allows an addition.
    EXPECT_THROW(entity->SetCurrentState(GameEntityState::Selected), std::logic_error);
    EXPECT_EQ(entity->Modules().size(), 1u);
    EXPECT_EQ(entity->CurrentState(), GameEntityState::Selected);
}

TEST(GameEntityDisposal, RunsItsStepsInOrderOnce) {
    Journal journal;
    testing::FakeServiceLocator locator;
    RecordingSimulator simulator(journal);
    // Disposal finds the simulator through the service locator, not through the entity, so it has
    // to be provided before Dispose runs.
    locator.Provide<IParkSimulator>(&simulator);

    auto entity = GameEntity::Create();
    NullEntityManager park;
    entity->SetEntityManager(&park);
    auto spatial = std::make_shared<SpatialModule>(entity.get());
    entity->SetSpatial(spatial);
    auto renderer = std::make_shared<StubRenderer>();
    entity->SetRenderer(renderer);
    entity->AddModule(std::make_shared<RecordingModule>("a", journal));
    entity->AddModule(std::make_shared<PlainModule>());
    entity->AddModule(std::make_shared<RecordingModule>("b", journal));
    journal.clear();

    entity->Dispose();
    entity->Dispose();

    // Three rounds over the modules, not one pass with three steps: they are disposed, then lose
    // their owner, then the simulation listeners are deregistered. A module therefore still has
    // its owner while the others are being disposed. The plain module is no listener, hence two
    // entries, and the second Dispose adds none.
    EXPECT_EQ(journal, (Journal{"a.disposed", "b.disposed", "a.unowned", "b.unowned", "deregistered",
                                "deregistered"}));
    EXPECT_TRUE(entity->Disposed());
    EXPECT_TRUE(entity->Modules().empty());
    EXPECT_EQ(entity->Spatial(), nullptr);
    EXPECT_EQ(entity->Renderer(), nullptr);
    EXPECT_EQ(entity->Data(), nullptr);
    // The entity has to let go of park, which is destroyed before it at the end of the test.
    EXPECT_NE(&entity->EntityManager(), &park);
    EXPECT_EQ(renderer->Owner(), entity.get()) << "the render module keeps its owner";
}

TEST(GameEntityDisposal, AThrowingModuleDoesNotStopTheOthersAndTheErrorStillReachesTheCaller) {
    Journal journal;
    auto entity = GameEntity::Create();
    auto a = std::make_shared<RecordingModule>("a", journal);
    // The first in the list fails, so b shows whether the rounds go on after it; the exception is
    // held back until they are done.
    a->throwOnDispose = true;
    auto b = std::make_shared<RecordingModule>("b", journal);
    entity->AddModule(a);
    entity->AddModule(b);
    journal.clear();

    EXPECT_THROW(entity->Dispose(), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"a.disposed", "b.disposed", "a.unowned", "b.unowned"}));
    EXPECT_TRUE(entity->Disposed());
    EXPECT_TRUE(entity->Modules().empty());

    journal.clear();
    // The entity counts as disposed despite the failure, so the second call neither runs a module
    // again nor repeats the exception.
    EXPECT_NO_THROW(entity->Dispose());
    EXPECT_TRUE(journal.empty()) << "a module is never disposed twice";
}

TEST(GameEntityDisposal, SlotsAndModulesThatOutliveTheEntityLoseTheirOwner) {
    Journal journal;
    auto renderer = std::make_shared<StubRenderer>();
    auto shared = std::make_shared<RecordingModule>("shared", journal);
    std::shared_ptr<SpatialModule> spatial;
    {
        auto entity = GameEntity::Create();
        spatial = std::make_shared<SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        entity->SetRenderer(renderer);
        // The slot is emptied but the renderer's owner stays, so the entity's destructor has to
        // reach the renderer by other means than the slot. Without that, Owner() would point at a
        // destroyed entity.
        entity->SetRenderer(nullptr);
        EXPECT_EQ(renderer->Owner(), entity.get()) << "clearing the slot leaves the owner";
        entity->AddModule(shared);
    }
    // The entity was destroyed without a call to Dispose, and the test's own references keep the
    // three objects alive.
    EXPECT_EQ(renderer->Owner(), nullptr);
    EXPECT_EQ(spatial->Owner(), nullptr);
    EXPECT_EQ(shared->Owner(), nullptr);
}

// What a weak reference to the entity cannot tell: a disposed entity lives on without its modules.
TEST(GameEntityWeakModules, ExpireOnceTheEntityLetsTheModuleGoAndNotBefore) {
    Journal journal;
    auto entity = GameEntity::Create();
    const std::weak_ptr<GameEntity> weakEntity = entity;
    // Plain pointers outlive the block below, while its shared_ptrs do not; after it the entity
    // alone owns both modules, so letting go of one destroys it.
    RecordingModule* kept = nullptr;
    DerivedModule* removed = nullptr;
    {
        auto a = std::make_shared<RecordingModule>("a", journal);
        auto d = std::make_shared<DerivedModule>("d", journal);
        kept = a.get();
        removed = d.get();
        entity->AddModule(a);
        entity->AddModule(d);
    }
    const std::weak_ptr<RecordingModule> weakKept = WeakModuleOf(*kept);
    // A weak pointer to an interface has to share the module's own count: it expires with the
    // module and points at the IRole part, not at the start of the object.
    const std::weak_ptr<IRole> weakRole = WeakModule(*entity, entity->GetModule<IRole>());
    const std::weak_ptr<DerivedModule> weakRemoved = WeakModule(*entity, removed);
    EXPECT_EQ(weakKept.lock().get(), kept);
    EXPECT_EQ(weakRole.lock().get(), static_cast<IRole*>(kept)) << "the interface's own address";
    EXPECT_EQ(weakRemoved.lock().get(), removed);

    // From here on removed points at a destroyed module and must not be followed.
    entity->RemoveModules<DerivedModule>();
    EXPECT_TRUE(weakRemoved.expired());
    EXPECT_FALSE(weakKept.expired()) << "another module's removal leaves it";

    entity->Dispose();
    // A weak entity reference would still lock here although the modules are gone, so code that
    // needs a module has to watch the module itself.
    EXPECT_FALSE(weakEntity.expired());
    EXPECT_TRUE(weakKept.expired());
    EXPECT_TRUE(weakRole.expired());
}

TEST(GameEntityWeakModules, AreEmptyForANullOrUnlistedModuleOrOneWithoutOwner) {
    Journal journal;
    auto entity = GameEntity::Create();
    // Not a RecordingModule: a look-up for a null one must not take it for a match.
    entity->AddModule(std::make_shared<PlainModule>());
    auto elsewhere = std::make_shared<RecordingModule>("elsewhere", journal);
    // On the stack, so no shared_ptr manages it; with no owner there is no list to search, and the
    // answer has to be empty.
    RecordingModule ownerless("ownerless", journal);

    // The type is spelled out because nullptr gives nothing to deduce it from. A cast of the plain
    // module to RecordingModule is also null, so comparing pointers alone would take it for a hit.
    EXPECT_TRUE(WeakModule<RecordingModule>(*entity, nullptr).expired());
    EXPECT_TRUE(WeakModule(*entity, elsewhere.get()).expired());
    EXPECT_TRUE(WeakModuleOf(ownerless).expired());
}

} // namespace
} // namespace mirelon::world
