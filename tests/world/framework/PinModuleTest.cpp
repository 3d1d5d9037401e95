/*
 * Drives a PinModule through showing, hiding, clicking and anchoring pins, and checks what reaches
 * a fake pin manager and a real message bus. The fixture attaches the module to a real entity with
 * a spatial module, so moves, disposal and destruction arrive by the same route as in the park.
 * The fake manager keeps a journal, a look-up count and an optional revision; the table tests read
 * these before and after one final call to tell whether the module asked the manager or relied on
 * what it remembered. Those table tests build a fresh manager and module per case, so no
 * remembered pin leaks from one case into the next.
 */
#include "world/entities/PinModule.h"

#include "kernel/services/MessageBus.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"
#include "world/seams/IAgentModule.h"
#include "world/seams/IEnclosureObjectNeedModule.h"
#include "world/seams/IGameEntityView.h"
#include "world/seams/IParkInstanceView.h"
#include "world/seams/IPinUIRenderManager.h"
#include "world/seams/PinConfig.h"
#include "world/seams/PinMessages.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::world {
namespace {

// Stands for the park being looked at: tests flip own to move between the player's park and a
// foreign one, and there is never an entity manager.
class FakeInstances : public IParkInstanceView {
public:
    bool IsOwn() const override { return own; }
    IEntityManager* CurrentEntityManager() const override { return nullptr; }
    bool own = true;
};

// Keeps the visible pins and a journal of what it was asked to do. byKind tells pins apart by
// base type, type and icon as the screen's pin manager does, instead of by identity.
class FakePinManager : public IPinUIRenderManager {
public:
    bool IsPinVisible(const PinConfig& config) const override {
        // Counted in a const query, hence the mutable counter. A test's own call counts too, so a
        // test has to compare look-ups before it asks for visibility itself.
        ++lookups;
        return std::any_of(visible.begin(), visible.end(), [&](const PinConfig* shown) {
            return shown == &config ||
                   (byKind && shown->BaseType == config.BaseType && shown->PinType == config.PinType &&
                    shown->IconName == config.IconName);
        });
    }
    void ShowPin(PinConfig& config) override {
        // Journalled before the refusal check, so "show" means the pin was offered, not that it is
        // on screen.
        journal.push_back("show");
        if (!keepOut) {
            visible.push_back(&config);
        }
    }
    void HidePin(PinConfig& config) override {
        journal.push_back("hide");
        // Erases by address even when byKind is set: hiding a second config of the same kind
        // leaves the shown one in place. The revision moves on regardless of whether anything was
        // erased.
        std::erase(visible, &config);
        DropOnItsOwn();
    }
    void RefreshPinComponent(GameEntity&) override { journal.push_back("refresh"); }
    std::optional<std::uint64_t> ShownRevision() const override { return revision; }
    // What a removal does to the revision, whether the module asked for it or not.
    void DropOnItsOwn() {
        if (revision) {
            ++*revision;
        }
    }

    // Borrowed addresses. With byKind set a look-up reads through them, so a config must outlive
    // its entry here.
    std::vector<const PinConfig*> visible;
    // Empty stands for a manager that keeps no revision. Showing a pin leaves the number alone;
    // removals raise it.
    std::optional<std::uint64_t> revision;
    std::vector<std::string> journal;
    bool byKind = false;
    // Refuses every new pin, as the manager does while a pin of smaller depth of the provider stands.
    bool keepOut = false;
    mutable int lookups = 0;
};

// An entity module that also handles pin clicks, writing its name so that a test can read the
// order in which handlers ran. The journal is held by reference and has to outlive the module.
class PinJournal : public GameEntityModule, public IPinActionHandler {
public:
    PinJournal(std::string name, std::vector<std::string>& journal)
        : _name(std::move(name)), _journal(journal) {}
    void CommitPinAction(PinConfig&) override { _journal.push_back(_name); }

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

// The modules get the bus, the park and the manager by reference, so those members are declared
// first and destroyed last. The two tokens come at the end and go first, before the vectors their
// callbacks write to.
class PinModuleTest : public ::testing::Test {
protected:
    PinModuleTest() {
        _hideAll = bus.Subscribe<HideAllPinsMessage>(
            [this](const HideAllPinsMessage& m) { hideAll.push_back(m.Provider()); });
        _removed = bus.Subscribe<PinProviderRemovedMessage>(
            [this](const PinProviderRemovedMessage& m) { removed.push_back(m.Provider()); });
        entity->SetSpatial(spatial);
        entity->AddModule(pin);
    }

    // Shows the pin and lets go of the module: the entity is then its only owner, as in the park.
    PinModule& ShowPinOwnedByTheEntityAlone(PinConfig& config) {
        pin->ShowPin(config);
        // The reference is taken before the fixture's pointer is dropped and stays valid as long
        // as the entity keeps the module. Afterwards pin is null and must not be used by the test.
        PinModule& shown = *pin;
        pin.reset();
        return shown;
    }

    kernel::MessageBus bus;
    FakeInstances instances;
    FakePinManager manager;
    std::shared_ptr<GameEntity> entity = GameEntity::Create();
    std::shared_ptr<SpatialModule> spatial = std::make_shared<SpatialModule>(entity.get());
    std::shared_ptr<PinModule> pin = std::make_shared<PinModule>(bus, instances, manager);
    // Kept as addresses for comparison and never dereferenced, since a provider may be gone by the
    // time a test looks.
    std::vector<IPinProvider*> hideAll;
    std::vector<IPinProvider*> removed;

private:
    kernel::MessageSubscriptionToken _hideAll;
    kernel::MessageSubscriptionToken _removed;
};

TEST_F(PinModuleTest, GridAnchorsHangTwoUnitsAboveTheFootprint) {
    // One cell at (10, 20) has its centre at (10.5, 20.5), and the anchor hangs at height 2.
    spatial->Init(10.0f, 20.0f, CellSet(0, 0, 1, 1));
    EXPECT_EQ(pin->GetPinPosition(0.0f), (Vector3{10.5f, 2.0f, 20.5f}));

    // Two by two cells put the centre at (11, 21); the argument 0.25 is added to x alone, giving
    // 11.25. The later call with 5.0 still gets 11.25 because the argument is not looked at while
    // an anchor is cached.
    spatial->Reset(10.0f, 20.0f, CellSet(0, 0, 2, 2), std::nullopt);
    EXPECT_EQ(pin->GetPinPosition(0.25f), (Vector3{11.25f, 2.0f, 21.0f}));
    EXPECT_EQ(pin->GetPinPosition(5.0f), (Vector3{11.25f, 2.0f, 21.0f}))
        << "cached until the next spatial change";

    // The move drops the cached anchor: the footprint's centre is now (30 + 1, 40 + 1), and the
    // argument 0 counts again.
    spatial->MoveTo(Cell::GetCell(30, 40));
    EXPECT_EQ(pin->GetPinPosition(0.0f), (Vector3{31.0f, 2.0f, 41.0f}));
}

TEST_F(PinModuleTest, ViewAnchorsWinOverTheGridAndActorsAreFollowedAfterwards) {
    // One object plays the view, its transform provider and its actor, so the test can switch each
    // source of the anchor on and off through two fields.
    struct View : IGameEntityView, IFocusTransformProvider, IActorController {
        IFocusTransformProvider* FocusTransformProvider() override { return this; }
        IActorController* Actor() override { return this; }
        std::optional<Vector3> FocusTransform() const override { return std::nullopt; }
        std::optional<Vector3> PinTransform() const override { return anchor; }
        Vector3 GetPosition() const override { return actor; }
        std::optional<Vector3> anchor;
        Vector3 actor;
    } view;
    entity->SetEntityComponent(&view);
    spatial->Init(4.0f, 4.0f, CellSet(0, 0, 1, 1));

    // The view's anchor is taken as it is: y stays 3, without the two units added to the other
    // sources.
    view.anchor = Vector3{1.0f, 3.0f, 1.0f};
    EXPECT_EQ(pin->GetPinPosition(0.0f), (Vector3{1.0f, 3.0f, 1.0f}));
    view.anchor.reset();
    // With no view anchor left, the first call falls back to the cell centre (4.5, 4.5) although
    // an actor exists. The next call follows the actor and lifts it from y 0 to 2.
    view.actor = Vector3{7.0f, 0.0f, 9.0f};
    EXPECT_EQ(pin->GetPinPosition(0.0f), (Vector3{4.5f, 2.0f, 4.5f}))
        << "first anchor after a change: the cell";
    EXPECT_EQ(pin->GetPinPosition(0.0f), (Vector3{7.0f, 2.0f, 9.0f})) << "then the actor";
}

TEST_F(PinModuleTest, ForeignParksShowOnlyPinsConfiguredForThem) {
    PinConfig plain{"plain", world::PinBaseType::StandardPin};
    PinConfig foreign{"foreign", world::PinBaseType::StandardPin};
    foreign.ShowInForeignPark = true;
    instances.own = false;

    pin->ShowPin(plain);
    pin->ShowPin(foreign);
    EXPECT_EQ(manager.visible, (std::vector<const PinConfig*>{&foreign}));
    // The refused pin still learns its provider, so ShowPin sets it before or regardless of the
    // foreign park check.
    EXPECT_EQ(plain.PinProvider, pin.get());

    instances.own = true;
    // Now the pin passes, and the second call finds it visible. The journal's two entries are
    // therefore one for the foreign pin and one for this one.
    pin->ShowPin(plain);
    pin->ShowPin(plain);
    EXPECT_EQ(manager.journal, (std::vector<std::string>{"show", "show"}))
        << "a visible pin is not shown twice";
}

TEST_F(PinModuleTest, AClickRunsEveryHandlerAndTheVisitorBehaviourBeforeHidingThePin) {
    std::vector<std::string> journal;
    struct Visitor : IParkVisitorBehaviour {
        explicit Visitor(std::vector<std::string>& j) : journal(j) {}
        void CommitPinAction(PinConfig&) override { journal.push_back("visitor"); }
        std::vector<std::string>& journal;
    };
    struct Agent : EntityModule, IAgentModule {
        std::vector<IAgentBehaviour*> Behaviours() const override { return behaviours; }
        std::vector<IAgentBehaviour*> behaviours;
    };
    Visitor visitor(journal);
    Visitor second(journal);
    auto agent = std::make_shared<Agent>();
    // Both behaviours write the same word, so the single "visitor" expected below proves that one
    // of them runs, not which one.
    agent->behaviours = {&visitor, &second};
    entity->AddModule(std::make_shared<PinJournal>("a", journal));
    entity->AddModule(agent);
    // Added after the agent, yet expected before "visitor": the modules that handle clicks all run
    // first, and the agent's behaviour follows whatever its place in the module list.
    entity->AddModule(std::make_shared<PinJournal>("b", journal));

    PinConfig config{"config", world::PinBaseType::StandardPin};
    pin->ShowPin(config);
    pin->PinClicked(config);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "visitor"}));
    EXPECT_TRUE(manager.visible.empty());

    PinConfig kept{"kept", world::PinBaseType::StandardPin};
    // The click leaves this pin standing. The count of one below also shows that the earlier pin
    // has not come back.
    kept.RemoveOnClick = false;
    pin->ShowPin(kept);
    pin->PinClicked(kept);
    EXPECT_EQ(manager.visible.size(), 1u);
}

TEST_F(PinModuleTest, AClickWhoseHandlerRemovesTheEntityFinishesOnTheLivingPin) {
    // A collected waste item: its pin's click removes the entity, whose last owner then goes.
    struct Remover : GameEntityModule, IPinActionHandler {
        // Bound to the fixture's own pointer, so resetting it in the middle of the click gives up
        // the last owner the test holds. The click itself has to keep the entity, and with it the
        // module, alive until it is done.
        explicit Remover(std::shared_ptr<GameEntity>& o) : owner(o) {}
        void CommitPinAction(PinConfig&) override { owner.reset(); }
        std::shared_ptr<GameEntity>& owner;
    };
    entity->AddModule(std::make_shared<Remover>(entity));
    std::vector<std::string> journal;
    entity->AddModule(std::make_shared<PinJournal>("after", journal));
    PinConfig config{"waste", world::PinBaseType::StandardPin};
    ShowPinOwnedByTheEntityAlone(config).PinClicked(config);
    EXPECT_EQ(entity, nullptr);
    // The modules were still attached when the owner went, which is what sets this apart from a
    // disposal, where the list is emptied.
    EXPECT_EQ(journal, (std::vector<std::string>{"after"})) << "the handlers after the removal still run";
    EXPECT_TRUE(manager.visible.empty());
}

// A waste item collected in the park: the click disposes the entity, which lets go of its
// modules; the handlers after it are not called on them (they would be freed).
TEST_F(PinModuleTest, AClickWhoseHandlerDisposesTheEntityTellsNoOtherHandler) {
    struct Disposer : GameEntityModule, IPinActionHandler {
        // Empties the entity's module list while the click is walking the handlers, so the walk
        // must neither rely on that list staying put nor call modules that have left it.
        void CommitPinAction(PinConfig&) override { Owner()->Dispose(); }
    };
    std::vector<std::string> journal;
    entity->AddModule(std::make_shared<PinJournal>("before", journal));
    entity->AddModule(std::make_shared<Disposer>());
    entity->AddModule(std::make_shared<PinJournal>("after", journal));
    PinConfig config{"waste", world::PinBaseType::StandardPin};
    PinModule& clicked = ShowPinOwnedByTheEntityAlone(config);
    clicked.PinClicked(config);
    EXPECT_TRUE(entity->Disposed());
    EXPECT_TRUE(entity->Modules().empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"before"}));
    // The module may already be destroyed here; its address alone is compared.
    EXPECT_EQ(hideAll, (std::vector<IPinProvider*>{&clicked})) << "the disposal hid the entity's pins";
}

TEST_F(PinModuleTest, SpatialChangesRefreshNeedPinsExceptWhilePlacing) {
    // Counts the refreshes that the pin module passes on to a need module of the same entity.
    struct Need : EntityModule, IEnclosureObjectNeedModule {
        void ValidateCharges() override {}
        void UpdatePins() override { ++updates; }
        int updates = 0;
    };
    auto need = std::make_shared<Need>();
    entity->AddModule(need);
    // The first placement reports a move and a deformation, and each one refreshes the need pins.
    spatial->Init(1.0f, 1.0f, CellSet(0, 0, 1, 1));
    EXPECT_EQ(need->updates, 2) << "moved and deformed";

    // The move below is a real spatial change, so the unchanged count comes from the state and not
    // from a lack of events.
    entity->SetCurrentState(GameEntityState::Placing);
    spatial->MoveTo(Cell::GetCell(2, 2));
    EXPECT_EQ(need->updates, 2);
}

TEST_F(PinModuleTest, LosingTheOwnerHidesAllPinsAndGoingAwayIsAnnouncedOnce) {
    // The fixture still holds the module, so disposal and destruction are two separate moments
    // here. The removal is announced at the first and must not be repeated by the destructor.
    entity->Dispose();
    EXPECT_EQ(hideAll, (std::vector<IPinProvider*>{pin.get()}));
    EXPECT_EQ(removed, (std::vector<IPinProvider*>{pin.get()}));
    // Read before the reset, because the expectation afterwards needs the address of a module that
    // no longer exists.
    IPinProvider* const address = pin.get();
    pin.reset();
    EXPECT_EQ(removed, (std::vector<IPinProvider*>{address}));

    // Never added to an entity, so no disposal can announce it and the destructor has to.
    auto undisposed = std::make_shared<PinModule>(bus, instances, manager);
    IPinProvider* const other = undisposed.get();
    undisposed.reset();
    EXPECT_EQ(removed, (std::vector<IPinProvider*>{address, other})) << "destroyed without a disposal";
}

// What the manager is asked when a pin is hidden, after some history through the module. A pin
// never shown through the module cannot be on screen, so its hide costs no manager look-up; any
// pin the manager may still show (by identity or by kind) is still hidden.
TEST_F(PinModuleTest, HidesReachTheManagerExactlyForPinsItMayStillShow) {
    // One history run through the module, followed by a single hide of the second config. The
    // flags say whether that hide may look the pin up and whether its kind is still on screen
    // afterwards.
    struct Case {
        const char* name;
        std::function<void(PinModule&, FakePinManager&, PinConfig& shown, PinConfig& hidden)> history;
        bool sameKind; // hidden is a second config of the shown one's kind
        bool asksManager;
        bool visibleAfter; // the other config of the kind stays shown
    };
    const std::vector<Case> cases{
        {"never shown", [](PinModule&, FakePinManager&, PinConfig&, PinConfig&) {}, false, false, false},
        {"another pin shown", [](PinModule& p, FakePinManager&, PinConfig& s, PinConfig&) { p.ShowPin(s); },
         false, false, false},
        {"itself shown", [](PinModule& p, FakePinManager&, PinConfig&, PinConfig& h) { p.ShowPin(h); }, false,
         true, false},
        {"a config of its kind shown",
         [](PinModule& p, FakePinManager&, PinConfig& s, PinConfig&) { p.ShowPin(s); }, true, true, true},
        {"shown, hidden, shown again",
         [](PinModule& p, FakePinManager&, PinConfig&, PinConfig& h) {
             // Hiding makes the module forget the pin, so the second show has to record it anew or
             // the final hide would be skipped.
             p.ShowPin(h);
             p.HidePin(h);
             p.ShowPin(h);
         },
         false, true, false},
        {"already hidden",
         [](PinModule& p, FakePinManager&, PinConfig&, PinConfig& h) {
             p.ShowPin(h);
             p.HidePin(h);
         },
         false, false, false},
        {"dropped by the manager, then shown again",
         [](PinModule& p, FakePinManager& m, PinConfig&, PinConfig& h) {
             p.ShowPin(h);
             // The manager loses the pin without a word and has no revision to tell by, so the
             // next show has to look it up and hand it over again.
             m.visible.clear();
             p.ShowPin(h);
         },
         false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePinManager pins;
        pins.byKind = true;
        auto module = std::make_shared<PinModule>(bus, instances, pins);
        PinConfig shown{"shown", PinBaseType::StandardPin};
        // Both configs share a base type, so the name alone decides whether they are of one kind.
        PinConfig hidden{c.sameKind ? "shown" : "hidden", PinBaseType::StandardPin};
        c.history(*module, pins, shown, hidden);
        // Taken after the history, whose own look-ups and hides must not count.
        const int before = pins.lookups;
        const auto hides = std::count(pins.journal.begin(), pins.journal.end(), "hide");
        module->HidePin(hidden);
        // Has to come before the visibility check below, which raises the same counter.
        EXPECT_EQ(pins.lookups > before, c.asksManager);
        EXPECT_EQ(std::count(pins.journal.begin(), pins.journal.end(), "hide") > hides, c.asksManager);
        EXPECT_EQ(pins.IsPinVisible(hidden), c.visibleAfter);
        EXPECT_EQ(hidden.PinProvider, module.get()) << "the provider is set on every hide";
    }
}

// The game tick re-shows every standing pin. After a pin was found visible, a re-show asks the
// manager nothing until a pin may have left its shown set or the pin's kind changed.
TEST_F(PinModuleTest, AReShownPinIsLookedUpAgainOnlyOnceSomethingMayHaveLeftTheManager) {
    // What happens between two standing re-shows, and whether the next one looks the pin up and
    // hands it over again. The two differ: a look-up that finds the pin still visible shows
    // nothing.
    struct Case {
        const char* name;
        std::function<void(PinModule&, FakePinManager&, PinConfig&)> between;
        bool counted; // the manager keeps a shown revision
        bool asks;
        bool shows;
    };
    const std::vector<Case> cases{
        {"nothing happened", [](PinModule&, FakePinManager&, PinConfig&) {}, true, false, false},
        {"the manager dropped it",
         [](PinModule&, FakePinManager& m, PinConfig& c) {
             std::erase(m.visible, &c);
             // Raises the revision from 7 to 8, the one sign the module has that its memory of the
             // pin may be stale.
             m.DropOnItsOwn();
         },
         true, true, true},
        {"another pin left the manager", [](PinModule&, FakePinManager& m, PinConfig&) { m.DropOnItsOwn(); },
         true, true, false},
        {"its icon changed", [](PinModule&, FakePinManager&, PinConfig& c) { c.IconName = "other"; }, true,
         true, false},
        {"hidden through the module", [](PinModule& p, FakePinManager&, PinConfig& c) { p.HidePin(c); }, true,
         true, true},
        {"a manager without a revision", [](PinModule&, FakePinManager&, PinConfig&) {}, false, true, false},
    };
    // These managers match by identity, so the pin with a changed icon is still found. That case
    // asks without showing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePinManager pins;
        // Without a number nothing can tell the module that a pin has left, so it must ask on each
        // re-show.
        if (c.counted) {
            pins.revision = 7;
        }
        auto module = std::make_shared<PinModule>(bus, instances, pins);
        PinConfig config{"water", PinBaseType::StandardPin};
        module->ShowPin(config); // handed to the manager
        // The first call only hands the pin over; it takes this second one to find it visible, and
        // from then on re-shows may skip the manager.
        module->ShowPin(config); // found visible
        c.between(*module, pins, config);
        const int lookups = pins.lookups;
        const auto shows = std::count(pins.journal.begin(), pins.journal.end(), "show");
        module->ShowPin(config);
        EXPECT_EQ(pins.lookups > lookups, c.asks);
        EXPECT_EQ(std::count(pins.journal.begin(), pins.journal.end(), "show") > shows, c.shows);
        EXPECT_TRUE(pins.IsPinVisible(config));
    }
}

// A pin the manager kept out stays out until something leaves the manager's shown set: the game
// tick's re-shows of it cost nothing meanwhile, and a removal or a new depth has it asked again.
TEST_F(PinModuleTest, AKeptOutPinIsOfferedAgainOnlyOnceTheManagerMayHaveRoom) {
    // What happens after a refusal, and whether the next show may offer the pin again.
    struct Case {
        const char* name;
        std::function<void(FakePinManager&, PinConfig&)> between;
        bool asks;
    };
    const std::vector<Case> cases{
        {"nothing happened", [](FakePinManager&, PinConfig&) {}, false},
        {"a pin left the manager", [](FakePinManager& m, PinConfig&) { m.DropOnItsOwn(); }, true},
        {"its depth changed", [](FakePinManager&, PinConfig& c) { c.Depth = -3; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePinManager pins;
        pins.revision = 3;
        pins.keepOut = true;
        auto module = std::make_shared<PinModule>(bus, instances, pins);
        PinConfig config{"upgrade", PinBaseType::StandardPin};
        module->ShowPin(config);
        // Proves the starting point: the pin was offered once and refused.
        ASSERT_EQ(pins.journal, (std::vector<std::string>{"show"}));
        ASSERT_TRUE(pins.visible.empty());
        c.between(pins, config);
        // Room is made in all the cases, without touching the revision. If nothing else happened
        // it is still 3, so the module does not ask and the pin stays out although it would fit
        // now.
        pins.keepOut = false;
        const int lookups = pins.lookups;
        module->ShowPin(config);
        EXPECT_EQ(pins.lookups > lookups, c.asks);
        EXPECT_EQ(pins.IsPinVisible(config), c.asks) << "offered again exactly when it may fit";
    }
}

TEST_F(PinModuleTest, AShownPinWhoseOwnerIsGoneIsNeverReadAgain) {
    FakePinManager pins;
    auto module = std::make_shared<PinModule>(bus, instances, pins);
    auto gone = std::make_unique<PinConfig>("gone", PinBaseType::StandardPin);
    module->ShowPin(*gone);
    // Must come before the config is destroyed, or the fake would keep a dangling address. No
    // revision tells the module about it, so its record of the pin outlives the config.
    pins.visible.clear(); // the manager let it go, as a hide-all does
    gone.reset();
    PinConfig other{"other", PinBaseType::StandardPin};
    // Showing and hiding a second pin makes the module go through its records, including the one
    // whose config is freed. Reading that config instead of a stored copy of its kind would touch
    // freed memory.
    module->ShowPin(other);
    module->HidePin(other); // compares with the gone pin's kind as it was when shown
    EXPECT_TRUE(pins.visible.empty());
}

} // namespace
} // namespace mirelon::world
