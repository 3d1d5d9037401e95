#pragma once

#include "features/enclosures/EnclosureNeedCommands.h"
#include "kernel/services/ServiceManager.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::server {
class IEventManager;
} // namespace mirelon::server

namespace mirelon::park {
class IPremiumAccountBonusManager;
} // namespace mirelon::park

namespace mirelon::guidance {

// The running events' and the premium account's XP bonuses for met enclosure needs, as the need
// commands, the enclosure objects' XP and the need panels ask for them.
class EventNeedXpBonuses : public features::INeedXpBonuses {
public:
    EventNeedXpBonuses(kernel::Later<kernel::IMessageBus> bus, kernel::Later<server::IEventManager> events,
                       kernel::Later<park::IPremiumAccountBonusManager> premium = {});

    std::int32_t GetAnimalNeedBonusXp(std::int32_t baseXp, const park::VOAnimalTemplate& species,
                                      park::AnimalNeedType need) const override;
    std::int32_t GetAnimalNeedBonusPercent(const park::VOAnimalTemplate& species,
                                           park::AnimalNeedType need) const override;
    std::optional<std::int32_t> PremiumNeedXpPercent(const std::string& enclosureType) const override;
    void ShowPremiumNeedXpEffect(std::int32_t percent, const std::string& sourceText, world::Cell cell,
                                 float offsetX, float offsetY) override;

private:
    const class EventManager* Events() const;

    kernel::Later<kernel::IMessageBus> _bus;
    kernel::Later<server::IEventManager> _events;
    kernel::Later<park::IPremiumAccountBonusManager> _premium;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::guidance
