/*
 * Answers questions about the extra XP for met enclosure needs by passing them on: to the event
 * manager for running events and to the premium manager for account bonuses. It calculates and
 * stores no bonus itself, and it asks for the services anew on each call. A missing service counts
 * as no bonus.
 */
#include "guidance/events/EventNeedXpBonuses.h"

#include "guidance/events/EventManager.h"
#include "kernel/services/IMessageBus.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "world/grid/Cell.h"

namespace mirelon::guidance {

EventNeedXpBonuses::EventNeedXpBonuses(kernel::Later<kernel::IMessageBus> bus,
                                       kernel::Later<server::IEventManager> events,
                                       kernel::Later<park::IPremiumAccountBonusManager> premium)
    : _bus(bus), _events(events), _premium(premium) {}

// EventManager declares the need bonus queries outside its IEventManager overrides, hence the
// cast. It gives null for a null service or another implementation, which both callers turn into a
// bonus of 0.
const EventManager* EventNeedXpBonuses::Events() const {
    return dynamic_cast<const EventManager*>(_events.Get());
}

std::int32_t EventNeedXpBonuses::GetAnimalNeedBonusXp(std::int32_t baseXp,
                                                      const park::VOAnimalTemplate& species,
                                                      park::AnimalNeedType need) const {
    const EventManager* events = Events();
    return events != nullptr ? events->GetAnimalNeedBonusXp(baseXp, species, need) : 0;
}

std::int32_t EventNeedXpBonuses::GetAnimalNeedBonusPercent(const park::VOAnimalTemplate& species,
                                                           park::AnimalNeedType need) const {
    const EventManager* events = Events();
    return events != nullptr ? events->GetAnimalNeedBonusPercent(species, need) : 0;
}

// Nullopt stands for no premium manager or no active bonus, so a caller can tell it from a percent
// of 0.
std::optional<std::int32_t> EventNeedXpBonuses::PremiumNeedXpPercent(const std::string& enclosureType) const {
    const park::IPremiumAccountBonusManager* premium = _premium.Get();
    if (premium == nullptr) {
        return std::nullopt;
    }
    const std::optional<park::PremiumAccountXpBonus> bonus =
        premium->GetActiveEnclosureXpBonus(park::PremiumXpBonusType::PlayCareFood, enclosureType);
    return bonus ? std::optional(bonus->XpPercent) : std::nullopt;
}

// The percent is taken from the caller and not asked for again. The effect is placed by the cell
// alone, and without a bus nothing is published.
void EventNeedXpBonuses::ShowPremiumNeedXpEffect(std::int32_t percent, const std::string& sourceText,
                                                 world::Cell cell, float /*offsetX*/, float /*offsetY*/) {
    if (kernel::IMessageBus* bus = _bus.Get()) {
        bus->Publish(park::TriggerPremiumAccountEffectMessage(_sender, park::PremiumAccountXpBonus{percent},
                                                              sourceText, cell.X(), cell.Y()));
    }
}

} // namespace mirelon::guidance
