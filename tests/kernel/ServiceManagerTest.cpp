/*
 * Tests the service container: registration under a type and an optional key, building a
 * dependency graph from Inject lists, activation events, failures, destruction order, and the
 * global locator that hands out one container. Some of the small classes write their construction
 * and destruction to a shared Journal. The ContainerTest fixture registers that journal and
 * records the type of each object announced as built, so tests can compare build order as a list
 * of names. Lookups build singletons on demand, while LoadServices goes through the registrations
 * in order.
 */
#include "kernel/services/ServiceManager.h"

#include "kernel/services/ServiceLocator.h"
#include "platform/core/Event.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

// Built objects write what happens to them here; registered as an instance, injected like any service.
struct Journal {
    std::vector<std::string> lines;
    // One-shot switch: the next Fragile constructor clears it and throws, so the build after that
    // succeeds.
    bool failNextBuild = false;
};

struct INamed {
    virtual ~INamed() = default;
    virtual std::string Name() const = 0;
};

struct Named : INamed {
    explicit Named(std::string name) : _name(std::move(name)) {}
    std::string Name() const override { return _name; }
    std::string _name;
};

struct First : Named {
    First() : Named("first") {}
};
struct Second : Named {
    Second() : Named("second") {}
};

// A small graph in the shape of the game's: a facade taking a keyed queue instance, an alias onto
// a service with an unregistered dependency.
struct IBus {
    virtual ~IBus() = default;
};
struct IJson {
    virtual ~IJson() = default;
};
struct IQueue {
    virtual ~IQueue() = default;
};
struct IStats {
    virtual ~IStats() = default;
};
struct IBalance {
    virtual ~IBalance() = default;
};
// Derives from IBalance, which lets an IBalance alias hand out the same IPayment object.
struct IPayment : IBalance {};
struct IRemote {
    virtual ~IRemote() = default;
};
// A role the activation hook routes by.
struct IRole {
    virtual ~IRole() = default;
};

// Registered as IBus alone; IRole is reached through the activation event's As. It logs on
// destruction too, so the journal must outlive the container that owns the bus.
struct Bus : IBus, IRole {
    using Inject = kernel::Inject<Journal>;
    explicit Bus(Journal& journal) : _journal(&journal) { _journal->lines.push_back("+Bus"); }
    ~Bus() override { _journal->lines.push_back("-Bus"); }
    Journal* _journal;
};
struct Json : IJson {};
struct Queue : IQueue {};
// The Inject list matches the constructor's parameters in number and order, and that order also
// decides what is built first: json, then queue, then bus.
struct Remote : IRemote {
    using Inject = kernel::Inject<IJson, IQueue, IBus>;
    Remote(IJson& json, IQueue& queue, IBus& bus) : _json(&json), _queue(&queue), _bus(&bus) {}
    IJson* _json;
    IQueue* _queue;
    IBus* _bus;
};
struct Payment : IPayment {
    using Inject = kernel::Inject<IBus, kernel::Optional<IStats>>;
    Payment(IBus& bus, IStats* stats) : _bus(&bus), _stats(stats) {}
    IBus* _bus;
    IStats* _stats;
};

struct IA {
    virtual ~IA() = default;
};
struct IB {
    virtual ~IB() = default;
};
struct CycleA : IA {
    using Inject = kernel::Inject<IB>;
    explicit CycleA(IB&) {}
};
struct CycleB : IB {
    using Inject = kernel::Inject<IA>;
    explicit CycleB(IA&) {}
};

struct Fragile {
    using Inject = kernel::Inject<Journal>;
    explicit Fragile(Journal& journal) {
        // std::exchange resets the flag before the throw, so a retry gets through without the test
        // touching the journal.
        if (std::exchange(journal.failNextBuild, false)) {
            throw std::runtime_error("constructor failed");
        }
    }
};

// The bus is not used, but asking for it makes the container build Bus first.
struct Dependent {
    using Inject = kernel::Inject<IBus, Journal>;
    Dependent(IBus&, Journal& journal) : _journal(&journal) { _journal->lines.push_back("+Dependent"); }
    ~Dependent() { _journal->lines.push_back("-Dependent"); }
    Journal* _journal;
};

class ContainerTest : public ::testing::Test {
protected:
    ContainerTest() {
        container.RegisterInstance<Journal>(std::nullopt, &journal);
        // The event carries the concrete type, so a Json registered as IJson is recorded as Json.
        // Nothing is recorded for instances handed in ready-made.
        _hook = container.Activated().Subscribe(
            [this](const ActivatedInstance& built) { activated.push_back(TypeName(built.Type())); });
    }

    static std::string NameOf(INamed* named) { return named ? named->Name() : "null"; }

    // Declared before the container so that it is destroyed after it; the destructors of built
    // services still write here. The hook below comes last and goes first, before the container
    // and the list it fills.
    Journal journal;
    ServiceManager container;
    std::vector<std::string> activated;
    First first;
    Second second;

private:
    platform::Subscription _hook;
};

// One row of the lookup table: what to register, which key to ask for, and the name expected back.
// The text "null" stands for no service, and the entry count shows whether a later registration
// replaced an earlier one or was added beside it.
struct LookupCase {
    const char* name;
    std::function<void(ServiceManager&, INamed* first, INamed* second)> registerAll;
    ServiceKey key;
    std::string expected;
    std::size_t entriesOfType;
};

TEST_F(ContainerTest, LookupAndRegistrationRulesForKeys) {
    const std::vector<LookupCase> cases = {
        {"keyed only, keyless lookup falls back to it",
         [](ServiceManager& c, INamed* a, INamed*) { c.RegisterInstance<INamed>("WebMessageQueue", a); },
         std::nullopt, "first", 1},
        {"keyed only, its own key",
         [](ServiceManager& c, INamed* a, INamed*) { c.RegisterInstance<INamed>("WebMessageQueue", a); },
         "WebMessageQueue", "first", 1},
        {"keyed only, another key",
         [](ServiceManager& c, INamed* a, INamed*) { c.RegisterInstance<INamed>("WebMessageQueue", a); },
         "Other", "null", 1},
        {"keyless then keyed: keyless lookup gets the keyless one",
         [](ServiceManager& c, INamed* a, INamed* b) {
             c.RegisterInstance<INamed>(std::nullopt, a);
             // A keyed registration after a keyless one is added beside it, giving two entries.
             c.RegisterInstance<INamed>("k", b);
         },
         std::nullopt, "first", 2},
        {"keyless then keyed: keyed lookup gets the keyed one",
         [](ServiceManager& c, INamed* a, INamed* b) {
             c.RegisterInstance<INamed>(std::nullopt, a);
             c.RegisterInstance<INamed>("k", b);
         },
         "k", "second", 2},
        {"keyed then keyless: the keyless registration replaces the keyed factory (keyless lookup)",
         [](ServiceManager& c, INamed* a, INamed* b) {
             c.RegisterInstance<INamed>("k", a);
             // In this order the keyless registration takes over the keyed entry, so one entry
             // remains and "first" can no longer be reached, not even under "k", as the next row
             // shows.
             c.RegisterInstance<INamed>(std::nullopt, b);
         },
         std::nullopt, "second", 1},
        {"keyed then keyless: the keyless registration replaces the keyed factory (keyed lookup)",
         [](ServiceManager& c, INamed* a, INamed* b) {
             c.RegisterInstance<INamed>("k", a);
             c.RegisterInstance<INamed>(std::nullopt, b);
         },
         "k", "second", 1},
        {"same type and key again replaces the factory",
         [](ServiceManager& c, INamed*, INamed*) {
             c.RegisterSingleton<INamed, First>();
             c.RegisterSingleton<INamed, Second>();
         },
         std::nullopt, "second", 1},
        {"never registered", [](ServiceManager&, INamed*, INamed*) {}, std::nullopt, "null", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ServiceManager fresh;
        test.registerAll(fresh, &first, &second);
        EXPECT_EQ(NameOf(fresh.GetService<INamed>(test.key)), test.expected);
        // HasService must agree with GetService, including the fallback from no key to a keyed
        // entry.
        EXPECT_EQ(fresh.HasService<INamed>(test.key), test.expected != "null");
        std::size_t ofType = 0;
        for (const auto& entry : fresh.Entries()) {
            ofType += entry.Service == typeid(INamed) ? 1 : 0;
        }
        EXPECT_EQ(ofType, test.entriesOfType);
    }
}

TEST_F(ContainerTest, UntypedKeyQueryAndExactTypeIdentity) {
    container.RegisterInstance<INamed>("WebMessageQueue", &first);
    EXPECT_TRUE(container.HasService(ServiceKey("WebMessageQueue")));
    EXPECT_FALSE(container.HasService(ServiceKey("Other")));
    // Registered as INamed: neither the implementation nor another interface finds it.
    EXPECT_EQ(container.GetService<First>(), nullptr);
    EXPECT_FALSE(container.HasService<Named>());
}

TEST_F(ContainerTest, GraphIsBuiltDependenciesFirstInRegistrationOrder) {
    Queue queue;
    container.RegisterInstance<IQueue>("WebMessageQueue", &queue);
    container.RegisterSingleton<IRemote, Remote>();
    // The alias may be registered before its target, as the target is looked up when the alias is
    // resolved.
    container.RegisterAlias<IBalance, IPayment>();
    container.RegisterSingleton<IPayment, Payment>();
    container.RegisterSingleton<IBus, Bus>();
    container.RegisterSingleton<IJson, Json>();

    // IRemote is the first entry to build: Json, then Bus, then Remote itself, with the queue
    // already there as an instance. The alias comes next and builds Payment, whose bus exists by
    // now. The remaining entries find their singletons ready, so four builds are announced.
    container.LoadServices();

    // Remote's parameters in declaration order, then Remote; the alias builds its target.
    const std::vector<std::string> expected = {TypeName(typeid(Json)), TypeName(typeid(Bus)),
                                               TypeName(typeid(Remote)), TypeName(typeid(Payment))};
    EXPECT_EQ(activated, expected);

    auto* remote = dynamic_cast<Remote*>(container.GetService<IRemote>());
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->_queue, &queue) << "a keyless parameter resolves the keyed instance";
    EXPECT_EQ(remote->_bus, container.GetService<IBus>());
    EXPECT_EQ(remote->_json, container.GetService<IJson>());

    IBalance* viaAlias = container.GetService<IBalance>();
    IPayment* direct = container.GetService<IPayment>();
    EXPECT_EQ(viaAlias, static_cast<IBalance*>(direct)) << "alias and target are one object";
    EXPECT_EQ(static_cast<Payment*>(direct)->_stats, nullptr)
        << "an unregistered optional parameter receives null";
    EXPECT_EQ(activated.size(), 4u) << "lookups after the build announce nothing";
}

// Needs the statistics service, which is registered after it.
struct LateUser {
    using Inject = kernel::Inject<kernel::Later<IStats>>;
    // Stores a handle rather than the service, so this constructor succeeds before IStats is
    // registered.
    explicit LateUser(kernel::Later<IStats> stats) : _stats(stats) {}
    kernel::Later<IStats> _stats;
};
struct Stats : IStats {};

TEST_F(ContainerTest, MissingRequiredDependencyNamesBothTypesAndLaterOnesResolveOnUse) {
    container.RegisterSingleton<IPayment, Payment>();
    try {
        container.GetService<IPayment>();
        ADD_FAILURE() << "built without its bus";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Missing dependency " + TypeName(typeid(IBus)) + " of " + TypeName(typeid(Payment)));
    }
    EXPECT_TRUE(activated.empty());

    container.RegisterSingleton<LateUser>();
    LateUser* user = container.GetService<LateUser>();
    ASSERT_NE(user, nullptr);
    // The handle does not hold on to the miss: the same Get finds the service once it is
    // registered.
    EXPECT_EQ(user->_stats.Get(), nullptr) << "not registered yet";
    container.RegisterSingleton<IStats, Stats>();
    EXPECT_EQ(user->_stats.Get(), container.GetService<IStats>());
}

TEST_F(ContainerTest, RemembersLookupsThatNothingEverAnswered) {
    // Asked and never registered, in each way a user asks: a look-up, an optional dependency, a
    // later one and a keyed one; answered after the miss, and probed without asking.
    container.GetService<IBus>();
    container.RegisterSingleton<Payment>();
    container.RegisterSingleton<IBus, Bus>();
    container.GetService<Payment>(); // its IStats is optional
    container.RegisterSingleton<LateUser>();
    // Second miss for IStats after Payment's, yet it is listed once.
    container.GetService<LateUser>()->_stats.Get();
    container.GetService<INamed>("WebMessageQueue");
    container.GetService<IJson>();
    container.RegisterSingleton<IJson, Json>();
    EXPECT_FALSE(container.HasService<IQueue>());

    using Lookup = ServiceManager::UnansweredLookup;
    // IBus and IJson were registered after their misses and dropped out; IQueue was probed with
    // HasService, which leaves no trace. INamed stands before IStats although it was asked for
    // later, so the list does not follow the order of asking.
    EXPECT_EQ(container.UnansweredLookups(),
              (std::vector<Lookup>{{TypeName(typeid(INamed)), "WebMessageQueue"},
                                   {TypeName(typeid(IStats)), std::nullopt}}));

    container.RegisterInstance<INamed>("WebMessageQueue", &first);
    container.RegisterInstance<IStats>(std::nullopt, nullptr); // withdrawn by its owner: registered
    EXPECT_TRUE(container.UnansweredLookups().empty());
}

TEST_F(ContainerTest, ReRegistrationKeepsTheFirstPlaceInTheBuildOrder) {
    container.RegisterSingleton<INamed, First>();
    container.RegisterSingleton<IJson, Json>();
    container.RegisterSingleton<INamed, Second>();
    container.LoadServices();
    // The new factory keeps the place of First, so Second is built before Json although it was
    // registered after it.
    EXPECT_EQ(activated, (std::vector<std::string>{TypeName(typeid(Second)), TypeName(typeid(Json))}));
}

TEST_F(ContainerTest, ActivatedSeesRolesAndNotInstances) {
    std::vector<bool> hasRole;
    auto roles = container.Activated().Subscribe(
        [&](const ActivatedInstance& built) { hasRole.push_back(built.As<IRole>() != nullptr); });
    Queue queue;
    container.RegisterInstance<IQueue>(std::nullopt, &queue);
    container.RegisterSingleton<IBus, Bus>();
    container.RegisterSingleton<IJson, Json>();
    container.LoadServices();
    // One value per built object: Bus has the role, Json does not, and the queue instance raised
    // no event.
    EXPECT_EQ(hasRole, (std::vector<bool>{true, false}));
    EXPECT_EQ(activated.size(), 2u);
}

TEST_F(ContainerTest, PerRequestBuildsAFreshObjectEachTime) {
    container.RegisterPerRequest<IJson, Json>();
    IJson* a = container.GetService<IJson>();
    IJson* b = container.GetService<IJson>();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(activated.size(), 2u);
}

TEST_F(ContainerTest, FailuresLeaveTheSingletonUnbuiltAndStopLoading) {
    container.RegisterSingleton<Fragile>();
    container.RegisterSingleton<IJson, Json>();
    journal.failNextBuild = true;

    EXPECT_THROW(container.LoadServices(), std::runtime_error);
    EXPECT_TRUE(activated.empty()) << "loading stops at the first exception";

    Fragile* retried = container.GetService<Fragile>();
    EXPECT_NE(retried, nullptr) << "the next call builds it again";
    EXPECT_EQ(container.GetService<Fragile>(), retried);
}

TEST_F(ContainerTest, ACycleIsReportedInsteadOfRecursing) {
    container.RegisterSingleton<IA, CycleA>();
    container.RegisterSingleton<IB, CycleB>();
    // IA is still marked as being built when CycleB asks for it, which is how the loop is noticed.
    EXPECT_THROW(container.GetService<IA>(), std::logic_error);
    // The building marks were cleared on the way out: the same error again, not a stuck entry.
    EXPECT_THROW(container.GetService<IB>(), std::logic_error);
}

TEST_F(ContainerTest, AnActivatedHandlerResolvingTheTypeBeingBuiltThrows) {
    container.RegisterSingleton<IJson, Json>();
    auto reentrant =
        container.Activated().Subscribe([&](const ActivatedInstance&) { container.GetService<IJson>(); });
    // The event fires before the build counts as finished, so the handler's own lookup meets the
    // type still under construction.
    EXPECT_THROW(container.GetService<IJson>(), std::logic_error);
}

TEST_F(ContainerTest, DestroysWhatItBuiltInReverseBuildOrder) {
    {
        ServiceManager scoped;
        scoped.RegisterInstance<Journal>(std::nullopt, &journal);
        scoped.RegisterSingleton<Dependent>();
        // Registered last but built first, because Dependent needs it. Reverse destruction then
        // removes Dependent while its bus is still alive.
        scoped.RegisterSingleton<IBus, Bus>();
        scoped.LoadServices();
    }
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"+Bus", "+Dependent", "-Dependent", "-Bus"}));
}

class ServiceLocatorTest : public ::testing::Test {
protected:
    // The installed locator is static state shared by the tests in the process, so it is cleared
    // on both sides to keep them independent of their order.
    void SetUp() override { ServiceLocator::ResetForTests(); }
    void TearDown() override { ServiceLocator::ResetForTests(); }
};

TEST_F(ServiceLocatorTest, InstalledOnceAndWithdrawnWithItsContainer) {
    ServiceManager first;
    ServiceManager second;
    ServiceLocator::SetInstance(&first);
    try {
        ServiceLocator::SetInstance(&second);
        FAIL() << "a second install must throw";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Only one service Locator may be set!");
    }
    EXPECT_EQ(ServiceLocator::Instance(), &first);
    EXPECT_EQ(ServiceLocator::Instance()->GetService<IJson>(), nullptr);

    {
        ServiceManager shortLived;
        // The first container is still installed, and without this reset the next SetInstance
        // would throw.
        ServiceLocator::ResetForTests();
        ServiceLocator::SetInstance(&shortLived);
    }
    EXPECT_EQ(ServiceLocator::Instance(), nullptr) << "a destroyed container never stays installed";
}

} // namespace
} // namespace mirelon::kernel
