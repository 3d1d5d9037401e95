/*
 * Answers the lair's questions about breeding from the breeding manager, the clock and the event
 * manager. Each method fetches its services when called and treats a missing one as "nothing
 * there": no slot, false, or no action. Enclosures arrive as entities and are passed on as their
 * container module, which is how the manager looks them up.
 */
#include "features/enclosures/lair/LairBreedingAdapter.h"

#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/StartBreedingNotification.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "server/seams/IEventManager.h"
#include "world/entities/GameEntity.h"

#include <algorithm>

namespace mirelon::features {
namespace {

// The result goes straight to the manager or the popup data, without a null check here.
EnclosureContainerModule* ContainerOf(const world::GameEntity& enclosure) {
    return enclosure.GetModule<EnclosureContainerModule>();
}

} // namespace

std::optional<LairBreedingSlot>
LairBreedingAdapter::BreedingSlotFor(const world::GameEntity& enclosure) const {
    IBreedingManager* breeding = _services.Breeding.Get();
    const park::VOBreedingSlot* slot =
        breeding != nullptr ? breeding->GetBreedingSlotForEnclosure(ContainerOf(enclosure)) : nullptr;
    if (slot == nullptr) {
        return std::nullopt;
    }
    LairBreedingSlot shown;
    // The end stays empty for a slot without a current breeding, which the lair module reads as
    // not breeding.
    if (slot->CurrentBreeding) {
        shown.BreedingEnd = slot->CurrentBreeding->BreedingTime;
    }
    const kernel::DateUtils* clock = _services.Clock.Get();
    // Without a clock the cooldown cannot be judged and the slot counts as not cleaning, which
    // leaves the lair's breeding button usable.
    shown.Cleaning = clock != nullptr && slot->IsInCooldown(*clock);
    return shown;
}

void LairBreedingAdapter::FinishBreeding(const world::GameEntity& enclosure) {
    IBreedingManager* breeding = _services.Breeding.Get();
    const kernel::DateUtils* clock = _services.Clock.Get();
    park::VOBreedingSlot* slot =
        breeding != nullptr ? breeding->GetBreedingSlotForEnclosure(ContainerOf(enclosure)) : nullptr;
    // Only a breeding that is as good as over, and only once.
    if (slot == nullptr || clock == nullptr || !slot->CurrentBreeding || slot->WaitingToFinish ||
        slot->CurrentBreeding->BreedingTime.GetRemainingSeconds(*clock) >= 1) {
        return;
    }
    breeding->FinishBreeding(*slot);
}

bool LairBreedingAdapter::IsBreedingBuildingReady() const {
    IBreedingManager* breeding = _services.Breeding.Get();
    return breeding != nullptr && breeding->IsBreedingBuildingReady(false);
}

bool LairBreedingAdapter::CheckIfEnclosureIsBreedable(const world::GameEntity& enclosure) const {
    const IBreedingManager* breeding = _services.Breeding.Get();
    return breeding != nullptr && breeding->CheckIfEnclosureIsBreedable(ContainerOf(enclosure));
}

bool LairBreedingAdapter::HasAvailableBreedingSlot() const {
    // Only tells whether a slot exists and reserves nothing, so ShowStartBreedingPopup asks for
    // the slot again.
    IBreedingManager* breeding = _services.Breeding.Get();
    return breeding != nullptr && breeding->CheckForAvailabelBreedinSlot() != nullptr;
}

void LairBreedingAdapter::ShowStartBreedingPopup(const world::GameEntity& enclosure) {
    IBreedingManager* breeding = _services.Breeding.Get();
    kernel::IMessageBus* bus = _services.Bus.Get();
    const park::VOBreedingSlot* slot =
        breeding != nullptr ? breeding->CheckForAvailabelBreedinSlot() : nullptr;
    // The slot found by an earlier check may be taken by now; then no popup appears.
    if (slot == nullptr || bus == nullptr) {
        return;
    }
    // Without a text lookup the key itself serves as the title.
    const std::string title = _services.Text ? _services.Text("start_breeding_notification_title")
                                             : std::string("start_breeding_notification_title");
    auto data = std::make_shared<StartBreedingNotificationData>(title, *slot, ContainerOf(enclosure), false);
    bus->Publish(
        kernel::ShowPopupMessage(_sender, StartBreedingNotificationData::PopupType, std::move(data)));
}

bool LairBreedingAdapter::IsBreedingEventActive() const {
    const server::IEventManager* events = _services.Events.Get();
    if (events == nullptr) {
        return false;
    }
    const std::vector<server::ActiveEvent> active = events->ActiveEvents();
    // One active breeding event is enough; an empty list gives false.
    return std::any_of(active.begin(), active.end(), [](const server::ActiveEvent& event) {
        return event.Kind == server::EventKind::BreedingEvent;
    });
}

} // namespace mirelon::features
