/*
 * Waiting visitors are kept in arrival order, each as a ticket price plus a weak reference to the
 * entity owning the ticket office. Game ticks drive the queue: every second one takes the front
 * entry and settles it with its office, which either books the payment or has the price taken off
 * its queued money. An entry whose office is gone is dropped without any booking. The registration
 * at the end builds the queue and publishes it under its interface.
 */
#include "features/visitors/EntranceVisitorQueue.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/simulation/SimulationMessages.h"
#include "platform/core/Log.h"
#include "world/entities/GameEntity.h"

#include <cmath>

namespace mirelon::features {

EntranceVisitorQueue::EntranceVisitorQueue(kernel::Later<park::IParkVisitors> visitors,
                                           kernel::IMessageBus* bus)
    : _visitors(std::move(visitors)) {
    // Without a bus nothing is subscribed, and the queue moves only when OnGameTick is called
    // directly.
    if (bus != nullptr) {
        _gameTick =
            bus->Subscribe<park::GameTickMessage>([this](const park::GameTickMessage&) { OnGameTick(); });
    }
}

void EntranceVisitorQueue::EnqueueEntranceVisitor(float ticketPrice, TicketOfficeModule& office) {
    world::GameEntity* owner = office.Owner();
    // Weak, because the entity may go while the visitor waits. An office without an owner stores
    // an empty reference, which LetIn later drops.
    _queue.push_back(Visitor{ticketPrice, owner != nullptr ? owner->weak_from_this()
                                                           : std::weak_ptr<world::GameEntity>()});
}

std::int32_t EntranceVisitorQueue::CalcMaxVisitors(bool withBonus) const {
    park::IParkVisitors* visitors = _visitors.Get();
    return visitors != nullptr ? visitors->CalcMaxVisitors(withBonus) : 0;
}

void EntranceVisitorQueue::OnGameTick() {
    ++_ticks;
    // The counter also runs while the queue is empty, so a visitor enqueued after tick 4 or after
    // tick 5 is let in at tick 6 either way.
    if (_ticks % TicksPerVisitor != 0 || _queue.empty()) {
        return;
    }
    // Copied and popped before LetIn, so the entry outlives its removal and the logged count no
    // longer includes it.
    const Visitor next = _queue.front();
    _queue.pop_front();
    LetIn(next);
}

void EntranceVisitorQueue::LetIn(const Visitor& visitor) {
    const std::shared_ptr<world::GameEntity> entity = visitor.Office.lock();
    // Other holders can keep a disposed entity alive, so a successful lock alone is not enough.
    TicketOfficeModule* office =
        entity != nullptr && !entity->Disposed() ? entity->GetModule<TicketOfficeModule>() : nullptr;
    if (office == nullptr) {
        return;
    }
    const auto& spots = office->ActionSpots();
    // Rounded down for the log text only; a price of 7.9 is logged as 7 but booked as 7.9.
    const auto price = std::to_string(static_cast<std::int64_t>(std::floor(visitor.TicketPrice)));
    const std::string id = office->Name();
    if (!spots || spots->empty()) {
        office->MoneyInQueue(office->MoneyInQueue() - visitor.TicketPrice);
        platform::EngineLog::Info("[Visitors] no entrance visitor for " + id + ": it has no queue spot (" +
                                  price + " leave its queue)");
        return;
    }
    office->VisitorReachedTicketOffice(visitor.TicketPrice);
    platform::EngineLog::Info("[Visitors] an entrance visitor paid " + price + " at " + id + "; " +
                              std::to_string(_queue.size()) + " still wait");
}

void AddEntranceVisitorServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto queue = std::make_shared<EntranceVisitorQueue>(kernel::Later<park::IParkVisitors>(services),
                                                            services.GetService<kernel::IMessageBus>());
        // Registered by raw pointer, so the returned shared_ptr is what carries the ownership.
        services.RegisterInstance<IEntranceVisitors>(std::nullopt, queue.get());
        return queue;
    });
}

} // namespace mirelon::features
