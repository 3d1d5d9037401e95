/*
 * Runs the life of a breeding slot, from the paid start through fodder and speed-ups to the
 * collected answer and the cleaning, plus paid changes to single animals. Paid commands validate
 * first and then change the slot or animal. Slot commands keep the slot's id and look it up again
 * on each use, because the manager's list can change between creation and answer. Collecting is
 * the longest path: the constructor blocks the slot, ActionDone reads the answer, ApplyAnswer
 * branches into success or failure, and FinishSlot frees the slot and announces it.
 */
#include "features/breeding/BreedingCommands.h"

#include "content/localisation/Loca.h"
#include "features/breeding/BabyPlacement.h"
#include "features/breeding/IBreedingManager.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/INavigator.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/factories/GenericFactory.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/PlacementSeams.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/placement/PlacementCommandSeams.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSeed.h"
#include "platform/json/Reader.h"
#include "server/account/IStatistics.h"
#include "server/commands/ExecutionBatchResult.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentFailure.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/grid/CellExtensions.h"
#include "world/seams/IEnclosureObjectNeedModule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace mirelon::features {

namespace {

// Null without a locator, so each caller checks the result or falls back.
template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

const kernel::DateUtils* Clock() {
    return Service<kernel::DateUtils>();
}

// Without a clock this is second 0 of the epoch, so end times built on it lie far in the past.
kernel::EpochTime Now() {
    const kernel::DateUtils* clock = Clock();
    return clock != nullptr ? kernel::EpochTime::NOW(*clock) : kernel::EpochTime(0);
}

// Without a clock every time counts as over: a cleaning slot then passes as free, and paying to
// shorten a wait is refused.
std::int64_t RemainingSeconds(const kernel::EpochTime& time) {
    const kernel::DateUtils* clock = Clock();
    return clock != nullptr ? time.GetRemainingSeconds(*clock) : 0;
}

// Gives each refusal here the same payment failure code; only the reason text differs.
server::CommandResult Invalid(std::string reason) {
    return server::CommandResult::Refused(std::move(reason),
                                          static_cast<std::int32_t>(server::PaymentFailure::Invalid));
}

std::unique_ptr<server::IBasePrice> PriceCopy(const server::VOPrice& price) {
    return std::make_unique<server::VOPrice>(price);
}

// Casting alone would wrap: -5 becomes 0 here and 5000000000 becomes 4294967295.
std::uint32_t Clamped(std::int64_t value) {
    return static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::uint32_t>::max()));
}

// The percentage is the share that remains to be paid: 70 % of 15 is 10.5, so 10, and 30 % of 2 is
// 0.6, which the minimum lifts from 0 to 1. Without a percentage the price passes through
// unchanged, even a 0.
std::uint32_t Discounted(std::uint32_t price, std::optional<std::int32_t> percent) {
    if (!percent) {
        return price;
    }
    return Clamped(std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::floor(static_cast<double>(price) * *percent / 100.0))));
}

const kernel::ShowPopupOptions StandardPopup{0.0f, true, false};

// Does nothing without a bus. Title and text arrive already translated; the one button just closes
// the popup.
void ShowBigImagePopup(kernel::IMessageBus* bus, const kernel::SenderRef& sender, const std::string& title,
                       const std::string& text, const std::string& image) {
    if (bus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        content::Loca::Get("alert_button_ok"), [](kernel::INotification& popup) { popup.Close(); },
        kernel::NotificationButtonOptions{true, "", "", false, false})};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)), title, text, true,
        image, kernel::PopupPriority::PRIORITY_STANDARD, false);
    bus->Publish(
        kernel::ShowPopupMessage(sender, "BigImageStandardNotification", std::move(data), StandardPopup));
}

// The pity value as plain text: whole values without a decimal point.
std::string PlainNumber(float value) {
    if (std::floor(value) == value) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    std::string text = std::to_string(value);
    // std::to_string writes six decimals, so 12.5 arrives as "12.500000" and leaves as "12.5".
    // Whole values have returned above, because trimming them would leave a bare point.
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

} // namespace

// --- startBreeding ---------------------------------------------------------------------------------

StartBreedingCommand::StartBreedingCommand(IBreedingManager& manager, kernel::MongoId breedingSlotId,
                                           kernel::MongoId maleId, kernel::MongoId femaleId,
                                           kernel::MongoId enclosureId, kernel::EpochTime breedingTime,
                                           const server::VOPrice& price, std::uint32_t amount,
                                           std::int32_t bonusChance)
    : BasePaymentRequest(PriceCopy(price), amount), _manager(manager), _slotId(std::move(breedingSlotId)),
      _maleId(std::move(maleId)), _femaleId(std::move(femaleId)), _enclosureId(std::move(enclosureId)),
      _breedingTime(breedingTime), _bonusChance(bonusChance) {}

// Gathers everything the start depends on from the father's species: price, duration and base
// chance. The mother contributes just her id. The result is not executed yet; that is up to the
// caller.
std::shared_ptr<StartBreedingCommand>
StartBreedingCommand::ForPair(IBreedingManager& manager, const park::VOBreedingSlot& slot,
                              AnimalDataProvider& father, AnimalDataProvider& mother,
                              const kernel::MongoId& enclosureId, const kernel::DateUtils& clock,
                              const park::IPremiumAccountBonusManager* premium) {
    const park::VOAnimalTemplate& species = father.Template();
    std::int32_t duration = species.BreedingDuration;
    std::int32_t bonus = manager.GetEventBonusBreedingChance(father);
    if (father.IsInNativePark()) {
        // This bonus and the premium one are both worked out from the species' base chance, so
        // they add up and do not compound: 5 from an event, 3 from the park and 4 from premium
        // make 12.
        bonus += father.GetParkBreedingBonus(species.BreedingChance);
    }
    if (premium != nullptr) {
        if (const auto shorter = premium->GetActiveDurationBonus(park::PremiumDurationBonusType::Breeding)) {
            // A bonus of 100 % or more leaves nothing to wait for, never a time in the past.
            duration = std::max(0, duration - shorter->GetBonusDuration(species.BreedingDuration));
        }
        if (const auto chance = premium->GetActiveBreedingBonus(park::PremiumBreedingBonusType::Enclosure,
                                                                species.AllowedEnclosureType)) {
            bonus += chance->GetBonusAmount(species.BreedingChance);
        }
    }
    // The command carries an absolute end, not a duration. With 3600 s for the species and a bonus
    // of 900 s, the end lies 2700 s after now.
    const kernel::EpochTime end(kernel::EpochTime::NOW(clock).ToLong() + duration);
    return std::make_shared<StartBreedingCommand>(
        manager, slot.BreedingSlotID, father.GetAnimalData().InstanceId, mother.GetAnimalData().InstanceId,
        enclosureId, end, species.BreedingPrice, 1, bonus);
}

server::CommandResult StartBreedingCommand::ValidatePaidCommand() const {
    park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId);
    if (slot == nullptr) {
        return Invalid("no breeding slot " + _slotId.ToString());
    }
    // A cleaning time that has run out stays in the slot, so its mere presence does not block; at
    // least one full second must be left.
    if (slot->CurrentBreeding || (slot->CleaningTime && RemainingSeconds(*slot->CleaningTime) >= 1)) {
        return Invalid("breeding slot " + _slotId.ToString() + " is not free");
    }
    // One enclosure holds one breeding at a time, whichever slot it runs in.
    if (_manager.IsEnclosureBusyByMongoId(_enclosureId)) {
        return Invalid("enclosure " + _enclosureId.ToString() + " already breeds");
    }
    return server::CommandResult::Passed();
}

void StartBreedingCommand::ExecutePaidCommand() {
    _manager.StartBreedingInSlot(_slotId, _maleId, _femaleId, _enclosureId, _breedingTime, _bonusChance);
    platform::EngineLog::Info("[Breeding] Breeding started in slot " + _slotId.ToString() + ": male " +
                              _maleId.ToString() + ", female " + _femaleId.ToString() + ", done at " +
                              std::to_string(_breedingTime.ToLong()) + ", bonus chance " +
                              std::to_string(_bonusChance));
}

// --- accelerateBreeding ------------------------------------------------------------------------------

AccelerateBreedingCommand::AccelerateBreedingCommand(IBreedingManager& manager,
                                                     const park::VOBreedingSlot& slot,
                                                     const server::VOPrice& price, std::uint32_t amount)
    : BasePaymentRequest(PriceCopy(price), amount), _manager(manager), _slotId(slot.BreedingSlotID) {}

// The price falls as the breeding nears its end, so it belongs to the moment it is calculated for.
// A missing buy option gives a base of 0, and a slot without a breeding gives 0 remaining seconds.
server::VOPrice AccelerateBreedingCommand::CalcPrice(const park::VOBreedingSlot& slot,
                                                     const server::IPaymentManager& payments,
                                                     const kernel::DateUtils& clock) {
    const std::optional<server::VOPrice> option = payments.GetBuyOption(BuyOption);
    const std::int64_t base = option ? option->Price() : 0;
    const std::int64_t remaining =
        slot.CurrentBreeding ? slot.CurrentBreeding->BreedingTime.GetRemainingSeconds(clock) : 0;
    return server::VOPrice(park::HourBasedPremiumPrice(base, remaining), server::Currency::Premium);
}

server::CommandResult AccelerateBreedingCommand::ValidatePaidCommand() const {
    park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId);
    if (slot == nullptr || !slot->CurrentBreeding) {
        return Invalid("no running breeding in slot " + _slotId.ToString());
    }
    // Refused below one second, so nobody pays for a breeding that can be collected anyway.
    if (RemainingSeconds(slot->CurrentBreeding->BreedingTime) < 1) {
        return Invalid("the breeding of slot " + _slotId.ToString() + " is done already");
    }
    return server::CommandResult::Passed();
}

void AccelerateBreedingCommand::ExecutePaidCommand() {
    if (park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId)) {
        // Moving the end to now makes the breeding done but keeps it in the slot; its babies come
        // with BreedingFinishedCommand.
        slot->CurrentBreeding->BreedingTime = Now();
        platform::EngineLog::Info("[Breeding] Breeding of slot " + _slotId.ToString() + " accelerated");
    }
}

// --- accelerateBreedingSlotCleaning ----------------------------------------------------------------

AccelerateBreedingSlotCleaningCommand::AccelerateBreedingSlotCleaningCommand(IBreedingManager& manager,
                                                                             const park::VOBreedingSlot& slot,
                                                                             const server::VOPrice& price,
                                                                             std::uint32_t amount)
    : BasePaymentRequest(PriceCopy(price), amount), _manager(manager), _slotId(slot.BreedingSlotID) {}

server::CommandResult AccelerateBreedingSlotCleaningCommand::ValidatePaidCommand() const {
    park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId);
    // The counterpart of the check in StartBreedingCommand: a slot that counts as free there, with
    // less than a second left, cannot be paid for here.
    if (slot == nullptr || !slot->CleaningTime || RemainingSeconds(*slot->CleaningTime) < 1) {
        return Invalid("breeding slot " + _slotId.ToString() + " is not cleaning");
    }
    return server::CommandResult::Passed();
}

void AccelerateBreedingSlotCleaningCommand::ExecutePaidCommand() {
    if (park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId)) {
        // An absent cleaning time means a clean slot, so the next breeding can start at once.
        slot->CleaningTime.reset();
    }
}

// --- breedingFinished --------------------------------------------------------------------------------

BreedingFinishedCommand::BreedingFinishedCommand(IBreedingManager& manager, park::VOBreedingSlot& slot)
    : _manager(manager), _slotId(slot.BreedingSlotID) {
    // Marks the slot while the answer is pending. The mark is set on construction, not on sending,
    // so a command that is built but never sent leaves it set. ActionFailed, an unreadable answer
    // and FinishSlot clear it.
    slot.WaitingToFinish = true;
    _batchType = BatchType::Instant;
}

// The breeding itself is left in the slot, so a second attempt finds it as it was.
void BreedingFinishedCommand::ActionFailed(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionFailed(result);
    // Cleared so the player can collect again: otherwise the slot stays blocked until a reload.
    if (park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId)) {
        slot->WaitingToFinish = false;
    }
    platform::EngineLog::Warning("[Breeding] breedingFinished for slot " + _slotId.ToString() +
                                 " failed; the slot can be collected again");
}

// Reads the answer completely into a local response before anything is applied, so an answer that
// breaks off halfway changes neither slot, warehouse nor animals.
void BreedingFinishedCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    BreedingFinishedResponse response;
    try {
        if (!result.Data().is_object()) {
            // Thrown to share the handling of unreadable answers just below.
            throw std::runtime_error("no answer data");
        }
        platform::json::Read(result.Data(), response);
    } catch (const std::exception& e) {
        platform::EngineLog::Error("[Breeding] Unreadable breedingFinished answer for slot " +
                                   _slotId.ToString() + ": " + e.what());
        // Nothing was applied: the slot may be collected again.
        if (park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId)) {
            slot->WaitingToFinish = false;
        }
        return;
    }
    ApplyAnswer(response);
}

// Both outcomes need the breeding's parent and enclosure ids, so they run while CurrentBreeding
// still exists; FinishSlot clears it last.
void BreedingFinishedCommand::ApplyAnswer(const BreedingFinishedResponse& response) {
    park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId);
    if (slot == nullptr) {
        platform::EngineLog::Warning("[Breeding] The slot " + _slotId.ToString() +
                                     " of a breedingFinished answer is gone");
        return;
    }
    if (!slot->CurrentBreeding) {
        platform::EngineLog::Warning("[Breeding] Slot " + _slotId.ToString() + " has no breeding to finish");
        // Still finished properly, so that the waiting mark goes and listeners hear of the change.
        FinishSlot(slot);
        return;
    }
    if (response.Succeeded) {
        ApplySuccess(*slot, response);
    } else {
        ApplyFailure(*slot, response);
    }
    // Placing babies may have grown other lists; the slot is looked up again.
    FinishSlot(_manager.GetSlotById(_slotId));
}

// Accepts null, since the slot may have vanished while the answer was applied. The message goes
// out after both fields are cleared, because it refers to the slot itself and its receivers read
// the new state.
void BreedingFinishedCommand::FinishSlot(park::VOBreedingSlot* slot) {
    if (slot == nullptr) {
        return;
    }
    slot->CurrentBreeding.reset();
    slot->WaitingToFinish = false;
    if (_messageBus != nullptr) {
        _messageBus->Publish(BreedingSlotChangedMessage(shared_from_this(), *slot));
    }
}

// Sets two separate waits from one instant. The slot cleans for the seconds the server gave, while
// both parents rest for the species' full cooldown: with 1800 s of cleaning and a cooldown of 3600
// s, the slot is free after half an hour and the parents after one hour.
void BreedingFinishedCommand::StartCleaningAndCooldowns(park::VOBreedingSlot& slot,
                                                        const park::VOBreedingProcess& breeding,
                                                        AnimalDataProvider* father,
                                                        std::int32_t cleaningSeconds) {
    const kernel::EpochTime now = Now();
    slot.CleaningTime = kernel::EpochTime(now.ToLong() + cleaningSeconds);
    // The slot cleans even without a father; just the parents' part needs his species.
    if (father == nullptr) {
        return;
    }
    const std::uint32_t cooldown = father->Template().BreedingCooldown;
    // Widened to a signed 64-bit value, as comparing signed with unsigned 32-bit would turn a
    // negative number of seconds into a huge one. Less cleaning than cooldown is read as the
    // effect of a premium bonus.
    if (cleaningSeconds < static_cast<std::int64_t>(cooldown)) {
        platform::EngineLog::Info("[Breeding] Premium account shortened the cleaning of slot " +
                                  slot.BreedingSlotID.ToString() + " to " + std::to_string(cleaningSeconds) +
                                  " s");
        ShowShortenedCleaning(breeding);
    }
    const kernel::EpochTime end(now.ToLong() + static_cast<std::int64_t>(cooldown));
    father->GetAnimalData().BreedingCooldown = end;
    if (AnimalDataProvider* mother = _manager.FindOwnAnimal(breeding.FemaleID)) {
        mother->GetAnimalData().BreedingCooldown = end;
    }
}

void BreedingFinishedCommand::ShowShortenedCleaning(const park::VOBreedingProcess& breeding) {
    const auto* premium = Service<park::IPremiumAccountBonusManager>();
    const auto bonus = premium != nullptr
                           ? premium->GetActiveDurationBonus(park::PremiumDurationBonusType::BreedingCooldown)
                           : std::nullopt;
    // The comparison in the caller only suggests a bonus; the effect is shown when one is really
    // active.
    if (!bonus || _messageBus == nullptr) {
        return;
    }
    // Stays the default cell when the enclosure, its entity or its spatial module is missing; the
    // effect is published all the same.
    world::Cell centre;
    if (EnclosureContainerModule* enclosure = _manager.FindOwnEnclosure(breeding.EnclosureID)) {
        if (enclosure->Owner() != nullptr && enclosure->Owner()->Spatial() != nullptr) {
            centre = enclosure->Owner()->Spatial()->OccupiedCells().CenterCell();
        }
    }
    _messageBus->Publish(park::TriggerPremiumAccountEffectMessage(shared_from_this(), *bonus,
                                                                  PremiumEffectText, centre.X(), centre.Y()));
}

// Stores all babies in the warehouse first and then moves those the server placed into the
// enclosure, so a baby whose placement fails is still owned. Without a father, statistics by
// species, display records and placement drop out, but the babies are stored.
void BreedingFinishedCommand::ApplySuccess(park::VOBreedingSlot& slot,
                                           const BreedingFinishedResponse& response) {
    // A copy, so the parent and enclosure ids stay readable whatever happens to the slot while
    // babies are placed.
    const park::VOBreedingProcess breeding = *slot.CurrentBreeding;
    AnimalDataProvider* father = _manager.FindOwnAnimal(breeding.MaleID);
    StartCleaningAndCooldowns(slot, breeding, father, response.CleaningCooldownTime);
    const auto babies = static_cast<float>(response.Babies.size());
    if (_statistics != nullptr) {
        _statistics->IncrementStat("animals_bred", babies);
        if (father != nullptr) {
            const std::string species = father->AnimalTemplateId();
            // Success ends the pity that ApplyFailure builds up. The chain counts breedings, not
            // babies: three babies raise "_bred" by 3 and "_shiny_chain" by 1.
            _statistics->ResetStat(species + "_breeding_bonus");
            _statistics->IncrementStat(species + "_bred", babies);
            _statistics->IncrementStat(species + "_shiny_chain", 1.0f);
        }
    }
    if (_messageBus != nullptr) {
        // Closes the window that is open now; it must come before the baby window is requested
        // below, or it would close that one.
        _messageBus->Publish(kernel::CloseCurrentWindowMessage(shared_from_this(), false));
    }
    if (father == nullptr) {
        platform::EngineLog::Warning("[Breeding] The father of slot " + slot.BreedingSlotID.ToString() +
                                     " is gone: the babies stay in the warehouse");
    }
    auto* products = dynamic_cast<ProductManager*>(Service<server::IProductManager>());
    // One instant for the whole litter, so siblings grow up together. Without a father the growing
    // time is 0.
    const kernel::EpochTime adultTime(Now().ToLong() +
                                      (father != nullptr ? father->Template().GrowDuration : 0));
    auto action = std::make_shared<BreedingBabyWindowAction>();
    std::int32_t placed = 0;
    for (const VOBabyResponse& baby : response.Babies) {
        park::WarehouseProductInfo info;
        info.Type = park::ProductInfoType::AnimalUserProductInfo;
        info.Level(baby.Level);
        info.Baby = true;
        info.BreedingCooldownLeft = 0;
        info.Shiny = baby.Shiny;
        if (products != nullptr) {
            products->AddWarehouseProduct(response.ProductId, 1, true, info, baby.UserProductId, false, true);
        } else {
            platform::EngineLog::Warning("[Breeding] No warehouse for a baby of " + response.ProductId);
        }
        // Each pass overwrites these two, so after the loop they describe the last baby, and
        // OnBabyWindowClosed reports on that one.
        _newProductId = baby.UserProductId;
        _lastEnclosureMessage = baby.EnclosureMessage;
        // An answer without the baby's id cannot name the animal: the baby stays stored.
        const bool named = !baby.BabyAnimalId.IsNull();
        // An unnamed baby adds an empty text, which keeps one entry per baby in the order of the
        // answer.
        action->NewBabies.push_back(named ? baby.BabyAnimalId.ToString() : std::string());
        if (father != nullptr) {
            // Starts from the father's record to inherit the species' data, then replaces what
            // belongs to the baby. This record is for the window; PlaceBaby builds another for the
            // living animal.
            park::VOAnimal display = father->GetAnimalData().Clone();
            display.InstanceId = baby.BabyAnimalId;
            display.VariantId = response.Variant();
            display.Level = std::max(1, baby.Level);
            display.Shiny = baby.Shiny;
            display.AdultTime = adultTime;
            action->Babies.push_back(std::move(display));
        }
        if (baby.Placed() && father != nullptr && named) {
            if (AnimalDataProvider* animal = PlaceBaby(breeding, *father, baby, response, adultTime)) {
                // With several placed babies the window action ends up pointing to the last one.
                action->Animal = animal;
                ++placed;
            }
        }
    }
    platform::EngineLog::Info("[Breeding] Breeding of slot " + slot.BreedingSlotID.ToString() +
                              " succeeded: " + std::to_string(response.Babies.size()) + " babies, " +
                              std::to_string(placed) + " placed in the enclosure, cleaning " +
                              std::to_string(response.CleaningCooldownTime) + " s");
    // The batch lets go of the command once its answer is handled; the window's closing step runs
    // later, so it keeps the command alive until then.
    action->CloseAction = [self = std::static_pointer_cast<BreedingFinishedCommand>(shared_from_this())] {
        self->OnBabyWindowClosed();
    };
    kernel::INavigator* navigator = Service<kernel::INavigator>();
    if (navigator == nullptr || !navigator->HasWindowType(AnimalDataProvider::BabyWindow)) {
        // Without the window its closing step runs at once, so a baby left in the warehouse is told.
        platform::EngineLog::Info("[Breeding] No BabyWindow to show the babies in");
        // The window path reaches the same method through CloseAction, so just one of the two
        // paths may run it.
        OnBabyWindowClosed();
        return;
    }
    if (_messageBus != nullptr) {
        kernel::NavigateOptions options;
        options.Mode = kernel::WindowMode::FullyModal;
        options.TypedWindowAction = action;
        options.ShowFadeIn = true;
        options.ShowAdvisor = true;
        options.StartNewTracking = false;
        options.Tracking = true;
        options.DeleteHistory = false;
        options.ShowNextWindowInHistory = true;
        options.ForceWindowClose = true;
        _messageBus->Publish(kernel::Navigate(shared_from_this(), AnimalDataProvider::BabyWindow,
                                              kernel::NavigateAction::Show, options));
    }
}

// Turns the stored baby into a living animal next to its mother. All checks and the making of the
// entity come before the warehouse unit is removed, so each null return leaves the baby in the
// warehouse.
AnimalDataProvider* BreedingFinishedCommand::PlaceBaby(const park::VOBreedingProcess& breeding,
                                                       AnimalDataProvider& father, const VOBabyResponse& baby,
                                                       const BreedingFinishedResponse& response,
                                                       kernel::EpochTime adultTime) {
    AnimalDataProvider* mother = _manager.FindOwnAnimal(breeding.FemaleID);
    EnclosureContainerModule* enclosure = _manager.FindOwnEnclosure(breeding.EnclosureID);
    auto* factories = Service<park::IFactoryManager>();
    auto* instances = Service<park::IInstanceManager>();
    world::GameEntity* motherEntity = mother != nullptr ? mother->Owner() : nullptr;
    if (motherEntity == nullptr || motherEntity->Spatial() == nullptr || enclosure == nullptr ||
        factories == nullptr || instances == nullptr) {
        platform::EngineLog::Warning("[Breeding] The baby " + baby.BabyAnimalId.ToString() +
                                     " stays in the warehouse: its mother or enclosure is gone");
        return nullptr;
    }
    const world::Cell cell = motherEntity->Spatial()->GetCell();
    // The baby's own record: the father's species, the answer's id and youth, the mother's cell.
    auto record = std::make_shared<park::VOAnimal>(father.GetAnimalData().Clone());
    record->InstanceId = baby.BabyAnimalId;
    record->VariantId = response.Variant();
    record->AdultTime = adultTime;
    record->Level = std::max(1, baby.Level);
    record->Shiny = baby.Shiny;
    // The clone brings along the father's cooldown, youth extensions and completion, which a
    // newborn must not have. Without the reset, for instance, the baby would start out with the
    // father's rest.
    record->BreedingCooldown.reset();
    record->AdultTimeExtended.reset();
    record->Completion.reset();
    record->CellX = static_cast<std::int32_t>(cell.X());
    record->CellY = static_cast<std::int32_t>(cell.Y());
    record->EnclosureInstanceId = breeding.EnclosureID.ToString();
    // A missing gender is stored as empty text for now and chosen further down, once the animal
    // module exists.
    record->Gender = baby.Gender.value_or("");
    std::shared_ptr<world::GameEntity> entity;
    try {
        entity = factories->CreateEntity(*record);
    } catch (const std::exception& e) {
        platform::EngineLog::Error(std::string("[Breeding] The baby could not be made: ") + e.what());
    }
    // Reached both when the factory threw and when it returned nothing.
    if (!entity) {
        return nullptr;
    }
    // The module holds a share of the record, so the record lives on with the entity after the
    // local pointer is gone.
    entity->AddModule(std::make_shared<park::OwnedRecord<park::VOAnimal>>(record));
    auto* animal = entity->GetModule<AnimalDataProvider>();
    instances->Own().EntityManager().AddEntity(entity, true);
    // The placed unit leaves the warehouse again; it lives on as the animal. A unit that still
    // counts for placement XP earns the product's reward first.
    if (auto* products = dynamic_cast<ProductManager*>(Service<server::IProductManager>())) {
        // A unit that has no XP left to give, or whose stack or product is unknown, is removed
        // without a reward.
        const VOWarehouseProduct* stack = products->GetWarehouseProductByMongoId(baby.UserProductId);
        const VOProduct* product = products->FindProduct(response.ProductId);
        auto* grant = Service<park::IPlacementXpGrant>();
        if (stack != nullptr && stack->XpCount() >= 1 && product != nullptr && grant != nullptr) {
            grant->GrantXp(product->PlacementXp(), cell);
        }
        products->RemoveStackUnits(baby.UserProductId, 1, false);
    }
    // Must come before the walk over the contained entities below, so that the newcomer is part of
    // it.
    enclosure->RegisterContainedEntity(entity);
    // A gender text that is present, even an empty one, counts as the server's choice and is kept.
    if (animal != nullptr && !baby.Gender) {
        animal->SetNextGender();
    }
    // The enclosure's needs count the newcomer; its feeders, water holes and toys check their
    // charges again.
    if (const auto enclosureEntity = mother->EnclosureEntity()) {
        for (park::IEnclosureNeedModule* need : enclosureEntity->GetModules<park::IEnclosureNeedModule>()) {
            need->ResetNeed(*entity);
        }
    }
    for (const world::GameEntityPtr& contained : enclosure->ContainedEntities()) {
        // Empty entries in the list and objects without such a need are passed over.
        if (auto* need = contained ? contained->GetModule<world::IEnclosureObjectNeedModule>() : nullptr) {
            need->ValidateCharges();
        }
    }
    if (_messageBus != nullptr) {
        const world::Vector3 position = world::CellExtensions::ToWorldPos(cell);
        // The camera target and the built message use the mother's cell; the search for a better
        // spot comes later and announces its own move.
        _messageBus->Publish(
            world::FocusTransformMessage(shared_from_this(), position, 0.0f, false, true, false));
        _messageBus->Publish(world::EntityBuiltMessage(shared_from_this(), entity));
    }
    entity->SetCurrentState(world::GameEntityState::Default);
    // Seeded once, at the first placement, and shared by all later ones, so babies placed in quick
    // succession draw on from one sequence.
    static std::mt19937 spots{platform::NextRandomSeed()};
    MoveBabyToBetterSpot(
        *entity, *enclosure,
        [](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(spots); },
        _messageBus, shared_from_this());
    return animal;
}

// Nothing is stored or placed; the player gets a higher bonus for the next attempt, a popup naming
// it, and the same cleaning and cooldowns as after a success. Without a father the popup shows an
// empty name and 0 %.
void BreedingFinishedCommand::ApplyFailure(park::VOBreedingSlot& slot,
                                           const BreedingFinishedResponse& response) {
    const park::VOBreedingProcess breeding = *slot.CurrentBreeding;
    AnimalDataProvider* father = _manager.FindOwnAnimal(breeding.MaleID);
    std::string image;
    float pity = 0.0f;
    if (father != nullptr && _statistics != nullptr) {
        const std::string species = father->AnimalTemplateId();
        const auto chance = static_cast<float>(father->Template().BreedingChance);
        const float old = _statistics->GetStatValue(species + "_breeding_bonus");
        _statistics->ResetStat(species + "_shiny_chain");
        // Each failure adds the base chance, but at most 10, and base plus pity stops at 75. A
        // chance of 40 with an old pity of 30 gives min(35, 40) = 35; a chance of 5 with no pity
        // gives min(70, 5) = 5.
        pity = std::min(75.0f - chance, old + std::min(10.0f, chance));
        _statistics->SetStat(species + "_breeding_bonus", pity);
    }
    std::string name;
    if (father != nullptr) {
        if (auto* products = dynamic_cast<ProductManager*>(Service<server::IProductManager>())) {
            if (const VOProduct* product =
                    products->GetProductByObjectTemplateId(father->AnimalTemplateId())) {
                image = product->Skin();
                name = product->LocalizedName();
            }
        }
    } else {
        platform::EngineLog::Warning("[Breeding] The father of slot " + slot.BreedingSlotID.ToString() +
                                     " is gone: no pity is counted");
    }
    platform::EngineLog::Info("[Breeding] Breeding of slot " + slot.BreedingSlotID.ToString() +
                              " failed; pity now " + PlainNumber(pity));
    ShowBigImagePopup(_messageBus, shared_from_this(), content::Loca::Get("popup_breeding_failed_title"),
                      content::Loca::Get("popup_breeding_failed_text",
                                         std::vector<std::string>{"animal_name", name, "bonus_percentage",
                                                                  PlainNumber(pity) + "%"}),
                      image);
    StartCleaningAndCooldowns(slot, breeding, father, response.CleaningCooldownTime);
}

// Explains why the last baby stayed in the warehouse. No message, an empty one for a placed baby,
// and any unknown reason all end without a popup.
void BreedingFinishedCommand::OnBabyWindowClosed() {
    if (!_lastEnclosureMessage) {
        return;
    }
    std::string title;
    std::string text;
    if (*_lastEnclosureMessage == "has needs") {
        title = "active_needs_baby_title";
        text = "active_needs_baby_text";
    } else if (*_lastEnclosureMessage == "not enough space") {
        title = "not_enough_space_for_baby_title";
        text = "not_enough_space_for_baby_text";
    } else {
        return;
    }
    std::string name;
    std::string image;
    if (auto* products = dynamic_cast<ProductManager*>(Service<server::IProductManager>())) {
        // Finds the product through the stored unit's id. If the unit is gone, the popup still
        // appears, with an empty name and no image.
        if (const VOWarehouseProduct* stack = products->GetWarehouseProductByMongoId(_newProductId)) {
            if (const server::IProduct* product = products->GetProduct(kernel::MongoId(stack->Product_id))) {
                name = product->LocalizedName();
                image = product->Skin();
            }
        }
    }
    ShowBigImagePopup(_messageBus, shared_from_this(), content::Loca::Get(title),
                      content::Loca::Get(text, "animal_name", name), image);
}

// --- useBreedingFodder -------------------------------------------------------------------------------

UseBreedingFodderCommand::UseBreedingFodderCommand(IBreedingManager& manager,
                                                   const park::VOBreedingSlot& slot, bool usePremium,
                                                   const server::VOPrice& price, std::uint32_t amount)
    : BasePaymentRequest(PriceCopy(price), amount), _manager(manager), _slotId(slot.BreedingSlotID),
      _premium(usePremium) {}

server::VOPrice UseBreedingFodderCommand::NormalFodderPrice(const park::VOAnimalTemplate& father,
                                                            std::optional<std::int32_t> discountPercent) {
    // Works on a copy and replaces the number alone, so the currency of the breeding price is
    // kept.
    server::VOPrice price = father.BreedingPrice;
    price.Price(Discounted(price.Price(), discountPercent));
    return price;
}

// Each portion already used doubles the price, the cap limits it, and the discount comes last. A
// base of 5 after 3 portions gives 5 × 8 = 40, a cap of 30 makes it 30, and 50 % leaves 15;
// discounting before the cap would give 20.
server::VOPrice UseBreedingFodderCommand::PremiumFodderPrice(const park::VOAnimalTemplate& father,
                                                             std::int32_t usedPortions, std::int64_t cap,
                                                             std::optional<std::int32_t> discountPercent) {
    // 2^n overflows long before the cap matters; the cap bounds it.
    const double doubled =
        std::ldexp(static_cast<double>(father.PremiumFodderPrice), std::max(0, usedPortions));
    // Compared as double before converting, because casting a double beyond the 64-bit range is
    // undefined.
    const std::int64_t price = doubled >= static_cast<double>(cap) ? cap : static_cast<std::int64_t>(doubled);
    return server::VOPrice(Discounted(Clamped(price), discountPercent), server::Currency::Premium);
}

server::CommandResult UseBreedingFodderCommand::ValidatePaidCommand() const {
    park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId);
    if (slot == nullptr || !slot->CurrentBreeding) {
        return Invalid("no running breeding in slot " + _slotId.ToString());
    }
    // Normal fodder works once per breeding, while premium fodder can be repeated until the chance
    // check below stops it.
    if (!_premium && slot->CurrentBreeding->DefaultFodderUsed) {
        return Invalid("the normal fodder of slot " + _slotId.ToString() + " is used already");
    }
    if (_manager.GetBreedingChance(*slot->CurrentBreeding, true, true) >= 100) {
        return Invalid("the chance of slot " + _slotId.ToString() + " is 100 already");
    }
    return server::CommandResult::Passed();
}

// Records the use and nothing more; the breeding's chance is not written here but asked of the
// manager when needed.
void UseBreedingFodderCommand::ExecutePaidCommand() {
    park::VOBreedingSlot* slot = _manager.GetSlotById(_slotId);
    // Checked again, as the slot is looked up anew and may have lost its breeding since the
    // validation.
    if (slot == nullptr || !slot->CurrentBreeding) {
        return;
    }
    if (_premium) {
        ++slot->CurrentBreeding->UsedPremiumFodderAmount;
    } else {
        slot->CurrentBreeding->DefaultFodderUsed = true;
    }
}

// --- unlockBreedingSlot ----------------------------------------------------------------------------

UnlockBreedingSlotCommand::UnlockBreedingSlotCommand(IBreedingManager& manager, park::VOBreedingSlot newSlot,
                                                     std::string templateId, const server::VOPrice& price,
                                                     std::uint32_t amount)
    : BasePaymentRequest(PriceCopy(price), amount), _manager(manager), _slot(std::move(newSlot)),
      _templateId(std::move(templateId)) {}

// A template can be unlocked once: it must be known to the manager and have no slot yet.
server::CommandResult UnlockBreedingSlotCommand::ValidatePaidCommand() const {
    if (_manager.GetTemplateBySlotID(_templateId) == nullptr) {
        return Invalid("no slot template " + _templateId);
    }
    if (_manager.GetSlotByTemplateID(_templateId) != nullptr) {
        return Invalid("slot template " + _templateId + " is unlocked already");
    }
    return server::CommandResult::Passed();
}

void UnlockBreedingSlotCommand::ExecutePaidCommand() {
    // The slot was built by the caller and is handed over as it stands, with the id it got there.
    _manager.UnlockSlot(_slot);
}

// --- extendBabyTime ------------------------------------------------------------------------------------

ExtendBabyTimeCommand::ExtendBabyTimeCommand(AnimalDataProvider& animal, const server::VOPrice& price,
                                             std::uint32_t amount)
    : BasePaymentRequest(PriceCopy(price), amount), _animal(animal), _instanceId(animal.Id()) {}

// The price rises by one factor with each extension: with a constant of 10, the first costs 10 and
// the third 30. An absent counter means no extension so far.
server::VOPrice ExtendBabyTimeCommand::CalcPrice(const AnimalDataProvider& animal,
                                                 const kernel::IGameConstants& constants) {
    const std::int64_t extensions = animal.GetAnimalData().AdultTimeExtended.value_or(0);
    // The fraction is cut off before multiplying, so 2.9 counts as 2.
    const auto factor = static_cast<std::int64_t>(constants.GetNumber(PriceConstant));
    return server::VOPrice(Clamped((extensions + 1) * factor), server::Currency::Premium);
}

server::CommandResult ExtendBabyTimeCommand::ValidatePaidCommand() const {
    if (!_animal.IsBaby()) {
        return Invalid("animal " + _instanceId + " is no baby");
    }
    return server::CommandResult::Passed();
}

void ExtendBabyTimeCommand::ExecutePaidCommand() {
    // The animal changes its own record here; the client time is stamped afterwards.
    _animal.ExtendBabyTime();
    const kernel::DateUtils* clock = Clock();
    _clientTime = clock != nullptr ? clock->MirelonDateTimeUtcNow() : kernel::UtcTime{};
}

// Closes the window the extension was bought in.
void ExtendBabyTimeCommand::PublishExecutionMessages() {
    if (_messageBus != nullptr) {
        _messageBus->Publish(kernel::CloseCurrentWindowMessage(shared_from_this(), false));
    }
}

// --- refreshAnimal -------------------------------------------------------------------------------------

RefresheAnimalCommand::RefresheAnimalCommand(AnimalDataProvider& animal, const server::VOPrice& price,
                                             std::uint32_t amount)
    : BasePaymentRequest(PriceCopy(price), amount), _animal(animal), _instanceId(animal.Id()) {}

server::CommandResult RefresheAnimalCommand::ValidatePaidCommand() const {
    const kernel::DateUtils* clock = Clock();
    // Without a clock the cooldown cannot be judged, so the purchase is refused instead of
    // charging for nothing.
    if (clock == nullptr || !_animal.GetAnimalData().IsCoolingDown(*clock)) {
        return Invalid("animal " + _instanceId + " is not cooling down");
    }
    return server::CommandResult::Passed();
}

void RefresheAnimalCommand::ExecutePaidCommand() {
    // Ends the rest of this animal alone; a partner from the same breeding keeps its own cooldown.
    _animal.GetAnimalData().BreedingCooldown.reset();
}

// --- transgenderAnimal ---------------------------------------------------------------------------------

TransgenderAnimalCommand::TransgenderAnimalCommand(AnimalDataProvider& animal)
    : _animal(animal), _instanceId(animal.Id()) {}

// Does not ask whether the animal is breeding; BreedingAnimalActions checks that before it creates
// the command, and other callers must do the same.
void TransgenderAnimalCommand::ExecuteCommand() {
    _animal.ToggleGender();
}

} // namespace mirelon::features
