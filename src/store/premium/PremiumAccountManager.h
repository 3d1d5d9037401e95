#pragma once

#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "store/premium/PremiumAccountRecords.h"
#include "tasks/actions/FlowActions.h"
#include "tasks/actions/GrantActions.h"
#include "ui/settings/IPremiumAccountManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class IBasePrice;
class IPaymentManager;
class IUnlockManager;
class IUserManager;
} // namespace mirelon::server
namespace mirelon::tasks {
class ITaskManager;
class Task;
} // namespace mirelon::tasks

namespace mirelon::store {

class PremiumAccountBonusManager;
class PremiumAccountDailyBonusManager;
class PremiumAccountLevelManager;
class PremiumAccountService;

// The premium account: the player's record, whether the feature is open and a tier active, the
// end of the paid period and of the grace period on the simulation tick, bought days, the credit
// for days left, stamps and their reward popup, and the account's own task. It owns the level
// and bonus managers.
class PremiumAccountManager : public kernel::InitializableService,
                              public ui::IPremiumAccountManager,
                              public tasks::IPremiumAccountQuests,
                              public tasks::IPremiumAccountXp {
public:
    static constexpr std::int32_t StampsPerReward = 10;
    static constexpr float RewardPopupDelaySeconds = 3.0f;

    using Inject =
        kernel::Inject<kernel::IMessageBus, PremiumAccountService, kernel::Later<tasks::ITaskManager>,
                       kernel::Later<server::IUnlockManager>, kernel::Optional<kernel::DateUtils>,
                       kernel::Optional<kernel::IGameConstants>, kernel::Later<platform::RoutineHost>,
                       kernel::Later<kernel::ILoca>, kernel::Later<server::IPaymentManager>>;
    // Without a clock the system clock serves; without constants the task cooldown is 0; without
    // a routine host the reward popup opens at once.
    PremiumAccountManager(
        kernel::IMessageBus& bus, PremiumAccountService& service, kernel::Later<tasks::ITaskManager> tasks,
        kernel::Later<server::IUnlockManager> unlocks, const kernel::DateUtils* clock = nullptr,
        const kernel::IGameConstants* constants = nullptr, kernel::Later<platform::RoutineHost> routines = {},
        kernel::Later<kernel::ILoca> loca = {}, kernel::Later<server::IPaymentManager> payments = {});
    ~PremiumAccountManager() override;

    // ui::IPremiumAccountManager
    const ui::IPremiumAccount* GetPremiumAccount() const override { return _account.get(); }
    bool IsFeatureUnlocked() const override;
    bool IsAccountEnabled() const override;
    void SetQuestTimeStamp() override;
    ui::IPremiumAccountLevelManager& GetLevelManager() override;
    park::IPremiumAccountBonusManager* GetBonusManager() override;
    std::int32_t GetExtensionCount() const override;
    std::int32_t GetRemainingDays() const override;
    void ShowMainWindow() override;

    // tasks::IPremiumAccountQuests
    void StampQuestTime() override { SetQuestTimeStamp(); }
    // tasks::IPremiumAccountXp: the level manager takes the XP and checks for a level-up.
    void GrantXp(std::int32_t amount) override;

    // The record the commands change; null before the player record arrived.
    VOPremiumAccount* Account() { return _account.get(); }
    PremiumAccountLevelManager& LevelManager() { return *_levelManager; }
    PremiumAccountBonusManager& BonusManager() { return *_bonusManager; }
    PremiumAccountDailyBonusManager& GetDailyBonusManager() { return *_dailyBonusManager; }
    // What the sub-managers and commands share; each may be null but the clock.
    const kernel::ILoca* Loca() const;
    server::IPaymentManager* Payments() const;
    const kernel::IGameConstants* Constants() const { return _constants; }
    const kernel::DateUtils& Clock() const { return _clock; }
    // Null before the templates arrived.
    const GetPremiumAccountTemplatesResponse* Templates() const {
        return _templates ? &*_templates : nullptr;
    }
    const std::vector<VOPremiumAccountStampTemplate>& GetPremiumAccountStampTemplates() const {
        return _stampTemplates;
    }

    // Premium currency credited for the days left when moving to another tier; 0 without a
    // known tier.
    std::int32_t GetExtensionDiscount() const;
    // Days added to a purchase of the tier because the credit exceeds even its longest option.
    std::int32_t GetConvertedExtraDays(const VOPremiumAccountTierTemplate& chosen) const;
    // A paid purchase: the same tier within its paid period lengthens it; anything else starts a
    // new period now and ends any grace period.
    void ApplyPremiumAccountExtension(const VOPremiumAccountTierTemplate& activeTier,
                                      std::int32_t addedDurationDays);

    // The currency price of a tier option for this account; null when the tier sells no option of
    // that many days.
    std::unique_ptr<server::IBasePrice> GetBalancePriceForOption(const VOPremiumAccountTierTemplate& tier,
                                                                 std::int32_t durationDays) const;
    // Builds the purchase and shows its confirmation; it runs only when the player confirms.
    void ExtendPremiumAccount(const VOPremiumAccountTierTemplate& tier, std::int32_t days, bool useProduct);

    // A null callback leads back to the main window when the extension window closes.
    void ShowExtensionWindow(std::function<void()> onClosed);
    // The stamp card with the stamps held and those being added; then adds them.
    void ShowStampNotification(std::int32_t amountToAdd);
    // At StampsPerReward or more, the reward popup opens RewardPopupDelaySeconds later.
    void AddStamp(std::int32_t amount);
    void OnNewDailyQuest(std::shared_ptr<tasks::Task> task);
    bool StampRewardPopupOpen() const { return _stampChooseAnimalNotificationOpen; }

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void OnTemplates(const nlohmann::json& result);
    void RequestTemplates();
    void OnSimTick();
    void OnSimulation(const nlohmann::json* task);
    void ShowStampRewardPopup();
    kernel::EpochTime Now() const;

    kernel::IMessageBus& _bus;
    PremiumAccountService& _service;
    kernel::Later<tasks::ITaskManager> _tasks;
    kernel::Later<server::IUnlockManager> _unlocks;
    std::unique_ptr<kernel::DateUtils> _ownClock;
    const kernel::DateUtils& _clock;
    const kernel::IGameConstants* _constants;
    kernel::Later<platform::RoutineHost> _routines;
    kernel::Later<kernel::ILoca> _loca;
    kernel::Later<server::IPaymentManager> _payments;
    std::shared_ptr<VOPremiumAccount> _account;
    std::optional<GetPremiumAccountTemplatesResponse> _templates;
    std::vector<VOPremiumAccountStampTemplate> _stampTemplates;
    std::unique_ptr<PremiumAccountDailyBonusManager> _dailyBonusManager;
    std::unique_ptr<PremiumAccountLevelManager> _levelManager;
    std::unique_ptr<PremiumAccountBonusManager> _bonusManager;
    platform::Subscription _templatesReceived;
    kernel::MessageSubscriptionToken _userData;
    platform::RoutineHandle _delayCoroutine;
    bool _stampChooseAnimalNotificationOpen = false;
    bool _coresInitialized = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::store
