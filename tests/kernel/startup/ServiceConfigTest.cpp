/*
 * Checks that the fixed, ordered list of service entries drives registration, whatever order the
 * catalogue was filled in. The catalogue says which entries can be provided, ServiceConfig walks
 * its list and registers those in the container, and the remaining ones are recorded as skipped.
 * Aliases are entries too, and must lead to the same object as the service they point at. The
 * small types below stand in for real services, so that only the wiring is under test.
 */
#include "kernel/startup/ServiceConfig.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/TypeName.h"
#include "kernel/startup/KernelServices.h"
#include "kernel/startup/ServiceCatalog.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::kernel {
namespace {

// The virtual destructor makes the hierarchy polymorphic, which the dynamic_cast in the alias test
// needs.
struct IBalances {
    virtual ~IBalances() = default;
};
struct IPayments : IBalances {};
struct Payments : IPayments {};
struct IInitFactories {
    virtual ~IInitFactories() = default;
};
struct IFactories : IInitFactories {};
struct Factories : IFactories {};
struct Util {};

// Stands for what the higher layers contribute: a few entries, registered here in the wrong order
// on purpose, and the two aliases.
ServiceCatalog SampleCatalog() {
    ServiceCatalog catalog;
    AddKernelServices(catalog);
    // Payments come before the factories here, yet the list has them the other way round. The
    // order test relies on that difference.
    catalog.AddSingleton<IPayments, Payments>("IPaymentManager");
    catalog.AddAlias<IBalances, IPayments>("IBalanceProvider");
    catalog.AddSingleton<Util>("UtilService");
    catalog.AddSingleton<IFactories, Factories>("IFactoryManager");
    catalog.AddAlias<IInitFactories, IFactories>("IInitializableFactoryManager");
    return catalog;
}

TEST(ServiceConfigTest, ListHoldsNinetyThreeEntriesWithTwoAliases) {
    const auto entries = ServiceConfig::Entries();
    ASSERT_EQ(entries.size(), 93u);
    EXPECT_EQ(entries.front().Service, "ConfigVersionService");
    EXPECT_EQ(entries.back().Service, "HealthStatsService");
    std::vector<std::string> aliases;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Numbers start at 1 and have no gaps, so the entry at index 0 carries number 1. Inserting
        // an entry means renumbering those after it.
        EXPECT_EQ(entries[i].Number, static_cast<int>(i) + 1);
        if (entries[i].Alias) {
            aliases.push_back(std::string(entries[i].Service) + "->" +
                              std::string(entries[i].Implementation));
        }
    }
    EXPECT_EQ(aliases, (std::vector<std::string>{"IInitializableFactoryManager->IFactoryManager",
                                                 "IBalanceProvider->IPaymentManager"}));
}

TEST(ServiceConfigTest, RegistersProvidedEntriesInListOrderAndSkipsTheRest) {
    const ServiceCatalog catalog = SampleCatalog();
    ServiceConfig config(catalog);
    ServiceManager container;
    config.ConfigureServiceLocator(container);

    // The first three names come from AddKernelServices and the other five from SampleCatalog.
    // Each alias directly follows its target.
    EXPECT_EQ(config.Registered(),
              (std::vector<std::string>{"IInitializer", "IUpdater", "IMessageBus", "IFactoryManager",
                                        "IInitializableFactoryManager", "UtilService", "IPaymentManager",
                                        "IBalanceProvider"}));
    // Registered and skipped entries together account for the whole list: 8 registered leave 85
    // skipped.
    EXPECT_EQ(config.Registered().size() + config.Skipped().size(), 93u);

    // Registered names appear in the list's order, and so do the container's entries.
    const auto entries = ServiceConfig::Entries();
    auto next = entries.begin();
    for (const std::string& name : config.Registered()) {
        // The search resumes behind the previous match instead of starting over. A name that
        // stands earlier in the list is therefore not found, and the assertion stops the test
        // before the end iterator is advanced.
        next = std::find_if(next, entries.end(), [&](const ServiceEntry& e) { return e.Service == name; });
        ASSERT_NE(next, entries.end()) << name << " is out of order";
        ++next;
    }
    ASSERT_EQ(container.Entries().size(), config.Registered().size());
    // Index 2 is the third registration, matching "IMessageBus" in the names above.
    EXPECT_EQ(container.Entries()[2].Service, std::type_index(typeid(IMessageBus)));
}

TEST(ServiceConfigTest, AliasesResolveToTheObjectsOfTheirTargets) {
    const ServiceCatalog catalog = SampleCatalog();
    ServiceConfig config(catalog);
    ServiceManager container;
    config.ConfigureServiceLocator(container);
    container.LoadServices();

    auto* payments = dynamic_cast<Payments*>(container.GetService<IPayments>());
    ASSERT_NE(payments, nullptr);
    // The cast converts to the base type first, so both sides are compared as IBalances pointers.
    // Equality means that the alias made no second object.
    EXPECT_EQ(container.GetService<IBalances>(), static_cast<IBalances*>(payments));
    auto* factories = dynamic_cast<Factories*>(container.GetService<IFactories>());
    ASSERT_NE(factories, nullptr);
    EXPECT_EQ(container.GetService<IInitFactories>(), static_cast<IInitFactories*>(factories));
}

TEST(ServiceConfigTest, CatalogueRefusesASecondRegistrationOfAnEntry) {
    ServiceCatalog catalog;
    catalog.AddSingleton<Util>("UtilService");
    EXPECT_THROW(catalog.AddSingleton<Util>("UtilService"), std::logic_error);
}

} // namespace
} // namespace mirelon::kernel
