/*
 * Tests injection into an object the container did not build: the setters listed in
 * ServiceDependencies are called with the services that are registered. One test follows a view
 * through BuildUp and then through the injector interface, checking that the singleton clock is
 * built once and that a missing service leaves the view's own value in place. The other checks
 * that a config passed to the constructor registers its services, and that a null config gives an
 * empty container.
 */
#include "kernel/services/ServiceManager.h"
#include "platform/core/Event.h"

#include <gtest/gtest.h>
#include <string>

namespace mirelon::kernel {
namespace {

class IClock {
public:
    virtual ~IClock() = default;
    virtual int Now() const = 0;
};
class IWeather {
public:
    virtual ~IWeather() = default;
    virtual std::string Today() const = 0;
};
class FixedClock : public IClock {
public:
    int Now() const override { return 42; }
};
class SunnyWeather : public IWeather {
public:
    std::string Today() const override { return "sun"; }
};

// Not built by the container: a view that gets its services through setters.
class ParkView {
public:
    void SetClock(IClock* clock) {
        this->clock = clock;
        // Tells a second injection apart from a skipped one, since both passes set the same
        // pointer.
        ++clockSets;
    }
    void SetWeather(IWeather* weather) { this->weather = weather; }
    using ServiceDependencies = ServiceDependency<&ParkView::SetClock, &ParkView::SetWeather>;

    IClock* clock = nullptr;
    IWeather* weather = nullptr;
    int clockSets = 0;
};

class Plain {
public:
    int value = 3;
};

TEST(PropertyInjectionTest, SetsRegisteredInterfacesAndLeavesUnregisteredOnesAlone) {
    ServiceManager container;
    container.RegisterSingleton<IClock, FixedClock>(std::string("keyed")); // a keyless lookup finds it
    int activations = 0;
    auto subscription = container.Activated().Subscribe([&](const ActivatedInstance&) { ++activations; });

    SunnyWeather preset;
    ParkView view;
    // IWeather is not registered, so this pointer must survive; a setter called with null would
    // erase it.
    view.weather = &preset;
    container.BuildUp(view);

    ASSERT_NE(view.clock, nullptr);
    EXPECT_EQ(view.clock->Now(), 42);
    EXPECT_EQ(view.clock, container.GetService<IClock>());
    EXPECT_EQ(activations, 1); // the singleton was built on demand, once
    EXPECT_EQ(view.weather, &preset);

    // Through the interface, a second time: the same singleton, set again.
    IDependencyInjector& injector = container;
    injector.InjectDependencies(view);
    EXPECT_EQ(view.clockSets, 2);
    EXPECT_EQ(activations, 1);

    Plain plain;
    container.InjectDependencies(plain); // no declared setters: nothing to do
    EXPECT_EQ(plain.value, 3);
}

class RegistrationList : public IServiceLocatorConfig {
public:
    void ConfigureServiceLocator(ServiceManager& locator) override {
        locator.RegisterSingleton<IWeather, SunnyWeather>();
        ++calls;
    }
    int calls = 0;
};

TEST(PropertyInjectionTest, ConfigConstructorFillsTheContainer) {
    RegistrationList list;
    // The constructor calls the config with the container itself, so the service can be looked up
    // right after.
    ServiceManager configured(&list);
    EXPECT_EQ(list.calls, 1);
    ASSERT_NE(configured.GetService<IWeather>(), nullptr);
    EXPECT_EQ(configured.GetService<IWeather>()->Today(), "sun");

    ServiceManager empty(nullptr);
    EXPECT_TRUE(empty.Entries().empty());
}

} // namespace
} // namespace mirelon::kernel
