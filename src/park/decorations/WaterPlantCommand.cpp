#include "park/decorations/WaterPlantCommand.h"

#include "kernel/values/EpochTime.h"
#include "park/decorations/DecorationDataProvider.h"
#include "server/account/IStatistics.h"

namespace mirelon::park {

WaterPlantCommand::WaterPlantCommand(DecorationDataProvider& plant) : _plant(plant) {}

server::CommandResult WaterPlantCommand::ValidateExecution() const {
    const kernel::MongoId& id = _plant.Data().InstanceId;
    if (id.IsNull() || id.ToString().empty()) {
        return server::CommandResult::Refused("the plant has no server id");
    }
    if (_plant.Clock() == nullptr || !_plant.NeedsWater()) {
        return server::CommandResult::Refused("the plant does not need water");
    }
    return server::CommandResult::Passed();
}

void WaterPlantCommand::ExecuteCommand() {
    _instanceId = _plant.Data().InstanceId.ToString();
    _clientXp = _plant.Template().water_xp;
    _plant.Data().WaterTime = kernel::EpochTime::FromDelta(_plant.Template().water_duration, *_plant.Clock());
    if (_statistics != nullptr) {
        _statistics->IncrementStat("plants_watered", 1);
    }
}

} // namespace mirelon::park
