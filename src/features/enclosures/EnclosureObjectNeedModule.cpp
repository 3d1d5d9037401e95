/*
 * Runs the charges, XP and pins of an object that serves an enclosure's needs. The counts live in
 * the data provider's record. An active need is served through HandleEnclosureNeed, which hands
 * the use to a command; SetCharges may start that itself after storing a count. UpdatePins derives
 * the pins from the counts, and a click comes back through CommitPinAction, leading to a refill or
 * to collecting XP. The enclosure has to be linked for this, since its animals and needs are
 * reached through it.
 */
#include "features/enclosures/EnclosureObjectNeedModule.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureObjectCommands.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace mirelon::features {

namespace {

world::PinConfig MakeXpPin() {
    world::PinConfig pin("xp", world::PinBaseType::CollectXpPin);
    pin.IconName = "xp_big";
    pin.Depth = 0;
    return pin;
}

const char* NeedName(park::AnimalNeedType type) {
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

} // namespace

EnclosureObjectNeedModule::EnclosureObjectNeedModule(EnclosureObjectDataProvider& dataProvider,
                                                     park::AnimalNeedType needType, world::PinConfig needPin,
                                                     EnclosureObjectServices services)
    : _dataProvider(dataProvider), _services(std::move(services)), _needPinConfig(std::move(needPin)),
      _xpPin(MakeXpPin()), _needType(needType) {}

std::string EnclosureObjectNeedModule::Id() const {
    return _dataProvider.Id();
}

std::int32_t EnclosureObjectNeedModule::Xp() const {
    return _dataProvider.Data().Xp;
}

// Refreshes the pins at once, so the XP pin appears from 1 XP and goes at 0 without waiting for
// the simulation.
void EnclosureObjectNeedModule::Xp(std::int32_t value) {
    _dataProvider.Data().Xp = value;
    UpdatePins();
}

std::int32_t EnclosureObjectNeedModule::Charges() const {
    return _dataProvider.Charges();
}

// Base 10 with factor 3 gives 30; a template bonus of 25 percent adds 7.5, floored to 7, for 37 in
// all.
std::int32_t EnclosureObjectNeedModule::CalculateXp(std::int32_t baseXp) {
    // The product wraps as a 32-bit integer would; it never comes near that in play.
    const auto b = static_cast<std::int32_t>(static_cast<std::uint32_t>(baseXp) *
                                             static_cast<std::uint32_t>(_dataProvider.Data().XpFactor));
    const float bonus = std::floor(static_cast<float>(_dataProvider.Template().BonusXPFactor) / 100.0f *
                                   static_cast<float>(b));
    return b + static_cast<std::int32_t>(bonus);
}

void EnclosureObjectNeedModule::SetXpFactor(float factor) {
    _dataProvider.Data().XpFactor = static_cast<std::int32_t>(factor);
}

// Stores the count, then may serve one waiting need with it. Without `forceCheckNeeds` that takes
// a linked enclosure and a count of at least 1 that is not above the old one: 5 to 4 looks for a
// need, 0 to 5 only stores. With it, a linked enclosure is enough to start the search, though
// HandleEnclosureNeed still refuses below 1 charge.
void EnclosureObjectNeedModule::SetCharges(std::int32_t charges, bool forceCheckNeeds) {
    const std::int32_t old = _dataProvider.Data().Charges;
    _dataProvider.Data().Charges = charges;
    const std::shared_ptr<world::GameEntity> enclosure = _dataProvider.EnclosureEntity();
    if (!forceCheckNeeds && (charges < 1 || charges > old || enclosure == nullptr)) {
        return;
    }
    if (enclosure == nullptr) {
        return;
    }
    for (IEnclosureNeed* need : enclosure->GetModules<IEnclosureNeed>()) {
        if (need->NeedActive() && MayHandleNeed(need->NeedType())) {
            HandleEnclosureNeed(*need);
            // The search ends at the first active need this object may serve, even if the use was
            // refused, so one call uses the object at most once.
            return;
        }
    }
}

void EnclosureObjectNeedModule::ConsumeCharge() {
    // Written straight to the record rather than through SetCharges, which could serve another
    // need for the lowered count.
    _dataProvider.Data().Charges = std::max(0, _dataProvider.Data().Charges - 1);
    OnChargesChanged();
}

// Callers need not check first: a need of the wrong kind, one that reports no need, or an object
// without charges gives false and changes nothing. True means the use command succeeded.
bool EnclosureObjectNeedModule::HandleEnclosureNeed(IEnclosureNeed& need) {
    if (!MayHandleNeed(need.NeedType()) || !need.HasNeed() || Charges() < 1) {
        return false;
    }
    // A use without the species' need would send an XP nobody defined.
    if (!FirstAnimalNeed(need.NeedType())) {
        return false;
    }
    if (_services.Statistics != nullptr) {
        _services.Statistics->IncrementStat(
            std::string("animal_need_") + NeedName(need.NeedType()) + "_complete", 1);
        _services.Statistics->IncrementStat("animal_need_complete", 1);
    }
    const server::CommandResult result = std::make_shared<EnclosureObjectUsedCommand>(need, *this)->Execute();
    return result.Ok();
}

// The result holds bare pointers to the animals' modules, so use it at once and do not keep it.
// The order matters, as callers take the species from the first animal.
std::vector<AnimalDataProvider*> EnclosureObjectNeedModule::Animals() const {
    std::vector<AnimalDataProvider*> animals;
    const std::shared_ptr<world::GameEntity> enclosure = _dataProvider.EnclosureEntity();
    if (enclosure == nullptr) {
        return animals;
    }
    // This area's container keeps the answer between changes of its contents.
    if (const auto* own = enclosure->GetModule<EnclosureContainerModule>()) {
        return own->GetContainedModules<AnimalDataProvider>();
    }
    const auto* container = enclosure->GetModule<world::IEnclosureContainerModule>();
    if (container == nullptr) {
        return animals;
    }
    for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
        if (auto* animal = contained ? contained->GetModule<AnimalDataProvider>() : nullptr) {
            animals.push_back(animal);
        }
    }
    return animals;
}

// Returned by value, so it stays valid without the animal list. Only the first animal is asked;
// the needs of those behind it do not count.
std::optional<park::AnimalNeedInfo>
EnclosureObjectNeedModule::FirstAnimalNeed(park::AnimalNeedType type) const {
    const std::vector<AnimalDataProvider*> animals = Animals();
    if (animals.empty()) {
        return std::nullopt;
    }
    for (const park::AnimalNeedInfo& info : animals.front()->Template().NeedsInfo) {
        if (info.NeedType == type) {
            return info;
        }
    }
    return std::nullopt;
}

// A missing key is logged and read as 0, which for a charge gain means a refill to 0 charges.
// Fractions are cut off, so 2.9 gives 2.
std::int32_t EnclosureObjectNeedModule::Constant(const std::string& key) const {
    if (_services.Constants == nullptr || !_services.Constants->HasConstant(key)) {
        platform::EngineLog::Error("[EnclosureObject] no game constant " + key);
        return 0;
    }
    return static_cast<std::int32_t>(_services.Constants->GetNumber(key));
}

void EnclosureObjectNeedModule::PlaySound(const char* name) const {
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound(name, server::SoundType::SFX);
    }
}

void EnclosureObjectNeedModule::UpdatePins() {
    // Comes first, because without a linked enclosure Animals() is empty and the need pin would be
    // judged on that.
    _dataProvider.FindEnclosureEntity();
    world::GameEntity* owner = Owner();
    world::PinModule* pins = _pins.Of(owner);
    if (pins == nullptr) {
        return;
    }
    if (Charges() < 1 && ShowsEmptyPin(Animals())) {
        pins->ShowPin(_needPinConfig);
    } else {
        pins->HidePin(_needPinConfig);
    }
    if (Xp() >= 1) {
        pins->ShowPin(_xpPin);
    } else {
        pins->HidePin(_xpPin);
    }
}

// Tells the pins apart by address, so the caller has to pass the very objects UpdatePins showed; a
// copy matches neither and does nothing.
void EnclosureObjectNeedModule::CommitPinAction(world::PinConfig& pin) {
    if (&pin == &_needPinConfig) {
        if (_dataProvider.ObjectType() == park::EnclosureObjectTypes::Feeding && Animals().empty()) {
            return;
        }
        // A pin can outlast the empty state until the next refresh, so the count is checked again.
        if (Charges() == 0) {
            PinClicked();
        }
    } else if (&pin == &_xpPin) {
        if (const std::shared_ptr<world::GameEntity> enclosure = _dataProvider.EnclosureEntity()) {
            // The enclosure's needs are offered the pin first, and the first one that accepts ends
            // the loop; the object's own XP is collected afterwards either way.
            for (EnclosureNeedModule* need : enclosure->GetModules<EnclosureNeedModule>()) {
                if (need->CollectStackedXp(pin)) {
                    break;
                }
            }
        }
        if (Xp() > 0) {
            CollectXp();
        }
    }
}

void EnclosureObjectNeedModule::UpdateSimulation() {
    const world::GameEntity* owner = Owner();
    if (owner != nullptr && owner->CurrentState() == world::GameEntityState::Placing) {
        return;
    }
    UpdatePins();
}

void EnclosureObjectNeedModule::CollectXp() {
    PlaySound("scoring_point");
    std::make_shared<CollectEnclosureObjectXpCommand>(*this)->Execute();
}

ui::ContextMenuInfoElementConfig EnclosureObjectNeedModule::GetExpInfo() const {
    return ui::ContextMenuInfoElementConfig("x" + std::to_string(_dataProvider.Template().BonusXPFactor),
                                            "xp_big", "tooltip");
}

std::vector<ui::ContextMenuInfoElementConfig> EnclosureObjectNeedModule::GetContextMenuInfoElementConfigs() {
    std::vector<ui::ContextMenuInfoElementConfig> rows{GetExpInfo()};
    if (std::optional<ui::ContextMenuInfoElementConfig> charges = GetChargeInfo()) {
        rows.push_back(std::move(*charges));
    }
    return rows;
}

// Gives the row that counts down to the need's due time plus one Duration for each charge beyond
// the first. With 600 seconds left, a Duration of 3600 and 3 charges that is 600 + 2 * 3600 = 7800
// seconds, labelled " (x3)". Without animals or an enclosure record there is no row.
std::optional<ui::ContextMenuInfoElementConfig> EnclosureObjectNeedModule::GetChargeInfo() const {
    const std::vector<AnimalDataProvider*> animals = Animals();
    const std::shared_ptr<world::GameEntity> enclosure = _dataProvider.EnclosureEntity();
    const auto* record = enclosure && enclosure->GetModule<park::ParkObjectDataProvider>() != nullptr
                             ? dynamic_cast<const park::VOEnclosure*>(
                                   &enclosure->GetModule<park::ParkObjectDataProvider>()->Data())
                             : nullptr;
    if (animals.empty() || record == nullptr) {
        return std::nullopt;
    }
    const std::optional<park::AnimalNeedInfo> info = FirstAnimalNeed(_needType);
    const std::optional<kernel::EpochTime>& due = _needType == park::AnimalNeedType::Care ? record->CareTime
                                                  : _needType == park::AnimalNeedType::Food
                                                      ? record->FoodTime
                                                      : record->PlayTime;
    std::optional<kernel::EpochTime> end;
    // With no due time or no clock `end` stays empty and the row reads "0s".
    if (due && _services.Clock != nullptr) {
        std::int64_t seconds = due->GetRemainingSeconds(*_services.Clock);
        if (info) {
            seconds += static_cast<std::int64_t>(info->Duration) * (Charges() - 1);
        }
        end = kernel::EpochTime::FromDelta(seconds, *_services.Clock);
    }
    const std::string label = end ? " (x" + std::to_string(Charges()) + ")" : "0s";
    return ui::ContextMenuInfoElementConfig(label, ChargeIcon(), "tooltip", end);
}

} // namespace mirelon::features
