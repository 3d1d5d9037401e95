/*
 * Checks how player data such as a user id or role is looked up through the service registry and
 * how callers subscribe to its changes. A provider is found by the interface it implements,
 * whatever type it was registered under. A lookup or subscription without a suitable provider
 * reports false, while the required lookup throws. Subscriptions end up in the provider's own
 * handler list, which the tests inspect directly.
 */
#include "kernel/packages/PlayerDataUtility.h"

#include "kernel/packages/DefaultUserRoleProvider.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

using namespace corvane::services::player;
using corvane::services::core::ServiceManager;

// Provides a value and also notifies about it, unlike DefaultUserRoleProvider, which only
// provides. The handler list is public so that a test can count what is still subscribed.
class AnalyticsService final : public INotifyPlayerDataProvider<UserId> {
public:
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    UserId Value() const override { return UserId(_id); }
    void AddValueChanged(const PlayerDataCallback<UserId>& callback) override { handlers.Add(callback); }
    void RemoveValueChanged(const PlayerDataCallback<UserId>& callback) override {
        handlers.Remove(callback);
    }

    void Change(std::string id) {
        // The new id is stored before the handlers run, so a handler that calls Value() sees the
        // same id it was passed.
        _id = std::move(id);
        handlers.Raise(UserId(_id));
    }

    ValueChangedHandlers<UserId> handlers;

private:
    std::string _id = "4711";
};

TEST(PlayerDataUtilityTest, MissingProviderGivesFalseAndTheEmptyValue) {
    ServiceManager registry;
    // Starts from a role other than Live() so that the check below proves the failed lookup
    // overwrites the output argument instead of leaving it alone.
    UserRole role(2);
    EXPECT_FALSE(PlayerDataUtility::TryGetData(registry, role));
    EXPECT_EQ(role, UserRole::Live());
    try {
        PlayerDataUtility::GetRequiredData<UserId>(registry);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to find player data provider service for UserId");
    }

    registry.Register<DefaultUserRoleProvider>();
    EXPECT_EQ(PlayerDataUtility::GetRequiredData<UserRole>(registry), UserRole::Live());
}

TEST(PlayerDataUtilityTest, ProviderRegisteredUnderItsOwnTypeIsFoundByInterface) {
    ServiceManager registry;
    registry.Register<AnalyticsService>();
    EXPECT_EQ(PlayerDataUtility::GetRequiredData<UserId>(registry).Id, "4711");
    PaymentId payment;
    EXPECT_FALSE(PlayerDataUtility::TryGetData(registry, payment));
}

TEST(PlayerDataUtilityTest, NotificationsImmediateOrOnChangeAndHandleDisposesOnce) {
    ServiceManager registry;
    auto& provider = registry.Register<AnalyticsService>();
    std::vector<std::string> seen;
    auto callback = MakePlayerDataCallback<UserId>([&](const UserId& id) { seen.push_back(id.Id); });
    auto other = MakePlayerDataCallback<UserId>([&](const UserId& id) { seen.push_back("other " + id.Id); });

    std::unique_ptr<PlayerDataUtility::NotifySubscriptionHandle<UserId>> handle;
    // With false as the last argument the callback waits for the next change; with true, as for
    // the other callback, it is also called at once with the current value. That is why only
    // "other 4711" has been seen so far.
    ASSERT_TRUE(PlayerDataUtility::TrySubscribeNotification(registry, callback, handle, false));
    ASSERT_TRUE(PlayerDataUtility::TrySubscribeNotification(registry, other, true));
    EXPECT_EQ(seen, std::vector<std::string>{"other 4711"});

    provider.Change("5");
    // Added a second time, the callback must survive one disposal of the handle, however often it
    // is disposed (removal takes out the last occurrence).
    provider.AddValueChanged(callback);
    // The list holds callback, other, callback at this point. One removal from the end leaves
    // callback, other, so the next change yields "6" and then "other 6". Removing the first
    // occurrence would swap those two lines, and a second removal would lose "6" altogether.
    handle->Dispose();
    handle->Dispose();
    provider.Change("6");
    EXPECT_EQ(seen, (std::vector<std::string>{"other 4711", "5", "other 5", "6", "other 6"}));

    PlayerDataUtility::UnsubscribeNotification(registry, other);
    EXPECT_EQ(provider.handlers.Count(), 1u);
}

TEST(PlayerDataUtilityTest, NullCallbackAndMissingNotifier) {
    ServiceManager registry;
    PlayerDataCallback<UserId> none;
    // No provider is registered either, yet the empty callback is reported as an exception and not
    // as false: a bad argument counts as a caller's mistake, a missing provider does not.
    EXPECT_THROW(PlayerDataUtility::TrySubscribeNotification(registry, none, false), std::invalid_argument);
    EXPECT_THROW(PlayerDataUtility::UnsubscribeNotification(registry, none), std::invalid_argument);

    std::unique_ptr<PlayerDataUtility::NotifySubscriptionHandle<UserRole>> handle;
    registry.Register<DefaultUserRoleProvider>(); // provides, but does not notify
    EXPECT_FALSE(PlayerDataUtility::TrySubscribeNotification(
        registry, MakePlayerDataCallback<UserRole>([](const UserRole&) {}), handle, true));
    // A refused subscription must leave the handle null, so that a caller has nothing to dispose.
    EXPECT_EQ(handle, nullptr);
}

} // namespace
