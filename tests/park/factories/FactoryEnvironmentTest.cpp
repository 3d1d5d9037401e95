/*
 * Tests which pins count as shown, and what placement is told about cells when park services are
 * absent. Pins are tracked per config, while bus messages clear them by provider or all at once,
 * so each config first gets the address of its provider. The environment is asked once with
 * nothing behind it and once with two parks whose networks have no routing.
 */
#include "park/factories/FactoryEnvironment.h"

#include "kernel/services/MessageBus.h"
#include "park/factories/FactoryRig.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "world/entities/PinModule.h"
#include "world/seams/PinConfig.h"
#include "world/seams/PinMessages.h"

#include <functional>
#include <gtest/gtest.h>

namespace mirelon::park {
namespace {

// Two configs belong to providerA and one to providerB, so a test can tell hiding one config, one
// provider and everything apart. The bus comes first because the members after it are built on it.
class ShownPinsTest : public ::testing::Test {
protected:
    ShownPinsTest() {
        first.PinProvider = &providerA;
        second.PinProvider = &providerA;
        other.PinProvider = &providerB;
    }
    kernel::MessageBus bus;
    testing::TwoParks parks{bus};
    ShownPins pins{bus};
    world::PinModule providerA{bus, parks, pins};
    world::PinModule providerB{bus, parks, pins};
    world::PinConfig first{"first", world::PinBaseType::StandardPin};
    world::PinConfig second{"second", world::PinBaseType::StandardPin};
    world::PinConfig other{"other", world::PinBaseType::StandardPin};
    kernel::MessageSender sender{this};
};

TEST_F(ShownPinsTest, AConfigCountsAsShownFromShowToHide) {
    pins.ShowPin(first);
    pins.ShowPin(other);
    EXPECT_TRUE(pins.IsPinVisible(first));
    EXPECT_FALSE(pins.IsPinVisible(second)) << "another config of the same provider";
    pins.HidePin(first);
    EXPECT_FALSE(pins.IsPinVisible(first));
    EXPECT_TRUE(pins.IsPinVisible(other));
}

// The manager keeps providers only by address: one that goes away must not leave its pins behind
// for a later object at the same address.
TEST_F(ShownPinsTest, RemovedProvidersHideAllAndParkSwitchesDropThePins) {
    struct Case {
        const char* name;
        std::function<void()> publish;
        bool otherStays;
    };
    // A message naming providerA must take first and second with it and leave other. A null
    // provider stands for all of them, and a park switch clears everything as well.
    const Case cases[] = {
        {"provider removed", [&] { bus.Publish(world::PinProviderRemovedMessage(sender, &providerA)); },
         true},
        {"hide all of one", [&] { bus.Publish(world::HideAllPinsMessage(sender, &providerA)); }, true},
        {"hide all", [&] { bus.Publish(world::HideAllPinsMessage(sender, nullptr)); }, false},
        {"park switch", [&] { bus.Publish(ParkSwitchedMessage(sender, nullptr, nullptr, true)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pins.ShowPin(first);
        pins.ShowPin(second);
        pins.ShowPin(other);
        // The checks follow at once, so the pins must be gone by the time Publish returns.
        c.publish();
        EXPECT_FALSE(pins.IsPinVisible(first));
        EXPECT_FALSE(pins.IsPinVisible(second));
        EXPECT_EQ(pins.IsPinVisible(other), c.otherStays);
        EXPECT_EQ(pins.ShownCount(), c.otherStays ? 1u : 0u);
        // Leaves nothing shown for the next case. In the last two cases other is already hidden,
        // so hiding a pin twice must do no harm.
        pins.HidePin(other);
    }
}

TEST(ParkPlacementEnvironmentTest, WithoutTheParkServicesNoCellIsUnlockedWaterOrAFreePath) {
    // All three services are left empty. The answers must then be the refusing ones, without a
    // throw, so nothing can be placed by accident.
    ParkPlacementEnvironment environment({}, {}, {});
    EXPECT_EQ(environment.OwnEntityManager(), nullptr);
    EXPECT_FALSE(environment.IsPositionUnlocked(10, 10));
    EXPECT_FALSE(environment.IsCellWater(10, 10));
    EXPECT_FALSE(environment.IsPathCellFree(world::Cell::GetCell(10, 10)));

    kernel::MessageBus bus;
    testing::TwoParks parks{bus};
    // Only the parks are given here. That is enough for the own entity manager, but a path cell
    // also needs a network that can route.
    ParkPlacementEnvironment withParks(kernel::Later<IInstanceManager>(parks), {}, {});
    EXPECT_EQ(withParks.OwnEntityManager(), &parks.Own().EntityManager());
    EXPECT_FALSE(withParks.IsPathCellFree(world::Cell::GetCell(10, 10))) << "a network without routing";
}

} // namespace
} // namespace mirelon::park
