#pragma once

#include "features/breeding/BreedingAnswers.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/MongoId.h"
#include "park/records/BreedingRecords.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IGameConstants;
} // namespace mirelon::kernel
namespace mirelon::server {
class IPaymentManager;
} // namespace mirelon::server

namespace mirelon::park {
class IPremiumAccountBonusManager;
class VOAnimal;
class VOAnimalTemplate;
} // namespace mirelon::park
namespace mirelon::features {

class AnimalDataProvider;
class IBreedingManager;

// The commands of breeding. Each keeps the ids it needs rather than references into the slot list,
// which grows when a slot is unlocked. Every paid command checks that its effect still applies
// before the wallet is asked, so nothing is charged for a change that cannot happen.

// A new breeding in a free slot ("startBreeding", paid): the father's "breeding_price".
class StartBreedingCommand : public server::BasePaymentRequest<StartBreedingCommand> {
public:
    StartBreedingCommand(IBreedingManager& manager, kernel::MongoId breedingSlotId, kernel::MongoId maleId,
                         kernel::MongoId femaleId, kernel::MongoId enclosureId,
                         kernel::EpochTime breedingTime, const server::VOPrice& price, std::uint32_t amount,
                         std::int32_t bonusChance);
    // The command as the start-breeding choice makes it for a pair: the father's "breeding_price",
    // the end now + his "breeding_duration" less an active premium breeding-duration bonus, the
    // bonus of a running breeding-chance event plus, in his native park, the native-park share of
    // his base chance, plus an active premium breeding bonus for his enclosure type.
    static std::shared_ptr<StartBreedingCommand>
    ForPair(IBreedingManager& manager, const park::VOBreedingSlot& slot, AnimalDataProvider& father,
            AnimalDataProvider& mother, const kernel::MongoId& enclosureId, const kernel::DateUtils& clock,
            const park::IPremiumAccountBonusManager* premium = nullptr);

    std::string CommandName() const override { return "startBreeding"; }
    template <class V> void Visit(V& v) {
        v("slot_id", _slotId);
        v("male_id", _maleId);
        v("female_id", _femaleId);
        v("enclosure_id", _enclosureId);
        v("client_breeding_time", _breedingTime);
        v("client_bonus_chance", _bonusChance);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    IBreedingManager& _manager;
    kernel::MongoId _slotId;
    kernel::MongoId _maleId;
    kernel::MongoId _femaleId;
    kernel::MongoId _enclosureId;
    kernel::EpochTime _breedingTime;
    std::int32_t _bonusChance;
};

// Ends a running breeding now ("accelerateBreeding", paid).
class AccelerateBreedingCommand : public server::BasePaymentRequest<AccelerateBreedingCommand> {
public:
    static constexpr const char* BuyOption = server::buyoptions::AccelerateBreedingBase;

    AccelerateBreedingCommand(IBreedingManager& manager, const park::VOBreedingSlot& slot,
                              const server::VOPrice& price, std::uint32_t amount);
    // Premium: max(1, buy option × started hours left − 1).
    static server::VOPrice CalcPrice(const park::VOBreedingSlot& slot,
                                     const server::IPaymentManager& payments, const kernel::DateUtils& clock);

    std::string CommandName() const override { return "accelerateBreeding"; }
    template <class V> void Visit(V& v) { v("slot_id", _slotId); }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    IBreedingManager& _manager;
    kernel::MongoId _slotId;
};

// Ends a slot's cleaning now ("accelerateBreedingSlotCleaning", paid): the slot's skip price.
class AccelerateBreedingSlotCleaningCommand
    : public server::BasePaymentRequest<AccelerateBreedingSlotCleaningCommand> {
public:
    AccelerateBreedingSlotCleaningCommand(IBreedingManager& manager, const park::VOBreedingSlot& slot,
                                          const server::VOPrice& price, std::uint32_t amount);

    std::string CommandName() const override { return "accelerateBreedingSlotCleaning"; }
    template <class V> void Visit(V& v) { v("slot_id", _slotId); }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    IBreedingManager& _manager;
    kernel::MongoId _slotId;
};

// The baby window's request after a breeding: every baby's display record (the father's record
// with the baby's variant, level, shiny flag and youth), placed or left in the warehouse.
class BreedingBabyWindowAction : public BabyWindowAction {
public:
    std::vector<park::VOAnimal> Babies;
};

// Collects a done breeding ("breedingFinished", sent at once). Made only by the manager's
// FinishBreeding; making it marks the slot as waiting until the answer is applied, and a failed
// answer clears the mark again so the slot can be collected later.
class BreedingFinishedCommand : public server::Command<BreedingFinishedCommand> {
public:
    static constexpr const char* PremiumEffectText = "duration_bonus_animal_need_care";

    BreedingFinishedCommand(IBreedingManager& manager, park::VOBreedingSlot& slot);

    std::string CommandName() const override { return "breedingFinished"; }
    template <class V> void Visit(V& v) { v("slot_id", _slotId); }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

    // The answer's steps, public for the answer's tests: pity, statistics, cleaning, cooldowns,
    // babies, the baby window and, last, the slot's change.
    void ApplyAnswer(const BreedingFinishedResponse& response);
    // The "enclosure_message" of the last baby handled.
    const std::optional<std::string>& LastBabyMessage() const { return _lastEnclosureMessage; }
    // The closing step of the baby window: the popup for a baby that stayed in the warehouse.
    void OnBabyWindowClosed();

protected:
    void ExecuteCommand() override {}

private:
    void ApplySuccess(park::VOBreedingSlot& slot, const BreedingFinishedResponse& response);
    void ApplyFailure(park::VOBreedingSlot& slot, const BreedingFinishedResponse& response);
    void StartCleaningAndCooldowns(park::VOBreedingSlot& slot, const park::VOBreedingProcess& breeding,
                                   AnimalDataProvider* father, std::int32_t cleaningSeconds);
    // Places one baby at the mother's cell; null when it could not be placed (it stays stored).
    AnimalDataProvider* PlaceBaby(const park::VOBreedingProcess& breeding, AnimalDataProvider& father,
                                  const VOBabyResponse& baby, const BreedingFinishedResponse& response,
                                  kernel::EpochTime adultTime);
    void FinishSlot(park::VOBreedingSlot* slot);
    // The premium account's breeding-cooldown bonus above the breeding's enclosure.
    void ShowShortenedCleaning(const park::VOBreedingProcess& breeding);

    IBreedingManager& _manager;
    kernel::MongoId _slotId;
    std::string _newProductId;
    std::optional<std::string> _lastEnclosureMessage;
};

// Feeds fodder to a running breeding ("useBreedingFodder", paid): normal fodder once, premium
// fodder any number of times, either only while the chance is below 100.
class UseBreedingFodderCommand : public server::BasePaymentRequest<UseBreedingFodderCommand> {
public:
    static constexpr const char* MaxPremiumPriceConstant = kernel::constkeys::MaxBreedingFodderPremiumPrice;

    UseBreedingFodderCommand(IBreedingManager& manager, const park::VOBreedingSlot& slot, bool usePremium,
                             const server::VOPrice& price, std::uint32_t amount);
    // Normal fodder: the father's "breeding_price"; premium: min(2^used × "premium_fodder_price",
    // cap) in premium currency. A discount percent then makes max(1, floor(price × percent / 100)).
    static server::VOPrice NormalFodderPrice(const park::VOAnimalTemplate& father,
                                             std::optional<std::int32_t> discountPercent);
    static server::VOPrice PremiumFodderPrice(const park::VOAnimalTemplate& father, std::int32_t usedPortions,
                                              std::int64_t cap, std::optional<std::int32_t> discountPercent);

    std::string CommandName() const override { return "useBreedingFodder"; }
    template <class V> void Visit(V& v) {
        v("slot_id", _slotId);
        v("premium", _premium);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    IBreedingManager& _manager;
    kernel::MongoId _slotId;
    bool _premium;
};

// Unlocks a further slot ("unlockBreedingSlot", paid): the template's level-adjusted price.
class UnlockBreedingSlotCommand : public server::BasePaymentRequest<UnlockBreedingSlotCommand> {
public:
    UnlockBreedingSlotCommand(IBreedingManager& manager, park::VOBreedingSlot newSlot, std::string templateId,
                              const server::VOPrice& price, std::uint32_t amount);

    std::string CommandName() const override { return "unlockBreedingSlot"; }
    template <class V> void Visit(V& v) {
        v("slot_id", _slot.BreedingSlotID);
        v("template_id", _templateId);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    IBreedingManager& _manager;
    park::VOBreedingSlot _slot;
    std::string _templateId;
};

// Lengthens a baby's youth by one grow duration ("extendBabyTime", paid) and closes the windows.
class ExtendBabyTimeCommand : public server::BasePaymentRequest<ExtendBabyTimeCommand> {
public:
    static constexpr const char* PriceConstant = kernel::constkeys::AnimalExtendBabyTimePrice;

    ExtendBabyTimeCommand(AnimalDataProvider& animal, const server::VOPrice& price, std::uint32_t amount);
    // Premium: (extensions so far + 1) × the constant, truncated.
    static server::VOPrice CalcPrice(const AnimalDataProvider& animal,
                                     const kernel::IGameConstants& constants);

    std::string CommandName() const override { return "extendBabyTime"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("client_time", _clientTime);
    }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    AnimalDataProvider& _animal;
    std::string _instanceId;
    kernel::UtcTime _clientTime{};
};

// Ends an animal's breeding cooldown ("refreshAnimal", paid): its skip price.
class RefresheAnimalCommand : public server::BasePaymentRequest<RefresheAnimalCommand> {
public:
    RefresheAnimalCommand(AnimalDataProvider& animal, const server::VOPrice& price, std::uint32_t amount);

    std::string CommandName() const override { return "refreshAnimal"; }
    template <class V> void Visit(V& v) { v("animal_id", _instanceId); }

protected:
    server::CommandResult ValidatePaidCommand() const override;
    void ExecutePaidCommand() override;

private:
    AnimalDataProvider& _animal;
    std::string _instanceId;
};

// Swaps an animal's gender ("transgenderAnimal", free).
class TransgenderAnimalCommand : public server::Command<TransgenderAnimalCommand> {
public:
    explicit TransgenderAnimalCommand(AnimalDataProvider& animal);

    std::string CommandName() const override { return "transgenderAnimal"; }
    template <class V> void Visit(V& v) { v("id", _instanceId); }

protected:
    void ExecuteCommand() override;

private:
    AnimalDataProvider& _animal;
    std::string _instanceId;
};

} // namespace mirelon::features
