/*
 * Lets one waste item be collected and reports that to the game. A tap, a pin action, a drag and a
 * waste job meet in CollectWaste, which hides the pin, then in the own park shows dust, plays a
 * sound, runs CollectWasteCommand and finally has the manager remove the entity. The command
 * copies the item's cell when it is built, so it must be created before that removal. Other
 * services are looked up at the moment of use and may be absent, in which case their step is
 * skipped or a default is used.
 */
#include "features/buildings/waste/WasteModule.h"

#include "features/buildings/waste/CollectWastePin.h"
#include "features/buildings/waste/IWasteManager.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/jobs/JobType.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/PlacementSeams.h"
#include "platform/core/Log.h"
#include "presentation/effects/Effects.h"
#include "presentation/effects/IEffect.h"
#include "server/account/IStatistics.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"
#include "world/seams/IParkInstanceView.h"

#include <cmath>

namespace mirelon::features {

namespace {

// Null when there is no locator, so callers test a single pointer for both cases.
template <class T> T* Service() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

int Sign(std::int32_t value) {
    return (value > 0) - (value < 0);
}

} // namespace

// The base type given to the constructor is replaced below; the pin ends up as a CollectWastePin.
world::PinConfig MakeWastePin() {
    world::PinConfig pin("waste_bin_pin", world::PinBaseType::StandardPin);
    pin.IconName = "clean_big";
    pin.BaseType = world::PinBaseType::CollectWastePin;
    pin.Depth = 1;
    return pin;
}

// The manager and the bus are held by reference and must outlive the module. The pin is kept as a
// member so that CollectWaste hides the same configuration that DropWaste showed.
WasteModule::WasteModule(IWasteManager& wasteManager, kernel::IMessageBus& bus)
    : _wasteManager(wasteManager), _bus(bus), _pin(MakeWastePin()) {}

void WasteModule::CollectWaste(bool /*byPlayer*/) {
    world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    // The removal below may free this module: keep the entity until the end.
    const world::GameEntityPtr entity = owner->shared_from_this();
    if (auto* pins = owner->GetModule<world::PinModule>()) {
        pins->HidePin(_pin);
    } else {
        platform::EngineLog::Error("[Pin] Trash has no PinModule on colectWaste");
    }
    const auto* instances = Service<world::IParkInstanceView>();
    // In another player's park the pin is gone after this, but the item stays and no XP is
    // granted.
    if (instances != nullptr && !instances->IsOwn()) {
        return;
    }
    if (const world::ISpatialModule* spatial = owner->Spatial()) {
        const auto& cells = spatial->OccupiedCells();
        float x = 0;
        float y = 0;
        for (const world::Cell cell : cells) {
            x += static_cast<float>(cell.X());
            y += static_cast<float>(cell.Y());
        }
        // The dust rises at the mean of the occupied cells: (4, 7) and (5, 7) give x 4.5 and z 7.
        // The lower bound of 1 prevents a division by zero for an empty set.
        const auto count = static_cast<float>(std::max(cells.Count(), 1));
        _bus.Publish(presentation::EffectMessage(
            _sender, std::make_shared<presentation::ParticleEffect>(
                         platform::Vector3{x / count, 0.0f, y / count}, platform::Vector3{}, DustEffect,
                         platform::Vector3{0.5f, 1.0f, 0.5f}, platform::Vector3{}, nullptr,
                         platform::Vector3{1.0f, 1.0f, 1.0f})));
    }
    PlayWasteSound();
    std::make_shared<CollectWasteCommand>(*this)->Execute();
    // Comes last, since the effect and the command above still read the position through the
    // owner.
    _wasteManager.CollectWaste(*entity);
}

// While the collect-waste input mode is active it plays the sound itself; returning there avoids a
// second broom on top.
void WasteModule::PlayWasteSound() const {
    auto* input = Service<kernel::IInputManager>();
    if (auto* mode =
            input != nullptr ? dynamic_cast<CollectWasteInputMode*>(input->GetCurrentInputMode()) : nullptr) {
        mode->PlayDelayedWasteSound();
        return;
    }
    if (auto* sound = Service<server::ISoundManager>()) {
        sound->PlaySound(BroomSound, server::SoundType::SFX);
    }
}

bool WasteModule::HasJob(const movement::JobType& jobType) const {
    return Owner() != nullptr &&
           (jobType == movement::JobType::WasteCollecting() || jobType == movement::JobType::Any());
}

void WasteModule::DoJob(const movement::JobType& jobType, park::VOEmployee* /*employee*/) {
    // Collecting may free this module with its entity: release first.
    _reservations.ReleaseReservation(jobType);
    // HasJob also answers true for Any, but a collection needs the specific type here; other types
    // just have their reservation released.
    if (jobType == movement::JobType::WasteCollecting()) {
        CollectWaste();
    }
}

world::Cell WasteModule::ClosestCell(world::Cell from) const {
    const world::GameEntity* owner = Owner();
    const world::ISpatialModule* spatial = owner != nullptr ? owner->Spatial() : nullptr;
    const std::optional<world::Cell> closest =
        spatial != nullptr ? spatial->OccupiedCells().GetClosest(from) : std::nullopt;
    // Without an owner, a spatial module or any cells, the asking position itself is returned,
    // which GetJobDirection turns into (0, 0).
    return closest.value_or(from);
}

// Gives a step of -1, 0 or 1 on each axis: from (10, 2) towards waste at (4, 7) it is (-1, 1).
world::Cell WasteModule::GetJobDirection(world::Cell directionFrom) const {
    const world::Cell closest = ClosestCell(directionFrom);
    return world::Cell::GetCell(Sign(closest.X() - directionFrom.X()), Sign(closest.Y() - directionFrom.Y()));
}

// Reports the click as handled even when CollectWaste stopped early in another player's park.
bool WasteModule::EntityClicked(bool /*ownPark*/) {
    CollectWaste();
    return true;
}

void WasteModule::HandleDragOver(const void* draggedObject) {
    // Other dragged objects pass over the item without collecting it.
    if (IsWastePinDrag(draggedObject)) {
        CollectWaste();
    }
}

void WasteModule::CommitPinAction(world::PinConfig& /*pinConfig*/) {
    CollectWaste();
}

// --- CollectWasteCommand ---

CollectWasteCommand::CollectWasteCommand(WasteModule& waste) {
    _batchType = BatchType::Instant;
    const world::GameEntity* owner = waste.Owner();
    if (const world::ISpatialModule* spatial = owner != nullptr ? owner->Spatial() : nullptr) {
        _cell = spatial->GetCell();
        _hasCell = true;
    }
}

server::CommandResult CollectWasteCommand::ValidateExecution() const {
    if (!_hasCell) {
        return server::CommandResult::Refused("the waste lies nowhere");
    }
    return server::CommandResult::Passed();
}

void CollectWasteCommand::ExecuteCommand() {
    const auto* constants = Service<kernel::IGameConstants>();
    // Assigned, not added, so a repeated run does not pile up XP. A value of 2.9 counts as 2, and
    // without the constants service the gain is 0.
    _xpGain =
        static_cast<std::int32_t>(std::trunc(constants != nullptr ? constants->GetNumber(XpConstant) : 0));
    if (const auto* premium = Service<park::IPremiumAccountBonusManager>()) {
        if (const auto bonus = premium->GetActiveXpBonus(park::PremiumXpBonusType::CollectWaste)) {
            // The bonus is worked out from the base gain: a base of 10 with a bonus of 5 gives 15.
            // It has to be added before the grant, so that the XP granted equals the client_xp
            // that Visit reports.
            _xpGain += bonus->GetBonusXp(_xpGain);
        }
    }
    if (auto* grant = Service<park::IPlacementXpGrant>()) {
        grant->GrantXp(_xpGain, _cell);
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat("waste_collected", 1);
    }
}

} // namespace mirelon::features
