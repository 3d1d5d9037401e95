/*
 * Keeps the player's premium account record in step with the server, the clock and purchases. The
 * record arrives with the player data, while the templates for tiers, levels, bonuses and stamps
 * are requested once the feature is open and then passed to the sub-managers. From then on bus
 * messages drive the work: simulation ticks check the two deadlines, simulation responses deliver
 * the account's task and bring up a due stamp reward, and a chosen reward takes its stamps off the
 * record. Purchases go through a request object, with the credit and price arithmetic done here.
 * Nearly everything reads the one shared record, which is null until valid player data has come.
 */
#include "store/premium/PremiumAccountManager.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/core/Log.h"
#include "platform/json/Reader.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/User.h"
#include "server/account/UserMessages.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IBasePrice.h"
#include "server/wallet/IPaymentManager.h"
#include "store/premium/ExtendPremiumAccountRequest.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "store/premium/PremiumAccountCommands.h"
#include "store/premium/PremiumAccountDailyBonusManager.h"
#include "store/premium/PremiumAccountLevelManager.h"
#include "store/premium/PremiumAccountMessages.h"
#include "store/premium/PremiumAccountService.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/windows/WindowActions.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace mirelon::store {

namespace {

constexpr std::int64_t SecondsPerDay = 86400;

// Shared by the main and the extension window so that both open the same way; the extension window
// adds only its action on top.
kernel::NavigateOptions PremiumWindowOptions() {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.Tracking = true;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    options.ShowFadeIn = false;
    options.ShowAdvisor = false;
    options.StartNewTracking = false;
    options.DeleteHistory = false;
    return options;
}

} // namespace

// With no clock passed in, the manager creates its own and _clock refers to that one. This relies
// on _ownClock being declared before _clock in the class, since members are initialized in
// declaration order; swapping them would make _clock bind through a pointer that is not yet
// constructed.
PremiumAccountManager::PremiumAccountManager(
    kernel::IMessageBus& bus, PremiumAccountService& service, kernel::Later<tasks::ITaskManager> tasks,
    kernel::Later<server::IUnlockManager> unlocks, const kernel::DateUtils* clock,
    const kernel::IGameConstants* constants, kernel::Later<platform::RoutineHost> routines,
    kernel::Later<kernel::ILoca> loca, kernel::Later<server::IPaymentManager> payments)
    : InitializableService(bus), _bus(bus), _service(service), _tasks(tasks), _unlocks(unlocks),
      _ownClock(clock == nullptr ? std::make_unique<kernel::DateUtils>() : nullptr),
      _clock(clock != nullptr ? *clock : *_ownClock), _constants(constants), _routines(routines), _loca(loca),
      _payments(payments) {
    // The sub-managers receive *this, so they are created in the body, once the members from the
    // initializer list are in place. They are still created one after another: while the first
    // constructor runs, the level and bonus managers are null and must not be reached through the
    // reference.
    _dailyBonusManager = std::make_unique<PremiumAccountDailyBonusManager>(_bus, *this);
    _levelManager = std::make_unique<PremiumAccountLevelManager>(&_bus, *this);
    _bonusManager = std::make_unique<PremiumAccountBonusManager>(*this, &_bus, loca);
    // Subscribed here and not in InitializeSelf, because InitializeSelf already needs the record
    // to decide whether to request templates. The token is a member outside the cleanup list, so
    // DeInitializeSelf leaves this subscription running.
    _userData =
        _bus.Subscribe<server::UserDataReceivedMessage>([this](const server::UserDataReceivedMessage& m) {
            // The old record goes first, so player data without a premium account, or with an
            // unreadable one, leaves none behind. Each such message replaces the object, so a raw
            // pointer from Account() must not be kept across it.
            _account.reset();
            const server::User* user = m.UserData().get();
            if (user == nullptr || !user->PremiumAccount().is_object()) {
                return;
            }
            try {
                platform::json::ReadOptions options;
                options.warn = [](const std::string& text) {
                    platform::EngineLog::Warning("[Premium] premium_account: " + text);
                };
                // Read into a local object and published only when complete: if reading throws
                // halfway, _account stays null instead of pointing at a partly filled record.
                auto account = std::make_shared<VOPremiumAccount>();
                platform::json::Read(user->PremiumAccount(), *account, std::move(options));
                _account = std::move(account);
            } catch (const std::exception& error) {
                platform::EngineLog::Warning(
                    std::string("[Premium] the player's premium_account is unreadable: ") + error.what());
            }
        });
}

PremiumAccountManager::~PremiumAccountManager() {
    // The delayed popup's callback captures this, so it must not fire after the manager is gone.
    _delayCoroutine.Stop();
}

// A true result also guarantees that _account is not null. IsAccountEnabled, OnSimTick and
// OnSimulation dereference the record on the strength of this check alone.
bool PremiumAccountManager::IsFeatureUnlocked() const {
    const server::IUnlockManager* unlocks = _unlocks.Get();
    return _account != nullptr && unlocks != nullptr &&
           unlocks->IsFeatureUnlocked(server::UnlockFeature::premiumaccount);
}

// An open feature is not enough: the record must also name a tier. An empty CurrentTier means no
// tier is active.
bool PremiumAccountManager::IsAccountEnabled() const {
    return IsFeatureUnlocked() && !_account->CurrentTier().empty();
}

ui::IPremiumAccountLevelManager& PremiumAccountManager::GetLevelManager() {
    return *_levelManager;
}

park::IPremiumAccountBonusManager* PremiumAccountManager::GetBonusManager() {
    return _bonusManager.get();
}

const kernel::ILoca* PremiumAccountManager::Loca() const {
    return _loca.Get();
}

server::IPaymentManager* PremiumAccountManager::Payments() const {
    return _payments.Get();
}

void PremiumAccountManager::GrantXp(std::int32_t amount) {
    _levelManager->GrantXp(amount);
}

std::int32_t PremiumAccountManager::GetExtensionCount() const {
    return _account != nullptr ? _account->ExtendedCount() : 0;
}

kernel::EpochTime PremiumAccountManager::Now() const {
    return kernel::EpochTime::NOW(_clock);
}

void PremiumAccountManager::InitializeSelf() {
    // Connected before the request goes out, so that even an immediate reply finds its handler.
    _templatesReceived = _service.getPremiumAccountTemplates.OnComplete(
        [this](const nlohmann::json& result) { OnTemplates(result); });
    if (IsFeatureUnlocked()) {
        RequestTemplates();
    } else {
        // With the feature locked there is nothing to wait for, so the service reports itself
        // ready without templates. They are requested later, when the unlock message arrives. In
        // the other branch OnTemplates reports readiness.
        IsInitializedSelf(true);
    }
    AddSubscribtionForCleanup(
        _bus.Subscribe<park::SimTickMessage>([this](const park::SimTickMessage&) { OnSimTick(); }));
    AddSubscribtionForCleanup(_bus.Subscribe<park::ParkBackendSimulationMessage>(
        [this](const park::ParkBackendSimulationMessage& m) {
            // Points into the message and is valid only during this call. It stays null when the
            // message carries no simulation or no premium task; OnSimulation still runs then,
            // because it also checks the stamps.
            const nlohmann::json* task = nullptr;
            if (m.HasSimulation() && m.Simulation().PremiumAccountTask()) {
                task = &*m.Simulation().PremiumAccountTask();
            }
            OnSimulation(task);
        }));
    AddSubscribtionForCleanup(
        _bus.Subscribe<ui::UnlockedNewFeatureMessage>([this](const ui::UnlockedNewFeatureMessage& m) {
            if (m.Feature != server::UnlockFeature::premiumaccount) {
                return;
            }
            // Templates may already be here from an earlier request, and one successful read is
            // enough. The task is generated either way.
            if (!_templates) {
                RequestTemplates();
            }
            auto command = std::make_shared<GeneratePremiumAccountTaskCommand>(
                [this](std::shared_ptr<tasks::Task> task) { OnNewDailyQuest(std::move(task)); });
            command->Execute();
        }));
    AddSubscribtionForCleanup(
        _bus.Subscribe<kernel::AllCoresInitializedMessage>([this](const kernel::AllCoresInitializedMessage&) {
            // Remembered for OnTemplates. Templates and this message can come in either order, and
            // the later of the two runs the level-up check with both in place.
            _coresInitialized = true;
            _levelManager->CheckLevelUp();
        }));
    AddSubscribtionForCleanup(
        _bus.Subscribe<ExtensionRewardChosenMessage>([this](const ExtensionRewardChosenMessage&) {
            if (_account != nullptr) {
                // Subtracts one reward's worth instead of resetting to zero, so surplus stamps
                // count towards the next: 13 becomes 3. With 23, 13 remain, and since the flag is
                // cleared below, the next simulation message opens the popup again.
                _account->ExtendedCount(_account->ExtendedCount() - StampsPerReward);
            }
            _stampChooseAnimalNotificationOpen = false;
        }));
}

void PremiumAccountManager::DeInitializeSelf() {
    // This subscription is not in the cleanup list, so it is ended by hand. The record and any
    // templates already read are kept.
    _templatesReceived.Dispose();
    IsInitializedSelf(false);
}

void PremiumAccountManager::RequestTemplates() {
    platform::EngineLog::Info("[Premium] requesting the premium account's templates");
    _service.GetPremiumAccountTemplates();
}

void PremiumAccountManager::OnTemplates(const nlohmann::json& result) {
    try {
        _templates = ReadPremiumAccountTemplates(result);
    } catch (const std::exception& error) {
        platform::EngineLog::Warning(
            std::string("[Premium] the premium account's templates are unreadable: ") + error.what());
        // Readiness is reported on failure too, so that unreadable templates do not hold up
        // whatever waits for this service. The sub-managers are not initialized from this reply,
        // and if _templates is still empty a later unlock message requests them again.
        IsInitializedSelf(true);
        return;
    }
    // The level manager must have its levels and tiers before the CheckLevelUp at the end of this
    // method.
    _levelManager->Initialize(_templates->LevelTemplates, _templates->AccountTiers);
    _dailyBonusManager->Initialize();
    _bonusManager->Initialize(_templates->BonusTemplates);
    _stampTemplates = _templates->StampTemplates;
    platform::EngineLog::Info("[Premium] templates: " + std::to_string(_templates->AccountTiers.size()) +
                              " tiers, " + std::to_string(_templates->LevelTemplates.size()) + " levels, " +
                              std::to_string(_templates->BonusTemplates.size()) + " bonus lines, " +
                              std::to_string(_stampTemplates.size()) + " stamp sets");
    IsInitializedSelf(true);
    // Templates arriving after the start still level up a record whose XP is already past its level.
    if (_coresInitialized) {
        _levelManager->CheckLevelUp();
    }
}

// Checks two deadlines in order: the end of the paid period, then the end of the grace period. The
// limit is read from the record only after the first command has executed, so a change that
// command makes at once already counts in this tick. A missing deadline is skipped.
void PremiumAccountManager::OnSimTick() {
    if (!IsFeatureUnlocked()) {
        return;
    }
    if (auto expire = _account->ExpireTime(); expire && expire->isPast(_clock)) {
        platform::EngineLog::Info("[Premium] the paid period ended; the grace period starts");
        std::make_shared<ExpirePremiumAccountCommand>(*_account, _clock, [this] {
            // A null callback makes the extension window lead back to the main window when it
            // closes.
            ShowExtensionWindow(nullptr);
        })->Execute();
    }
    if (auto limit = _account->ExtendTimeLimit(); limit && limit->isPast(_clock)) {
        platform::EngineLog::Info("[Premium] the grace period ended; the tier is removed");
        std::make_shared<DisablePremiumAccountCommand>(*_account)->Execute();
    }
}

void PremiumAccountManager::OnSimulation(const nlohmann::json* task) {
    if (!IsFeatureUnlocked()) {
        return;
    }
    // Covers stamps that AddStamp did not see, such as a record that arrives with 10 or more. The
    // flag prevents a second popup while one is open, and without stamp sets there would be
    // nothing to choose from.
    if (_account->ExtendedCount() >= StampsPerReward && !_stampChooseAnimalNotificationOpen &&
        !_stampTemplates.empty()) {
        ShowStampRewardPopup();
    }
    // An object without an _id is passed over silently; one that has it but cannot be read as a
    // task is logged, and the rest of the game carries on.
    if (task != nullptr && task->is_object() && task->contains("_id")) {
        try {
            OnNewDailyQuest(tasks::Task::FromRecord(*task));
        } catch (const std::exception& error) {
            platform::EngineLog::Warning(std::string("[Premium] the premium_account_task is no task: ") +
                                         error.what());
        }
    }
}

void PremiumAccountManager::ShowStampRewardPopup() {
    auto data = std::make_shared<StampChooseAnimalNotificationData>(
        kernel::NotificationConfig("StampChooseAnimalNotification", {}), _stampTemplates, true, "", "", false,
        "char_master", kernel::PopupPriority::PRIORITY_ERROR);
    // Set before publishing: if the choice were answered during Publish, setting the flag
    // afterwards would overwrite the reset and block later popups.
    _stampChooseAnimalNotificationOpen = true;
    _bus.Publish(kernel::ShowPopupMessage(_sender, "StampChooseAnimalNotification", std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
}

void PremiumAccountManager::ShowStampNotification(std::int32_t amountToAdd) {
    // The card is given the count before the new stamps are added, next to the amount being added.
    // AddStamp must therefore come after it; with 8 held and 2 added, the card gets 8 and 2, and
    // only then does the record reach 10.
    auto data = std::make_shared<StampNotificationData>(kernel::NotificationConfig("StampNotification", {}),
                                                        amountToAdd, GetExtensionCount(), "", "", false, "",
                                                        kernel::PopupPriority::PRIORITY_ERROR);
    _bus.Publish(kernel::ShowPopupMessage(_sender, "StampNotification", std::move(data)));
    // Zero or a negative amount only shows the card and leaves the record unchanged.
    if (amountToAdd > 0) {
        AddStamp(amountToAdd);
    }
}

void PremiumAccountManager::AddStamp(std::int32_t amount) {
    if (_account == nullptr) {
        return;
    }
    _account->ExtendedCount(_account->ExtendedCount() + amount);
    if (_account->ExtendedCount() < StampsPerReward) {
        return;
    }
    // Closes whatever popup is current, normally the stamp card, before the reward popup takes its
    // place. The delay leaves the card visible for a while first.
    auto open = [this] {
        _bus.Publish(kernel::CloseCurrentPopupMessage(_sender));
        ShowStampRewardPopup();
    };
    platform::RoutineHost* routines = _routines.Get();
    if (routines == nullptr) {
        open();
        return;
    }
    // The handle is kept so that the destructor can stop the wait.
    _delayCoroutine = routines->WaitForSeconds(open, RewardPopupDelaySeconds);
}

void PremiumAccountManager::OnNewDailyQuest(std::shared_ptr<tasks::Task> task) {
    tasks::ITaskManager* manager = _tasks.Get();
    if (task == nullptr || manager == nullptr) {
        return;
    }
    // The task is added before it is marked as read and before the message goes out, so listeners
    // are told only once the task manager has been given it.
    manager->AddTask(task);
    manager->SetTaskRead(*task);
    platform::EngineLog::Info("[Premium] a premium-account task arrived");
    _bus.Publish(PremiumAccountTaskReceivedMessage(_sender));
}

void PremiumAccountManager::SetQuestTimeStamp() {
    if (_account == nullptr) {
        return;
    }
    const float cooldown =
        _constants != nullptr && _constants->HasConstant(kernel::constkeys::PremiumAccountTaskCooldown)
            ? _constants->GetNumber(kernel::constkeys::PremiumAccountTaskCooldown)
            : 0.0f;
    // The fraction of a second is dropped: a cooldown of 90.7 adds 90 seconds. Without the
    // constant the next quest time is now.
    _account->NextQuestTime(
        kernel::EpochTime(Now().ToLong() + static_cast<std::int64_t>(std::trunc(cooldown))));
}

void PremiumAccountManager::ApplyPremiumAccountExtension(const VOPremiumAccountTierTemplate& activeTier,
                                                         std::int32_t addedDurationDays) {
    if (_account == nullptr) {
        return;
    }
    // Compared before the next line overwrites the tier; afterwards the two ids would be equal and
    // a change of tier would go unnoticed.
    const bool changed = _account->CurrentTier() != activeTier.Id();
    _account->CurrentTier(activeTier.Id());
    // Clears the grace deadline, otherwise OnSimTick would still remove the tier just bought once
    // that limit passed.
    _account->ExtendTimeLimit(std::nullopt);
    const std::int32_t seconds = addedDurationDays * static_cast<std::int32_t>(SecondsPerDay);
    std::optional<kernel::EpochTime> expire = _account->ExpireTime();
    // With 5 days left, buying 30 days of the same tier gives 35. A different tier, a missing end
    // or one already past gives 30 days from now; days left on another tier are not carried over
    // here but reach the buyer through GetExtensionDiscount and GetConvertedExtraDays.
    if (!changed && expire && !expire->isPast(_clock)) {
        expire->Add(static_cast<double>(seconds));
        _account->ExpireTime(expire);
    } else {
        _account->ExpireTime(kernel::EpochTime::FromDelta(seconds, _clock));
    }
}

// Only full days count, so 172,799 seconds, one short of two days, give 1. A period already over
// gives 0, not a negative number that would turn the credit negative.
std::int32_t PremiumAccountManager::GetRemainingDays() const {
    if (_account == nullptr || !_account->ExpireTime()) {
        return 0;
    }
    // Whole days in integers: single precision loses the last second from about 194 days on and
    // would quote, and credit, a day that has not been paid for.
    const std::int64_t seconds =
        std::max<std::int64_t>(0, _account->ExpireTime()->GetRemainingSeconds(_clock));
    return static_cast<std::int32_t>(seconds / SecondsPerDay);
}

std::int32_t PremiumAccountManager::GetExtensionDiscount() const {
    if (_account == nullptr || _account->CurrentTier().empty()) {
        return 0;
    }
    const VOPremiumAccountTierTemplate* tier = _levelManager->GetTierTemplateById(_account->CurrentTier());
    if (tier == nullptr) {
        return 0;
    }
    // DiscountPerDay is in hundredths: 50 with 30 days left gives 1500 / 100 = 15, and with 3 days
    // left 150 / 100 is cut to 1. The product is formed in 64 bits and divided last, so small
    // daily values are not lost to rounding each day.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(tier->DiscountPerDay()) * GetRemainingDays() /
                                     100);
}

// Example: 10 per day, longest option 30 days at 20 percent off, credit 300. The option costs 300
// * 80 / 100 = 240, which leaves an excess of 60; a day at the same discount costs 8, so 60 / 8
// gives 7 extra days and the remainder is dropped. A credit of 240 or less gives none.
std::int32_t PremiumAccountManager::GetConvertedExtraDays(const VOPremiumAccountTierTemplate& chosen) const {
    const std::vector<PremiumAccountExtendData>& options = chosen.ExtendData();
    if (options.empty()) {
        return 0;
    }
    // The first of the longest options, as a stable sort by days descending has it.
    const PremiumAccountExtendData* longest = &options.front();
    for (const PremiumAccountExtendData& option : options) {
        if (option.Days > longest->Days) {
            longest = &option;
        }
    }
    const auto pricePerDay = static_cast<std::int32_t>(chosen.PricePerDay());
    const std::int32_t credit = GetExtensionDiscount();
    const std::int32_t longestPrice =
        kernel::PercentUtil::GetPercent(pricePerDay * longest->Days, 100 - longest->ExtensionDiscount);
    const std::int32_t excess = credit - longestPrice;
    if (excess < 1) {
        return 0;
    }
    const std::int32_t dailyPrice =
        kernel::PercentUtil::GetPercent(pricePerDay, 100 - longest->ExtensionDiscount);
    // A free tier would divide by zero; its credit buys no days.
    if (dailyPrice <= 0) {
        return 0;
    }
    return excess / dailyPrice;
}

std::unique_ptr<server::IBasePrice>
PremiumAccountManager::GetBalancePriceForOption(const VOPremiumAccountTierTemplate& tier,
                                                std::int32_t durationDays) const {
    if (_account == nullptr) {
        return nullptr;
    }
    return ExtendPremiumAccountRequest::CalcPrice(durationDays, tier, false, *_account, *this);
}

void PremiumAccountManager::ExtendPremiumAccount(const VOPremiumAccountTierTemplate& tier, std::int32_t days,
                                                 bool useProduct) {
    if (_account == nullptr) {
        platform::EngineLog::Warning("[Premium] no premium-account record to extend");
        return;
    }
    // The shared pointer here is a temporary, so the request lives on after this call only if
    // ShowConfirmationMessage keeps a reference to it.
    std::make_shared<ExtendPremiumAccountRequest>(days, tier, useProduct, *_account, *this)
        ->ShowConfirmationMessage();
}

void PremiumAccountManager::ShowMainWindow() {
    _bus.Publish(kernel::Navigate(_sender, "PremiumAccountWindow", kernel::NavigateAction::Show,
                                  PremiumWindowOptions()));
}

void PremiumAccountManager::ShowExtensionWindow(std::function<void()> onClosed) {
    auto action = std::make_shared<ui::ExtendPremiumAccountWindowAction>();
    // An empty function tests false, which is how the null callback is recognised. The default
    // captures this, so the manager must still exist when the window closes.
    action->OnExtendPremiumAccountWindowClosed =
        onClosed ? std::move(onClosed) : [this] { ShowMainWindow(); };
    kernel::NavigateOptions options = PremiumWindowOptions();
    options.TypedWindowAction = std::move(action);
    _bus.Publish(kernel::Navigate(_sender, "ExtendPremiumAccountWindow", kernel::NavigateAction::Show,
                                  std::move(options)));
}

} // namespace mirelon::store
