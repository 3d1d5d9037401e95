/*
 * Checks how a service registry files, finds, initializes and removes services, how its logger
 * filters and formats lines, and how component services are placed in the scene. Services are
 * keyed by the type used for registration, while lookups also accept a base type. A registered
 * service joins a pending group that runs its final hook when registration is declared complete.
 * Fakes record their hooks in a journal to show the order. The last tests add a scene graph, where
 * destroying an object also affects the registry.
 */
#include "kernel/packages/ServiceManager.h"

#include "platform/core/Event.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using corvane::services::core::FormatComposite;
using corvane::services::core::IService;
using corvane::services::core::LogTypes;
using corvane::services::core::MissingReferenceException;
using corvane::services::core::ServiceManager;
using mirelon::platform::LogType;
using mirelon::testing::LogCapture;

using Journal = std::vector<std::string>;

class RecordingService : public IService {
public:
    RecordingService(std::string name, Journal* journal) : _name(std::move(name)), _journal(journal) {}
    void OnRegister() override { Note("register"); }
    void OnUnRegister() override { Note("unregister"); }
    void OnAllRegistered() override {
        Note("all");
        // The hook is noted before it throws, so a failed attempt leaves its line in the journal
        // and a test that retries has to clear it.
        if (throwOnAll) {
            throw std::runtime_error("hook failed");
        }
    }
    void OnBeforeSceneChanged() override { Note("before"); }
    void OnAfterSceneChanged() override { Note("after"); }
    void OnSceneReady() override { Note("ready"); }

    bool throwOnAll = false;

private:
    void Note(const char* hook) {
        // Tests that do not look at hooks pass no journal, so null means that nothing is recorded.
        if (_journal != nullptr) {
            _journal->push_back(_name + ":" + hook);
        }
    }
    std::string _name;
    Journal* _journal;
};

class PaymentService : public RecordingService {
public:
    explicit PaymentService(Journal* journal = nullptr) : RecordingService("payment", journal) {}
};
// Shares the journal name "payment" with its base class, so the journal does not tell the two
// apart; they differ only in the type they are registered under.
class MirelonPaymentService final : public PaymentService {
public:
    using PaymentService::PaymentService;
};
class LanguageService final : public RecordingService {
public:
    explicit LanguageService(Journal* journal = nullptr) : RecordingService("language", journal) {}
};

// The journal is declared before the registry and is therefore destroyed after it. The registry
// has no scene graph, which is enough for services that are not components.
class ServiceManagerTest : public testing::Test {
protected:
    Journal journal;
    ServiceManager registry;
};

TEST_F(ServiceManagerTest, DerivedRegistrationIsFoundUnderItsBaseOnlyByAssignability) {
    auto& payment = registry.Register<MirelonPaymentService>(&journal);

    // Only MirelonPaymentService is a key here; these lookups succeed because the registered
    // object is also a PaymentService.
    EXPECT_EQ(&registry.GetService<PaymentService>(), &payment);
    EXPECT_TRUE(registry.HasService<PaymentService>());
    EXPECT_EQ(registry.GetServices<PaymentService>(), std::vector<PaymentService*>{&payment});

    // The key is the registration type: removing under the base type finds no key.
    registry.UnRegister<PaymentService>();
    EXPECT_EQ(registry.Count(), 1u);
    registry.UnRegister<MirelonPaymentService>();
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"payment:register", "payment:unregister"}));
}

TEST_F(ServiceManagerTest, DuplicateRegistrationWarnsPerExtraCallAndKeepsTheFirst) {
    LogCapture log;
    auto& first = registry.Register<LanguageService>(&journal);
    LanguageService other(&journal);
    // An existing object is refused just like a newly requested one: the caller gets the first
    // service back, and "other" never receives a hook.
    auto& second = registry.Register<LanguageService>(other);
    auto& third = registry.Register<LanguageService>(&journal);

    EXPECT_EQ(&second, &first);
    EXPECT_EQ(&third, &first);
    EXPECT_EQ(log.Count(LogType::Warning), 2u);
    EXPECT_TRUE(log.Contains("[Services] - Service LanguageService already registered!"));

    registry.OnRegisteredAll();
    // One register and one group entry: the duplicates ran no hook.
    EXPECT_EQ(journal, (std::vector<std::string>{"language:register", "language:all"}));
}

TEST_F(ServiceManagerTest, MissingServiceFailsWithItsName) {
    registry.Register<LanguageService>(&journal);
    EXPECT_FALSE(registry.HasService<PaymentService>());
    try {
        registry.GetService<PaymentService>();
        FAIL() << "expected a missing-reference failure";
    } catch (const MissingReferenceException& e) {
        EXPECT_STREQ(e.what(), "Service PaymentService NOT registered!");
    }
}

// Two things end differently. The group of services is emptied by the first call, so the second
// one runs no hook. The event is raised by both calls but loses its subscribers each time, so the
// early one is called once although its subscription object still exists.
TEST_F(ServiceManagerTest, RegisteredAllRunsEachGroupOnceAndClearsItsEvent) {
    LogCapture log;
    registry.Register<LanguageService>(&journal);
    registry.Register<MirelonPaymentService>(&journal);
    int early = 0;
    auto earlySub = registry.EventAllRegistered().Subscribe([&] { ++early; });

    registry.OnRegisteredAll();
    int late = 0;
    auto lateSub = registry.EventAllRegistered().Subscribe([&] { ++late; });
    registry.OnRegisteredAll();

    EXPECT_EQ(journal, (std::vector<std::string>{"language:register", "payment:register", "language:all",
                                                 "payment:all"}));
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
    std::size_t lines = 0;
    for (const auto& e : log.entries) {
        lines += e.text == "<color=#f48c42><b>[ Services ] - everything registered</b></color>" ? 1 : 0;
    }
    // The line is logged on each call, even when no service is waiting.
    EXPECT_EQ(lines, 2u);
}

TEST_F(ServiceManagerTest, FailingHookLeavesTheGroupPendingAndTheEventUnraised) {
    auto& language = registry.Register<LanguageService>(&journal);
    registry.Register<MirelonPaymentService>(&journal);
    language.throwOnAll = true;
    int raised = 0;
    auto sub = registry.EventAllRegistered().Subscribe([&] { ++raised; });

    EXPECT_THROW(registry.OnRegisteredAll(), std::runtime_error);
    EXPECT_EQ(raised, 0);

    language.throwOnAll = false;
    // Drops the register lines and the trace of the failed attempt, so what follows comes from the
    // retry alone.
    journal.clear();
    registry.OnRegisteredAll();
    // The whole group runs again, including the service whose hook threw. A hook that can fail
    // must therefore tolerate being called a second time.
    EXPECT_EQ(journal, (std::vector<std::string>{"language:all", "payment:all"}));
    EXPECT_EQ(raised, 1);
}

TEST_F(ServiceManagerTest, RemovedServiceLeavesThePendingGroup) {
    registry.Register<LanguageService>(&journal);
    registry.Register<MirelonPaymentService>(&journal);
    // Removal has to reach the pending group as well as the registry, or the final hook would
    // still run on a service that is already gone.
    registry.UnRegister<LanguageService>();
    journal.clear();

    registry.OnRegisteredAll();
    EXPECT_EQ(journal, std::vector<std::string>{"payment:all"});
}

TEST_F(ServiceManagerTest, UnRegisterByObjectUsesItsRuntimeType) {
    MirelonPaymentService payment;
    registry.Register<PaymentService>(payment); // filed under the base type
    registry.UnRegister(payment);               // looks for MirelonPaymentService: no such key
    EXPECT_EQ(registry.Count(), 1u);

    // Here the registration type and the runtime type are the same, so removal by object finds the
    // key.
    LanguageService language;
    registry.Register<LanguageService>(language);
    registry.UnRegister(language);
    EXPECT_FALSE(registry.HasService<LanguageService>());
}

TEST_F(ServiceManagerTest, UnRegisterAllUnhooksEveryServiceAndRaisesOnce) {
    registry.Register<LanguageService>(&journal);
    registry.Register<MirelonPaymentService>(&journal);
    int raised = 0;
    auto sub = registry.EventAllUnregistered().Subscribe([&] { ++raised; });
    journal.clear();

    registry.UnRegisterAll();
    // The repeated call meets an empty registry: no hook runs twice, and the subscriber is not
    // called again.
    registry.UnRegisterAll();

    // Services are unhooked in registration order, not in reverse.
    EXPECT_EQ(journal, (std::vector<std::string>{"language:unregister", "payment:unregister"}));
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(raised, 1);
}

TEST_F(ServiceManagerTest, SceneChangeRunsAfterThenReadyOnEveryService) {
    registry.Register<LanguageService>(&journal);
    registry.Register<MirelonPaymentService>(&journal);
    journal.clear();

    registry.OnBeforeSceneChanged();
    registry.OnAfterSceneChanged();
    // Each phase covers both services before the next one begins, so a service that is told the
    // scene is ready can count on the others having seen the change. A single call after the
    // change triggers both the after and the ready phase.
    EXPECT_EQ(journal, (std::vector<std::string>{"language:before", "payment:before", "language:after",
                                                 "payment:after", "language:ready", "payment:ready"}));
}

TEST_F(ServiceManagerTest, PredicateLookupsConvertOrFail) {
    auto& language = registry.Register<LanguageService>(&journal);
    auto& payment = registry.Register<MirelonPaymentService>(&journal);
    auto isPayment = [](IService& s) { return dynamic_cast<PaymentService*>(&s) != nullptr; };

    EXPECT_EQ(registry.GetServices<PaymentService>(isPayment), std::vector<PaymentService*>{&payment});
    EXPECT_TRUE(registry.HasService(isPayment));
    EXPECT_EQ(registry.GetServices<RecordingService>([](IService&) { return true; }),
              (std::vector<RecordingService*>{&language, &payment}));
    // The predicate also selects LanguageService, which is not a PaymentService. The mismatch
    // throws instead of being skipped, so the predicate must pick only objects of the requested
    // type.
    EXPECT_THROW(registry.GetServices<PaymentService>([](IService&) { return true; }), std::bad_cast);
}

TEST(ServiceLoggerTest, LevelDecidesWhichTypesAreWritten) {
    struct Case {
        int level;
        LogTypes type;
        bool written;
    };
    // Level 3 writes the three types, 2 drops plain lines, 1 leaves only errors and 0 writes
    // nothing, not even errors.
    const Case cases[] = {
        {3, LogTypes::Log, true},   {3, LogTypes::Warning, true}, {3, LogTypes::Error, true},
        {2, LogTypes::Log, false},  {2, LogTypes::Warning, true}, {1, LogTypes::Warning, false},
        {1, LogTypes::Error, true}, {0, LogTypes::Error, false},
    };
    LanguageService service;
    for (const auto& c : cases) {
        // A new registry for each row keeps the level of one case from leaking into the next.
        ServiceManager registry;
        registry.Logger().SetLogLevel(c.level);
        LogCapture log;
        registry.Logger().Log(service, "hello", c.type);
        EXPECT_EQ(log.entries.size(), c.written ? 1u : 0u) << "level " << c.level << " type " << int(c.type);
    }
}

TEST(ServiceLoggerTest, LineCarriesTheRuntimeTypeTagAndQuotedMessage) {
    ServiceManager registry;
    MirelonPaymentService service;
    LogCapture log;
    // The placeholders are filled first, giving 3 of 7, and the result is then put in quotes
    // behind the type tag.
    registry.Logger().LogFormatedWarning(service, "{0} of {1}", {"3", "7"});
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, LogType::Warning);
    EXPECT_EQ(log.entries[0].text, "<color=#ffee11><i>[MirelonPaymentService]</i></color> - \"3 of 7\"");
    // A type outside the enum is rejected with an exception and not written at some default level.
    EXPECT_THROW(registry.Logger().Log(service, "x", static_cast<LogTypes>(7)), std::out_of_range);
}

TEST(FormatCompositeTest, Table) {
    EXPECT_EQ(FormatComposite("{1}-{0}-{1}", {"a", "b"}), "b-a-b");
    // A doubled brace stands for one literal brace, so {{0}} comes out as {0} without using the
    // argument, while the single {0} after it becomes x.
    EXPECT_EQ(FormatComposite("{{0}} {0}", {"x"}), "{0} x");
    // An index beyond the arguments, a placeholder that is not a number and a brace without a
    // partner are each rejected instead of being copied into the text.
    EXPECT_THROW(FormatComposite("{2}", {"a"}), std::invalid_argument);
    EXPECT_THROW(FormatComposite("{a}", {"a"}), std::invalid_argument);
    EXPECT_THROW(FormatComposite("open {", {}), std::invalid_argument);
    EXPECT_THROW(FormatComposite("close }", {}), std::invalid_argument);
}

} // namespace

namespace {

using mirelon::platform::Component;
using mirelon::platform::FrameLoop;
using mirelon::platform::SceneGraph;

// Being components, these fakes are created on a scene object by the registry. It is given no
// arguments for them, so they need a default constructor, and they keep no journal.
class VideoAdService final : public Component, public RecordingService {
public:
    VideoAdService() : RecordingService("video", nullptr) {}
};
class SerializationService final : public Component, public RecordingService {
public:
    SerializationService() : RecordingService("serialization", nullptr) {}
};

// Counts the root objects instead of looking for the first match, so that a second object of the
// same name would be noticed.
std::size_t CountNamed(const SceneGraph& graph, const char* name) {
    std::size_t n = 0;
    for (const auto* root : graph.ActiveScene().RootObjects()) {
        n += root->Name() == name ? 1 : 0;
    }
    return n;
}

TEST(ServiceManagerSceneTest, ComponentServicesShareOneServicesObject) {
    FrameLoop loop;
    SceneGraph graph(loop);
    ServiceManager registry(&graph);

    auto& video = registry.Register<VideoAdService>();
    auto& serialization = registry.Register<SerializationService>();

    EXPECT_EQ(CountNamed(graph, "SERVICES"), 1u);
    EXPECT_EQ(&video.Owner(), &serialization.Owner());
    EXPECT_EQ(video.Owner().Name(), "SERVICES");
}

TEST(ServiceManagerSceneTest, ComponentAlreadyInTheSceneIsReused) {
    FrameLoop loop;
    SceneGraph graph(loop);
    // Placed before registration, so the registry has something to find; it must adopt this
    // component and create no object of its own.
    auto& placed = graph.CreateObject("Loading").AddComponent<VideoAdService>();
    ServiceManager registry(&graph);

    EXPECT_EQ(&registry.Register<VideoAdService>(), &placed);
    EXPECT_EQ(CountNamed(graph, "SERVICES"), 0u);
}

TEST(ServiceManagerSceneTest, DestroyedComponentIsForgottenAndUnRegisterAllDestroysObjects) {
    FrameLoop loop;
    SceneGraph graph(loop);
    ServiceManager registry(&graph);
    auto& video = registry.Register<VideoAdService>();
    graph.Destroy(video.Owner());
    // Destruction takes effect with the loop step; after it the reference above must not be used
    // any more.
    loop.Step(0.016f);

    EXPECT_FALSE(registry.HasService<VideoAdService>());
    EXPECT_EQ(registry.Count(), 0u);
    registry.OnRegisteredAll(); // the pending entry of the destroyed service is skipped

    // The earlier object is gone, so this registration needs a new one. That gives the final check
    // something to find if UnRegisterAll were to leave the object behind.
    registry.Register<SerializationService>();
    registry.UnRegisterAll();
    loop.Step(0.016f);
    EXPECT_EQ(graph.FindRootObject("SERVICES"), nullptr);
}

TEST(ServiceManagerSceneTest, ComponentServiceWithoutAGraphIsAProgrammingError) {
    ServiceManager registry;
    // Without a graph there is no object to put the component on, so registration throws instead
    // of returning a service that lives outside a scene.
    EXPECT_THROW(registry.Register<VideoAdService>(), std::logic_error);
}

} // namespace
