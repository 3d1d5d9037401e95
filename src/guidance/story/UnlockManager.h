#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "server/seams/IUnlockManager.h"
#include "ui/popups/FeaturePurchase.h"

#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IPaymentManager;
class User;
class UserService;
} // namespace mirelon::server

namespace mirelon::guidance {

// The feature's key in the player record and in commands.
std::string_view FeatureName(server::UnlockFeature feature);

// The lockable features, split into locked and unlocked from every player record, and the
// purchase of a locked one ("buyFeature"). Every change of a feature's state is announced with
// UnlockedNewFeatureMessage.
class UnlockManager : public kernel::InitializableService,
                      public server::IUnlockManager,
                      public ui::IFeaturePurchase {
public:
    using Inject =
        kernel::Inject<kernel::IMessageBus, server::UserService, kernel::Later<server::IPaymentManager>>;
    // Listens to the player record from construction on, so no record can arrive unseen.
    UnlockManager(kernel::IMessageBus& bus, server::UserService& users,
                  kernel::Later<server::IPaymentManager> payments);
    ~UnlockManager() override;

    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit1; }

    // Feature names in enumeration order; together they hold every feature once after the first
    // player record, and nothing before it.
    const std::vector<std::string>& LockedObjects() const { return _lockedObjects; }
    const std::vector<std::string>& UnlockedObjects() const { return _unlockedObjects; }
    bool IgnoreLockedFeatures() const { return false; }
    void IgnoreLockedFeatures(bool) {}

    // A feature in neither list (before the first record) reads as locked, with an error line.
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override;
    bool UnlockFeature(server::UnlockFeature feature) override;
    void LockFeature(server::UnlockFeature feature) override { MoveToLocked(feature); }
    // Whether the feature was unlocked until now.
    bool MoveToLocked(server::UnlockFeature feature);

    // Pays the buy option's price and unlocks the feature at once; an unknown option or a short
    // balance changes nothing and sends nothing.
    void BuyFeature(server::UnlockFeature feature, const std::string& buyOptionId) override;

    // Sorts a player record's "unlocked_objects" into the two lists; names that are no feature
    // are ignored.
    void SortRecord(const server::User& user);

protected:
    void InitializeSelf() override { IsInitializedSelf(true); }
    void DeInitializeSelf() override;

private:
    kernel::MessageSender _sender{this};
    kernel::Later<server::IPaymentManager> _payments;
    std::vector<std::string> _lockedObjects;
    std::vector<std::string> _unlockedObjects;
    platform::Subscription _recordSubscription;
};

} // namespace mirelon::guidance
