/*
 * Waters a plant for the player: validation guards the id, the clock and the thirst, execution
 * sets the water time and works out the XP, and publishing then announces a premium bonus if one
 * was applied. The bonus percentage is the state that links the last two steps, so messages must
 * be published after execution.
 */
#include "park/decorations/WaterPlantCommand.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/EpochTime.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/PlacementSeams.h"
#include "park/objects/TriggerPremiumAccountEffectMessage.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "server/account/IStatistics.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

namespace mirelon::park {

namespace {

// Null both without a locator and without the service, so callers need a single test.
template <class T> T* Located() {
    kernel::IServiceLocator* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

const world::ISpatialModule* SpatialOf(const DecorationDataProvider& plant) {
    const world::GameEntity* owner = plant.Owner();
    return owner != nullptr ? owner->Spatial() : nullptr;
}

} // namespace

WaterPlantCommand::WaterPlantCommand(DecorationDataProvider& plant) : _plant(plant) {}

server::CommandResult WaterPlantCommand::ValidateExecution() const {
    const kernel::MongoId& id = _plant.Data().InstanceId;
    if (id.IsNull() || id.ToString().empty()) {
        return server::CommandResult::Refused("the plant has no server id");
    }
    // Execution dereferences the clock unchecked and relies on this test.
    if (_plant.Clock() == nullptr || !_plant.NeedsWater()) {
        return server::CommandResult::Refused("the plant does not need water");
    }
    return server::CommandResult::Passed();
}

void WaterPlantCommand::ExecuteCommand() {
    _instanceId = _plant.Data().InstanceId.ToString();
    _plant.Data().WaterTime = kernel::EpochTime::FromDelta(_plant.Template().water_duration, *_plant.Clock());
    _clientXp = _plant.Template().water_xp;
    if (const auto* premium = Located<park::IPremiumAccountBonusManager>()) {
        if (const auto bonus = premium->GetActiveXpBonus(park::PremiumXpBonusType::WaterPlant)) {
            // The bonus is computed from the template's XP and then added: with 20 XP and a bonus
            // of 5, both the grant and client_xp are 25.
            _clientXp += bonus->GetBonusXp(_clientXp);
            _bonusPercent = bonus->XpPercent;
        }
    }
    // Without a grant service nothing is credited here, yet client_xp still holds the amount. A
    // plant without a spatial module uses a default cell.
    if (auto* grant = Located<IPlacementXpGrant>()) {
        const world::ISpatialModule* spatial = SpatialOf(_plant);
        grant->GrantXp(_clientXp, spatial != nullptr ? spatial->GetCell() : world::Cell());
    }
    if (_statistics != nullptr) {
        _statistics->IncrementStat("plants_watered", 1);
    }
    platform::EngineLog::Info("[Plants] watered " + _instanceId + " for " + std::to_string(_clientXp) +
                              " XP");
}

void WaterPlantCommand::PublishExecutionMessages() {
    // The percentage is set only when a bonus was found, so plain waterings publish nothing.
    if (!_bonusPercent || _messageBus == nullptr) {
        return;
    }
    const world::ISpatialModule* spatial = SpatialOf(_plant);
    const world::Cell centre = spatial != nullptr ? spatial->OccupiedCells().CenterCell() : world::Cell();
    _messageBus->Publish(park::TriggerPremiumAccountEffectMessage(
        shared_from_this(), park::PremiumAccountXpBonus{*_bonusPercent}, "xp_bonus_water_plant", centre.X(),
        centre.Y()));
}

} // namespace mirelon::park
