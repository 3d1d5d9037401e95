/*
 * Applies a met need (feeding, cleaning, playing) to a whole enclosure and works out the XP for
 * it, through plain commands, a paid feeding request and paid accelerations. Each command finds
 * its need module from the enclosure, or is given it, and validates through CheckNeedCommand
 * before its execute step relies on a module, at least one animal and a need record. Execution
 * computes the XP, grants it and then resets or accelerates the need. Feeding, cleaning and
 * playing share ComputeNeedXp and count their statistics in a delayed routine, while accelerations
 * use a simpler XP formula and count at once.
 */
#include "features/enclosures/EnclosureNeedCommands.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/InvariantCulture.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/AnimalNeedInfo.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "server/account/IStatistics.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/account/SystemLog.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/grid/CellExtensions.h"
#include "world/grid/CellSet.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace mirelon::features {

namespace {

constexpr const char* Tag = "[EnclosureNeeds] ";

// Looks the service up anew on every call and may return null, so callers check the result and
// carry on without the service.
template <class T> T* FromLocator() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Null when the enclosure has no owning entity or GetModule finds none; CheckNeedCommand later
// turns that null into a refusal, so constructors need not check it.
template <class Module> Module* ModuleOf(EnclosureDataProvider& enclosure) {
    world::GameEntity* owner = enclosure.Owner();
    return owner != nullptr ? owner->GetModule<Module>() : nullptr;
}

// Shares ownership of the owning entity, so a command that stores the result keeps the entity
// alive for as long as the command itself exists. The entity must already be managed by a
// shared_ptr, or shared_from_this throws.
std::shared_ptr<world::GameEntity> Hold(EnclosureDataProvider& enclosure) {
    world::GameEntity* owner = enclosure.Owner();
    return owner != nullptr ? owner->shared_from_this() : nullptr;
}

std::string IdOf(const EnclosureDataProvider& enclosure) {
    return enclosure.Id();
}

// The word is built into statistic names and effect keys, as in "animal_need_food_complete" or
// "xp_bonus_animal_need_food", so changing it here changes those keys too.
const char* NeedText(park::AnimalNeedType type) {
    switch (type) {
    case park::AnimalNeedType::Care:
        return "care";
    case park::AnimalNeedType::Food:
        return "food";
    case park::AnimalNeedType::Play:
        return "play";
    }
    return "care";
}

// The constant as written, not truncated: "10", "12.5".
std::string NumberText(float value) {
    // A finite whole value goes through the integer formatter, so 10.0f gives "10"; the finite
    // test comes first because infinity also equals its own truncation and cannot be cast to an
    // integer.
    if (std::isfinite(value) && value == std::trunc(value)) {
        return kernel::InvariantCulture::ToText(static_cast<std::int64_t>(value));
    }
    // to_chars writes the shortest text that reads back as the same float, independent of locale.
    // It adds no terminating zero, so the string is built from the start and end pointers.
    std::array<char, 32> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
    return std::string(text.data(), end);
}

// Without a grant service the XP is only logged as a warning and the command goes on, so the need
// is still reset or accelerated. A null position means that the caller has no world position to
// give.
void GrantXp(std::int32_t amount, std::optional<world::Vector3> position, bool playEffect) {
    if (auto* grant = FromLocator<INeedXpGrant>()) {
        grant->GrantXp(amount, position, playEffect);
    } else {
        platform::EngineLog::Warning(std::string(Tag) + "no XP grant: " + std::to_string(amount) +
                                     " XP of a met need come with the server's answer");
    }
}

void IncrementStat(server::IStatistics* statistics, const std::string& name) {
    if (statistics != nullptr) {
        statistics->IncrementStat(name, 1);
    }
}

// The need statistics, after the tutorial's delay of 2 s (none once it is finished).
platform::Routine CountNeedLater(std::shared_ptr<const void> self, server::IStatistics* statistics,
                                 park::AnimalNeedType need) {
    // With no user manager or no user, the tutorial counts as unfinished and the delay of 2 s
    // applies.
    const auto* users = FromLocator<server::IUserManager>();
    const server::IUser* user = users != nullptr ? users->User() : nullptr;
    const float delay = user != nullptr && user->TutorialFinished() ? 0.0f : 2.0f;
    // The coroutine frame holds its own copy of self, so the command stays alive until the wait is
    // over and the counters are raised.
    co_await platform::WaitSeconds(delay);
    IncrementStat(statistics, std::string("animal_need_") + NeedText(need) + "_complete");
    IncrementStat(statistics, "animal_need_complete");
    (void)self;
}

// Runs the need check again rather than looking at the failure itself: the panel closes only if
// the need can no longer be met. A payment that fails while the enclosure still passes the check
// leaves the panel open. A null module has no panel to close.
void CloseOnRefusal(EnclosureNeedModule* module) {
    if (module != nullptr && !CheckNeedCommand(module).Ok()) {
        module->ClosePanel();
    }
}

std::vector<AnimalDataProvider*> AnimalsOf(const EnclosureNeedModule& module) {
    return module.Container().GetContainedModules<AnimalDataProvider>();
}

// Wraps the looked-up price for the payment base class, which takes ownership; an unknown buy
// option gives a null price.
std::unique_ptr<server::IBasePrice> PriceOf(const std::string& buyOption) {
    if (auto price = AccelerateEnclosureNeedRequest::CalcPrice(buyOption)) {
        return std::make_unique<server::VOPrice>(*price);
    }
    return nullptr;
}

} // namespace

std::string_view FoodTypeName(FoodType type) {
    switch (type) {
    case FoodType::Free:
        return "free";
    case FoodType::Normal:
        return "normal";
    case FoodType::Premium:
        return "premium";
    }
    return "free";
}

// XP for one animal, which the callers multiply by the number of animals. With info.Xp = 5, free
// food gives 5, normal 10 and premium 15.
std::int32_t GetFoodXpGain(const park::AnimalNeedInfo& info, FoodType type) {
    switch (type) {
    case FoodType::Free:
        return info.Xp;
    case FoodType::Normal:
        return 2 * info.Xp;
    case FoodType::Premium:
        return 3 * info.Xp;
    }
    return info.Xp;
}

// The order of the tests matters: the module must exist before its container is read, and the list
// must hold an animal before front() is called. The execute methods repeat none of these tests, so
// they must run only after this has passed.
server::CommandResult CheckNeedCommand(EnclosureNeedModule* module) {
    if (module == nullptr) {
        return server::CommandResult::Refused("the enclosure has no such need",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    const std::vector<AnimalDataProvider*> animals =
        module->Container().GetContainedModules<AnimalDataProvider>();
    if (animals.empty()) {
        return server::CommandResult::Refused("the enclosure holds no animal",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    // The first animal stands for the whole enclosure: its need record decides here and also
    // supplies the XP in the execute methods.
    if (NeedInfoOf(*animals.front(), module->NeedType()) == nullptr) {
        return server::CommandResult::Refused("the enclosure's animals do not have this need",
                                              static_cast<std::int32_t>(server::PaymentFailure::Invalid));
    }
    return server::CommandResult::Passed();
}

// Besides computing, this publishes the native park text and shows the premium effect, so a second
// call would show them again; each command calls it once and keeps the total. An enclosure without
// animals, or without the need, gives the default result and no effects.
NeedXp ComputeNeedXp(EnclosureNeedModule& module, std::optional<FoodType> food, kernel::SenderRef sender) {
    NeedXp result;
    const std::vector<AnimalDataProvider*> animals =
        module.Container().GetContainedModules<AnimalDataProvider>();
    if (animals.empty()) {
        return result;
    }
    const AnimalDataProvider& first = *animals.front();
    const park::AnimalNeedInfo* info = NeedInfoOf(first, module.NeedType());
    if (info == nullptr) {
        return result;
    }
    const auto n = static_cast<std::int32_t>(animals.size());
    // Without a food type the plain XP of the need counts. For example, 4 animals with Xp 3 and
    // normal food give 4 * 6 = 24.
    const std::int32_t baseXp = n * (food ? GetFoodXpGain(*info, *food) : info->Xp);
    auto* bonuses = FromLocator<INeedXpBonuses>();
    // The bonus for the animal's template is added first, and b is then the common base of the
    // native and premium shares, so those two do not compound.
    const std::int32_t b =
        baseXp +
        (bonuses != nullptr ? bonuses->GetAnimalNeedBonusXp(baseXp, first.Template(), module.NeedType()) : 0);

    // One branch creates a new CellSet, so the whole conditional yields a temporary; binding it to
    // a const reference keeps it alive to the end of the function.
    const world::CellSet& occupied =
        module.DataProvider().Owner() != nullptr && module.DataProvider().Owner()->Spatial() != nullptr
            ? module.DataProvider().Owner()->Spatial()->OccupiedCells()
            : world::CellSet();
    // Without occupied cells the effects are placed at a default-constructed cell.
    const world::Cell centre = occupied.Empty() ? world::Cell() : occupied.CenterCell();
    std::int32_t native = 0;
    if (first.IsInNativePark()) {
        native = first.GetParkXpBonus(b);
        // Set even when there is no message bus to publish the text, and read again below to
        // choose the last argument of the premium effect.
        result.NativeTextShown = true;
        auto* bus = FromLocator<kernel::IMessageBus>();
        const auto* constants = FromLocator<kernel::IGameConstants>();
        if (bus != nullptr) {
            // This percentage is only for the text; the XP itself comes from GetParkXpBonus. A
            // missing constant shows as "0".
            const float percent =
                constants != nullptr && constants->HasConstant(AnimalDataProvider::ParkXpBonusConstant)
                    ? constants->GetNumber(AnimalDataProvider::ParkXpBonusConstant)
                    : 0.0f;
            const std::string value = NumberText(percent);
            bus->Publish(park::ShowTextEffectMessageMessage(sender,
                                                            server::ReplaceToken(FromLocator<kernel::ILoca>(),
                                                                                 "park_xp_bonus_texteffect",
                                                                                 "percent", value),
                                                            {0.47f, 0.95f, 0.53f, 1.0f}, centre, "", false));
        }
    }
    std::int32_t premium = 0;
    if (bonuses != nullptr) {
        if (const std::optional<std::int32_t> percent =
                bonuses->PremiumNeedXpPercent(module.DataProvider().EnclosureType())) {
            // Scales b by the percentage, drops the fraction and keeps only the surplus over b: b
            // = 25 and 10 percent give 2750 / 100 = 27, so 2 XP. The product is formed unsigned,
            // then turned back to signed before the division.
            premium = static_cast<std::int32_t>(static_cast<std::uint32_t>(b) *
                                                static_cast<std::uint32_t>(*percent + 100)) /
                          100 -
                      b;
            result.PremiumShown = true;
            bonuses->ShowPremiumNeedXpEffect(
                *percent, std::string("xp_bonus_animal_need_") + NeedText(module.NeedType()), centre, 0.0f,
                result.NativeTextShown ? 0.0f : 30.0f);
        }
    }
    // With b = 25, a native share of 5 and a premium share of 2, the total is 32.
    result.Total = b + native + premium;
    return result;
}

// Feeding

FeedEnclosureRequest::FeedEnclosureRequest(std::unique_ptr<server::IBasePrice> price,
                                           EnclosureDataProvider& enclosure, FoodType foodType)
    : BasePaymentRequest(std::move(price), 1), _enclosure(enclosure), _foodType(foodType),
      _foodTypeName(FoodTypeName(foodType)), _needModule(ModuleOf<EnclosureFeedModule>(enclosure)),
      _instanceId(IdOf(enclosure)), _entity(Hold(enclosure)) {}

server::CommandResult FeedEnclosureRequest::ValidatePaidCommand() const {
    return CheckNeedCommand(_needModule);
}

// The base class handles the failure first; the panel is then closed only if the enclosure itself
// no longer passes the check.
void FeedEnclosureRequest::OnFail(server::PaymentFailure failure) {
    PaymentRequestBase::OnFail(failure);
    CloseOnRefusal(_needModule);
}

void FeedEnclosureRequest::ExecutePaidCommand() {
    // The request passes itself as the sender of the text message, so it must be owned by a
    // shared_ptr by the time it executes.
    _xpGain = ComputeNeedXp(*_needModule, _foodType, shared_from_this()).Total;
    GrantXp(_xpGain, std::nullopt, true);
    // The list is fetched again and its first animal handed to ResetNeed; front() is valid because
    // validation refused an empty enclosure.
    _needModule->ResetNeed(AnimalsOf(*_needModule).front());
    platform::EngineLog::Info(std::string(Tag) + "enclosure " + _instanceId + " fed (" + _foodTypeName +
                              "), " + std::to_string(_xpGain) + " XP");
}

platform::Routine FeedEnclosureRequest::PlayExecutionEffects() {
    return CountNeedLater(shared_from_this(), _statistics, park::AnimalNeedType::Food);
}

// Cleaning

EnclosureCareCommand::EnclosureCareCommand(EnclosureDataProvider& enclosure)
    : _needModule(ModuleOf<EnclosureCareModule>(enclosure)), _instanceId(IdOf(enclosure)),
      _entity(Hold(enclosure)) {
    _batchType = BatchType::Instant;
}

server::CommandResult EnclosureCareCommand::ValidateExecution() const {
    return CheckNeedCommand(_needModule);
}

void EnclosureCareCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning(std::string(Tag) + "cleanEnclosure " + _instanceId +
                                 " refused: " + result.Reason());
    CloseOnRefusal(_needModule);
}

// Same steps as feeding, but without a food type, so the plain need XP counts, and with the XP
// effect switched off.
void EnclosureCareCommand::ExecuteCommand() {
    _xpGain = ComputeNeedXp(*_needModule, std::nullopt, shared_from_this()).Total;
    GrantXp(_xpGain, std::nullopt, false);
    _needModule->ResetNeed(AnimalsOf(*_needModule).front());
    platform::EngineLog::Info(std::string(Tag) + "enclosure " + _instanceId + " cleaned, " +
                              std::to_string(_xpGain) + " XP");
}

platform::Routine EnclosureCareCommand::PlayExecutionEffects() {
    return CountNeedLater(shared_from_this(), _statistics, park::AnimalNeedType::Care);
}

// Playing

EnclosurePlayCommand::EnclosurePlayCommand(EnclosureDataProvider& enclosure)
    : _needModule(ModuleOf<EnclosurePlayModule>(enclosure)), _instanceId(IdOf(enclosure)),
      _entity(Hold(enclosure)) {}

server::CommandResult EnclosurePlayCommand::ValidateExecution() const {
    return CheckNeedCommand(_needModule);
}

void EnclosurePlayCommand::OnRefused(const server::CommandResult& result) {
    platform::EngineLog::Warning(std::string(Tag) + "playWithAnimals " + _instanceId +
                                 " refused: " + result.Reason());
    CloseOnRefusal(_needModule);
}

void EnclosurePlayCommand::ExecuteCommand() {
    _xpGain = ComputeNeedXp(*_needModule, std::nullopt, shared_from_this()).Total;
    GrantXp(_xpGain, std::nullopt, false);
    _needModule->ResetNeed(AnimalsOf(*_needModule).front());
    platform::EngineLog::Info(std::string(Tag) + "enclosure " + _instanceId + " played with, " +
                              std::to_string(_xpGain) + " XP");
}

// A successful play closes the panel here, while a refused one closes it through OnRefused if the
// need check fails.
void EnclosurePlayCommand::PublishExecutionMessages() {
    _needModule->ClosePanel();
}

platform::Routine EnclosurePlayCommand::PlayExecutionEffects() {
    return CountNeedLater(shared_from_this(), _statistics, park::AnimalNeedType::Play);
}

// Accelerations

std::optional<server::VOPrice> AccelerateEnclosureNeedRequest::CalcPrice(const std::string& buyOption) {
    auto* payment = FromLocator<server::IPaymentManager>();
    std::optional<server::VOPrice> option =
        payment != nullptr ? payment->GetBuyOption(buyOption) : std::nullopt;
    // A missing payment manager and an unknown option end the same way: an error in the log and no
    // price.
    if (!option) {
        platform::EngineLog::Error(std::string(Tag) + "Unknown BuyOption " + buyOption);
        return std::nullopt;
    }
    // Takes over just the amount and currency of the option and sets both flags of the new price
    // to false.
    return server::VOPrice(option->Price(), option->Currency(), false, false);
}

// The price is looked up while the request is being constructed, so it is the one valid at that
// moment, not at execution.
AccelerateEnclosureNeedRequest::AccelerateEnclosureNeedRequest(EnclosureNeedModule& module,
                                                               std::string commandName, const char* buyOption)
    : BasePaymentRequest(PriceOf(buyOption), 1), _module(module), _commandName(std::move(commandName)),
      _instanceId(IdOf(module.DataProvider())), _entity(Hold(module.DataProvider())) {}

server::CommandResult AccelerateEnclosureNeedRequest::ValidatePaidCommand() const {
    return CheckNeedCommand(&_module);
}

void AccelerateEnclosureNeedRequest::OnFail(server::PaymentFailure failure) {
    PaymentRequestBase::OnFail(failure);
    CloseOnRefusal(&_module);
}

void AccelerateEnclosureNeedRequest::ExecutePaidCommand() {
    const std::vector<AnimalDataProvider*> animals = AnimalsOf(_module);
    const park::AnimalNeedInfo& info = *NeedInfoOf(*animals.front(), _module.NeedType());
    const auto n = static_cast<std::int32_t>(animals.size());
    // Bypasses ComputeNeedXp, so no template, native park or premium bonus is added. Accelerated
    // feeding counts as premium food: 4 animals with Xp 5 give 60, while care or play gives 20.
    _xpGain = n * (_module.NeedType() == park::AnimalNeedType::Food ? GetFoodXpGain(info, FoodType::Premium)
                                                                    : info.Xp);
    // Stays empty when the entity or its spatial module is missing; the XP is then granted without
    // a position.
    std::optional<world::Vector3> at;
    if (_entity && _entity->Spatial() != nullptr) {
        at = world::CellExtensions::ToWorldPos(_entity->Spatial()->GetCell());
    }
    GrantXp(_xpGain, at, true);
    const park::AnimalNeedType need = _module.NeedType();
    // Play is counted before Accelerate and care after it, both without the tutorial delay;
    // feeding raises no counter in this method.
    if (need == park::AnimalNeedType::Play) {
        IncrementStat(_statistics, "animal_need_play_complete");
        IncrementStat(_statistics, "animal_need_complete");
    }
    _module.Accelerate();
    if (need == park::AnimalNeedType::Care) {
        IncrementStat(_statistics, "animal_need_care_complete");
        IncrementStat(_statistics, "animal_need_complete");
    }
    platform::EngineLog::Info(std::string(Tag) + _commandName + " " + _instanceId + ", " +
                              std::to_string(_xpGain) + " XP");
}

// The three subclasses differ just in module type, command name and buy option; validation, XP and
// execution are those of the base class.
AccelerateEnclosureCareRequest::AccelerateEnclosureCareRequest(EnclosureCareModule& module)
    : AccelerateEnclosureNeedRequest(module, "accelerateCleaning", BuyOption) {}

AccelerateEnclosureFeedRequest::AccelerateEnclosureFeedRequest(EnclosureFeedModule& module)
    : AccelerateEnclosureNeedRequest(module, "accelerateFeeding", BuyOption) {}

AccelerateEnclosurePlayRequest::AccelerateEnclosurePlayRequest(EnclosurePlayModule& module)
    : AccelerateEnclosureNeedRequest(module, "acceleratePlaying", BuyOption) {}

} // namespace mirelon::features
