#pragma once

#include "features/buildings/money/TicketOfficeModule.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "kernel/services/ServiceManager.h"

#include <cstdint>
#include <deque>
#include <memory>

namespace mirelon::kernel {
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::park {
class IParkVisitors;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// The entrance's queue of paying visitors: the ticket office hands it one visitor per ticket
// price, and every second game tick the next one is let in. An office without a queue spot gets
// no visitor and takes the price off the money in its queue; an office that is gone has booked
// that money itself. The park has no walking visitor bodies yet, so the visitor let in pays at
// once instead of walking to the spot first.
class EntranceVisitorQueue : public IEntranceVisitors {
public:
    static constexpr std::int32_t TicksPerVisitor = 2;

    EntranceVisitorQueue(kernel::Later<park::IParkVisitors> visitors, kernel::IMessageBus* bus);

    void EnqueueEntranceVisitor(float ticketPrice, TicketOfficeModule& office) override;
    std::int32_t CalcMaxVisitors(bool withBonus) const override;

    // One game tick; every TicksPerVisitor-th lets the next visitor in.
    void OnGameTick();
    std::size_t Waiting() const { return _queue.size(); }

private:
    struct Visitor {
        float TicketPrice = 0;
        std::weak_ptr<world::GameEntity> Office;
    };
    void LetIn(const Visitor& visitor);

    kernel::Later<park::IParkVisitors> _visitors;
    std::deque<Visitor> _queue;
    std::int64_t _ticks = 0;
    kernel::MessageSubscriptionToken _gameTick;
};

// Registers the queue as the ticket offices' IEntranceVisitors.
void AddEntranceVisitorServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
