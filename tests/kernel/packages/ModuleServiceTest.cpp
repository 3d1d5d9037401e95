/*
 * Checks how a service that wraps a module passes its own lifecycle on to that module, and where
 * both end up in the scene. Registering the service creates the module, and the registry's later
 * calls reach the module through the service. Service and module write to one shared journal,
 * which shows how their hooks interleave.
 */
#include "kernel/packages/ModuleService.h"

#include "kernel/packages/ServiceManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using corvane::modules::core::IModule;
using corvane::services::core::ModuleService;
using corvane::services::core::ServiceManager;
using mirelon::platform::FrameLoop;
using mirelon::platform::SceneGraph;

// The module is created by its service, so a test has no chance to hand it a journal through a
// constructor; a function-level variable is reachable from both sides. It outlives a single test,
// so a test that compares it has to clear it first.
std::vector<std::string>& Journal() {
    thread_local std::vector<std::string> journal;
    return journal;
}

class PaymentModule final : public IModule {
public:
    void OnRegister() override { Journal().push_back("module:register"); }
    void OnGameInitialized() override { Journal().push_back("module:initialized"); }
    void Dispose() override { Journal().push_back("module:dispose"); }
};

// Being a Component as well as a module makes this one live on a scene object, whereas
// PaymentModule is a plain object.
class SceneModule final : public mirelon::platform::Component, public IModule {
public:
    void OnRegister() override {}
    void OnGameInitialized() override {}
    void Dispose() override {}
};

// Fills in the hooks that ModuleService leaves to its subclasses, so the two services below differ
// only in the module type they wrap.
template <class M> class WrappingService : public ModuleService<M> {
public:
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

protected:
    void PreRegisterModule() override { Journal().push_back("service:pre"); }
    void OnRegisterService() override { Journal().push_back("service:register"); }
    void OnUnRegisterService() override { Journal().push_back("service:unregister"); }
    void OnAllServicesRegistered() override { Journal().push_back("service:all"); }
};

class PaymentService final : public WrappingService<PaymentModule> {};
class SceneModuleService final : public WrappingService<SceneModule> {};

TEST(ModuleServiceTest, PassesEveryLifecycleStepToItsModuleInOrder) {
    Journal().clear();
    FrameLoop loop;
    SceneGraph graph(loop);
    ServiceManager registry(&graph);

    auto& service = registry.Register<PaymentService>();
    ASSERT_NE(service.Module(), nullptr);
    registry.OnRegisteredAll();
    registry.UnRegister<PaymentService>();

    // The module is registered between the two registration hooks of its service and initialized
    // before the service hears that everything is registered. On removal the service hook runs
    // first, while the module has not yet been disposed.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"service:pre", "module:register", "service:register",
                                                   "module:initialized", "service:all", "service:unregister",
                                                   "module:dispose"}));
}

TEST(ModuleServiceTest, SceneModuleGoesOnTheModulesObject) {
    FrameLoop loop;
    SceneGraph graph(loop);
    ServiceManager registry(&graph);

    auto& service = registry.Register<SceneModuleService>();
    ASSERT_NE(service.Module(), nullptr);
    // Service and module are components on two different objects, so each kind is grouped under
    // its own name.
    EXPECT_EQ(service.Module()->Owner().Name(), "MODULES");
    EXPECT_EQ(service.Owner().Name(), "SERVICES");
}

} // namespace
