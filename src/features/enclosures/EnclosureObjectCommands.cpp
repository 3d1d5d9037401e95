/*
 * Carries out what a player's actions do to an enclosure object: using it for a due need,
 * collecting its stored XP and refilling it for payment. A use resets the need at once, then adds
 * XP to the object's store and takes a charge at the end of the frame; a collection later grants
 * that store to the animals and empties it. The refills run the matching need's simulation step
 * first and set the charges at the end of the frame. Deferred steps hold the entity weakly and ask
 * Live before they touch the object. When a refill fails, the player record is read again.
 */
#include "features/enclosures/EnclosureObjectCommands.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/PlacementSeams.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "presentation/texts/TextEffectMessages.h"
#include "server/account/IStatistics.h"
#include "server/account/IUserManager.h"
#include "server/account/LocaText.h"
#include "server/wallet/IBasePrice.h"
#include "server/wallet/PaymentResponse.h"
#include "server/wallet/RefusedPayment.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <cmath>
#include <sstream>
#include <utility>

namespace mirelon::features {

namespace {

// The handle is weak, so a waiting step does not prolong the entity's life. A null entity gives an
// empty handle, which Live reports as gone, so the step is dropped. A non-null entity has to be
// owned by a shared pointer, or shared_from_this throws.
std::weak_ptr<world::GameEntity> Held(const world::GameEntity* entity) {
    return entity != nullptr ? std::const_pointer_cast<world::GameEntity>(entity->shared_from_this())
                             : std::weak_ptr<world::GameEntity>();
}

// Whether a deferred step may still touch the object: a reload disposes the entities (and frees
// their records) while something may still hold them.
bool Live(const std::weak_ptr<world::GameEntity>& held) {
    const std::shared_ptr<world::GameEntity> entity = held.lock();
    return entity != nullptr && !entity->Disposed();
}

// Runs a deferred step at the end of the frame; without a host it runs at once, so nothing is lost.
void AtEndOfFrame(platform::RoutineHost* routines, std::function<void()> step) {
    // A caller has to be ready for the step to run before this call returns, so values that must
    // predate the step are read before it is handed over.
    if (routines != nullptr) {
        routines->WaitTillNextFrame(std::move(step));
    } else {
        platform::EngineLog::Warning("[EnclosureObject] no routine host; a deferred step runs at once");
        step();
    }
}

// The centre of mass of an entity's cells, as the cell an XP grant is shown at.
world::Cell CentreOfMass(const world::GameEntity* entity) {
    // An entity without cells has no centre to average, so it gets the default cell.
    if (entity == nullptr || entity->Spatial() == nullptr || entity->Spatial()->OccupiedCells().Empty()) {
        return world::Cell();
    }
    float x = 0.0f;
    float y = 0.0f;
    entity->Spatial()->OccupiedCells().CalcBarycenter(x, y);
    // The casts cut the fraction off: a centre of 3.5, 2.5 becomes cell 3, 2.
    return world::Cell::GetCell(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y));
}

// This is the entity's own cell and not the middle of its area; the bonus texts are placed by it,
// the XP grants by CentreOfMass.
world::Cell CellOf(const world::GameEntity* entity) {
    return entity != nullptr && entity->Spatial() != nullptr ? entity->Spatial()->GetCell() : world::Cell();
}

// Looked up on each call and null without a locator or service; the collection then treats each of
// these bonuses as absent.
INeedXpBonuses* Bonuses() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<INeedXpBonuses>() : nullptr;
}

server::IUserManager* Users() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<server::IUserManager>() : nullptr;
}

// The shortest decimal form of a constant: 25 for 25.0.
std::string Shortest(float value) {
    // The stream's default format drops trailing zeros and keeps six significant digits, so 12.5
    // stays 12.5 where std::to_string would give 12.500000.
    std::ostringstream text;
    text << value;
    return text.str();
}

} // namespace

// Object used

EnclosureObjectUsedCommand::EnclosureObjectUsedCommand(IEnclosureNeed& need,
                                                       EnclosureObjectNeedModule& object)
    : _need(need), _object(object) {}

// These checks are the preconditions of ExecuteCommand, which takes the first animal and
// dereferences its need entry without testing either. Loosening one here means adding the test
// there.
server::CommandResult EnclosureObjectUsedCommand::ValidateExecution() const {
    if (_object.Animals().empty()) {
        return server::CommandResult::Refused("the object's enclosure holds no animal");
    }
    if (!_object.FirstAnimalNeed(_need.NeedType())) {
        return server::CommandResult::Refused("the enclosure's first animal has no such need");
    }
    return server::CommandResult::Passed();
}

void EnclosureObjectUsedCommand::ExecuteCommand() {
    const std::vector<AnimalDataProvider*> animals = _object.Animals();
    // The need belongs to the enclosure, yet its next due time follows the first animal's need
    // duration. The reset is not deferred, so the need is no longer due while the charge still
    // waits for the end of the frame.
    if (world::GameEntity* first = animals.front()->Owner()) {
        _need.ResetNeed(*first);
    }
    // The first animal's XP stands for each animal: 5 XP and 4 animals give a base of 20, which
    // CalculateXp then turns into the granted amount.
    const std::int32_t baseXp =
        _object.FirstAnimalNeed(_need.NeedType())->Xp * static_cast<std::int32_t>(animals.size());
    // Id and amount are kept in the command because ActionDone reports them later without going
    // back to the object.
    _instanceId = _object.Id();
    _grantedXp = _object.CalculateXp(baseXp);
    platform::EngineLog::Info("[EnclosureObject] " + _object.DataProviderModule().TemplateId() + " " +
                              _instanceId + " met a due need of its enclosure: granted_xp " +
                              std::to_string(_grantedXp) + ", " + std::to_string(_object.Charges()) +
                              " charges before the use");
    // The payload keeps the value of now; the object takes the XP and loses the charge once the
    // frame is over.
    const std::weak_ptr<world::GameEntity> held = Held(_object.Owner());
    // The bare pointer is usable only behind the Live test on held. The step captures nothing of
    // the command itself, so the command may be gone by then.
    EnclosureObjectNeedModule* object = &_object;
    AtEndOfFrame(_object.Services().Routines, [held, object, baseXp] {
        if (!Live(held)) {
            return;
        }
        // The XP is worked out again from the same base, and before ConsumeCharge, so the
        // calculation still sees the object with the charge in place.
        const std::int32_t granted = object->CalculateXp(baseXp);
        object->Xp(object->Xp() + granted);
        object->ConsumeCharge();
    });
}

void EnclosureObjectUsedCommand::ActionDone(const server::ExecutionBatchResult& result) {
    server::Command<EnclosureObjectUsedCommand>::ActionDone(result);
    platform::EngineLog::Info("[EnclosureObject] the server took the use of " + _instanceId +
                              " (granted_xp " + std::to_string(_grantedXp) + ")");
}

// Collect

CollectEnclosureObjectXpCommand::CollectEnclosureObjectXpCommand(EnclosureObjectNeedModule& object)
    : _object(object) {}

// Reads the stored XP once and derives the bonuses from that copy. Park and premium bonus go into
// _calculatedXp, which is split among the animals; the event bonus is kept in _eventXp and granted
// on its own. The store is emptied at the end.
void CollectEnclosureObjectXpCommand::ExecuteCommand() {
    const EnclosureObjectServices& services = _object.Services();
    if (services.Statistics != nullptr) {
        services.Statistics->IncrementStat("xp_pins_collected", 1);
    }
    _instanceId = _object.Id();
    const std::vector<AnimalDataProvider*> animals = _object.Animals();
    const auto n = static_cast<std::int32_t>(animals.size());
    const std::int32_t xp = _object.Xp();
    // The bonus texts are stacked by this offset. The park text takes y 30 and moves the premium
    // text to 0; without a park text the premium text takes y 30 itself.
    platform::Vector2 offset{0.0f, 30.0f};
    const world::GameEntity* objectEntity = _object.Owner();
    // Without a grant service this does nothing, and the warning further down tells of it.
    auto grant = [&services](std::int32_t amount, world::Cell cell) {
        if (services.XpGrant != nullptr) {
            services.XpGrant->GrantXp(amount, cell);
        }
    };
    INeedXpBonuses* bonuses = Bonuses();
    // Both bonuses are taken from the stored XP, never from each other.
    auto addPremium = [&] {
        if (bonuses == nullptr) {
            return;
        }
        // The percentage depends on the enclosure type the object's template allows, so it needs
        // no animal and also applies to an empty enclosure. No percentage means neither bonus nor
        // text.
        const std::optional<std::int32_t> percent =
            bonuses->PremiumNeedXpPercent(_object.DataProviderModule().Template().AllowedEnclosureType);
        if (!percent) {
            return;
        }
        _calculatedXp += park::PremiumAccountXpBonus{*percent}.GetBonusXp(xp);
        bonuses->ShowPremiumNeedXpEffect(*percent, "xp_bonus_premium", CellOf(objectEntity), offset.x,
                                         offset.y);
    };
    _calculatedXp = xp;
    if (n >= 1) {
        const AnimalDataProvider& first = *animals.front();
        // The first animal decides for the whole enclosure whether the park bonus applies.
        if (first.IsInNativePark()) {
            _calculatedXp += first.GetParkXpBonus(xp);
            if (services.Bus != nullptr) {
                // The percentage here is for the text alone, the amount comes from GetParkXpBonus.
                // Without constants the text gets an empty percentage. Publishing uses
                // shared_from_this, so the command has to be owned by a shared pointer.
                const std::string percent =
                    services.Constants != nullptr
                        ? Shortest(services.Constants->GetNumber(kernel::constkeys::ParkXpBonusPercentage))
                        : std::string();
                services.Bus->Publish(presentation::ShowTextEffectMessageMessage(
                    shared_from_this(),
                    server::LocaText(services.Loca, "park_xp_bonus_texteffect", "percent", percent),
                    platform::HtmlColor{0.47f, 0.95f, 0.53f, 1.0f}, CellOf(objectEntity), offset, "", true,
                    nullptr));
            }
            offset.y -= 30.0f;
        }
        // Has to come before the division, or the premium bonus would be missing from the animals'
        // shares.
        addPremium();
        // Integer division leaves a remainder, which is granted at the object so that the grants
        // add up to _calculatedXp. A stored 50 with a park bonus of 5 and a premium bonus of 10
        // makes 65; 4 animals get 16 each and the object shows the remaining 1.
        const std::int32_t share = _calculatedXp / n;
        for (const AnimalDataProvider* animal : animals) {
            grant(share, CentreOfMass(animal->Owner()));
        }
        const std::int32_t rest = _calculatedXp - share * n;
        if (rest >= 1) {
            grant(rest, CentreOfMass(objectEntity));
        }
        // The events' share is granted and shown apart and is not part of what the server is told.
        const std::int32_t event =
            bonuses != nullptr ? bonuses->GetAnimalNeedBonusXp(xp, first.Template(), _object.NeedType()) : 0;
        // An amount of 1 or more implies that the bonus service exists, so the percentage can be
        // asked of it below without another test.
        if (event >= 1) {
            _eventXp = event;
            if (services.XpGrant != nullptr) {
                services.XpGrant->GrantEventXp(event, CentreOfMass(objectEntity));
            }
            if (services.Bus != nullptr) {
                const std::string percent =
                    std::to_string(bonuses->GetAnimalNeedBonusPercent(first.Template(), _object.NeedType()));
                // The centre cell is asked of a non-empty cell set only; otherwise the text falls
                // back to the object's own cell.
                const world::CellSet* cells = objectEntity != nullptr && objectEntity->Spatial() != nullptr
                                                  ? &objectEntity->Spatial()->OccupiedCells()
                                                  : nullptr;
                services.Bus->Publish(presentation::ShowTextEffectMessageMessage(
                    shared_from_this(),
                    server::LocaText(services.Loca, "xp_event_bonus_texteffect", "percent", percent),
                    platform::HtmlColor{0.8f, 0.32f, 0.94f, 1.0f},
                    cells != nullptr && !cells->Empty() ? cells->CenterCell() : CellOf(objectEntity),
                    platform::Vector2{0.0f, 0.0f}, "", true, nullptr));
            }
        }
    } else {
        // Park and event bonus both need a first animal, so an empty enclosure gets the stored XP
        // and the premium bonus alone, granted in one sum at the object.
        addPremium();
        grant(_calculatedXp, CentreOfMass(objectEntity));
    }
    if (services.XpGrant == nullptr) {
        platform::EngineLog::Warning("[EnclosureObject] no XP grant; " + std::to_string(_calculatedXp) +
                                     " XP of " + _instanceId + " go to the server only");
    }
    platform::EngineLog::Info("[EnclosureObject] collected " + std::to_string(xp) + " stored XP of " +
                              _instanceId + ": client_xp " + std::to_string(_calculatedXp) +
                              ", event bonus " + std::to_string(_eventXp));
    // Emptied after the grants, which worked from the local copy, so a second collection finds 0.
    // _calculatedXp and _eventXp keep the result of this one.
    _object.DataProviderModule().Data().Xp = 0;
}

// Paid refills

ChargeEnclosureObjectRequest::ChargeEnclosureObjectRequest(const server::VOPrice& price,
                                                           EnclosureObjectNeedModule& object)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(price), 1), _object(object),
      _instanceId(object.Id()) {}

void ChargeEnclosureObjectRequest::ShowConfirmation(const std::string& title, const std::string& toggleText,
                                                    const std::string& additionalText,
                                                    std::function<void()> onConfirmed) {
    ShowConfirmationPopup(title, "", std::move(onConfirmed), "", "repair", "", nullptr, "alert_button_yes",
                          true, false, toggleText, additionalText, false);
}

// The need's step runs while the new charges are still missing: a need that is due and served by
// nothing becomes active now, and the forced charges at the end of the frame then find it raised.
// Without an enclosure this part is skipped and the object is charged all the same.
void ChargeEnclosureObjectRequest::ExecutePaidCommand() {
    if (const std::shared_ptr<world::GameEntity> enclosure = _object.DataProviderModule().EnclosureEntity()) {
        for (IEnclosureNeed* need : enclosure->GetModules<IEnclosureNeed>()) {
            if (need->NeedType() == _object.NeedType()) {
                need->UpdateSimulation();
                // One module answers for a need type, so the search stops at the first match.
                break;
            }
        }
    }
    // The gain is read now and captured by value, so the deferred step needs nothing from the
    // request.
    const std::int32_t gain = _object.Constant(kernel::constkeys::EnclosureObjectChargeGain);
    const std::weak_ptr<world::GameEntity> held = Held(_object.Owner());
    EnclosureObjectNeedModule* object = &_object;
    AtEndOfFrame(_object.Services().Routines, [held, object, gain] {
        if (Live(held)) {
            object->SetCharges(gain, true);
        }
    });
}

void ChargeEnclosureObjectRequest::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    // A completed batch can still carry a refused payment, so the response is checked as well. On
    // a fault the client has already applied the refill, and the player record is read again from
    // the server.
    if (Response() && Response()->Result() == server::PaymentResultIdent::Fault) {
        server::RereadPlayerRecord(Users(), CommandName());
    }
}

// A failed batch is not examined for a payment result; the record is read again in any case.
void ChargeEnclosureObjectRequest::ActionFailed(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionFailed(result);
    server::RereadPlayerRecord(Users(), CommandName());
}

// The request owns copies of the price, the animal id and the instance id. The trough is held by
// reference and has to exist when ExecutePaidCommand runs.
ChargeEnclosureObjectFoodRequest::ChargeEnclosureObjectFoodRequest(const server::IBasePrice& price,
                                                                   EnclosureObjectFoodModule& trough,
                                                                   park::FoodType foodType,
                                                                   std::string animalId)
    : BasePaymentRequest(price.Copy(), 1), _trough(trough), _foodType(foodType),
      _animalId(std::move(animalId)), _instanceId(trough.Id()) {}

// These names are also the endings of the constant keys for XP factor and charge gain, so changing
// one breaks both lookups. A value outside the listed cases falls back to free.
std::string ChargeEnclosureObjectFoodRequest::FoodTypeName(park::FoodType foodType) {
    switch (foodType) {
    case park::FoodType::Free:
        return "free";
    case park::FoodType::Normal:
        return "normal";
    case park::FoodType::Premium:
        return "premium";
    }
    return "free";
}

// The food settings are applied at once, and the charges follow at the end of the frame. Premium
// food, for example, looks up both constants with the ending premium.
void ChargeEnclosureObjectFoodRequest::ExecutePaidCommand() {
    const std::string food = FoodTypeName(_foodType);
    _trough.SetXpFactor(
        static_cast<float>(_trough.Constant(kernel::constkeys::FeedingTroughXpFactorPrefix + food)));
    // The charged animal is written to the record before UpdateFoodType, so that call already
    // finds the new animal there.
    _trough.DataProviderModule().Data().ChargedAnimal = _animalId;
    _trough.UpdateFoodType();
    // As in the other refill, the need's step comes before the charges, here fixed to the food
    // need.
    if (const std::shared_ptr<world::GameEntity> enclosure = _trough.DataProviderModule().EnclosureEntity()) {
        for (IEnclosureNeed* need : enclosure->GetModules<IEnclosureNeed>()) {
            if (need->NeedType() == park::AnimalNeedType::Food) {
                need->UpdateSimulation();
                break;
            }
        }
    }
    const std::int32_t gain = _trough.Constant(kernel::constkeys::FeedingTroughChargeGainPrefix + food);
    const std::weak_ptr<world::GameEntity> held = Held(_trough.Owner());
    EnclosureObjectFoodModule* trough = &_trough;
    // Forced, so that a food need already raised is served by the new charges at once: unforced,
    // the panel showed the animals fed while their need stayed up until the next start.
    AtEndOfFrame(_trough.Services().Routines, [held, trough, gain] {
        if (Live(held)) {
            trough->SetCharges(gain, true);
        }
    });
}

// Handles a fault like the other paid refill, so a change to one belongs in both.
void ChargeEnclosureObjectFoodRequest::ActionDone(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionDone(result);
    if (Response() && Response()->Result() == server::PaymentResultIdent::Fault) {
        server::RereadPlayerRecord(Users(), CommandName());
    }
}

void ChargeEnclosureObjectFoodRequest::ActionFailed(const server::ExecutionBatchResult& result) {
    PaymentRequestBase::ActionFailed(result);
    server::RereadPlayerRecord(Users(), CommandName());
}

} // namespace mirelon::features
